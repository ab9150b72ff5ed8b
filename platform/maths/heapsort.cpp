#include "platform/maths/heapsort.h"

namespace vorn {

namespace {

// Heapsort: Press et al., Numerical Recipes, 1st ed. (1986), routine SORT. The heap is built
// from position n/2 + 1 downwards; the sift-down takes the left child on a tie and stops when
// the child is not larger than the element being placed.
template <class T>
void heapany(int n, T* a) {
  if (n < 2) return;
  auto ra = [a](int i) -> T& { return a[i - 1]; };
  int l = n / 2 + 1, ir = n;
  for (;;) {
    T rra;
    if (l > 1) {
      rra = ra(--l);
    } else {
      rra = ra(ir);
      ra(ir) = ra(1);
      if (--ir == 1) {
        ra(1) = rra;
        return;
      }
    }
    int i = l, j = l + l;
    while (j <= ir) {
      if (j < ir && ra(j) < ra(j + 1)) ++j;
      if (rra < ra(j)) {
        ra(i) = ra(j);
        i = j;
        j += j;
      } else {
        break;
      }
    }
    ra(i) = rra;
  }
}

}  // namespace

void heap(int n, float* a) { heapany(n, a); }
void iheap(int n, int* a) { heapany(n, a); }

// Numerical Recipes, 1st ed., routine INDEXX: the same heap, permuting only indx.
void indexx(int n, const int* iarr, int* indx) {
  if (n < 1) return;
  auto ix = [indx](int i) -> int& { return indx[i - 1]; };
  auto key = [iarr](int k) { return iarr[k - 1]; };
  for (int j = 1; j <= n; ++j) ix(j) = j;
  if (n == 1) return;
  int l = n / 2 + 1, ir = n;
  for (;;) {
    int indxt;
    if (l > 1) {
      indxt = ix(--l);
    } else {
      indxt = ix(ir);
      ix(ir) = ix(1);
      if (--ir == 1) {
        ix(1) = indxt;
        return;
      }
    }
    const int q = key(indxt);
    int i = l, j = l + l;
    while (j <= ir) {
      if (j < ir && key(ix(j)) < key(ix(j + 1))) ++j;
      if (q < key(ix(j))) {
        ix(i) = ix(j);
        i = j;
        j += j;
      } else {
        break;
      }
    }
    ix(i) = indxt;
  }
}

}  // namespace vorn
