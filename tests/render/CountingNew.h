// Heap allocations made by this test program so far: CountingNew.cpp replaces the global
// operator new with a counting one (one relaxed atomic increment in front of malloc).
#pragma once

namespace fw::test {

long long HeapAllocations();

}  // namespace fw::test
