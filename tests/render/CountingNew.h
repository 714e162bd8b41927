// Heap allocations made by this test program so far: CountingNew.cpp replaces the global
// operator new with a counting one (one relaxed atomic increment in front of malloc). Under the
// address sanitizer, which owns operator new, nothing is replaced and counting is off.
#pragma once

namespace fw::test {

bool CountingHeapAllocations();
long long HeapAllocations();

}  // namespace fw::test
