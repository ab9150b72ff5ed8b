// Filling, copying and negating arrays and small matrices.
// Arrays are counted from 1 by the callers; matrices are stored by columns with explicit dimensions.
#pragma once

namespace vorn {

void setrealarrayto(float* a, int n, float v);
void setintarrayto(int* a, int n, int v);
void setlogicalarrayto(bool* a, int n, bool v);
// A bool takes one byte, so the 1-byte logical arrays are bool arrays too.
void setlogical1arrayto(bool* a, int n, bool v);
void setdoublerealarrayto(double* a, int n, float v);

void copyvek(const float* a, float* b, int n);
void copyveki(const int* a, int* b, int n);
void copymat(const float* a, float* b, int n);

// b may be a.
void realvectortoopposite(const float* a, float* b, int n);
void intvectortoopposite(const int* a, int* b, int n);
void realmatrixtoopposite(const float* a, float* b, int n);

void unitmat(float* a, int n);
void unitmati(int* a, int n);

// Upper-left 3x3 block of a matrix with leading dimension n, and back into a unit matrix of order n.
void matblock3(const float* a, float* b, int n);
void matfromblock3(const float* b, float* a, int n);

// a has n rows and m columns; b = transpose of a (m rows, n columns).
void trmat(const float* a, float* b, int n, int m);

}  // namespace vorn
