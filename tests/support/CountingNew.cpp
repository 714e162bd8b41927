// The counting global operator new of a test program or benchmark (see CountingNew.h). A program
// links this once (the fw_counting_new library) and defines no operator new of its own.
#include "tests/support/CountingNew.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with this macro, while Clang is asked through __has_feature
// below.
#define FW_COUNTING_NEW 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FW_COUNTING_NEW 0
#endif
#endif
#ifndef FW_COUNTING_NEW
#define FW_COUNTING_NEW 1
#endif

namespace fw::test {
// Lets a caller tell "nothing was allocated" from "nothing was counted", since both read as a
// difference of 0.
bool CountingHeapAllocations() { return FW_COUNTING_NEW != 0; }
}  // namespace fw::test

#if !FW_COUNTING_NEW
namespace fw::test {
long long HeapAllocations() { return 0; }
}  // namespace fw::test
#else

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialised, so it is ready before the initialisers of other globals allocate.
std::atomic<long long> gAllocations{0};

void* Counted(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, but operator new has to return a real pointer, so a size of 0 asks
  // for one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* CountedAligned(std::size_t size, std::align_val_t align) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  const auto a = static_cast<std::size_t>(align);
  // The size is rounded up to a multiple of the alignment, as aligned_alloc requires: 100 bytes at
  // 64 become 128.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

}  // namespace

namespace fw::test {
long long HeapAllocations() { return gAllocations.load(std::memory_order_relaxed); }
}  // namespace fw::test

void* operator new(std::size_t size) { return Counted(size); }
void* operator new[](std::size_t size) { return Counted(size); }
void* operator new(std::size_t size, std::align_val_t align) { return CountedAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return CountedAligned(size, align); }
// free() releases blocks from both malloc and aligned_alloc, so no form of delete needs the size
// or the alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

#endif  // FW_COUNTING_NEW
