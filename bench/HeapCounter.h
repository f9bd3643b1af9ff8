#pragma once

#include <cstddef>

// Heap bytes in use, counted by replacing malloc and its relatives (glibc) in the program
// that links HeapCounter.cpp. zlib's and libpng's C allocations count as well as operator new.
namespace heap {

size_t Live();
size_t Peak();
// Starts a new peak from the bytes in use now.
void ResetPeak();

}  // namespace heap
