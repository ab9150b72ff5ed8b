// Defaults of the MEM export and the pixel division of the cell that suits the symmetry.
#include <algorithm>
#include <cmath>
#include <string>

#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/model/cm4.h"
#include "fourier/memexport.h"
#include "fourier/memexportdialog.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/file.h"

namespace vorn {

namespace {

// Allowance for single precision: a translation stored as 0.333333 gives 0.999999 when tripled and
// still counts as whole.
constexpr float Tolerance = 1.0e-5f;

bool nearinteger(float x) { return std::fabs(x - std::nearbyint(x)) <= Tolerance; }

// The smallest k for which k t is whole; translations are rational with small denominators,
// so the search stops at 1000 and counts 1 when nothing is found.
int denominator(float t) {
  // Counting upwards makes the first hit the smallest: 0.25 fails for 1, 2 and 3 and returns 4,
  // while 0 returns 1. The sign does not matter, so -0.25 also gives 4.
  for (int k = 1; k <= 1000; ++k)
    if (nearinteger(static_cast<float>(k) * t)) return k;
  return 1;
}

// The multiple den 2^p 3^q nearest to target; only a strictly closer one replaces the best.
int nearestdivision(int den, float target) {
  // Keeps the logarithms below from going negative or undefined.
  target = std::max(target, 1.f);  // a cell not yet given
  // One power beyond the target is tried, so that a multiple just above it can win as well.
  const int pmax = static_cast<int>(std::floor(std::log(target) / std::log(2.f))) + 1;
  const int qmax = static_cast<int>(std::floor(std::log(target) / std::log(3.f))) + 1;
  // Any candidate below twice the target plus 2 beats this start. If den itself is larger, n keeps
  // den, which is still a permitted division.
  float best = target + 2.f;
  int n = den;
  for (int p = 0; p <= pmax; ++p) {
    for (int q = 0; q <= qmax; ++q) {
      const float c = static_cast<float>(den) * std::pow(2.f, static_cast<float>(p)) * std::pow(3.f, static_cast<float>(q));
      // For den 2 and target 10, the search meets 2, 6 and then 12, which is 2 away. The later 8
      // is also 2 away and does not replace it, so the result is 12.
      if (std::fabs(c - target) < best) {
        best = std::fabs(c - target);
        n = static_cast<int>(std::lround(c));
      }
    }
  }
  return n;
}

// Derives the division from symmetry and cell. For every lattice vector joined with every
// operation, the denominator of the translation is found per direction and the largest is kept;
// with ICentro 1 the negated translations are included.
void division(int mode) {
  const int nd = modul.NDim, kp = metrics.KPhase;
  int den[6] = {};
  const int signs = symm.ICentro == 1 ? 2 : 1;
  for (int c = 1; c <= symm.NLattVec; ++c)
    for (int i = 1; i <= symm.NSymm; ++i)
      for (int sg = 0; sg < signs; ++sg)
        for (int j = 1; j <= nd; ++j) {
          const float t = (sg == 0 ? 1.f : -1.f) * symm.SymmTrans(j, i, 1, kp) + symm.CentrVec(j, c, 1, kp);
          den[j - 1] = std::max(den[j - 1], denominator(t));
        }
  const float pixel = mode == 2 ? 0.08f : 0.2f;
  // A cell edge of 10 with denominator 1 gives a target of 50 and 48 pixels for the coarse value,
  // or 125 and 128 pixels in mode 2. The 1 stands in when no operation was looped over.
  for (int j = 1; j <= 3; ++j)
    memexportcmn.MemVoxel(j) = nearestdivision(std::max(den[j - 1], 1), metrics.CellDir(j, 1, kp) / pixel);
  for (int j = 4; j <= nd; ++j) memexportcmn.MemVoxel(j) = 16;
}

void settext(std::string& field, const std::string& text) { field = tofield(text, MemTextLen); }

}  // namespace

// Sets the whole export anew, overwriting earlier choices. Mode 1 prepares charge flipping with
// Kelv, mode 2 MEM with a computed prior, and another mode MEM from a flat density. structurebase
// supplies the stem of the file names.
void mempresets(int mode) {
  Memexportcmn& m = memexportcmn;
  const int kp = metrics.KPhase;
  division(mode);
  const std::string base = structurebase();
  settext(m.MemTitle, base);
  settext(m.MemInputFile, base + (mode == 1 ? ".inorvn" : ".TolMEM"));
  settext(m.MemOutputFile, mode == 1 ? base + ".m81 " + base + ".m80" : base + ".m81");
  settext(m.PriorOutputFile, base + "_prior.m81");
  settext(m.MemPriorFile, base + "_prior.m81");
  settext(m.KelvDensityFile, base + ".m81");
  settext(m.KelvOutputBase, base);
  settext(m.KelvM40File, base + ".m40");
  m.MemPerform = mode == 1 ? 1 : 2;
  m.MemReflSource = mode == 1 ? 2.f : 1.f;
  m.MemReflKind = 1.f;
  m.MemUseMem = mode == 1 ? 0 : 1;
  m.MemUseCf = mode == 1 ? 1 : 0;
  m.MemUseKelv = mode == 1 ? 1 : 0;
  m.MemUseRefl = 1;
  m.MemUsePrior = mode == 2 ? 1 : 0;
  m.MemInitDensity = mode == 2 ? 2 : 1;
  // Marks the atoms for the prior, bounded by the room in the PriorAtom array.
  if (mode == 2)
    for (int i = 1; i <= std::min(cm4.NAtInd, MemMaxAtoms); ++i) m.PriorAtom(i) = true;
  m.KelvWriteM40 = mode == 1 ? 1 : 0;
  m.KelvChLimList = 0.f;
  m.KelvChLimAbsolute = 1;
  m.KelvNumberOfAtoms = 0;
  if (mode == 1) {
    // The starting values lie outside the expected range so that the first atom replaces them;
    // without atoms zmax stays 0 and the division is avoided. Atomic numbers 6 and 30 give 0.3 * 6
    // / 30 = 0.06, a relative limit.
    float zmin = 100.f, zmax = 0.f;
    for (int t = 1; t <= atomy.NAtFormula; ++t) {
      zmin = std::min(zmin, atomy.AtNumber(t, kp));
      zmax = std::max(zmax, atomy.AtNumber(t, kp));
    }
    m.KelvChLimList = zmax > 0.f ? 0.3f * zmin / zmax : 0.f;
    m.KelvChLimAbsolute = 0;
    int n = 0;
    for (int t = 1; t <= cabs.NFormula; ++t)
      n = static_cast<int>(static_cast<float>(n) + static_cast<float>(cabs.NUnits) * cabs.FormulaCount(t, kp));
    m.KelvNumberOfAtoms = n;
  }
  m.MemAlgorithm = 1;
  m.MemConOrder = 2;
  m.MemConWeight = 0;
  m.MemAim = 1.f;
  m.MemLambda = 0.f;
  m.MemRate = 1.f;
  m.MemTwoChannel = 0;
  settext(m.MemPriorFormat, "vorn");
  m.MemPriorSf = 0;
  m.MemPdcSMin = 0.f;
  m.MemPdcSMax = 1.5f;
  m.MemPdcSigma = 0.01f;
  m.MemPdcMaxSat = 0;
  m.CfDelta = 1.f;
  m.CfDeltaAuto = 1;
  m.CfDeltaFraction = 0;
  m.CfWeakRatio = 0.f;
  m.CfBiso = 0.f;
  m.CfSeedAuto = 1;
  m.CfSeed = 1000;
  m.CfSearchSymmetry = 3;
  m.KelvMaxima = 1;
  m.KelvTolerance = 0.15f;
  m.KelvPosition = 1;
  m.KelvCenterOfCharge = 1;
  m.KelvChLimit = 0.25f;
  m.KelvPLimit = 0.f;
  m.KelvScale = 2;
  m.KelvProjection = 1;
  m.KelvAddBorder = 0.2f;
  m.KelvFullCell = 0;
  for (int j = 1; j <= 3; ++j) {
    m.KelvTStart(j) = 0.f;
    m.KelvTStep(j) = 0.1f;
    m.KelvTEnd(j) = 1.f;
  }
  // Mode 0 fills the settings without touching the dialog, so it can serve before one exists.
  if (mode > 0) memrefreshdialog();
}

// Returns 1 when every operation carries grid points onto grid points and 0 at the first that does
// not. n holds NDim divisions, counted from 0.
int memcheckdivision(const int* n) {
  const int nd = modul.NDim, kp = metrics.KPhase;
  float d[6];
  for (int j = 0; j < nd; ++j) {
    // Rejected before the ratios below, which divide by these numbers.
    if (n[j] < 1) return 0;
    d[j] = static_cast<float>(n[j]);
  }
  for (int c = 1; c <= symm.NLattVec; ++c)
    for (int j = 1; j <= nd; ++j)
      if (!nearinteger(symm.CentrVec(j, c, 1, kp) * d[j - 1])) return 0;
  for (int i = 1; i <= symm.NSymm; ++i) {
    for (int j = 1; j <= nd; ++j) {
      for (int k = 1; k <= nd; ++k) {
        const float r = symm.SymmRot((j - 1) * nd + k, i, 1, kp);
        // An operation that mixes two axes needs a whole ratio of their divisions. Exchanging axes
        // with 48 and 24 pixels tests both 2 and 0.5, and the latter fails, so such axes must be
        // divided alike.
        if (!nearinteger(r * d[k - 1] / d[j - 1])) return 0;
      }
      if (!nearinteger(symm.SymmTrans(j, i, 1, kp) * d[j - 1])) return 0;
    }
  }
  return 1;
}

}  // namespace vorn
