// Heap sorts in place and by index.
#pragma once

namespace vorn {

// a(1..n) ascending in place; nothing for n < 2.
void heap(int n, float* a);
void iheap(int n, int* a);
// indx = permutation with iarr(indx(1)) <= iarr(indx(2)) <= ...; equal keys do not keep
// their input order.
void indexx(int n, const int* iarr, int* indx);

}  // namespace vorn
