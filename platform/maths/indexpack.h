// Packing of multi-dimensional indices into one integer and back, and index transformation.
#pragma once

namespace vorn {

// 1 + sum (ih(i) - 1) prod_{l<i} ndim(l): the first component runs fastest.
int recpack(const int* ih, const int* ndim, int n);
void recunpack(int k, int* ih, const int* ndim, int n);

// p = ih(1) + ioff(1), then p = p nd(i) + ih(i) + ioff(i): the first component is the most
// significant; nd(1) is not used.
int indpack(const int* ih, const int* nd, const int* ioff, int n);
void indunpack(int ip, int* ih, const int* nd, const int* ioff, int n);
// nd(l) = 2 m(l) + 1 for the largest absolute indices m(l), the offsets of indpack being m;
// false when the product of the nd(l) does not fit a 32-bit signed integer.
bool indpackbounds(const int* m, int* nd, int n);

// ihp = ih (a row vector) times the n x n matrix tr, rounded; ihp(1) = 999 when a component
// is more than 0.001 from an integer.
void indtr(const int* ih, const float* tr, int* ihp, int n);

}  // namespace vorn
