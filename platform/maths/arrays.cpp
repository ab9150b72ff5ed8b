/*
 * Plain loops that fill, copy, negate and transpose arrays the caller has sized. Vector routines
 * do nothing for a length below 1, and matrix element (i, j), counted from 0, lies at j * rows +
 * i.
 */
#include "platform/maths/arrays.h"

namespace vorn {

void setrealarrayto(float* a, int n, float v) {
  for (int i = 0; i < n; ++i) a[i] = v;
}

void setintarrayto(int* a, int n, int v) {
  for (int i = 0; i < n; ++i) a[i] = v;
}

void setlogicalarrayto(bool* a, int n, bool v) {
  for (int i = 0; i < n; ++i) a[i] = v;
}

void setlogical1arrayto(bool* a, int n, bool v) {
  for (int i = 0; i < n; ++i) a[i] = v;
}

void setdoublerealarrayto(double* a, int n, float v) {
  // v is widened from single precision, so 0.1f is stored as about 0.1000000015, not as the double
  // nearest to 0.1.
  const double w = v;
  for (int i = 0; i < n; ++i) a[i] = w;
}

void copyvek(const float* a, float* b, int n) {
  // First element first: callers shift overlapping runs towards the front.
  for (int i = 0; i < n; ++i) b[i] = a[i];
}

void copyveki(const int* a, int* b, int n) {
  for (int i = 0; i < n; ++i) b[i] = a[i];
}

void copymat(const float* a, float* b, int n) {
  for (int i = 0; i < n * n; ++i) b[i] = a[i];
}

void realvectortoopposite(const float* a, float* b, int n) {
  for (int i = 0; i < n; ++i) b[i] = -a[i];
}

void intvectortoopposite(const int* a, int* b, int n) {
  for (int i = 0; i < n; ++i) b[i] = -a[i];
}

void realmatrixtoopposite(const float* a, float* b, int n) {
  for (int i = 0; i < n * n; ++i) b[i] = -a[i];
}

void unitmat(float* a, int n) {
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) a[j * n + i] = i == j ? 1.0f : 0.0f;
}

void unitmati(int* a, int n) {
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) a[j * n + i] = i == j ? 1 : 0;
}

void matblock3(const float* a, float* b, int n) {
  // n must be at least 3: columns are n apart in a but 3 apart in b.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) b[j * 3 + i] = a[j * n + i];
}

void matfromblock3(const float* b, float* a, int n) {
  // This overwrites the whole of a first, so b must not overlap it.
  unitmat(a, n);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) a[j * n + i] = b[j * 3 + i];
}

void trmat(const float* a, float* b, int n, int m) {
  // With n = 2 and m = 3, a[4], row 1 of column 3, goes to b[2], row 3 of column 1. b must not
  // overlap a.
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < m; ++i) b[j * m + i] = a[i * n + j];
}

}  // namespace vorn
