// Parsed formats, shared by the record reader and writer (not for use outside them).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// One element of a parsed format. Data descriptors carry their repeat count; groups are
// an Open element and a Close element that point at each other.
struct FmtElem {
  enum Type : unsigned char { Data, Literal, X, T, TL, TR, Slash, Open, Close };
  Type type = Data;
  char code = 0;  // data descriptor letter in upper case: I F E G A L Z
  int rep = 1;    // repeat count (data descriptors, groups, slashes)
  int w = -1;     // width; -1 when absent (A without width)
  int d = -1;     // digits after the point, or minimum digits of I and Z
  int e = -1;     // exponent digits of E and G
  int n = 0;      // position count of X, T, TL, TR
  int match = -1; // index of the matching Open or Close
  std::string lit;

  FmtElem(Type t = Data) : type(t) {}
};

struct Format {
  std::vector<FmtElem> elems;  // elems.front() is the outer Open, elems.back() the outer Close
  int reversion = 0;           // index of the Open where reversion restarts
  bool listdirected = false;   // "*" or "(*)"
  bool hasdata = false;        // holds at least one data descriptor
};

// The variables or values of a statement in order, arrays taken apart: items[k], element j.
template <class Item>
struct ItemWalk {
  const Item* items;
  int n;
  int k = 0;
  int j = 0;

  // Moves past the arrays that are done; false when no item is left.
  bool left() {
    while (k < n && j >= items[k].count) {
      ++k;
      j = 0;
    }
    return k < n;
  }
  const Item& cur() const { return items[k]; }
  void advance() { ++j; }
};

// The parsed format of a string from the cache, parsing it on first use; nullptr and
// code RecBadFormat when it cannot be parsed.
const Format* recgetformat(std::string_view text, int& code);

// Walks through a format as a write or read statement does: data descriptors one repetition
// at a time, the other elements as they come, reversion when the format ends.
class FmtCursor {
 public:
  explicit FmtCursor(const Format& f) : f_(f) { start(); }
  // The next element to act on. At the outer Close, the element returned is that Close and the
  // cursor stays; the caller then calls revert() to continue with more items.
  const FmtElem& next();
  void revert();

 private:
  struct Level {
    int open;
    int left;
  };
  void start();
  const Format& f_;
  int pos_ = 0;      // index of the next element
  int dataLeft_ = 0; // repetitions left of the data descriptor at pos_ - 1
  std::vector<Level> stack_;
};

}  // namespace vorn
