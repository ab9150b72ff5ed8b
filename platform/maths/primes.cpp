/*
 * Factors integers over a table of ten primes and combines the exponents: the largest of each
 * prime build the multiple, the smallest the divisor.
 */
#include "platform/maths/primes.h"

#include <cstdlib>

#include "platform/blocks/konst.h"

namespace vorn {

void splitintoprimes(int n, int* e) {
  for (int p = 0; p < 10; ++p) e[p] = 0;
  int m = n;
  for (int p = 1; p <= 10; ++p) {
    const int prime = konst.Primes(p);
    // Also stops zero and negative n, so the division loop cannot run forever on 0.
    if (m < prime) return;
    while (m % prime == 0) {
      m /= prime;
      ++e[p - 1];
    }
  }
}

void minmultmaxfract(const int* iv, int n, int& mmult, int& mfract) {
  int largest[10] = {}, smallest[10] = {};
  bool first = true;
  for (int i = 0; i < n; ++i) {
    if (iv[i] == 0) continue;
    int e[10];
    splitintoprimes(std::abs(iv[i]), e);
    for (int p = 0; p < 10; ++p) {
      // The first non-zero entry sets both bounds; smallest would otherwise stay 0. 12 and 18 give
      // 36 and 6.
      if (first) {
        largest[p] = smallest[p] = e[p];
      } else {
        if (e[p] > largest[p]) largest[p] = e[p];
        if (e[p] < smallest[p]) smallest[p] = e[p];
      }
    }
    first = false;
  }
  mmult = 1;
  mfract = 1;
  for (int p = 0; p < 10; ++p) {
    for (int k = 0; k < largest[p]; ++k) mmult *= konst.Primes(p + 1);
    for (int k = 0; k < smallest[p]; ++k) mfract *= konst.Primes(p + 1);
  }
}

}  // namespace vorn
