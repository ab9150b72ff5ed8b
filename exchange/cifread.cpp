/*
 * Indexes the text of one CIF data block and answers requests for single items and loop columns
 * from that index. load() has to run first: it keeps the records that are neither blank nor
 * comments and notes where each name stands. A request then reports through its status: 0 when it
 * succeeds, a positive column number when a single item turns out to be a loop column, -1 when the
 * name is absent and -2 when the text cannot be read, with the name or the record in missing. The
 * single-item requests and cifbeginloop() leave the cursor behind the record they found, where
 * cifnewrecord() reads on.
 */
#include "exchange/cifread.h"

#include <cmath>

#include "crystal/scattering/atomdata.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"

namespace vorn {

namespace {

// k is left behind the word, so callers that skip an item's name can go on to its value from
// there.
std::string firstword(std::string_view rec, int& k) {
  k = 0;
  std::string w;
  kus(rec, k, w);
  return w;
}

bool underscore(std::string_view w) { return !w.empty() && w[0] == '_'; }

}  // namespace

void CifBlock::load(const std::vector<std::string>& text) {
  lines.clear();
  sig.clear();
  first.clear();
  items.clear();
  loops.clear();
  cursor = 0;
  lines.reserve(text.size());
  for (const std::string& t : text) {
    std::string l = t.substr(0, CifRecordLen);
    skrtni09(l);
    lines.push_back(std::move(l));
  }
  // A record number s counts only the kept lines: sig[s] is its index in lines and first[s] its
  // lowered first word, so both must grow together. With a comment and a blank line in front, the
  // first item is record 0 and sig[0] is 2.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (idel(l) == 0 || l[0] == '#') continue;
    int k = 0;
    sig.push_back(static_cast<int>(i));
    first.push_back(lowered(firstword(l, k)));
  }
  // Names as single items and as loop columns: a header is the run of names behind "loop_";
  // the record that ends it is looked at again, so an empty loop does not hide the next one.
  bool header = false;
  int column = 0;
  Loop loop;
  for (int s = 0; s < size(); ++s) {
    const std::string& w = first[static_cast<std::size_t>(s)];
    if (header && !underscore(w)) {
      // For a loop without values this is the record that ended the header, a "loop_" for
      // instance; cifgetloop() stops at that word and returns no rows.
      loop.data = s;
      loops.push_back(loop);
      header = false;
    }
    if (w == "loop_") {
      header = true;
      column = 0;
      loop = Loop{};
      continue;
    }
    if (!underscore(w)) continue;
    if (header) {
      ++column;
      loop.names.push_back(w);
      // Columns count from 1, since 0 marks a single item. try_emplace keeps the first place of a
      // name that occurs twice.
      items.try_emplace(w, Item{s, column});
    } else {
      items.try_emplace(w, Item{s, 0});
    }
  }
  if (header) {
    // A header that the block ends in has no data record; -1 makes the loop requests treat its
    // names as missing.
    loop.data = -1;
    loops.push_back(loop);
  }
}

int cifnewrecord(CifBlock& b, std::string& record) {
  if (b.cursor >= b.size()) return 1;
  record = std::string(b.record(b.cursor++));
  return 0;
}

namespace {

// The item's entry: status its column, or -1 with missing = the name.
const CifBlock::Item* finditem(CifBlock& b, std::string_view item, std::string& missing, int& status) {
  missing.clear();
  b.cursor = 0;
  // The names were lower-cased by load() and the asked one is taken as it is, so it must be given
  // in lower case.
  const auto it = b.items.find(std::string(usedpart(item)));
  if (it == b.items.end()) {
    status = -1;
    missing = std::string(usedpart(item));
    return nullptr;
  }
  status = it->second.column;
  b.cursor = it->second.record + 1;
  return &it->second;
}

// The word behind the item's name on its record, and the position behind the name.
std::string nextword(std::string_view rec, int& k, int len = 0) {
  std::string w;
  kus(rec, k, w);
  if (len > 0 && static_cast<int>(w.size()) > len) w.resize(static_cast<std::size_t>(len));
  return w;
}

}  // namespace

void cifgetst(CifBlock& b, std::string_view item, std::string& value, std::string& missing, int& status) {
  value.clear();
  const CifBlock::Item* at = finditem(b, item, missing, status);
  // A loop column has no single value: the value stays empty and the positive status tells the
  // caller to read the loop.
  if (at == nullptr || status > 0) return;
  const std::string rec(b.record(at->record));
  int k = 0;
  firstword(rec, k);
  std::string v = k < static_cast<int>(rec.size()) ? rec.substr(static_cast<std::size_t>(k)) : "";
  if (idel(v) == 0) {
    // The value on the next line of the block; of a text field its first line.
    std::size_t line = static_cast<std::size_t>(b.sig[static_cast<std::size_t>(at->record)]) + 1;
    v.clear();
    if (line < b.lines.size()) {
      v = b.lines[line].substr(0, 80);
      if (usedpart(v) == ";") v = line + 1 < b.lines.size() ? b.lines[line + 1].substr(0, 80) : "";
    }
  }
  v = std::string(usedpart(v));
  const std::size_t q = v.find_first_not_of(' ');
  // The closing quote must be the last character: 'P 21/c' becomes P 21/c, while a value without
  // it gives -2 and stays empty.
  if (q != std::string::npos && v[q] == '\'') {
    v.erase(0, q + 1);
    if (v.empty() || v.back() != '\'') {
      status = -2;
      missing = std::string(usedpart(rec));
      return;
    }
    v.pop_back();
    v = std::string(usedpart(v));
  }
  // The status stays 0 here, so missing is what tells an unknown value from one that is given.
  if (v == "?") missing = "?";
  value = v;
}

void cifgetreal(CifBlock& b, std::string_view item, float& value, float& su, std::string& missing, int& status) {
  const CifBlock::Item* at = finditem(b, item, missing, status);
  if (at == nullptr || status > 0) return;
  const std::string rec(b.record(at->record));
  int k = 0;
  firstword(rec, k);
  std::string w = nextword(rec, k);
  if (w == "?") {
    value = 0.f;
    missing = "?";
    return;
  }
  int ist = 0;
  getrealesdfromst(w, value, su, ist);
  if (ist != 0) {
    status = -2;
    missing = std::string(usedpart(rec));
  }
}

void cifgetint(CifBlock& b, std::string_view item, int& value, std::string& missing, int& status) {
  const CifBlock::Item* at = finditem(b, item, missing, status);
  if (at == nullptr) return;
  const std::string rec(b.record(at->record));
  int k = 0;
  firstword(rec, k);
  const std::string w = nextword(rec, k, 15);
  if (w == "?") {
    value = 0;
    missing = "?";
    return;
  }
  // Nothing stands behind the name, as on the header record of a loop column, which is not turned
  // away above: the value is 0 and the status is kept.
  if (w.empty()) {
    value = 0;
    return;
  }
  int ist = 0;
  getintfromst(w, value, ist);
  if (ist != 0) {
    status = -2;
    missing = std::string(usedpart(rec));
  }
}

void getrealesdfromst(std::string& text, float& value, float& su, int& status) {
  status = 0;
  const std::size_t open = text.find('(');
  if (open == std::string::npos) {
    su = 0.f;
  } else {
    // The brackets are blanked in the caller's string so that value and s.u. become two words:
    // 5.431(2) is read as 5.431 and 2. A bracket that is not closed fails before the value is set.
    text[open] = ' ';
    const std::size_t close = text.find(')');
    if (close == std::string::npos) {
      status = -2;
      return;
    }
    text[close] = ' ';
  }
  int k = 0;
  const std::string w = nextword(text, k, 15);
  // An unknown or inapplicable value reads as 0 without an error, so it does not end the reading
  // of a whole column.
  if (w == "?" || w == "." || w.empty()) {
    value = 0.f;
    if (w.empty() || w == ".") su = 0.f;
    return;
  }
  float v = 0.f;
  // A value not finite or beyond 1e18 has no place in the structure's files.
  if (!realfromword(w, v) || !std::isfinite(v) || std::fabs(v) >= 1e18f) {
    status = -2;
    return;
  }
  value = v;
  const std::string s = nextword(text, k, 15);
  if (s.empty()) return;
  // The s.u. is in units of the last digit written: the digits behind the point, up to an
  // exponent, which scales it as it scales the value (1.5e3(2) is 1500 +- 200).
  const std::size_t e = w.find_first_of("eEdD");
  const std::string mantissa = w.substr(0, e);
  const std::size_t point = mantissa.find('.');
  // In 0.0123(4) four digits follow the point, so the s.u. is 4 times 10 to the power -4, or
  // 0.0004. A whole number has no such digits and its s.u. counts in units.
  const int digits = point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
  int exponent = 0;
  if (e != std::string::npos && !intfromword(w.substr(e + 1), exponent)) exponent = 0;
  float u = 0.f;
  if (!realfromword(s, u)) {
    status = -2;
    return;
  }
  su = static_cast<float>(u * std::pow(10., exponent - digits));
  if (!std::isfinite(su) || std::fabs(su) >= 1e18f) status = -2;
}

void getintfromst(std::string_view text, int& value, int& status) {
  status = 0;
  int k = 0;
  const std::string w = nextword(text, k, 15);
  int v = 0;
  // Only digits and signs pass, so 3.0 and 4(1) are errors and not cut to a whole number; the
  // caller's value is then unchanged.
  if (w.empty() || w.find_first_not_of("+-0123456789") != std::string::npos || !intfromword(w, v)) {
    status = -2;
    return;
  }
  value = v;
}

void cifbeginloop(CifBlock& b, std::string_view item, std::string& record, std::string& missing, int& status) {
  status = 0;
  missing.clear();
  b.cursor = 0;
  const std::string name = lowered(std::string(usedpart(item)));
  for (const CifBlock::Loop& l : b.loops) {
    bool named = false;
    for (const std::string& n : l.names) named = named || n == name;
    if (!named) continue;
    // The first loop that names the item decides; if it has no data record, the item is reported
    // as missing.
    if (l.data < 0) break;
    record = std::string(b.record(l.data));
    b.cursor = l.data + 1;
    return;
  }
  status = -1;
  missing = std::string(usedpart(item));
}

void cifgetloop(CifBlock& b, std::string_view keyitem, CifColumns& c, std::string_view item, int kind, int& n,
                std::string& missing, int& status) {
  status = 0;
  n = 0;
  missing.clear();
  b.cursor = 0;
  const std::string key = lowered(std::string(usedpart(keyitem))), val = lowered(std::string(usedpart(item)));
  const CifBlock::Loop* loop = nullptr;
  int keycol = 0, itemcol = 0;
  for (const CifBlock::Loop& l : b.loops) {
    // -1 stands for a column that is not asked for, 0 for one not found yet. Both columns must be
    // in the same loop, because they are matched row by row.
    keycol = key.empty() ? -1 : 0;
    itemcol = val.empty() ? -1 : 0;
    for (std::size_t i = 0; i < l.names.size(); ++i) {
      if (!key.empty() && l.names[i] == key) keycol = static_cast<int>(i) + 1;
      if (!val.empty() && l.names[i] == val) itemcol = static_cast<int>(i) + 1;
    }
    if (keycol != 0 && itemcol != 0 && l.data >= 0) {
      loop = &l;
      break;
    }
  }
  if (loop == nullptr) {
    status = -1;
    missing = std::string(usedpart(val.empty() ? keyitem : item));
    return;
  }
  const int ncol = static_cast<int>(loop->names.size());
  int s = loop->data, k = 0, col = 0;
  std::string rec(b.record(s));
  // The vectors only grow, so that columns read by earlier calls keep their rows; the row count of
  // this call is n, not the size of a vector.
  auto grow = [&](auto& v, auto blank) {
    if (static_cast<int>(v.size()) < n) v.resize(static_cast<std::size_t>(n), blank);
  };
  auto nextrecord = [&]() {
    if (++s >= b.size()) return false;
    rec = std::string(b.record(s));
    k = 0;
    return true;
  };
  // The record of the last value read: a loop whose last row is short was cut or damaged.
  std::string lastrec;
  auto ended = [&]() {
    // col is the column of the last value read: 0 means no value at all, ncol a full row. Seven
    // values in three columns end at column 1 and give -2.
    if (col == 0 || col == ncol) return;
    status = -2;
    missing = std::string(usedpart(lastrec));
  };
  for (;;) {
    // Values are taken one after another across records, so a row may go over several lines and a
    // line may hold several rows.
    while (k >= static_cast<int>(rec.size()) || idel(rec.substr(static_cast<std::size_t>(k))) == 0)
      if (!nextrecord()) return ended();
    std::string w;
    const char lead = rec[rec.find_first_not_of(' ', static_cast<std::size_t>(k))];
    // Noted from the record itself, so that a quoted word that begins with ";" is not taken for a
    // text field below.
    const bool quoted = lead == '\'' || lead == '"';
    kusap(rec, k, w);
    if (eqigcase(w, "loop_") || underscore(w)) return ended();
    lastrec = rec;
    col = col % ncol + 1;
    if (col == 1) {
      // The row is made for key and value at its first column, whichever of the two comes first,
      // so both vectors reach n.
      ++n;
      if (keycol > 0) grow(c.keys, std::string());
      if (kind > 0) {
        grow(c.values, 0.f);
        grow(c.sus, 0.f);
      } else if (kind == 0) {
        grow(c.svalues, std::string());
      } else {
        grow(c.ivalues, 0);
      }
    }
    const std::size_t row = static_cast<std::size_t>(n - 1);
    if (col == keycol) {
      grow(c.keys, std::string());
      c.keys[row] = w.substr(0, 80);
    } else if (col == itemcol) {
      int ist = 0;
      if (kind > 0) {
        grow(c.values, 0.f);
        grow(c.sus, 0.f);
        getrealesdfromst(w, c.values[row], c.sus[row], ist);
      } else if (kind == 0) {
        grow(c.svalues, std::string());
        c.svalues[row] = w.substr(0, 80);
      } else {
        grow(c.ivalues, 0);
        getintfromst(w, c.ivalues[row], ist);
      }
      // The first word that cannot be read ends the whole request, with its record as the report.
      if (ist != 0) {
        status = -2;
        missing = std::string(usedpart(rec));
        return;
      }
    }
    if (!quoted && !w.empty() && w[0] == ';') {
      // A text field is one value, up to the next ";" behind this one (an asked column keeps
      // its first word).
      std::size_t close = rec.find(';', rec.find(';') + 1);
      while (close == std::string::npos) {
        // A text field that the block ends in.
        if (!nextrecord()) {
          col = 0;
          status = -2;
          missing = std::string(usedpart(lastrec));
          return;
        }
        close = rec.find(';');
      }
      // Taking the closing ";" as a word moves k behind it, so the next value may follow on the
      // same record.
      k = static_cast<int>(close);
      kus(rec, k, w);
    }
  }
}

void cifsetmod(float& sinOut, float& cosOut, float& suSinOut, float& suCosOut, float sinIn, float cosIn,
               float suSinIn, float suCosIn, float modulus, float phase, float suModulus, float suPhase,
               int polar) {
  // The inputs come by value, so the results may go back into the variables they were taken from.
  if (polar == 0) {
    sinOut = sinIn;
    cosOut = cosIn;
    suSinOut = suSinIn;
    suCosOut = suCosIn;
    return;
  }
  // A cos(2 pi (x + phase)) = A cos(phi) cos(2 pi x) - A sin(phi) sin(2 pi x), phi = 2 pi phase.
  const float phi = kTwoPiF * phase, sphi = kTwoPiF * suPhase;
  const float s = std::sin(phi), co = std::cos(phi);
  sinOut = -modulus * s;
  cosOut = modulus * co;
  suSinOut = std::sqrt(suModulus * suModulus * s * s + modulus * modulus * sphi * sphi * co * co);
  suCosOut = std::sqrt(suModulus * suModulus * co * co + modulus * modulus * sphi * sphi * s * s);
}

}  // namespace vorn
