// The structure carried into a new cell: data-reduction basic data, basic data of the current
// phase, atoms and molecules, powder files and the re-indexed refinement reflections.
#pragma once

namespace vorn {

// t: the accumulated transformation from the data-collection cell (NDim x NDim by columns),
// r = t0^-1 t: the new basis in the current one; cell: the new cell. Returns false after a
// failure (the error shown); the files are then as they were before the call.
bool celltrstructure(const float* t, const float* r, const float* cell);

// The merging of coinciding atoms used after a cell reduction; tests put a double here.
extern void (*celltrmergat)(int klic, int& ich);

}  // namespace vorn
