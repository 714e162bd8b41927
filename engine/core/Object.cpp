/*
 * Keeps the process-wide table that turns handles into object pointers. Constructing an Object
 * takes a slot and destroying it bumps the slot's generation, so older handles no longer match
 * when resolved. Freed slots are reused through a free list, and new chunks are allocated only
 * when that list is empty and the current chunk is full.
 */
#include "engine/core/Object.h"

#include <array>
#include <atomic>
#include <cassert>
#include <memory>
#include <vector>

namespace fw {
namespace {

struct Slot {
  Object* object = nullptr;
  std::atomic<std::uint32_t> generation{1};
};

// Slots live in fixed chunks that never move, so a Ref may be resolved from the analytics worker
// thread while the main thread registers new objects. Registration itself is main-thread only.
constexpr std::uint32_t kChunkBits = 12;
constexpr std::uint32_t kChunkSize = 1u << kChunkBits;
constexpr std::uint32_t kMaxChunks = 4096;

struct RegistryState {
  std::array<std::atomic<Slot*>, kMaxChunks> chunks{};
  // Owns the chunks; growing this vector moves the pointers, not the slots they point to.
  std::vector<std::unique_ptr<Slot[]>> owned;
  std::uint32_t nextIndex = 1;  // index 0 is reserved so a zeroed handle never resolves
  std::vector<std::uint32_t> freeList;
  std::size_t live = 0;

  // The high bits choose the chunk and the low 12 the slot: index 5000 is chunk 1, slot 904. The
  // chunk must already exist, which Resolve checks for itself.
  Slot& At(std::uint32_t index) {
    return chunks[index >> kChunkBits].load(std::memory_order_acquire)[index & (kChunkSize - 1)];
  }
};

RegistryState& State() {
  static RegistryState state;
  return state;
}

}  // namespace

Handle ObjectRegistry::Register(Object* object) {
  RegistryState& s = State();
  std::uint32_t index;
  if (!s.freeList.empty()) {
    index = s.freeList.back();
    s.freeList.pop_back();
  } else {
    index = s.nextIndex++;
    std::uint32_t chunk = index >> kChunkBits;
    assert(chunk < kMaxChunks && "object registry is full");
    if (s.chunks[chunk].load(std::memory_order_relaxed) == nullptr) {
      s.owned.push_back(std::make_unique<Slot[]>(kChunkSize));
      // The release store pairs with the acquire load in Resolve, so a thread that sees the chunk
      // also sees its initialised slots.
      s.chunks[chunk].store(s.owned.back().get(), std::memory_order_release);
    }
  }
  Slot& slot = s.At(index);
  slot.object = object;
  ++s.live;
  return Handle{index, slot.generation.load(std::memory_order_relaxed)};
}

void ObjectRegistry::Unregister(Handle handle) {
  RegistryState& s = State();
  Slot& slot = s.At(handle.index);
  assert(slot.generation.load() == handle.generation && "unregistering a handle that is not live");
  std::uint32_t next = handle.generation + 1;
  // On wraparound 0 is skipped, because it marks a null handle.
  if (next == 0) next = 1;
  slot.generation.store(next, std::memory_order_release);
  slot.object = nullptr;
  // The slot keeps its new generation: if {7, 1} dies, the next object there gets {7, 2}, and {7,
  // 1} resolves to null.
  s.freeList.push_back(handle.index);
  --s.live;
}

Object* ObjectRegistry::Resolve(Handle handle) noexcept {
  if (handle.generation == 0) return nullptr;
  RegistryState& s = State();
  std::uint32_t chunk = handle.index >> kChunkBits;
  if (chunk >= kMaxChunks) return nullptr;
  Slot* base = s.chunks[chunk].load(std::memory_order_acquire);
  if (base == nullptr) return nullptr;
  Slot& slot = base[handle.index & (kChunkSize - 1)];
  return slot.generation.load(std::memory_order_acquire) == handle.generation ? slot.object : nullptr;
}

std::size_t ObjectRegistry::LiveCount() { return State().live; }

// Registration happens in the base constructor, so derived constructors can already hand out the
// handle.
Object::Object() : handle_(ObjectRegistry::Register(this)) {}

// Runs after the derived destructors, so the handle still resolves while they execute.
Object::~Object() { ObjectRegistry::Unregister(handle_); }

}  // namespace fw
