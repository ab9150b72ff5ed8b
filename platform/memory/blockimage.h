// A block's state after its reset, kept so that putting it back costs what was written since
// rather than the block's size: the shared blocks take tens of megabytes, most of them zero
// and never touched by a small structure.
#pragma once
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vorn {

// True when the whole pages within [p, p + n) lie in private anonymous mappings: pages given
// back to the kernel there read as zero again (a private file mapping would read the file's
// bytes; the first page of bss is one).
bool anonymousmemory(const void* p, std::size_t n);
// N bytes at P set to zero. With RELEASE (only where anonymousmemory holds) the whole pages
// among them are given back instead of written, so pages that were never written cost nothing.
void zerobytes(void* p, std::size_t n, bool release);

class BlockImage {
 public:
  // The block's bytes as they are now (just after its full reset). Members that are not plain
  // bytes (texts, vectors, storage taken on use) are listed with hold(): they are put back by
  // value, never by their bytes.
  template <class T>
  void take(T& block, const std::function<void(BlockImage&, T&)>& members) {
    holes_.clear();
    members(*this, block);
    takebytes(&block, sizeof(T));
  }
  template <class T>
  void take(T& block) {
    static_assert(std::is_trivially_copyable_v<T>, "list the members that are not plain bytes");
    holes_.clear();
    takebytes(&block, sizeof(T));
  }
  // One member of the block given to take(), restored by a copy of its present value.
  template <class M>
  void hold(M& member) {
    auto saved = std::make_shared<M>(member);
    std::function<void()> restore = [&member, saved] { member = *saved; };
    if constexpr (requires { member.data(); }) {
      using E = std::remove_cv_t<std::remove_reference_t<decltype(*member.data())>>;
      // Most texts of a large table are untouched between resets: those are left alone.
      if constexpr (std::is_same_v<E, std::string>) {
        auto kept = std::make_shared<KeptTexts>(member.data(), items<M, E>());
        restore = [&member, saved, kept] { kept->restore(member.data(), saved->data()); };
      }
    }
    holes_.push_back({&member, sizeof(M), std::move(restore), [&member, saved] { return same(member, *saved); }});
  }
  // A member restored by its own reset (storage that cannot be copied).
  template <class M>
  void hold(M& member, std::function<void()> reset) {
    holes_.push_back({&member, sizeof(M), std::move(reset), {}});
  }
  // The block back in the state take() saw. Pages of zeros that were not touched since are
  // left alone; those touched are cleared and kept, and every so often all of them are given
  // back, so the pages one input touched do not cost every later one.
  void restore() const;
  // For checks: the byte ranges kept by their bytes (offsets into the block), and whether each
  // held member has its saved value (members restored by their own reset are not compared).
  std::vector<std::pair<std::size_t, std::size_t>> plainranges() const;
  bool heldequal() const;
  const char* block() const { return block_; }
  std::size_t size() const { return size_; }

 private:
  // The bytes of a table of texts as held, in pieces: a piece whose bytes are still those and
  // whose texts all lay inside their own objects then (no storage of their own) has its
  // values; any other piece is assigned.
  class KeptTexts {
   public:
    KeptTexts(const std::string* texts, std::size_t n);
    void restore(std::string* texts, const std::string* saved) const;

   private:
    std::size_t n_;
    std::vector<char> bytes_;
    std::vector<bool> inside_;
  };
  // The elements of a fixed array: its size() where it tells one (a table of texts made on
  // use holds more than its elements), else all its bytes.
  template <class M, class E>
  static constexpr std::size_t items() {
    if constexpr (requires { M::size(); }) {
      return static_cast<std::size_t>(M::size());
    } else {
      static_assert(sizeof(M) % sizeof(E) == 0);
      return sizeof(M) / sizeof(E);
    }
  }
  // The fixed arrays compare element by element.
  template <class M>
  static bool same(const M& a, const M& b) {
    if constexpr (requires { a == b; }) {
      return a == b;
    } else {
      using E = std::remove_cv_t<std::remove_reference_t<decltype(*a.data())>>;
      return std::equal(a.data(), a.data() + items<M, E>(), b.data());
    }
  }
  struct Hole {
    void* at;
    std::size_t size;
    std::function<void()> restore;
    std::function<bool()> equal;
  };
  struct Run {
    std::size_t offset, size;
    std::size_t data;  // offset into bytes_, or npos for a run of zeros
  };
  void takebytes(void* block, std::size_t size);
  char* block_ = nullptr;
  std::size_t size_ = 0;
  bool release_ = false;
  mutable unsigned restores_ = 0;
  std::vector<Hole> holes_;
  std::vector<Run> runs_;
  std::vector<char> bytes_;
};

}  // namespace vorn
