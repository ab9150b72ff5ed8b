// A fixed table of texts indexed from 1 like Arr2..Arr5 (by columns), for the large text tables
// of the shared blocks. Its texts are made on first use, each of Len blanks (empty for 0), and
// its storage is not written before: a run that never uses the table (or a piece of it) pays
// nothing for it.
#pragma once
#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

namespace vorn {

namespace texttabledetail {
inline std::mutex making;
}  // namespace texttabledetail

template <int Len, int... Dims>
class TextTable {
  static_assert(sizeof...(Dims) >= 1 && Len >= 0);
  static constexpr int N = (Dims * ...);
  static constexpr int dim(int n) {
    constexpr int dims[] = {Dims...};
    return dims[n];
  }
  static constexpr int D = static_cast<int>(sizeof...(Dims));
  // A table of three or more indices is made by pieces of its last two (the texts of one
  // operator of one phase, say), so that a structure of one phase makes one piece; texts
  // are handed out in runs along the first indices only.
  static constexpr int Pieces = D >= 3 ? dim(D - 2) * dim(D - 1) : 1;
  static constexpr int Piece = N / Pieces;

 public:
  constexpr TextTable() {}
  TextTable(const TextTable& o) {
    for (int p = 0; p < Pieces; ++p)
      if (o.piecemade(p)) {
        std::uninitialized_copy_n(o.s_.v + p * Piece, Piece, s_.v + p * Piece);
        piece_[p].store(true, std::memory_order_relaxed);
      }
    made_.store(o.made(), std::memory_order_relaxed);
  }
  TextTable& operator=(const TextTable& o) {
    if (this == &o) return *this;
    for (int p = 0; p < Pieces; ++p) {
      if (o.piecemade(p)) {
        makepiece(p);
        std::copy_n(o.s_.v + p * Piece, Piece, s_.v + p * Piece);
      } else if (piecemade(p)) {
        std::fill_n(s_.v + p * Piece, Piece, std::string(Len, ' '));
      }
    }
    return *this;
  }
  ~TextTable() {
    for (int p = 0; p < Pieces; ++p)
      if (piecemade(p)) std::destroy_n(s_.v + p * Piece, Piece);
  }

  template <class... I>
  std::string& operator()(I... i) {
    const int k = at(i...);
    if (!made()) makepiece(k / Piece);
    return s_.v[k];
  }
  template <class... I>
  const std::string& operator()(I... i) const {
    const int k = at(i...);
    if (!made()) makepiece(k / Piece);
    return s_.v[k];
  }
  std::string* data() {
    if (!made()) make();
    return s_.v;
  }
  const std::string* data() const {
    if (!made()) make();
    return s_.v;
  }
  // First text of column j of a table of two indices, for routines that take a column.
  std::string* col(int j) {
    static_assert(sizeof...(Dims) == 2);
    return data() + at(1, j);
  }
  static constexpr int size() { return N; }
  void fill(const std::string& x) {
    // Pieces not made yet already read as blanks.
    if (x.size() == static_cast<std::size_t>(Len) && x.find_first_not_of(' ') == std::string::npos) {
      for (int p = 0; p < Pieces; ++p)
        if (piecemade(p)) std::fill_n(s_.v + p * Piece, Piece, x);
      return;
    }
    std::string* p = data();
    for (int i = 0; i < N; ++i) p[i] = x;
  }

 private:
  // Column-major offset of the 1-based indices, the first running fastest.
  template <class... I>
  static int at(I... i) {
    static_assert(sizeof...(I) == sizeof...(Dims), "one index per dimension");
    constexpr int dims[] = {Dims...};
    const int index[] = {static_cast<int>(i)...};
    int k = 0;
    for (int n = static_cast<int>(sizeof...(Dims)) - 1; n >= 0; --n) {
      assert(index[n] >= 1 && index[n] <= dims[n]);
      k = k * dims[n] + index[n] - 1;
    }
    return k;
  }
  bool made() const { return made_.load(std::memory_order_acquire); }
  bool piecemade(int p) const { return piece_[p].load(std::memory_order_acquire); }
  void makepiece(int p) const {
    if (piecemade(p)) return;
    std::lock_guard<std::mutex> lock(texttabledetail::making);
    if (piece_[p].load(std::memory_order_relaxed)) return;
    for (int i = p * Piece; i < (p + 1) * Piece; ++i) std::construct_at(s_.v + i, static_cast<std::size_t>(Len), ' ');
    piece_[p].store(true, std::memory_order_release);
  }
  void make() const {
    for (int p = 0; p < Pieces; ++p) makepiece(p);
    made_.store(true, std::memory_order_release);
  }

  union Store {
    constexpr Store() {}
    ~Store() {}
    std::string v[N];
  };
  mutable Store s_;
  mutable std::atomic<bool> piece_[Pieces] = {};
  mutable std::atomic<bool> made_{false};  // every piece
};

}  // namespace vorn
