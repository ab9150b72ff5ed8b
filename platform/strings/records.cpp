// Formatted records: format parsing and its cache, the format cursor, record sources.
#include "platform/strings/records.h"

#include <functional>
#include <memory>
#include <unordered_map>

#include "platform/strings/records_format.h"

namespace vorn {

const char* recerrortext(int code) {
  switch (code) {
    case RecOk: return "no error";
    case RecEnd: return "end of records";
    case RecBadField: return "illegal value in a field";
    case RecBadFormat: return "illegal format";
    case RecBadItem: return "item does not fit its edit descriptor";
    case RecNoDescriptor: return "no data edit descriptor for the items";
    default: return "unknown record error";
  }
}

// A final LF ends the last record and does not start another, so "a\nb\n" gives two records. An
// empty text still gives one empty record before the source reports its end.
bool RecordText::nextrecord(std::string& record) {
  record.clear();
  if (done_) return false;
  std::size_t end = text_.find('\n', pos_);
  if (end == std::string_view::npos) {
    record.assign(text_.substr(pos_));
    done_ = true;
  } else {
    record.assign(text_.substr(pos_, end - pos_));
    pos_ = end + 1;
    if (pos_ >= text_.size()) done_ = true;
  }
  return true;
}

namespace {

// Parser over the format text with the blanks outside literals taken out.
class FmtParser {
 public:
  // Letters outside literals are also raised to upper case, so the parser compares capitals only.
  // A doubled quote closes and at once reopens the literal here, which copies both quotes for
  // literal() to resolve.
  explicit FmtParser(std::string_view text) {
    char quote = 0;
    for (char c : text) {
      if (quote) {
        s_.push_back(c);
        if (c == quote) quote = 0;
      } else if (c == '\'' || c == '"') {
        quote = c;
        s_.push_back(c);
      } else if (c != ' ' && c != '\t') {
        s_.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
      }
    }
  }

  bool parse(Format& f) {
    if (s_ == "*" || s_ == "(*)") {
      f.listdirected = true;
      return true;
    }
    if (s_.empty() || s_[0] != '(') return false;
    k_ = 1;
    // The outer Open must be element 0: list() takes the last element as its group, and the cursor
    // recognises the outer level by index 0.
    f.elems.push_back({FmtElem::Open});
    if (!list(f)) return false;
    if (k_ != s_.size()) return false;  // text after the closing parenthesis
    return true;
  }

 private:
  bool digit() const { return k_ < s_.size() && s_[k_] >= '0' && s_[k_] <= '9'; }
  char peek() const { return k_ < s_.size() ? s_[k_] : '\0'; }
  // An unsigned number, or -1 when none stands here.
  int number() {
    if (!digit()) return -1;
    long v = 0;
    while (digit()) {
      v = v * 10 + (s_[k_++] - '0');
      // Stops before v can overflow. The separate code -2 lets callers tell a number that is too
      // large from an absent one, which often has a default.
      if (v > 100000) return -2;
    }
    return static_cast<int>(v);
  }

  // Items up to and including the ")" that closes the group opened just before.
  bool list(Format& f) {
    // Kept as an index because f.elems may reallocate while the group is filled.
    int open = static_cast<int>(f.elems.size()) - 1;
    bool needItem = false;  // after a comma another item must follow
    bool first = true;
    for (;;) {
      char c = peek();
      if (c == '\0') return false;
      if (c == ')') {
        if (needItem) return false;
        ++k_;
        FmtElem close{FmtElem::Close};
        close.match = open;
        f.elems[open].match = static_cast<int>(f.elems.size());
        f.elems.push_back(close);
        return true;
      }
      if (c == ',') {
        // Refuses a leading comma, as in "(,i4)", and a doubled one; a trailing comma is caught at
        // the closing parenthesis.
        if (first || needItem) return false;
        ++k_;
        needItem = true;
        continue;
      }
      if (!item(f)) return false;
      needItem = false;
      first = false;
    }
  }

  bool item(Format& f) {
    int rep = number();
    // An absent count (-1) passes and becomes 1 further down; a written 0 is refused.
    if (rep == -2 || rep == 0) return false;
    char c = peek();
    if (c == '(') {
      ++k_;
      FmtElem open{FmtElem::Open};
      open.rep = rep < 0 ? 1 : rep;
      int at = static_cast<int>(f.elems.size());
      f.elems.push_back(open);
      ++depth_;
      bool ok = list(f);
      --depth_;
      if (!ok) return false;
      // Reversion restarts at the last group of the outermost level.
      if (depth_ == 0) f.reversion = at;
      return true;
    }
    if (c == '/') {
      ++k_;
      FmtElem e{FmtElem::Slash};
      e.rep = rep < 0 ? 1 : rep;
      f.elems.push_back(e);
      return true;
    }
    if (c == '\'' || c == '"') {
      if (rep > 0) return false;
      return literal(f);
    }
    ++k_;
    FmtElem e{FmtElem::Data};
    switch (c) {
      case 'X':
        e.type = FmtElem::X;
        // The number before X is a distance, not a repeat: "3x" is one element with n = 3.
        e.n = rep < 0 ? 1 : rep;
        f.elems.push_back(e);
        return true;
      case 'T': {
        if (rep > 0) return false;
        e.type = FmtElem::T;
        if (peek() == 'L') {
          e.type = FmtElem::TL;
          ++k_;
        } else if (peek() == 'R') {
          e.type = FmtElem::TR;
          ++k_;
        }
        e.n = number();
        if (e.n < 1) return false;
        f.elems.push_back(e);
        return true;
      }
      case 'I':
      case 'Z':
      case 'F':
      case 'E':
      case 'G':
      case 'A':
      case 'L':
        break;
      default:
        return false;
    }
    e.code = c;
    e.rep = rep < 0 ? 1 : rep;
    e.w = number();
    // A missing width (-1) passes this test because A may go without one; the other descriptors
    // are refused for it below.
    if (e.w == -2 || e.w == 0) return false;
    if (c == 'A') {
      f.elems.push_back(e);
      f.hasdata = true;
      return true;
    }
    if (e.w < 0) return false;
    if (peek() == '.' && c != 'L') {
      ++k_;
      e.d = number();
      if (e.d < 0) return false;
    } else if (c == 'F' || c == 'E' || c == 'G') {
      return false;
    }
    // The minimum digits must fit the field, so "i5.6" is refused; an absent d is -1 and passes.
    if ((c == 'I' || c == 'Z') && e.d > e.w) return false;
    // A digit after this E always makes it an exponent width: "e15.6e3" gives w 15, d 6, e 3. An E
    // descriptor that follows another therefore needs its comma.
    if ((c == 'E' || c == 'G') && peek() == 'E' && k_ + 1 < s_.size() && s_[k_ + 1] >= '0' &&
        s_[k_ + 1] <= '9') {
      ++k_;
      e.e = number();
      if (e.e < 1) return false;
    }
    f.elems.push_back(e);
    f.hasdata = true;
    return true;
  }

  // Two quotes in a row stand for one character, so 'it''s' yields it's. A literal still open at
  // the end of the text makes the format illegal.
  bool literal(Format& f) {
    char quote = s_[k_++];
    FmtElem e{FmtElem::Literal};
    for (;;) {
      if (k_ >= s_.size()) return false;
      char c = s_[k_++];
      if (c == quote) {
        if (peek() == quote) {
          e.lit.push_back(quote);
          ++k_;
          continue;
        }
        break;
      }
      e.lit.push_back(c);
    }
    f.elems.push_back(e);
    return true;
  }

  std::string s_;
  std::size_t k_ = 0;
  int depth_ = 0;
};

}  // namespace

namespace {
// Lets the cache be searched with a string_view, without building a string each time.
struct TextHash {
  using is_transparent = void;
  // The standard gives a string and a string_view of equal text the same hash, so a lookup by view
  // finds the stored string key.
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};
}  // namespace

// The cache owns the returned Format, and each thread has its own. The pointer holds until a later
// call on the same thread clears the cache, which happens when a new text arrives with 512 entries
// stored.
const Format* recgetformat(std::string_view text, int& code) {
  // Formats are few and reused in loops; the cache is dropped whole when it grows large.
  thread_local std::unordered_map<std::string, std::unique_ptr<Format>, TextHash, std::equal_to<>> cache;
  code = RecOk;
  auto it = cache.find(text);
  if (it != cache.end()) {
    if (!it->second) code = RecBadFormat;
    return it->second.get();
  }
  if (cache.size() >= 512) cache.clear();
  auto f = std::make_unique<Format>();
  FmtParser parser(text);
  if (!parser.parse(*f)) {
    // The failure is stored as a null entry, so the same bad text is answered from the cache
    // without another parse.
    cache.emplace(std::string(text), nullptr);
    code = RecBadFormat;
    return nullptr;
  }
  return cache.emplace(std::string(text), std::move(f)).first->second.get();
}

// The parsed result stays in the cache, so a read with the same text on this thread can use it
// directly.
int recformatcheck(std::string_view format) {
  int code;
  recgetformat(format, code);
  return code;
}

void FmtCursor::start() {
  pos_ = 0;
  dataLeft_ = 0;
  stack_.clear();
}

// Starting on the group's Open rather than inside it makes next() push a new level, so the group
// gets its full repeat count again.
void FmtCursor::revert() {
  pos_ = f_.reversion;
  dataLeft_ = 0;
  stack_.clear();
}

// Needs a format with elements; a list-directed one has none, so recread branches off before it
// builds a cursor. Groups are unrolled here and their Open and inner Close never reach the caller.
const FmtElem& FmtCursor::next() {
  const int last = static_cast<int>(f_.elems.size()) - 1;
  for (;;) {
    if (dataLeft_ > 0) {
      --dataLeft_;
      // pos_ already stands past the descriptor, hence the step back: "3i4" is returned once from
      // the Data case and twice from here.
      return f_.elems[pos_ - 1];
    }
    const FmtElem& e = f_.elems[pos_];
    switch (e.type) {
      case FmtElem::Open:
        // The outer Open gets no level, because its Close is recognised by position and returned
        // before the stack is touched.
        if (pos_ != 0) stack_.push_back({pos_, e.rep});
        ++pos_;
        continue;
      case FmtElem::Close:
        if (pos_ == last) return e;
        // left starts at the repeat count, so for 2(...) the first Close leaves 1 and jumps back
        // behind the Open, and the second leaves 0 and goes on.
        if (--stack_.back().left > 0) {
          pos_ = stack_.back().open + 1;
        } else {
          stack_.pop_back();
          ++pos_;
        }
        continue;
      case FmtElem::Data:
        ++pos_;
        dataLeft_ = e.rep - 1;
        return e;
      // These elements come out once whatever their count; for "/" the caller applies rep itself.
      default:
        ++pos_;
        return e;
    }
  }
}

}  // namespace vorn
