#pragma once
// Counts the process's operator new calls while counting is on, for tests of steady frames.
// Linking tests/support/AllocationCounter.cpp replaces the global allocation functions, so it
// goes into a test executable of its own.
namespace TestSupport::Allocations {

// Resets the count and starts counting. With `trace`, the first allocations print a backtrace
// to stderr (resolve the addresses with addr2line).
void Start(bool trace = false);
// Stops counting; returns the count since Start.
long Stop();
long Count();

}  // namespace TestSupport::Allocations
