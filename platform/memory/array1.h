// Fixed arrays indexed from 1, as the routines and files count them.
// Matrices are stored by columns: element (i, j) of an m-row matrix is item (j-1)*m + i.
#pragma once
#include <cassert>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "platform/memory/zerofill.h"

namespace vorn {

// Every element of v set to x; a large table of numbers cleared to zero is cleared by
// zerofill, which leaves the pages that are zero already (never written) untouched.
template <class T, std::size_t N>
void fillarray(T (&v)[N], const T& x) {
  if constexpr (std::is_arithmetic_v<T>) {
    const T zero{};
    if (sizeof v >= 64 * 1024 && std::memcmp(&x, &zero, sizeof x) == 0) {
      zerofill(v, sizeof v);
      return;
    }
  }
  for (auto& e : v) e = x;
}

template <class T, int N>
struct Arr1 {
  T v[N]{};
  constexpr T& operator()(int i) { assert(i >= 1 && i <= N); return v[i - 1]; }
  constexpr const T& operator()(int i) const { assert(i >= 1 && i <= N); return v[i - 1]; }
  T* data() { return v; }
  const T* data() const { return v; }
  static constexpr int size() { return N; }
  void fill(const T& x) { fillarray(v, x); }
};

// The Block forms (Arr2Block to Arr5Block) have no initialiser of their own: they are for the
// large tables of the shared blocks, whose static storage is zero before any constructor runs
// and whose resets clear them, so that building a block does not write megabytes of zeros.
// Never default-initialised on the stack or the heap (T{} and std::construct_at clear them).
// The plain forms are the same arrays with every element value-initialised.
template <class T, int M, int N>
struct Arr2Block {
  T v[M * N];
  T& operator()(int i, int j) { assert(i >= 1 && i <= M && j >= 1 && j <= N); return v[(j - 1) * M + i - 1]; }
  const T& operator()(int i, int j) const { assert(i >= 1 && i <= M && j >= 1 && j <= N); return v[(j - 1) * M + i - 1]; }
  // First element of column j, for routines that take a column as a vector.
  T* col(int j) { assert(j >= 1 && j <= N); return v + (j - 1) * M; }
  const T* col(int j) const { assert(j >= 1 && j <= N); return v + (j - 1) * M; }
  T* data() { return v; }
  const T* data() const { return v; }
  static constexpr int rows() { return M; }
  static constexpr int cols() { return N; }
  void fill(const T& x) { fillarray(v, x); }
};

template <class T, int M, int N>
struct Arr2 : Arr2Block<T, M, N> {
  constexpr Arr2() : Arr2Block<T, M, N>{} {}
};

// Arrays of three to five indices, by columns like Arr2: the first index runs fastest.
template <class T, int M, int N, int K>
struct Arr3Block {
  T v[M * N * K];
  T& operator()(int i, int j, int k) {
    assert(i >= 1 && i <= M && j >= 1 && j <= N && k >= 1 && k <= K);
    return v[((k - 1) * N + j - 1) * M + i - 1];
  }
  const T& operator()(int i, int j, int k) const {
    assert(i >= 1 && i <= M && j >= 1 && j <= N && k >= 1 && k <= K);
    return v[((k - 1) * N + j - 1) * M + i - 1];
  }
  T* data() { return v; }
  const T* data() const { return v; }
  void fill(const T& x) { fillarray(v, x); }
};

template <class T, int M, int N, int K>
struct Arr3 : Arr3Block<T, M, N, K> {
  constexpr Arr3() : Arr3Block<T, M, N, K>{} {}
};

template <class T, int M, int N, int K, int L>
struct Arr4Block {
  T v[M * N * K * L];
  T& operator()(int i, int j, int k, int l) {
    assert(i >= 1 && i <= M && j >= 1 && j <= N && k >= 1 && k <= K && l >= 1 && l <= L);
    return v[(((l - 1) * K + k - 1) * N + j - 1) * M + i - 1];
  }
  const T& operator()(int i, int j, int k, int l) const {
    assert(i >= 1 && i <= M && j >= 1 && j <= N && k >= 1 && k <= K && l >= 1 && l <= L);
    return v[(((l - 1) * K + k - 1) * N + j - 1) * M + i - 1];
  }
  T* data() { return v; }
  const T* data() const { return v; }
  void fill(const T& x) { fillarray(v, x); }
};

template <class T, int M, int N, int K, int L>
struct Arr4 : Arr4Block<T, M, N, K, L> {
  constexpr Arr4() : Arr4Block<T, M, N, K, L>{} {}
};

template <class T, int M, int N, int K, int L, int P>
struct Arr5Block {
  T v[M * N * K * L * P];
  T& operator()(int i, int j, int k, int l, int p) {
    assert(i >= 1 && i <= M && j >= 1 && j <= N && k >= 1 && k <= K && l >= 1 && l <= L && p >= 1 && p <= P);
    return v[((((p - 1) * L + l - 1) * K + k - 1) * N + j - 1) * M + i - 1];
  }
  const T& operator()(int i, int j, int k, int l, int p) const {
    assert(i >= 1 && i <= M && j >= 1 && j <= N && k >= 1 && k <= K && l >= 1 && l <= L && p >= 1 && p <= P);
    return v[((((p - 1) * L + l - 1) * K + k - 1) * N + j - 1) * M + i - 1];
  }
  T* data() { return v; }
  const T* data() const { return v; }
  void fill(const T& x) { fillarray(v, x); }
};

template <class T, int M, int N, int K, int L, int P>
struct Arr5 : Arr5Block<T, M, N, K, L, P> {
  constexpr Arr5() : Arr5Block<T, M, N, K, L, P>{} {}
};

}  // namespace vorn
