// Formatted records: the writer.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/strings/records.h"
#include "platform/strings/records_format.h"

namespace vorn {

namespace {

// The items in order, arrays taken apart.
struct OutItems : ItemWalk<RecOut> {
  int intval() const { return cur().p ? static_cast<const int*>(cur().p)[j] : cur().i; }
  double realval() const {
    if (cur().kind == RecKind::Float) return cur().p ? static_cast<const float*>(cur().p)[j] : cur().f;
    return cur().p ? static_cast<const double*>(cur().p)[j] : cur().d;
  }
  bool boolval() const { return cur().p ? static_cast<const bool*>(cur().p)[j] : cur().b; }
  std::string_view strval() const {
    if (cur().p) return static_cast<const std::string*>(cur().p)[j];
    return cur().s;
  }
};

// The record being built: fields overwrite what stands at the position, and positioning
// alone does not lengthen the record.
struct RecBuf {
  std::string s;
  int pos = 0;
  void put(std::string_view field) {
    const std::size_t at = static_cast<std::size_t>(pos);
    if (s.size() < at) s.resize(at, ' ');
    const std::size_t over = std::min(field.size(), s.size() - at);
    s.replace(at, over, field.substr(0, over));
    s.append(field.substr(over));
    pos += static_cast<int>(field.size());
  }
};

std::string stars(int w) { return std::string(w, '*'); }

std::string rightjustify(const std::string& text, int w) {
  if (static_cast<int>(text.size()) > w) return stars(w);
  return std::string(w - text.size(), ' ') + text;
}

// snprintf rounds the exact binary value to nearest, ties to even, as gfortran prints.
std::string printed(const char* fmt, int prec, double x) {
  char buf[128];
  int len = std::snprintf(buf, sizeof buf, fmt, prec, x);
  if (len < static_cast<int>(sizeof buf)) return std::string(buf, len);
  std::string out(len, '\0');
  std::snprintf(out.data(), len + 1, fmt, prec, x);
  return out;
}

std::string fieldI(long long v, int w, int m) {
  unsigned long long a = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : v;
  std::string digits = (a == 0 && m == 0) ? "" : std::to_string(a);
  if (m > static_cast<int>(digits.size())) digits.insert(0, m - digits.size(), '0');
  if (v < 0) digits.insert(0, 1, '-');
  return rightjustify(digits, w);
}

std::string fieldZ(unsigned v, int w, int m) {
  std::string digits;
  if (!(v == 0 && m == 0)) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", v);
    digits = buf;
  }
  if (m > static_cast<int>(digits.size())) digits.insert(0, m - digits.size(), '0');
  return rightjustify(digits, w);
}

// Infinity and NaN as the F, E and G fields show them.
std::string fieldnonfinite(double x, int w) {
  if (std::isnan(x)) return rightjustify("NaN", w);
  bool neg = std::signbit(x);
  if (w >= (neg ? 9 : 8)) return rightjustify(neg ? "-Infinity" : "Infinity", w);
  return rightjustify(neg ? "-Inf" : "Inf", w);
}

// |x| to d decimals as %.*f prints it. The scaled value is rounded here when it lies clearly
// off the half-way point (the product's error is below 2^-52 of it); else the exact binary
// value goes through snprintf.
std::string fixeddecimals(double a, int d) {
  static const double pow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  if (d <= 9 && a < 1e6) {
    const double s = a * pow10[d];
    const double n = std::floor(s);
    const double frac = s - n;
    if (std::fabs(frac - 0.5) > 1e-15 * (s + 1)) {
      unsigned long long r = static_cast<unsigned long long>(n) + (frac > 0.5 ? 1 : 0);
      char buf[32];
      int k = sizeof buf;
      for (int j = 0; j < d; ++j) {
        buf[--k] = static_cast<char>('0' + r % 10);
        r /= 10;
      }
      if (d > 0) buf[--k] = '.';
      do {
        buf[--k] = static_cast<char>('0' + r % 10);
        r /= 10;
      } while (r != 0);
      return std::string(buf + k, sizeof buf - k);
    }
  }
  return printed("%.*f", d, a);
}

// The sign follows the value's sign bit, so -0.0 and small negatives rounded to zero print "-0.0".
std::string fieldF(double x, int w, int d) {
  if (!std::isfinite(x)) return fieldnonfinite(x, w);
  bool neg = std::signbit(x);
  std::string t = fixeddecimals(std::fabs(x), d);
  if (d == 0) t.push_back('.');
  int len = static_cast<int>(t.size()) + (neg ? 1 : 0);
  if (len > w && d > 0 && t[0] == '0') {
    t.erase(0, 1);
    --len;
  }
  if (len > w) return stars(w);
  if (neg) t.insert(0, 1, '-');
  return rightjustify(t, w);
}

// Decimal digits and exponent of x rounded to d significant digits, as 0.ddd x 10^expo.
// to_chars rounds the exact binary value as %.*e does, without the cost of printf.
void decimal(double x, int d, std::string& digits, int& expo) {
  char buf[400];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, d - 1);
  const std::string t = r.ec == std::errc() ? std::string(buf, r.ptr) : printed("%.*e", d - 1, std::fabs(x));
  const std::size_t epos = t.find('e');
  digits.clear();
  for (std::size_t k = 0; k < epos; ++k)
    if (t[k] != '.') digits.push_back(t[k]);
  expo = x == 0 ? 0 : std::atoi(t.c_str() + epos + 1) + 1;
}

std::string fieldE(double x, int w, int d, int e) {
  if (!std::isfinite(x)) return fieldnonfinite(x, w);
  bool neg = std::signbit(x);
  std::string digits;
  int expo;
  decimal(x, d, digits, expo);
  int a = std::abs(expo);
  char sign = expo < 0 ? '-' : '+';
  std::string ex;
  if (e < 0) {
    // E+nn, or +nnn without the E.
    if (a > 999) return stars(w);
    if (a <= 99) ex = {'E', sign, static_cast<char>('0' + a / 10), static_cast<char>('0' + a % 10)};
    else ex = {sign, static_cast<char>('0' + a / 100), static_cast<char>('0' + a / 10 % 10), static_cast<char>('0' + a % 10)};
  } else {
    std::string ad = std::to_string(a);
    if (static_cast<int>(ad.size()) > e) return stars(w);
    ex = std::string("E") + sign + std::string(e - ad.size(), '0') + ad;
  }
  std::string t = "0." + digits + ex;
  int len = static_cast<int>(t.size()) + (neg ? 1 : 0);
  if (len > w) {
    t.erase(0, 1);
    --len;
  }
  if (len > w) return stars(w);
  if (neg) t.insert(0, 1, '-');
  return rightjustify(t, w);
}

// 10^n by repeated multiplication in the item's own precision.
template <class Real>
Real power10(int n) {
  Real r = 1;
  for (int k = 0; k < (n >= 0 ? n : -n); ++k) r *= 10;
  return n >= 0 ? r : 1 / r;
}

// Gw.d of a real: F with the blanks of the exponent when the value rounds to a decimal
// exponent N in 0..d, E otherwise. The bounds 10^(N-1) (1 - 0.5 10^-d) are computed in the
// item's own precision, so that a single-precision value equal to its bound (0.99995 under g14.4)
// counts as reaching it, as in gfortran.
template <class Real>
std::string fieldG(Real x, int w, int d, int e) {
  if (!std::isfinite(x)) return fieldnonfinite(x, w);
  volatile Real m = std::fabs(x);
  const Real expd = power10<Real>(d);
  const Real rsc = 1 - Real(0.5) / expd;
  volatile Real temp = Real(0.1) * rsc;
  if (m > 0 && (m < temp || Real(0.5) >= expd - m)) return fieldE(x, w, d, e);
  // The smallest mid in 0..d+1 with m < 10^(mid-1) rsc; the value's exponent N is mid - 1.
  int mid = 0;
  int low = 0, high = d + 1, lbound = 0, ubound = d + 1;
  while (low <= high) {
    mid = (low + high) / 2;
    temp = power10<Real>(mid - 1) * rsc;
    if (m < temp) {
      ubound = mid;
      if (ubound == lbound + 1) break;
      high = mid - 1;
    } else if (m > temp) {
      lbound = mid;
      if (ubound == lbound + 1) {
        ++mid;
        break;
      }
      low = mid + 1;
    } else {
      ++mid;
      break;
    }
  }
  int npad = e <= 0 ? 4 : e + 2;
  if (npad >= w) npad = w - 1;
  std::string f = fieldF(x, w - npad, m == 0 ? d - 1 : std::max(0, d + 1 - mid));
  if (f[0] == '*') return stars(w);
  return f + std::string(npad, ' ');
}

std::string fieldA(std::string_view s, int w) {
  if (w < 0) return std::string(s);
  if (static_cast<int>(s.size()) >= w) return std::string(s.substr(0, w));
  return std::string(w - s.size(), ' ') + std::string(s);
}

std::string fieldL(bool b, int w) { return std::string(w - 1, ' ') + (b ? 'T' : 'F'); }

// The field of the current item under data descriptor e; false when they do not fit.
bool field(const FmtElem& e, const OutItems& it, std::string& out) {
  RecKind k = it.cur().kind;
  bool real = k == RecKind::Float || k == RecKind::Double;
  switch (e.code) {
    case 'I':
      if (k != RecKind::Int) return false;
      out = fieldI(it.intval(), e.w, e.d < 0 ? 1 : e.d);
      return true;
    case 'Z':
      if (k != RecKind::Int) return false;
      out = fieldZ(static_cast<unsigned>(it.intval()), e.w, e.d < 0 ? 1 : e.d);
      return true;
    case 'F':
      if (!real) return false;
      out = fieldF(it.realval(), e.w, e.d);
      return true;
    case 'E':
      if (!real || e.d < 1) return false;
      out = fieldE(it.realval(), e.w, e.d, e.e);
      return true;
    case 'G':
      if (k == RecKind::Int) {
        out = fieldI(it.intval(), e.w, 1);
      } else if (k == RecKind::Float) {
        if (e.d < 1) return false;
        out = fieldG<float>(static_cast<float>(it.realval()), e.w, e.d, e.e);
      } else if (real) {
        if (e.d < 1) return false;
        out = fieldG<double>(it.realval(), e.w, e.d, e.e);
      } else if (k == RecKind::Str) {
        out = fieldA(it.strval(), e.w);
      } else {
        out = fieldL(it.boolval(), e.w);
      }
      return true;
    case 'A':
      if (k != RecKind::Str) return false;
      out = fieldA(it.strval(), e.w);
      return true;
    case 'L':
      if (k != RecKind::Bool) return false;
      out = fieldL(it.boolval(), e.w);
      return true;
  }
  return false;
}

}  // namespace

std::string recfieldf(double x, int w, int d) { return fieldF(x, w, d); }

int recwrite(std::string_view format, const RecOut* items, int nitems, std::vector<std::string>& out) {
  int code;
  const Format* f = recgetformat(format, code);
  if (!f) return code;
  if (f->listdirected) return RecBadFormat;
  OutItems it{{items, nitems}};
  RecBuf rec;
  FmtCursor cur(*f);
  bool usedSinceRevert = false;
  std::string text;
  for (;;) {
    const FmtElem& e = cur.next();
    switch (e.type) {
      case FmtElem::Data:
        if (!it.left()) {
          out.push_back(std::move(rec.s));
          return RecOk;
        }
        if (!field(e, it, text)) return RecBadItem;
        rec.put(text);
        it.advance();
        usedSinceRevert = true;
        break;
      case FmtElem::Literal:
        rec.put(e.lit);
        break;
      case FmtElem::X:
      case FmtElem::TR:
        rec.pos += e.n;
        break;
      case FmtElem::TL:
        rec.pos = std::max(0, rec.pos - e.n);
        break;
      case FmtElem::T:
        rec.pos = e.n - 1;
        break;
      case FmtElem::Slash:
        for (int r = 0; r < e.rep; ++r) {
          out.push_back(std::move(rec.s));
          rec = RecBuf();
        }
        break;
      case FmtElem::Close:
      case FmtElem::Open:
        // The end of the format: stop, or begin a new record at the reversion point.
        if (!it.left()) {
          out.push_back(std::move(rec.s));
          return RecOk;
        }
        if (!usedSinceRevert) return RecNoDescriptor;
        out.push_back(std::move(rec.s));
        rec = RecBuf();
        cur.revert();
        usedSinceRevert = false;
        break;
    }
  }
}

int recwrite(std::string_view format, std::initializer_list<RecOut> items, std::vector<std::string>& out) {
  return recwrite(format, items.begin(), static_cast<int>(items.size()), out);
}

int recwrite(std::string_view format, const RecOut* items, int nitems, std::string& out) {
  std::vector<std::string> recs;
  int rc = recwrite(format, items, nitems, recs);
  out.clear();
  if (recs.size() == 1) {
    out = std::move(recs[0]);
    return rc;
  }
  for (std::size_t k = 0; k < recs.size(); ++k) {
    if (k) out.push_back('\n');
    out += recs[k];
  }
  return rc;
}

int recwrite(std::string_view format, std::initializer_list<RecOut> items, std::string& out) {
  return recwrite(format, items.begin(), static_cast<int>(items.size()), out);
}

}  // namespace vorn
