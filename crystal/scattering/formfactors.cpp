#include "crystal/scattering/formfactors.h"

#include <string>

#include "crystal/scattering/atomdata.h"
#include "crystal/model/atomy.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/maths/matinv.h"
#include "crystal/model/metrics.h"
#include "platform/maths/products.h"
#include "platform/blocks/units.h"

namespace vorn {

void readfffromm50(float* FF, int NFF) {
  int first = 1;
  int last = NFF < 0 ? -NFF : NFF;
  if (NFF == -9) {
    first = 2;
    last = 10;
  }
  if (NFF < 0) FF[0] = 0.f;
  std::string line;
  int k = 0;
  int idx = first;
  while (idx <= last) {
    // A new line whenever the current one is used up; the first value starts on a new line.
    if (k >= idel(line)) {
      if (unitreadrecord(units.CommandUnit, line) != UnitOk) {
        units.ErrFlag = 1;
        return;
      }
      if (line.size() > 80) line.resize(80);
      for (char& c : line)
        if (c == '\t') c = ' ';
      k = 0;
      continue;
    }
    std::string word;
    kus(line, k, word);
    if (idel(word) == 0) continue;
    float value = 0.f;
    if (!realfromword(word.substr(0, idel(word)), value)) {
      units.ErrFlag = 1;
      return;
    }
    FF[idx - 1] = value;
    if (NFF == -9 && idx % 2 == 0) FF[0] += value;
    ++idx;
  }
}

void setintformfcoef() {
  const int kp = metrics.KPhase;
  for (int t = 1; t <= atomy.NAtFormula; ++t) {
    // Hydrogen's own finer grid goes with the tables of the type named H; the refinement's
    // evaluation of the coefficients takes the same choice.
    const bool hydrogen = eqigcase(atomy.AtTypeFull(t, kp), "H");
    const auto& x = hydrogen ? atomy.SinThLTabH : atomy.SinThLTab;
    for (int j = 1; j <= 56; ++j) {
      const int k0 = j == 1 ? 0 : (j <= 52 ? j - 2 : 52);
      const float x2 = x(k0 + 2);
      const float h = x(k0 + 1) - x2;  // a negative step
      const float y2 = atomy.FFTable(k0 + 2, t, kp);
      float m[16], mi[16], y[4], c[4];
      for (int p = 1; p <= 4; ++p) {
        const float u = (x(k0 + p) - x2) / h;
        float power = 1.f;
        for (int q = 1; q <= 4; ++q) {
          m[(q - 1) * 4 + p - 1] = power;
          power *= u;
        }
        y[p - 1] = atomy.FFTable(k0 + p, t, kp) - y2;
      }
      float det = 0.f;
      matinv(m, mi, det, 4);
      multm(mi, y, c, 4, 4, 1);
      atomy.FFCoef(1, j, t, kp) = c[0] + y2;
      atomy.FFCoef(2, j, t, kp) = c[1];
      atomy.FFCoef(3, j, t, kp) = c[2];
      atomy.FFCoef(4, j, t, kp) = c[3];
    }
  }
}

}  // namespace vorn
