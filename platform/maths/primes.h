// Prime factors of small integers over the first ten primes (2..29).
#pragma once

namespace vorn {

// e(p) = exponent of the p-th prime in n; factors above 29 are ignored, n < 2 gives zeros.
void splitintoprimes(int n, int* e);
// Least common multiple and greatest common divisor of the non-zero abs(iv(i)) within the
// ten primes; 1 and 1 when every entry is 0.
void minmultmaxfract(const int* iv, int n, int& mmult, int& mfract);

}  // namespace vorn
