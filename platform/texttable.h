// A fixed table of texts indexed from 1 like Arr2..Arr5 (by columns), for the large text tables
// of the shared blocks. Its texts are made on first use, each of Len blanks (empty for 0), and
// its storage is not written before: a run that never uses the table pays nothing for it.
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

 public:
  constexpr TextTable() {}
  TextTable(const TextTable& o) {
    if (o.made()) {
      std::uninitialized_copy_n(o.s_.v, N, s_.v);
      made_.store(true, std::memory_order_relaxed);
    }
  }
  TextTable& operator=(const TextTable& o) {
    if (this == &o) return *this;
    if (o.made()) {
      std::copy_n(o.s_.v, N, data());
    } else if (made()) {
      fill(std::string(Len, ' '));
    }
    return *this;
  }
  ~TextTable() {
    if (made()) std::destroy_n(s_.v, N);
  }

  template <class... I>
  std::string& operator()(I... i) {
    return data()[at(i...)];
  }
  template <class... I>
  const std::string& operator()(I... i) const {
    return data()[at(i...)];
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
  void make() const {
    std::lock_guard<std::mutex> lock(texttabledetail::making);
    if (made_.load(std::memory_order_relaxed)) return;
    for (int i = 0; i < N; ++i) std::construct_at(s_.v + i, static_cast<std::size_t>(Len), ' ');
    made_.store(true, std::memory_order_release);
  }

  union Store {
    constexpr Store() {}
    ~Store() {}
    std::string v[N];
  };
  mutable Store s_;
  mutable std::atomic<bool> made_{false};
};

}  // namespace vorn
