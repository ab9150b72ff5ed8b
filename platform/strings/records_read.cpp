// Formatted records: the reader, under a format and list-directed.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/strings/records.h"
#include "platform/strings/records_format.h"
#include "platform/strings/fixedstrings.h"

namespace vorn {

namespace {

// The variables in order, arrays taken apart.
struct InItems : ItemWalk<RecIn> {
  RecKind kind() const { return cur().kind; }
  void setint(int v) const { static_cast<int*>(cur().p)[j] = v; }
  void setfloat(float v) const { static_cast<float*>(cur().p)[j] = v; }
  void setdouble(double v) const { static_cast<double*>(cur().p)[j] = v; }
  void setbool(bool v) const { static_cast<bool*>(cur().p)[j] = v; }
  std::string& str() const { return static_cast<std::string*>(cur().p)[j]; }
};

bool blankchar(char c) { return c == ' ' || c == '\t'; }


bool digitchar(char c) { return c >= '0' && c <= '9'; }

// [sign]digits into an int (list-directed values); false when the text is not such a number
// or overflows.
bool parseint(std::string_view t, int& v) {
  std::size_t k = 0;
  bool neg = false;
  if (k < t.size() && (t[k] == '+' || t[k] == '-')) neg = t[k++] == '-';
  if (k == t.size()) return false;
  long long a = 0;
  for (; k < t.size(); ++k) {
    if (!digitchar(t[k])) return false;
    a = a * 10 + (t[k] - '0');
    if (a > 2147483648LL) return false;
  }
  if (neg) a = -a;
  if (a > INT_MAX || a < INT_MIN) return false;
  v = static_cast<int>(a);
  return true;
}

// Infinity or NaN after an optional sign, with nothing but blanks after it.
bool parsenonfinite(std::string_view t, bool neg, double& v) {
  while (!t.empty() && blankchar(t.back())) t.remove_suffix(1);
  std::string w;
  for (char c : t) w.push_back(charmal(c));
  if (w == "inf" || w == "infinity") {
    v = neg ? -HUGE_VAL : HUGE_VAL;
    return true;
  }
  if (w == "nan" || (w.size() > 4 && w.compare(0, 4, "nan(") == 0 && w.back() == ')')) {
    v = std::nan("");
    return true;
  }
  return false;
}

// One decimal conversion of digits x 10^expo, so single precision is rounded once (strtof).
// Exact when the digits and the power of ten are both exact in the precision (at most 2^24
// and 10^10 in single, 2^53 and 10^22 in double): one correctly rounded product or quotient.
double decimalvalue(bool neg, const std::string& digits, long long expo, bool single) {
  if (digits.size() <= 16) {
    unsigned long long m = 0;
    for (char c : digits) m = m * 10 + static_cast<unsigned>(c - '0');
    const long long a = expo < 0 ? -expo : expo;
    if (single && m <= (1ULL << 24) && a <= 10) {
      float p = 1.f;
      for (long long k = 0; k < a; ++k) p *= 10.f;
      const float mf = static_cast<float>(m);
      const float r = expo < 0 ? mf / p : mf * p;
      return neg ? -r : r;
    }
    if (!single && m <= (1ULL << 53) && a <= 22) {
      static const double pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
      const double md = static_cast<double>(m);
      const double r = expo < 0 ? md / pow10[a] : md * pow10[a];
      return neg ? -r : r;
    }
  }
  std::string text = (neg ? "-" : "") + (digits.empty() ? std::string("0") : digits) + "e" + std::to_string(expo);
  if (single) return std::strtof(text.c_str(), nullptr);
  return std::strtod(text.c_str(), nullptr);
}

// An I or Z field. Blanks are ignored and an all-blank field reads 0; a sign must not stand
// in the last column.
bool fieldint(std::string_view f, bool hex, int& v) {
  std::size_t k = 0;
  while (k < f.size() && f[k] == ' ') ++k;
  v = 0;
  if (k == f.size()) return true;
  bool neg = false;
  if (f[k] == '+' || f[k] == '-') {
    neg = f[k++] == '-';
    if (k == f.size()) return false;
  }
  unsigned long long a = 0;
  const unsigned long long limit = hex ? 0xFFFFFFFFULL : (neg ? 2147483648ULL : 2147483647ULL);
  for (; k < f.size(); ++k) {
    char c = charmal(f[k]);
    if (c == ' ') continue;
    int digit;
    if (digitchar(c)) digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else return false;
    a = a * (hex ? 16 : 10) + digit;
    if (a > limit) return false;
  }
  unsigned u = static_cast<unsigned>(a);
  v = static_cast<int>(neg ? 0U - u : u);
  return true;
}

// An F, E or G field of a real. Blanks are ignored; a field of blanks, or of a sign and blanks,
// reads +0. The exponent is E, D or Q with an optional sign, or a sign alone, and needs
// something after it in the field; without a point the value has d implied decimals.
bool fieldreal(std::string_view f, int d, bool single, double& v) {
  std::size_t k = 0;
  const std::size_t w = f.size();
  auto skip = [&] {
    while (k < w && f[k] == ' ') ++k;
  };
  v = 0;
  skip();
  if (k == w) return true;
  bool neg = false;
  if (f[k] == '+' || f[k] == '-') {
    neg = f[k++] == '-';
    skip();
    if (k == w) return true;
  }
  if (w - k >= 3 && (charmal(f[k]) == 'i' || charmal(f[k]) == 'n')) return parsenonfinite(f.substr(k), neg, v);
  std::string digits;
  bool point = false;
  int frac = 0;
  bool hasexp = false;
  for (; k < w; ++k) {
    char c = charmal(f[k]);
    if (c == ' ') continue;
    if (digitchar(c)) {
      digits.push_back(c);
      if (point) ++frac;
    } else if (c == '.') {
      if (point) return false;
      point = true;
    } else if (c == '+' || c == '-') {
      hasexp = true;
      break;
    } else if (c == 'e' || c == 'd' || c == 'q') {
      ++k;
      hasexp = true;
      break;
    } else {
      return false;
    }
  }
  long long expo = 0;
  if (hasexp) {
    skip();
    bool eneg = false;
    if (k < w && (f[k] == '+' || f[k] == '-')) eneg = f[k++] == '-';
    if (k == w) return false;
    for (; k < w; ++k) {
      if (f[k] == ' ') continue;
      if (!digitchar(f[k])) return false;
      if (expo < 100000000) expo = expo * 10 + (f[k] - '0');
    }
    if (eneg) expo = -expo;
  }
  if (!point && d > 0) frac += d;
  v = decimalvalue(neg, digits, expo - frac, single);
  return true;
}

// A list-directed real: [sign] digits [. digits] or [sign] . digits, then an optional exponent
// (E, D or Q with an optional sign, or a sign alone, and digits); Infinity and NaN.
bool parsereal(std::string_view t, bool single, double& v) {
  std::size_t k = 0;
  bool neg = false;
  if (k < t.size() && (t[k] == '+' || t[k] == '-')) neg = t[k++] == '-';
  if (k < t.size() && (charmal(t[k]) == 'i' || charmal(t[k]) == 'n')) return parsenonfinite(t.substr(k), neg, v);
  std::string digits;
  bool point = false;
  int frac = 0;
  for (; k < t.size(); ++k) {
    char c = t[k];
    if (digitchar(c)) {
      digits.push_back(c);
      if (point) ++frac;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits.empty()) return false;
  long long expo = 0;
  if (k < t.size()) {
    char c = charmal(t[k]);
    if (c == 'e' || c == 'd' || c == 'q') ++k;
    else if (c != '+' && c != '-') return false;
    bool eneg = false;
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) eneg = t[k++] == '-';
    if (k == t.size()) return false;
    for (; k < t.size(); ++k) {
      if (!digitchar(t[k])) return false;
      if (expo < 100000000) expo = expo * 10 + (t[k] - '0');
    }
    if (eneg) expo = -expo;
  }
  v = decimalvalue(neg, digits, expo - frac, single);
  return true;
}

bool parselogical(std::string_view t, bool& v) {
  std::size_t k = 0;
  while (k < t.size() && blankchar(t[k])) ++k;
  if (k < t.size() && t[k] == '.') ++k;
  if (k == t.size()) return false;
  char c = charmal(t[k]);
  if (c != 't' && c != 'f') return false;
  v = c == 't';
  return true;
}

void setreal(const InItems& it, double v) {
  if (it.kind() == RecKind::Float)
    it.setfloat(static_cast<float>(v));
  else
    it.setdouble(v);
}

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
  if (code == 'G') {
    code = k == RecKind::Int ? 'I' : real ? 'F' : k == RecKind::Str ? 'A' : 'L';
  }
  switch (code) {
    case 'I':
    case 'Z': {
      if (k != RecKind::Int) return RecBadItem;
      int v;
      if (!fieldint(r.field(e.w), code == 'Z', v)) return RecBadField;
      it.setint(v);
      return RecOk;
    }
    case 'F':
    case 'E': {
      if (!real) return RecBadItem;
      double v;
      if (!fieldreal(r.field(e.w), e.d, k == RecKind::Float, v)) return RecBadField;
      setreal(it, v);
      return RecOk;
    }
    case 'A': {
      if (k != RecKind::Str) return RecBadItem;
      if (e.w > 0) {
        storestring(it, r.field(e.w), true);
      } else if (it.cur().len > 0) {
        storestring(it, r.field(it.cur().len), true);
      } else {
        // Without a width and a length the field is the rest of the record.
        int size = static_cast<int>(r.rec.size());
        storestring(it, r.pos < size ? std::string_view(r.rec).substr(r.pos) : std::string_view(), true);
        r.pos = std::max(r.pos, size);
      }
      return RecOk;
    }
    case 'L': {
      if (k != RecKind::Bool) return RecBadItem;
      bool v;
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
    while (k < rec_.size() && digitchar(rec_[k])) ++k;
    int count = 1;
    bool repeated = false;
    if (k > pos_ && k < rec_.size() && rec_[k] == '*') {
      if (!parseint(std::string_view(rec_).substr(pos_, k - pos_), count) || count < 1) return RecBadField;
      pos_ = k + 1;
      repeated = true;
    }
    std::string text;
    bool quoted = false;
    bool null = false;
    if (repeated && (pos_ >= rec_.size() || blankchar(rec_[pos_]) || rec_[pos_] == ',' || rec_[pos_] == '/')) {
      null = true;
    } else if (rec_[pos_] == '\'' || rec_[pos_] == '"') {
      int rc = quotedtext(text);
      if (rc != RecOk) return rc;
      quoted = true;
    } else {
      while (pos_ < rec_.size() && !blankchar(rec_[pos_]) && rec_[pos_] != ',' && rec_[pos_] != '/')
        text.push_back(rec_[pos_++]);
    }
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
    for (;;) {
      while (pos_ < rec_.size() && blankchar(rec_[pos_])) ++pos_;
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
        if (!src_.nextrecord(rec_)) return RecEnd;
        pos_ = 0;
        continue;
      }
      char c = rec_[pos_++];
      if (c == quote) {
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
        if (quoted || !parseint(text, v)) return RecBadField;
        it.setint(v);
        return RecOk;
      }
      case RecKind::Float:
      case RecKind::Double:
      {
        double v;
        if (quoted || !parsereal(text, it.kind() == RecKind::Float, v)) return RecBadField;
        setreal(it, v);
        return RecOk;
      }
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
  if (!f) return code;
  if (f->listdirected) return recreadlist(src, items, nitems);
  InItems it{{items, nitems}};
  InRec r(src);
  if (!r.next()) return RecEnd;
  FmtCursor cur(*f);
  bool usedSinceRevert = false;
  for (;;) {
    const FmtElem& e = cur.next();
    switch (e.type) {
      case FmtElem::Data: {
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
        r.pos = std::max(0, r.pos - e.n);
        break;
      case FmtElem::T:
        r.pos = e.n - 1;
        break;
      case FmtElem::Slash:
        for (int k = 0; k < e.rep; ++k)
          if (!r.next()) return RecEnd;
        break;
      case FmtElem::Close:
      case FmtElem::Open:
        if (!it.left()) return RecOk;
        if (!usedSinceRevert) return RecNoDescriptor;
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
  InItems it{{items, nitems}};
  ListReader lr(src);
  if (!lr.start()) return RecEnd;
  while (it.left()) {
    bool done;
    int rc = lr.value(it, done);
    if (rc != RecOk || done) return rc;
    it.advance();
  }
  return RecOk;
}

int recreadlist(RecordSource& src, std::initializer_list<RecIn> items) {
  return recreadlist(src, items.begin(), static_cast<int>(items.size()));
}

int recreadlist(std::string_view text, const RecIn* items, int nitems) {
  RecordText src(text);
  return recreadlist(src, items, nitems);
}

int recreadlist(std::string_view text, std::initializer_list<RecIn> items) {
  return recreadlist(text, items.begin(), static_cast<int>(items.size()));
}

}  // namespace vorn
