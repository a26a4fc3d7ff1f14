#pragma once
// Counts the allocations made through operator new while counting is on, for tests that
// check that a path takes no memory from the heap. The executable that uses it compiles
// tests/support/AllocationCount.cpp, which replaces the global operator new and delete.
#include <cstddef>

namespace TestSupport {

void StartCountingAllocations();
// Stops counting; returns how many allocations were made since the start.
std::size_t StopCountingAllocations();

} // namespace TestSupport
