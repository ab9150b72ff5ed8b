// Cell volume of a powder phase with its s.u. from the covariances of the refined lattice
// parameters, and the calculated density of the phase.
#include "refine/solve/refcellvolume.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "crystal/scattering/atomdata.h"
#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/model/cm4.h"
#include "crystal/const.h"
#include "crystal/model/keys.h"
#include "files/reflfiles/pwdc.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "refine/solve/inver.h"
#include "platform/blocks/file.h"
#include "refine/pass/normalmatrix.h"

namespace vorn {

namespace {

constexpr int M85Unit = 85;

}  // namespace

Phasemass phasemass;
void resetphasemass() { phasemass = Phasemass{}; }

// V = abc sqrt(1 - cos^2 a - cos^2 b - cos^2 g + 2 cos a cos b cos g): Giacovazzo,
// Fundamentals of Crystallography, 1st ed., p. 62; sigma^2 = g^T C g over the refined cell.
void refcellvolume() {
  const int ph = std::max(metrics.KPhase, 1);
  const float* cell = &pwdc.PwdCell(1, ph);
  float c[3], s[3];
  for (int i = 0; i < 3; ++i) {
    c[i] = std::cos(cell[3 + i] * kToRadF);
    s[i] = std::sin(cell[3 + i] * kToRadF);
  }
  const float d = 1.f - c[0] * c[0] - c[1] * c[1] - c[2] * c[2] + 2.f * c[0] * c[1] * c[2];
  // Both results are cleared first, so angles that form no cell leave a volume of 0, which
  // refdensity takes as no density. Angles of 150, 60 and 60 degrees give d of about -0.68. If
  // only .m85 fails, the volume stays and its s.u. is 0.
  pwdc.CellVolPwd = pwdc.CellVolPwdS = 0.f;
  if (d <= 0.f) return;
  const float v = cell[0] * cell[1] * cell[2] * std::sqrt(d);
  pwdc.CellVolPwd = v;
  // Derivatives of V: V/a for an axis and, for an angle, the derivative per degree, hence kToRadF.
  // In a cubic cell of edge 10 the first is 100 and the angle terms vanish with the cosines.
  float g[6] = {v / cell[0], v / cell[1], v / cell[2], 0.f, 0.f, 0.f};
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    g[3 + i] = kToRadF * (v / d) * s[i] * (c[i] - c[j] * c[k]);
  }
  openfile(M85Unit, structurebase() + ".m85", "unformatted", "unknown");
  if (units.ErrFlag != 0) return;
  const int g0 = pwdparameterkey(pwdc.ICellPwd, 1, ph) - 1;
  std::vector<int> places;
  refinedplaces(places);
  // Counts the refined parameters ahead of the cell; this is the number of covariance rows to read
  // past, as the file is read only in sequence.
  const int before = static_cast<int>(std::count_if(places.begin(), places.end(), [g0](int p) { return p <= g0; }));
  double var = 0.;
  std::vector<float> row;
  bool ok = m85skipequations(M85Unit);
  for (int r = 1; r <= before && ok; ++r) ok = m85readrow(M85Unit, row);
  int member[6] = {0, 0, 0, 0, 0, 0};  // group members that are matrix parameters, by rank
  int nmember = 0;
  for (int i = 1; i <= 6 && ok; ++i) {
    // Unrefined cell parameters have no row, so none may be read for them. With 12 parameters
    // before the cell and only a and c refined, a is row 13 and c row 14, whose last two values
    // are the covariance of c with a and the variance of c.
    if (keys.Key(g0 + i) == 0) continue;
    member[nmember++] = i;
    ok = m85readrow(M85Unit, row) && static_cast<int>(row.size()) >= before + nmember;
    if (!ok) break;
    for (int m = 1; m <= nmember; ++m) {
      const int l = member[m - 1];
      // The rows hold only the lower triangle, so an off-diagonal product stands for two equal
      // terms of the full sum.
      const double w = l == i ? 1. : 2.;
      var += w * g[l - 1] * g[i - 1] * row[static_cast<size_t>(before + m - 1)];
    }
  }
  unitclose(M85Unit);
  // A short or unreadable file gives an s.u. of 0 instead of a partial sum, and rounding that
  // makes the variance slightly negative cannot reach the root.
  pwdc.CellVolPwdS = ok ? static_cast<float>(std::sqrt(std::max(var, 0.))) : 0.f;
}

void refdensity(float& v, float& sv, float& rho, float& srho) {
  rho = srho = 0.f;
  const int ph = std::max(metrics.KPhase, 1);
  bool missing = false;
  auto weight = [&](const std::string& element) {
    float w = 0.f;
    int ierr = 0;
    realfromatomfile(element, "atweight", w, 0, ierr);
    if (ierr != 0 && !missing) {
      // A missing weight is reported once per call. The error flag is cleared so that the
      // refinement goes on, and density and s.u. stay 0.
      missing = true;
      fechybne(-1.f, -1.f, "the atomic weight of \"" + element + "\" is not in the atom data",
               "the density is not calculated", 0, 3);
      units.ErrFlag = 0;
    }
    return w;
  };
  double mass = 0., s2 = 0.;
  float z = 0.f;
  bool atoms = false;
  for (int i = 1; i <= cm4.NAtAll; ++i)
    if (std::max(cm4.AtPhase(i), 1) == ph) atoms = true;
  // Without atoms in the phase the mass comes from the chemical formula and the number of formula
  // units, and the s.u. of the density then comes from the volume alone.
  if (!atoms) {
    for (int t = 1; t <= cabs.NFormula; ++t)
      mass += cabs.FormulaCount(t, ph) * weight(std::string(usedpart(cabs.FormulaAt(t, ph))));
    z = static_cast<float>(cabs.NUnits);
  } else {
    const int di = modul.NDimI;
    for (int t = 1; t <= atomy.NAtFormula; ++t) {
      bool used = false;
      for (int i = 1; i <= cm4.NAtAll && !used; ++i)
        used = std::max(cm4.AtPhase(i), 1) == ph && cm4.AtType(i) == t;
      if (!used) continue;
      const float wt = weight(std::string(usedpart(atomy.AtTypeName(t, ph))));
      for (int i = 1; i <= cm4.NAtAll; ++i) {
        if (std::max(cm4.AtPhase(i), 1) != ph || cm4.AtType(i) != t) continue;
        // The factors of the occupancy with their s.u.: ai, the absolute term of the
        // occupation wave or, for a crenel, its width (held in the same term when NDimI = 1).
        struct Factor {
          float x, sx;
        };
        Factor f[1 + MaxWave];
        int nf = 0;
        f[nf++] = {cm4.Ai(i), csm4.sAi(i)};
        const int nocc = cm4.NWave(i, 1);
        if (nocc > 0 && di > 0) {
          if (cm4.ModFun(i, 1) != 0 && nocc >= di && di > 1) {
            for (int l = 0; l < di; ++l) {
              // Picks the last di occupation waves: with 4 waves and di = 2 these are waves 3 and
              // 4.
              const int w = nocc - di + 1 + l;
              f[nf++] = {cm4.OccCos(w, i), csm4.sOccCos(w, i)};
            }
          } else {
            f[nf++] = {cm4.A0(i), csm4.sA0(i)};
          }
        }
        float occ = 1.f;
        for (int k = 0; k < nf; ++k) occ *= f[k].x;
        const int part = std::max(cm4.AtPart(i), 1);
        // Another composite part has its own cell, so its contents are scaled to the volume of
        // part 1; a cell of half the volume counts twice.
        if (part != 1 && metrics.CellVolume(part, ph) > 0.f)
          occ *= metrics.CellVolume(1, ph) / metrics.CellVolume(part, ph);
        mass += wt * occ;
        for (int k = 0; k < nf; ++k)
          if (f[k].x != 0.f) {
            // The derivative of a product by one factor is the product divided by that factor. A
            // factor of 0 is skipped to avoid the division, and all factors are taken as
            // uncorrelated.
            const double term = f[k].sx * wt * occ / f[k].x;
            s2 += term * term;
          }
      }
    }
    // Number of general positions in the cell: ICentro 1 doubles it and 2 does not. It is the same
    // for every atom, so a special position counts less only through its ai.
    z = static_cast<float>((3 - symm.ICentro) * symm.NLattVec * symm.NSymm);
  }
  if (missing || v <= 0.f) return;
  // 1.66 = 10^24 / Avogadro's number: g/cm^3 from atomic mass units per cubic angstrom.
  const float f = 1.66f * z / v;
  rho = f * static_cast<float>(mass);
  // The contributions of the occupancies and of the volume are added as squares. A density of 4
  // with a volume of 1000 and s.u. 0.5 gets 0.002 from the volume.
  const float a = f * static_cast<float>(std::sqrt(s2)), b = rho * sv / v;
  srho = std::sqrt(a * a + b * b);
}

}  // namespace vorn
