// Value lines of the structure-parameter files: refinable values six to a line, each followed
// by its refinement key from column 61 on. Both routines work at the current position of the
// unit M40Unit; arrays are passed as a pointer to element 1.
#pragma once

namespace vorn {

// klic 0 reads n values and keys, any other value writes them. tisk 1 echoes each line read
// to the listing. ErrFlag 1 on a read error or end of file, and on writing when a record
// cannot be written or a value does not fit its nine columns (nothing of the group written).
void iost(float* values, int* keys, int n, int klic, int tisk);

// Free-form variant with compact numbers. ErrFlag 2 at end of file, 1 on a read error,
// 3 when a number cannot be read, 1 also for a value not finite or beyond 1e18.
void iostfree(float* values, int* keys, int n, int klic);

// The first of the n values whose fixed-point text does not fit nine columns (1-based),
// 0 when all fit; callers check before writing to name the parameter in their message.
int iostoverflow(const float* values, int n);

}  // namespace vorn
