/*
 * Moves refinable values and their keys between memory and the lines of the unit M40Unit,
 * splitting a longer group into lines of six. iost works on fixed nine-column fields through
 * readlines and writelines, iostfree on numbers separated by blanks. A failure ends the call at
 * once and is left in units.ErrFlag, so a caller has to test that flag after a group.
 */
#include "files/records/iost.h"

#include <cmath>
#include <string>

#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/numbertext.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

constexpr int PerLine = 6;
constexpr int KeyColumn = 61;

// Decimals of a fixed-column value: as many as leave about seven significant digits.
int decimals(float v) {
  if (v == 0.0f) return 6;
  // A decimal exponent of 3 leaves 3 decimals; -2 would give 8 and is held to 6, 7 would give -1
  // and is held to 0.
  int d = 6 - exponent10(v);
  if (d < 0) d = 0;
  if (d > 6) d = 6;
  return d;
}

// The value in nine columns; false when it does not fit.
bool fixedvalue(float v, std::string& text) {
  text.clear();
  const std::string format = "(f9." + std::to_string(decimals(v)) + ")";
  if (recwrite(format, {v}, text) != RecOk) return false;
  // A number too wide for its field comes out as asterisks, as in Fortran.
  return text.find('*') == std::string::npos;
}

// The value in its compact free form; false when it does not fit fifteen columns.
bool freevalue(float v, std::string& text) {
  int d = 6;
  if (v != 0.0f) {
    d = 6 - exponent10(v);
    if (d < 0) d = 0;
    // A positive number needs no column for a sign and gets one more decimal: with exponent 2 it
    // has 5, a negative one 4.
    if (v > 0.0f) ++d;
    if (d > 6) d = 6;
  }
  std::string field;
  const std::string format = "(f15." + std::to_string(d) + ")";
  if (recwrite(format, {v}, field) != RecOk || field.find('*') != std::string::npos) return false;
  zdrcnicisla(field, 1);
  text = std::string(usedpart(field));
  return true;
}

// The keys of a line as digits; a negative key stands for a fixed one.
std::string keydigits(const int* keys, int n) {
  int shown[PerLine];
  // The sign is not kept: a key of -1 is written as 0 and read back as 0.
  for (int i = 0; i < n; ++i) shown[i] = keys[i] < 0 ? 0 : keys[i];
  std::string text;
  recwrite("(12i1)", {recarr(shown, n)}, text);
  return text;
}

void echo(const float* values, const int* keys, int n) {
  int shown[PerLine];
  for (int i = 0; i < n; ++i) shown[i] = keys[i] < 0 ? 0 : keys[i];
  // The blanks make up for missing values, so that the arrow starts in column 58 on short lines
  // too: two values take 18 columns, the blanks 39.
  const std::string format = "(" + std::to_string(n) + "f9.6," + std::to_string((PerLine - n) * 9 + 3) +
                             "x,'=>'," + std::to_string(n) + "i1,'<=')";
  std::string line;
  recwrite(format, {recarr(values, n), recarr(shown, n)}, line);
  unitwriterecord(units.ListingUnit, line);
}

void readlines(float* values, int* keys, int n, int tisk) {
  for (int first = 0; first < n; first += PerLine) {
    const int m = n - first < PerLine ? n - first : PerLine;
    // Two values take 18 columns and (6 - 2) * 9 + 6 = 42 are skipped, which brings the keys to
    // column 61 as on a full line.
    const std::string format = "(" + std::to_string(m) + "f9.6," + std::to_string((PerLine - m) * 9 + 6) +
                               "x," + std::to_string(m) + "i1)";
    if (unitread(units.M40Unit, format, {recarrin(values + first, m), recarrin(keys + first, m)}) != RecOk) {
      units.ErrFlag = 1;
      return;
    }
    if (tisk == 1) echo(values + first, keys + first, m);
  }
}

void writelines(const float* values, const int* keys, int n) {
  // The whole group is tested before its first record goes out, so the loop below need not look at
  // the result of fixedvalue.
  if (iostoverflow(values, n) > 0) {
    units.ErrFlag = 1;
    return;
  }
  for (int first = 0; first < n; first += PerLine) {
    const int m = n - first < PerLine ? n - first : PerLine;
    std::string line, text;
    for (int i = 0; i < m; ++i) {
      fixedvalue(values[first + i], text);
      line += text;
    }
    line.resize(KeyColumn - 1, ' ');
    line += keydigits(keys + first, m);
    if (unitwriterecord(units.M40Unit, line) != UnitOk) {
      units.ErrFlag = 1;
      return;
    }
  }
}

}  // namespace

int iostoverflow(const float* values, int n) {
  std::string text;
  for (int i = 0; i < n; ++i)
    if (!fixedvalue(values[i], text)) return i + 1;
  return 0;
}

void iost(float* values, int* keys, int n, int klic, int tisk) {
  if (n < 1) return;
  if (klic == 0)
    readlines(values, keys, n, tisk);
  else
    writelines(values, keys, n);
}

void iostfree(float* values, int* keys, int n, int klic) {
  for (int first = 0; first < n; first += PerLine) {
    const int m = n - first < PerLine ? n - first : PerLine;
    if (klic == 0) {
      std::string line;
      const int code = unitreadrecord(units.M40Unit, line);
      if (code != UnitOk) {
        units.ErrFlag = code == UnitEnd ? 2 : 1;
        return;
      }
      int k = 0, ich = 0;
      sttoreal(line, k, values + first, m, false, ich);
      if (ich != 0) {
        units.ErrFlag = 3;
        return;
      }
      // As in the fixed form: a value not finite or beyond 1e18 is a bad field.
      for (int i = 0; i < m; ++i)
        if (!std::isfinite(values[first + i]) || std::fabs(values[first + i]) >= 1e18f) {
          units.ErrFlag = 1;
          return;
        }
      // Keys are cleared first, since a line may end after its last value; its keys are then 0.
      for (int i = 0; i < m; ++i) keys[first + i] = 0;
      if (k < static_cast<int>(line.size()) &&
          recread("(12i1)", std::string_view(line).substr(static_cast<std::size_t>(k)),
                  {recarrin(keys + first, m)}) != RecOk) {
        units.ErrFlag = 1;
        return;
      }
    } else {
      std::string line, text;
      for (int i = 0; i < m; ++i) {
        // Each value is tested as its line is built: when value 8 does not fit, the line of values
        // 1 to 6 is already written.
        if (!freevalue(values[first + i], text)) {
          units.ErrFlag = 1;
          return;
        }
        if (i > 0) line.push_back(' ');
        line += text;
      }
      // Long values push the keys on by one blank: the reader takes them after the last value.
      if (static_cast<int>(line.size()) < KeyColumn - 1)
        line.resize(KeyColumn - 1, ' ');
      else
        line.push_back(' ');
      line += keydigits(keys + first, m);
      if (unitwriterecord(units.M40Unit, usedpart(line)) != UnitOk) {
        units.ErrFlag = 1;
        return;
      }
    }
  }
}

}  // namespace vorn
