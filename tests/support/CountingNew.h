// Heap allocations made by this program so far, by every thread: CountingNew.cpp (the
// fw_counting_new library) replaces the global operator new with a counting one (one relaxed
// atomic increment in front of malloc). Under the address sanitizer, which owns operator new,
// nothing is replaced and counting is off. Count a stretch as the difference of two readings.
#pragma once

namespace fw::test {

bool CountingHeapAllocations();
long long HeapAllocations();

}  // namespace fw::test
