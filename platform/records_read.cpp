// Formatted records: the reader, under a format and list-directed.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/records.h"
#include "platform/records_format.h"

namespace vorn {

namespace {

// The variables in order, arrays taken apart.
struct InItems {
  const RecIn* items;
  int n;
  // k is the current variable and j the element within it; both only move forward, j restarting at
  // 0 with each variable.
  int k = 0;
  int j = 0;

  // Not a plain test: it steps past finished variables and those with count 0, so it must run
  // after advance() and before cur() or a setter. With counts 2, 0, 1 and two elements read, it
  // moves k from 0 to 2.
  bool left() {
    while (k < n && j >= items[k].count) {
      ++k;
      j = 0;
    }
    return k < n;
  }
  const RecIn& cur() const { return items[k]; }
  RecKind kind() const { return cur().kind; }
  void advance() { ++j; }
  // The setters cast p without a check, so the caller must have tested kind() first.
  void setint(int v) const { static_cast<int*>(cur().p)[j] = v; }
  void setfloat(float v) const { static_cast<float*>(cur().p)[j] = v; }
  void setdouble(double v) const { static_cast<double*>(cur().p)[j] = v; }
  void setbool(bool v) const { static_cast<bool*>(cur().p)[j] = v; }
  std::string& str() const { return static_cast<std::string*>(cur().p)[j]; }
};

bool isblank(char c) { return c == ' ' || c == '\t'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Plain ASCII comparison, which depends on no locale and accepts negative char values.
bool isdigit(char c) { return c >= '0' && c <= '9'; }

// [sign]digits into an int; false when the text is not such a number or overflows.
bool parseint(std::string_view t, int& v) {
  std::size_t k = 0;
  bool neg = false;
  if (k < t.size() && (t[k] == '+' || t[k] == '-')) neg = t[k++] == '-';
  // An empty text or a lone sign is refused here; readfield deals with blank fields before it
  // calls.
  if (k == t.size()) return false;
  long long a = 0;
  for (; k < t.size(); ++k) {
    if (!isdigit(t[k])) return false;
    a = a * 10 + (t[k] - '0');
    // The limit is one above INT_MAX, so that "-2147483648" gets through; without a sign the same
    // digits fail the range test below. Stopping here also keeps a long row of digits from
    // overflowing a.
    if (a > 2147483648LL) return false;
  }
  if (neg) a = -a;
  if (a > INT_MAX || a < INT_MIN) return false;
  v = static_cast<int>(a);
  return true;
}

// Infinity or NaN with an optional sign; false when t is neither.
bool parsenonfinite(std::string_view t, double& v) {
  std::size_t k = 0;
  bool neg = false;
  if (k < t.size() && (t[k] == '+' || t[k] == '-')) neg = t[k++] == '-';
  std::string w;
  for (; k < t.size(); ++k) w.push_back(lower(t[k]));
  if (w == "inf" || w == "infinity") {
    v = neg ? -HUGE_VAL : HUGE_VAL;
    return true;
  }
  // Whatever stands between the brackets of "nan(...)" is accepted and ignored, and so is a sign.
  if (w == "nan" || (w.size() > 4 && w.compare(0, 4, "nan(") == 0 && w.back() == ')')) {
    v = std::nan("");
    return true;
  }
  return false;
}

// A real: [sign] [digits] [. digits] [exponent], the exponent being E, D or Q with an
// optional sign, or a sign alone, followed by digits. Without a point the value has d implied
// decimals (d < 0: none). emptyMantissa allows a field such as "-" or "." that reads 0.
// The value is converted from one decimal string (strtof for single precision, so it is
// rounded once).
bool parsereal(std::string_view t, int d, bool single, bool emptyMantissa, double& v) {
  // A text starting with a digit or a point cannot be Infinity or NaN; otherwise the first letter
  // after an optional sign decides.
  if (!t.empty() && !isdigit(t[0]) && t[0] != '.') {
    std::size_t k = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    if (k < t.size() && (lower(t[k]) == 'i' || lower(t[k]) == 'n')) return parsenonfinite(t, v);
  }
  std::size_t k = 0;
  bool neg = false;
  if (k < t.size() && (t[k] == '+' || t[k] == '-')) neg = t[k++] == '-';
  std::string digits;
  // The digits are collected without the point, and its place is accounted for in the exponent. A
  // second point ends the loop and is then refused, as it starts no exponent.
  int point = -1;  // digits before the point
  int ndig = 0;
  for (; k < t.size(); ++k) {
    char c = t[k];
    if (isdigit(c)) {
      digits.push_back(c);
      ++ndig;
    } else if (c == '.' && point < 0) {
      point = ndig;
    } else {
      break;
    }
  }
  if (ndig == 0 && !emptyMantissa) return false;
  long long expo = 0;
  if (k < t.size()) {
    char c = lower(t[k]);
    // A sign alone may start the exponent: "1.5+3" becomes 15e2, which is 1500.
    if (c == 'e' || c == 'd' || c == 'q') ++k;
    else if (c != '+' && c != '-') return false;
    bool eneg = false;
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) eneg = t[k++] == '-';
    if (k == t.size()) return false;
    for (; k < t.size(); ++k) {
      if (!isdigit(t[k])) return false;
      // The exponent stops growing at 100000000 or above, so it cannot overflow, while the
      // remaining characters are still checked to be digits.
      if (expo < 100000000) expo = expo * 10 + (t[k] - '0');
    }
    if (eneg) expo = -expo;
  }
  // A written point overrides d. With d = 2, "1234" becomes 1234e-2, or 12.34, while "12.5"
  // becomes 125e-1.
  int frac = point < 0 ? (d > 0 ? d : 0) : ndig - point;
  if (digits.empty()) digits = "0";
  // The text has no decimal point, so the conversion does not depend on the locale's separator.
  std::string text = (neg ? "-" : "") + digits + "e" + std::to_string(expo - frac);
  if (single) {
    v = std::strtof(text.c_str(), nullptr);
  } else {
    v = std::strtod(text.c_str(), nullptr);
  }
  return true;
}

// Only the first letter after blanks and an optional point counts, so "T", ".true." and "txt" all
// read as true. A blank text is refused.
bool parselogical(std::string_view t, bool& v) {
  std::size_t k = 0;
  while (k < t.size() && isblank(t[k])) ++k;
  if (k < t.size() && t[k] == '.') ++k;
  if (k == t.size()) return false;
  char c = lower(t[k]);
  if (c != 't' && c != 'f') return false;
  v = c == 't';
  return true;
}

// The digits give the bit pattern of the int, so "FFFFFFFF" reads as -1. Leading zeros do no harm,
// but a value above 32 bits is refused.
bool parsehex(std::string_view t, int& v) {
  unsigned long long a = 0;
  for (char c : t) {
    c = lower(c);
    int h;
    if (isdigit(c)) h = c - '0';
    else if (c >= 'a' && c <= 'f') h = c - 'a' + 10;
    else return false;
    a = a * 16 + h;
    if (a > 0xFFFFFFFFULL) return false;
  }
  v = static_cast<int>(static_cast<unsigned>(a));
  return true;
}

// Blanks anywhere in a numeric field are ignored, so "1 2" reads as 12. Tabs stay and make the
// number illegal.
std::string noblanks(std::string_view t) {
  std::string s;
  for (char c : t)
    if (c != ' ') s.push_back(c);
  return s;
}

// With len > 0 the string always ends up exactly len long. For len 3, "ABCDE" gives "CDE" when
// rightmost is set and "ABC" otherwise, and "AB" is filled up to "AB ".
void storestring(const InItems& it, std::string_view field, bool rightmost) {
  int len = it.cur().len;
  std::string& s = it.str();
  if (len <= 0) {
    s.assign(field);
  } else if (static_cast<int>(field.size()) >= len) {
    s.assign(rightmost ? field.substr(field.size() - len) : field.substr(0, len));
  } else {
    s.assign(field);
    s.append(len - field.size(), ' ');
  }
}

// The variable is written only after the whole text has been accepted, so a bad field leaves it
// unchanged.
bool storereal(const InItems& it, std::string_view t, int d, bool emptyMantissa) {
  double v;
  bool single = it.kind() == RecKind::Float;
  if (!parsereal(t, d, single, emptyMantissa, v)) return false;
  if (single)
    it.setfloat(static_cast<float>(v));
  else
    it.setdouble(v);
  return true;
}

// The record being read: positions past its end read as blanks.
struct InRec {
  explicit InRec(RecordSource& source) : src(source) {}
  RecordSource& src;
  std::string rec;
  int pos = 0;
  bool next() {
    pos = 0;
    return src.nextrecord(rec);
  }
  // Returns w characters and moves pos by w even beyond the record's end: from "12345" at pos 3
  // with w 4 it returns "45" and two blanks, and pos becomes 7.
  std::string field(int w) {
    std::string f;
    if (pos < static_cast<int>(rec.size())) f = rec.substr(pos, w);
    if (static_cast<int>(f.size()) < w) f.append(w - f.size(), ' ');
    pos += w;
    return f;
  }
};

// Reads the current variable from the record under data descriptor e.
int readfield(const FmtElem& e, InRec& r, const InItems& it) {
  RecKind k = it.kind();
  bool real = k == RecKind::Float || k == RecKind::Double;
  char code = e.code;
  // G takes its meaning from the variable, so the kind tests below cannot fail for it.
  if (code == 'G') {
    code = k == RecKind::Int ? 'I' : real ? 'F' : k == RecKind::Str ? 'A' : 'L';
  }
  switch (code) {
    case 'I':
    case 'Z': {
      if (k != RecKind::Int) return RecBadItem;
      std::string t = noblanks(r.field(e.w));
      int v = 0;
      // A blank field is not an error but reads as 0.
      if (!t.empty() && !(code == 'I' ? parseint(t, v) : parsehex(t, v))) return RecBadField;
      it.setint(v);
      return RecOk;
    }
    case 'F':
    case 'E': {
      if (!real) return RecBadItem;
      std::string t = noblanks(r.field(e.w));
      // Here an empty mantissa is allowed, so a blank field reads as 0 too.
      if (!storereal(it, t, e.d, true)) return RecBadField;
      return RecOk;
    }
    case 'A': {
      if (k != RecKind::Str) return RecBadItem;
      if (e.w > 0) {
        // A field wider than the variable keeps its rightmost characters, unlike a list-directed
        // string, which keeps the leftmost.
        storestring(it, r.field(e.w), true);
      } else if (it.cur().len > 0) {
        storestring(it, r.field(it.cur().len), true);
      } else {
        // Without a width and a length the field is the rest of the record.
        int size = static_cast<int>(r.rec.size());
        storestring(it, r.pos < size ? std::string_view(r.rec).substr(r.pos) : std::string_view(), true);
        // max keeps pos from moving back when it already stands beyond the record's end.
        r.pos = std::max(r.pos, size);
      }
      return RecOk;
    }
    case 'L': {
      if (k != RecKind::Bool) return RecBadItem;
      bool v;
      // Unlike the numeric fields, a blank logical field is an error.
      if (!parselogical(r.field(e.w), v)) return RecBadField;
      it.setbool(v);
      return RecOk;
    }
  }
  return RecBadItem;
}

// Values of list-directed input, one at a time, over the records of a source.
class ListReader {
 public:
  explicit ListReader(RecordSource& src) : src_(src) {}

  // Reads the next value into the current variable. RecOk with done set when "/" ends the read.
  int value(const InItems& it, bool& done) {
    done = false;
    // Pending repeats come before the record is looked at. For "3*5" the first call stores 5 and
    // sets repeat_ to 2, and the next two calls end here.
    if (repeat_ > 0) {
      --repeat_;
      return repeatNull_ ? RecOk : store(it, repeatText_, repeatQuoted_);
    }
    for (;;) {
      int rc = skipspace();
      if (rc != RecOk) return rc;
      char c = rec_[pos_];
      if (c == ',') {
        ++pos_;
        // The first comma after a value only separates; one more means a null value. In "1,,3" the
        // second variable therefore keeps what it had and the third gets 3.
        if (afterValue_) {
          afterValue_ = false;
          continue;
        }
        return RecOk;  // a null value leaves the variable as it was
      }
      if (c == '/') {
        done = true;
        return RecOk;
      }
      break;
    }
    // A repeat count r*value or r* (r null values).
    std::size_t k = pos_;
    while (k < rec_.size() && isdigit(rec_[k])) ++k;
    int count = 1;
    bool repeated = false;
    // Only digits directly followed by '*' are a repeat count; otherwise pos_ has not moved and
    // the digits are read as the value itself. A count of 0 is refused.
    if (k > pos_ && k < rec_.size() && rec_[k] == '*') {
      if (!parseint(std::string_view(rec_).substr(pos_, k - pos_), count) || count < 1) return RecBadField;
      pos_ = k + 1;
      repeated = true;
    }
    std::string text;
    bool quoted = false;
    bool null = false;
    // After r* pos_ may stand at the record's end, so this test must come before the branches that
    // index rec_[pos_]. Without a count, skipspace has already made sure of a character there.
    if (repeated && (pos_ >= rec_.size() || isblank(rec_[pos_]) || rec_[pos_] == ',' || rec_[pos_] == '/')) {
      null = true;
    } else if (rec_[pos_] == '\'' || rec_[pos_] == '"') {
      int rc = quotedtext(text);
      if (rc != RecOk) return rc;
      quoted = true;
    } else {
      // A slash ends unquoted text as well, so a/b gives "a" and the next call then ends the read;
      // such a string needs quotes.
      while (pos_ < rec_.size() && !isblank(rec_[pos_]) && rec_[pos_] != ',' && rec_[pos_] != '/')
        text.push_back(rec_[pos_++]);
    }
    // Set for r* too, so that the comma after it counts as a separator: "2*,7" leaves two
    // variables alone and gives 7 to the third.
    afterValue_ = true;
    if (count > 1) {
      repeat_ = count - 1;
      repeatNull_ = null;
      repeatText_ = text;
      repeatQuoted_ = quoted;
    }
    return null ? RecOk : store(it, text, quoted);
  }

  bool start() {
    pos_ = 0;
    return src_.nextrecord(rec_);
  }

 private:
  // Moves to the next character that is not a blank, over record ends; RecEnd at the end.
  int skipspace() {
    // Crossing a record end counts as a blank, so values may be spread over as many records as
    // needed, and empty records are skipped.
    for (;;) {
      while (pos_ < rec_.size() && isblank(rec_[pos_])) ++pos_;
      if (pos_ < rec_.size()) return RecOk;
      if (!src_.nextrecord(rec_)) return RecEnd;
      pos_ = 0;
    }
  }

  // A string in quotes, a doubled quote standing for one; it may go on over record ends.
  int quotedtext(std::string& text) {
    char quote = rec_[pos_++];
    for (;;) {
      if (pos_ >= rec_.size()) {
        // Nothing is added to the text at a record end, so the parts join directly. A string that
        // is never closed uses up the source and returns RecEnd.
        if (!src_.nextrecord(rec_)) return RecEnd;
        pos_ = 0;
        continue;
      }
      char c = rec_[pos_++];
      if (c == quote) {
        // A doubled quote is recognised only within one record; a quote that is the record's last
        // character closes the string.
        if (pos_ < rec_.size() && rec_[pos_] == quote) {
          text.push_back(quote);
          ++pos_;
          continue;
        }
        return RecOk;
      }
      text.push_back(c);
    }
  }

  int store(const InItems& it, const std::string& text, bool quoted) const {
    switch (it.kind()) {
      case RecKind::Str:
        storestring(it, text, false);
        return RecOk;
      case RecKind::Int: {
        int v;
        // Quoted text is accepted for string variables only, so '5' in quotes is an error for a
        // number.
        if (quoted || !parseint(text, v)) return RecBadField;
        it.setint(v);
        return RecOk;
      }
      case RecKind::Float:
      case RecKind::Double:
        // No implied decimals here, and a lone "-" or "." is an error, unlike in a formatted
        // field.
        if (quoted || !storereal(it, text, -1, false)) return RecBadField;
        return RecOk;
      case RecKind::Bool: {
        bool v;
        if (quoted || !parselogical(text, v)) return RecBadField;
        it.setbool(v);
        return RecOk;
      }
    }
    return RecBadItem;
  }

  RecordSource& src_;
  std::string rec_;
  std::size_t pos_ = 0;
  // True from the reading of a value until the comma after it is met; this is what tells a
  // separator from a null value.
  bool afterValue_ = false;
  int repeat_ = 0;
  bool repeatNull_ = false;
  bool repeatQuoted_ = false;
  std::string repeatText_;
};

}  // namespace

int recread(std::string_view format, RecordSource& src, const RecIn* items, int nitems) {
  int code;
  const Format* f = recgetformat(format, code);
  // recgetformat reports the reason in code when it gives no format.
  if (!f) return code;
  if (f->listdirected) return recreadlist(src, items, nitems);
  InItems it{items, nitems};
  InRec r(src);
  // The first record is taken before the format is followed, so even a call without variables uses
  // one up.
  if (!r.next()) return RecEnd;
  FmtCursor cur(*f);
  bool usedSinceRevert = false;
  for (;;) {
    const FmtElem& e = cur.next();
    switch (e.type) {
      case FmtElem::Data: {
        // The format is followed up to the first data descriptor that has no variable left, so
        // skips and slashes before it still take effect.
        if (!it.left()) return RecOk;
        int rc = readfield(e, r, it);
        if (rc != RecOk) return rc;
        it.advance();
        usedSinceRevert = true;
        break;
      }
      case FmtElem::Literal:
        return RecBadFormat;  // literals are for output only
      case FmtElem::X:
      case FmtElem::TR:
        r.pos += e.n;
        break;
      case FmtElem::TL:
        // Moving left stops at the first column.
        r.pos = std::max(0, r.pos - e.n);
        break;
      case FmtElem::T:
        // Columns in T count from 1, pos from 0.
        r.pos = e.n - 1;
        break;
      case FmtElem::Slash:
        // The unread rest of the current record is dropped, and each repetition takes one more
        // record.
        for (int k = 0; k < e.rep; ++k)
          if (!r.next()) return RecEnd;
        break;
      case FmtElem::Close:
      case FmtElem::Open:
        if (!it.left()) return RecOk;
        // If no data descriptor has been used since the last turn, going round again would never
        // use up a variable; this test keeps the loop from running until the source ends.
        if (!usedSinceRevert) return RecNoDescriptor;
        // Each further turn of the format starts on a new record, with usedSinceRevert reset so
        // that the turn must again prove itself useful.
        if (!r.next()) return RecEnd;
        cur.revert();
        usedSinceRevert = false;
        break;
    }
  }
}

int recread(std::string_view format, RecordSource& src, std::initializer_list<RecIn> items) {
  return recread(format, src, items.begin(), static_cast<int>(items.size()));
}

int recread(std::string_view format, std::string_view text, const RecIn* items, int nitems) {
  RecordText src(text);
  return recread(format, src, items, nitems);
}

int recread(std::string_view format, std::string_view text, std::initializer_list<RecIn> items) {
  return recread(format, text, items.begin(), static_cast<int>(items.size()));
}

int recreadlist(RecordSource& src, const RecIn* items, int nitems) {
  InItems it{items, nitems};
  ListReader lr(src);
  // The first record is taken even when there are no variables, so an empty source gives RecEnd in
  // any case.
  if (!lr.start()) return RecEnd;
  while (it.left()) {
    bool done;
    int rc = lr.value(it, done);
    // After "/" rc is RecOk, and the variables not yet reached keep their values.
    if (rc != RecOk || done) return rc;
    it.advance();
  }
  return RecOk;
}

int recreadlist(RecordSource& src, std::initializer_list<RecIn> items) {
  return recreadlist(src, items.begin(), static_cast<int>(items.size()));
}

int recreadlist(std::string_view text, const RecIn* items, int nitems) {
  // The source is local, so whatever follows the last value read is forgotten when the call
  // returns.
  RecordText src(text);
  return recreadlist(src, items, nitems);
}

int recreadlist(std::string_view text, std::initializer_list<RecIn> items) {
  return recreadlist(text, items.begin(), static_cast<int>(items.size()));
}

}  // namespace vorn
