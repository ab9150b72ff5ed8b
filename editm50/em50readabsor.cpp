#include "editm50/em50readabsor.h"

#include <cmath>
#include <string>

#include "crystal/atomy.h"
#include "platform/baskeys.h"
#include "platform/existfile.h"
#include "platform/fieldtext.h"
#include "platform/fileunits.h"
#include "platform/fixedstrings.h"
#include "platform/numbertext.h"
#include "platform/openfile.h"
#include "platform/unitnumbers.h"
#include "platform/units.h"
#include "platform/worksp.h"

namespace vorn {

namespace {

std::string absorfilename() {
  std::string dir(usedpart(worksp.InstallDir));
  if (baskeys.OsCode >= 1) return dir + "source/data/absor.dat";
  return dir + "formfac" + baskeys.DirSeparator + "absor.dat";
}

// Lagrange polynomial through the four points at x.
double lagrange4(const double* xs, const double* ys, double x) {
  double sum = 0.;
  for (int i = 0; i < 4; ++i) {
    double term = ys[i];
    for (int j = 0; j < 4; ++j)
      if (j != i) term *= (x - xs[j]) / (xs[i] - xs[j]);
    sum += term;
  }
  return sum;
}

float absorption(int unit, std::string_view el, double e0) {
  std::string line;
  if (unitreadrecord(unit, line) != UnitOk) return 0.f;
  if (!line.starts_with('#')) unitrewind(unit);
  for (;;) {
    if (unitreadrecord(unit, line) != UnitOk) return 0.f;
    int k = 0;
    std::string word;
    kus(line, k, word, 15);
    if (eqigcase(usedpart(word), usedpart(el))) break;
  }
  if (unitreadrecord(unit, line) != UnitOk) return 0.f;  // the column heading
  double e[4] = {}, v[4] = {};
  bool first = false;  // place 1 filled
  int m = 1;
  auto next = [&](float* pair) {
    if (unitreadrecord(unit, line) != UnitOk) return false;
    int k = 0, ich = 0;
    sttoreal(line, k, pair, 2, false, ich);
    return ich == 0;
  };
  while (m < 4) {
    float pair[2];
    if (!next(pair)) return 0.f;
    // Points at or below E0 slide through places 1 and 2; the first two above fill 3 and 4.
    if (e0 < pair[0] || m < 2) {
      ++m;
    } else {
      e[m - 2] = e[m - 1];
      v[m - 2] = v[m - 1];
      first = first || m == 2;
    }
    e[m - 1] = pair[0];
    v[m - 1] = pair[1];
  }
  if (!first) {
    // E0 below the second tabulated energy: the first four points, and nothing below the
    // first one (no extrapolation).
    float pair[2];
    if (!next(pair)) return 0.f;
    for (int i = 0; i < 3; ++i) {
      e[i] = e[i + 1];
      v[i] = v[i + 1];
    }
    e[3] = pair[0];
    v[3] = pair[1];
    if (e0 < e[0]) return 0.f;
  }
  return static_cast<float>(std::round(lagrange4(e, v, e0)));
}

}  // namespace

float em50readabsor(std::string_view el) {
  if (atomy.LamAve <= 0.f) return 0.f;
  const double e0 = 12.39852 / static_cast<double>(atomy.LamAve);
  const std::string name = absorfilename();
  if (!existfile(name) || fefilesize(name) <= 0) return 0.f;
  const int unit = nextlogicnumber();
  if (unit < 0) return 0.f;
  openfile(unit, name, "formatted", "old");
  if (units.ErrFlag != 0) return 0.f;
  const float result = absorption(unit, el, e0);
  closeifopened(unit);
  return result;
}

}  // namespace vorn
