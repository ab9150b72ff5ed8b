/*
 * Finds one element's block in an installed table and interpolates its columns at a given energy.
 * readenergywindow checks the column count and the file, opens a unit and hands it to window,
 * which reads forward and keeps four rows around the energy. lagrange4 then works on these rows
 * column by column, so out is written after the last read has succeeded. Once opened without
 * error, the unit is closed whether or not window found its rows.
 */
#include "editm50/readenergywindow.h"

#include "platform/blocks/baskeys.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"

namespace vorn {

namespace {

constexpr int MaxCol = 2;

// Lagrange polynomial through the four points at x.
double lagrange4(const double* xs, const double* ys, double x) {
  // The four xs must differ, since two equal energies give a zero divisor.
  double sum = 0.;
  for (int i = 0; i < 4; ++i) {
    double term = ys[i];
    for (int j = 0; j < 4; ++j)
      if (j != i) term *= (x - xs[j]) / (xs[i] - xs[j]);
    sum += term;
  }
  return sum;
}

struct Point {
  double e = 0.;
  double v[MaxCol] = {};
};

bool window(int unit, std::string_view el, double e0, int ncol, double* out) {
  std::string line;
  if (unitreadrecord(unit, line) != UnitOk) return false;
  // A first line that starts with # stays consumed; any other may already be an element's name
  // line, so the unit goes back to the start.
  if (!line.starts_with('#')) unitrewind(unit);
  for (;;) {
    if (unitreadrecord(unit, line) != UnitOk) return false;
    int k = 0;
    std::string word;
    kus(line, k, word, 15);
    if (eqigcase(usedpart(word), usedpart(el))) break;
  }
  if (unitreadrecord(unit, line) != UnitOk) return false;  // the column heading
  Point p[4];
  bool first = false;  // place 1 filled
  int m = 1;
  auto next = [&](Point& q) {
    if (unitreadrecord(unit, line) != UnitOk) return false;
    float vals[MaxCol + 1];
    int k = 0, ich = 0;
    sttoreal(line, k, vals, ncol + 1, false, ich);
    if (ich != 0) return false;
    q.e = vals[0];
    for (int c = 0; c < ncol; ++c) q.v[c] = vals[c + 1];
    return true;
  };
  // With rows at 5, 6, 7, 8 and 9 and e0 = 7.2, 5 enters place 2, 6 and 7 push the older rows
  // down, and 8 and 9 end the loop, leaving 6, 7, 8, 9. With fewer than two rows above e0 the loop
  // reads past the block, and a failed read or conversion gives false.
  while (m < 4) {
    Point q;
    if (!next(q)) return false;
    // Points at or below E0 slide through places 1 and 2; the first two above fill 3 and 4.
    if (e0 < q.e || m < 2) {
      ++m;
    } else {
      p[m - 2] = p[m - 1];
      first = first || m == 2;
    }
    p[m - 1] = q;
  }
  if (!first) {
    // E0 below the second tabulated energy: the first four points, and nothing below the
    // first one (no extrapolation).
    Point q;
    if (!next(q)) return false;
    for (int i = 0; i < 3; ++i) p[i] = p[i + 1];
    p[3] = q;
    if (e0 < p[0].e) return false;
  }
  const double xs[4] = {p[0].e, p[1].e, p[2].e, p[3].e};
  for (int c = 0; c < ncol; ++c) {
    const double ys[4] = {p[0].v[c], p[1].v[c], p[2].v[c], p[3].v[c]};
    out[c] = lagrange4(xs, ys, e0);
  }
  return true;
}

}  // namespace

std::string installdatafile(std::string_view file) {
  std::string dir(usedpart(worksp.InstallDir));
  if (baskeys.OsCode >= 1) return dir + "source/data/" + std::string(file);
  return dir + "formfac" + baskeys.DirSeparator + std::string(file);
}

bool readenergywindow(std::string_view file, std::string_view el, double e0, int ncol,
                      double* out) {
  // Point::v and vals are sized by MaxCol, so this test has to come before window.
  if (ncol < 1 || ncol > MaxCol) return false;
  const std::string name = installdatafile(file);
  if (!existfile(name) || fefilesize(name) <= 0) return false;
  const int unit = nextlogicnumber();
  if (unit < 0) return false;
  openfile(unit, name, "formatted", "old");
  if (units.ErrFlag != 0) return false;
  const bool ok = window(unit, el, e0, ncol, out);
  closeifopened(unit);
  return ok;
}

}  // namespace vorn
