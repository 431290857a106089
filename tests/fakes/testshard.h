#pragma once

// Long tables run as several ctest entries side by side.
namespace TestShard {

// Whether the test function or data row about to run is this run's: each entry is started with
// KP4_TEST_SHARD="i/n" (i from 0 to n - 1) and takes every n-th of the rows in the order they
// come, so a row added later falls to one of them. Without the variable every row is the run's.
// Call once per row (a suite's init()).
bool takesTurn();

} // namespace TestShard
