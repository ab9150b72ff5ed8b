// Fixed arrays indexed from 1, as the routines and files count them.
// Matrices are stored by columns: element (i, j) of an m-row matrix is item (j-1)*m + i.
#pragma once
#include <cassert>
#include <cstddef>

namespace vorn {

template <class T, int N>
struct Arr1 {
  T v[N]{};
  T& operator()(int i) { assert(i >= 1 && i <= N); return v[i - 1]; }
  const T& operator()(int i) const { assert(i >= 1 && i <= N); return v[i - 1]; }
  T* data() { return v; }
  const T* data() const { return v; }
  static constexpr int size() { return N; }
  void fill(const T& x) { for (auto& e : v) e = x; }
};

template <class T, int M, int N>
struct Arr2 {
  T v[M * N]{};
  T& operator()(int i, int j) { assert(i >= 1 && i <= M && j >= 1 && j <= N); return v[(j - 1) * M + i - 1]; }
  const T& operator()(int i, int j) const { assert(i >= 1 && i <= M && j >= 1 && j <= N); return v[(j - 1) * M + i - 1]; }
  // First element of column j, for routines that take a column as a vector.
  T* col(int j) { assert(j >= 1 && j <= N); return v + (j - 1) * M; }
  const T* col(int j) const { assert(j >= 1 && j <= N); return v + (j - 1) * M; }
  T* data() { return v; }
  const T* data() const { return v; }
  static constexpr int rows() { return M; }
  static constexpr int cols() { return N; }
  void fill(const T& x) { for (auto& e : v) e = x; }
};

}  // namespace vorn
