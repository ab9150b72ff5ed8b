// The geometric restraints of base.l95: values against gemmi (tools/ref/restraint_geometry.py),
// analytic derivatives against central differences, the t grid of a crenel atom, and the
// check of the starting model.
#include "refine/pass/loopdistang.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/atoms/shiftkiat.h"
#include "crystal/model/waves.h"
#include "refine/equation_scratch.h"
#include "files/m50_scratch.h"
#include "platform/files/existfile.h"
#include "platform/blocks/konst.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/files/wholefiles.h"
#include "refine/refine.h"
#include "refine/sf/sfcalc.h"

using namespace vorn;

namespace {

// Snapshot of one call of the sumarefine slot. The pass reports its observations through the
// globals refl and derivs, so a test that wants to compare several of them has to keep copies.
struct Observation {
  float fo, fc, dy, wt;
  std::vector<float> der;  // of the watched places
};
// Grows by one entry per observation until a test clears it. A count is therefore only meaningful
// if the list was emptied before the passes being counted.
std::vector<Observation> observed;
// Indices into derivs.DA. Set them before calling loopdistang, because capture reads the
// derivatives while the pass is running.
std::vector<int> watched;

// Takes the place of the summation step, so a test sees what the pass hands over without building
// normal equations.
void capture() {
  Observation o{refl.fo, refl.fc, refl.dy, refl.wt, {}};
  for (int k : watched) o.der.push_back(derivs.DA[k]);
  observed.push_back(o);
}
// A constant other than 1 makes the factor visible in the weights: with an s.u. of 0.5 the weight
// is (1.5 / 0.5)^2 = 9.
float gof() { return 1.5f; }

// Direct and reciprocal metric tensors of a cell.
void cell(const float* c) {
  const double a[3] = {c[0], c[1], c[2]};
  const double cs[3] = {std::cos(c[3] * kToRad), std::cos(c[4] * kToRad), std::cos(c[5] * kToRad)};
  double g[3][3];
  for (int i = 0; i < 3; ++i) g[i][i] = a[i] * a[i];
  // The angles come in the order alpha, beta, gamma, and each lies between the two axes it is not
  // named for: alpha belongs to b and c, hence element 1,2 here.
  g[1][2] = g[2][1] = a[1] * a[2] * cs[0];
  g[0][2] = g[2][0] = a[0] * a[2] * cs[1];
  g[0][1] = g[1][0] = a[0] * a[1] * cs[2];
  const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                     g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                     g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
  // Inverts the tensor by cofactors. Taking the two other indices cyclically builds the sign in:
  // for i = 0, j = 1 the product is g12 g20 - g10 g22, already the negative of the plain minor, so
  // no factor of -1 is needed.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      metrics.MetricDir(i + 1, j + 1, 1, 1) = static_cast<float>(g[i][j]);
      const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      metrics.MetricRec(j + 1, i + 1, 1, 1) =
          static_cast<float>((g[i1][j1] * g[i2][j2] - g[i1][j2] * g[i2][j1]) / det);
    }
}

// One reference file in memory: a cell, one symmetry operation, fractional coordinates by atom
// name, and the cases with their expected values.
struct GeometryRef {
  float cell[6];
  float rot[9], trans[3];  // rotation by rows
  std::map<std::string, std::vector<float>> atoms;
  std::vector<std::pair<std::vector<std::string>, float>> cases;
};

// Reads line by line and dispatches on the first word; lines starting with another word are
// skipped. A file that cannot be opened yields no cases, which the size check in the values test
// catches.
GeometryRef geometryref() {
  GeometryRef r;
  std::ifstream f(std::string(VORN_TEST_DATA) + "/ref/restraint_geometry.txt");
  std::string line;
  while (std::getline(f, line)) {
    std::istringstream s(line);
    std::string what;
    s >> what;
    if (what == "cell") {
      for (float& v : r.cell) s >> v;
    } else if (what == "op") {
      for (float& v : r.rot) s >> v;
      for (float& v : r.trans) s >> v;
    } else if (what == "atom") {
      std::string name;
      std::vector<float> x(3);
      s >> name >> x[0] >> x[1] >> x[2];
      r.atoms[name] = x;
    } else if (what == "case") {
      std::vector<std::string> texts;
      std::string w;
      while (s >> w) texts.push_back(w);
      // The last word of a case is the expected value and the words before it are atoms, so "case
      // C1 C2 1.5" becomes {C1, C2} and 1.5.
      const float v = std::stof(texts.back());
      texts.pop_back();
      r.cases.push_back({texts, v});
    }
  }
  return r;
}

class Restraintobs : public eqtest::EquationTest {
 protected:
  void SetUp() override {
    EquationTest::SetUp();
    observed.clear();
    watched.clear();
    restraintslots.sumarefine = capture;
    restraintslots.goodnessoffit = gof;
  }
  void TearDown() override {
    // The slots are global, so they go back to their defaults; otherwise capture and gof would
    // stay installed for later tests.
    restraintslots = Restraintslots();
    EquationTest::TearDown();
  }
  // The atoms of the reference at their places, its cell and operator 2.
  void loadref(const GeometryRef& r) {
    std::vector<std::string> names;
    for (const auto& a : r.atoms) names.push_back(a.first);
    // The atoms must exist before their coordinates are set, since atom() looks them up by name.
    model(names);
    for (const auto& a : r.atoms)
      for (int l = 1; l <= 3; ++l)
        cm4.AtX(l, atom(a.first)) = a.second[static_cast<std::size_t>(l - 1)];
    cell(r.cell);
    symm.NSymm = 2;
    // The file gives the rotation by rows while SymmRot runs by columns. Row 1, column 2 is
    // r.rot[1] in the file and element 4 of SymmRot.
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j)
        symm.SymmRot((j - 1) * 3 + i, 2, 1, 1) = r.rot[(i - 1) * 3 + j - 1];
      symm.SymmTrans(i, 2, 1, 1) = r.trans[i - 1];
    }
  }
  // Parameter index of an atom's x. The atom's first parameter is not a coordinate, hence the + 1;
  // y and z follow directly, so callers add 1 or 2.
  int x(const std::string& name) const { return cm4.AtParFirst(atom(name)) + 1; }
};

// Indexed by the number of atoms in a case: 2 gives distfix, 3 anglefix, 4 torsfix. The two empty
// entries only fill places 0 and 1.
const char* const Commands[] = {"", "", "distfix", "anglefix", "torsfix"};

TEST_F(Restraintobs, ValuesThroughSymmetryCodesEqualGemmi) {
  const GeometryRef r = geometryref();
  ASSERT_EQ(r.cases.size(), 10u);
  loadref(r);
  std::string block;
  // Each case becomes one line such as "distfix 179 0.5 C1 C2". The same target for distances and
  // angles is harmless, as the test checks the calculated value and its difference from 179.
  for (const auto& c : r.cases) {
    block += std::string(Commands[c.first.size()]) + " 179 0.5";
    for (const std::string& t : c.first) block += " " + t;
    block += "\n";
  }
  const std::string shown = readblock(block);
  ASSERT_EQ(units.ErrFlag, 0) << shown;
  loopdistang(1);
  ASSERT_EQ(observed.size(), r.cases.size());
  for (std::size_t i = 0; i < r.cases.size(); ++i) {
    SCOPED_TRACE(eqtest::used(r.cases[i].first[0]) + " case " + std::to_string(i + 1));
    const float want = r.cases[i].second;
    const Observation& o = observed[i];
    // Angles more than 180 from the target are moved by 360: -179 against 179 differs by -2.
    const float moved = r.cases[i].first.size() > 2 && want < 0.f ? want + 360.f : want;
    // The 360 is added to any negative torsion here, which agrees with the 180 degree rule only
    // below -1, where 179 - want exceeds 180. A reference value between -1 and 0 would not fit
    // this shortcut.
    EXPECT_NEAR(o.fc, moved, 1e-4f * std::max(1.f, std::fabs(want)));
    EXPECT_NEAR(o.dy, 179.f - o.fc, 1e-4f);
    EXPECT_FLOAT_EQ(o.fo, 179.f);
    EXPECT_FLOAT_EQ(o.wt, (1.5f / 0.5f) * (1.5f / 0.5f));
  }
  // Relies on the last case of the reference file being the torsion of -179: it becomes 181, and
  // 179 - 181 = -2. New cases have to go before it.
  EXPECT_NEAR(observed.back().dy, -2.f, 1e-3f);
}

TEST_F(Restraintobs, DerivativesThroughASymmetryCodeEqualCentralDifferences) {
  const GeometryRef r = geometryref();
  loadref(r);
  for (const char* line : {"anglefix 100 0.1 C1 C2#s2 C3\n", "torsfix 60 0.1 C1 C2#s2 C3 O1\n"}) {
    SCOPED_TRACE(line);
    readblock(line);
    watched.clear();
    // Twelve places in the order atom, then x, y, z; the loop with w below must run the same way.
    // O1 takes no part in the angle, so there its derivatives have to come out as 0.
    for (const char* a : {"C1", "C2", "C3", "O1"})
      for (int l = 0; l < 3; ++l) watched.push_back(x(a) + l);
    observed.clear();
    loopdistang(1);
    ASSERT_EQ(observed.size(), 1u);
    // A copy, because observed is cleared for the displaced passes.
    const std::vector<float> analytic = observed[0].der;
    std::size_t w = 0;
    for (const char* a : {"C1", "C2", "C3", "O1"})
      for (int l = 1; l <= 3; ++l, ++w) {
        // A reference into the atom table, so assigning to v moves the atom itself. It is restored
        // from v0, since adding and subtracting h in float need not return the exact start.
        float& v = cm4.AtX(l, atom(a));
        const float v0 = v, h = 1e-3f;
        observed.clear();
        // Two passes follow a single clear, so observed[0] belongs to + h and observed[1] to - h.
        v = v0 + h;
        loopdistang(1);
        v = v0 - h;
        loopdistang(1);
        v = v0;
        ASSERT_EQ(observed.size(), 2u);
        const double numeric = (double(observed[0].fc) - observed[1].fc) / (2. * h);
        // The tolerance is absolute for slopes up to 1 and relative above, as the error of a float
        // difference quotient grows with the values.
        EXPECT_NEAR(analytic[w], numeric, 1e-3 * std::max(1., std::fabs(numeric))) << a << " " << l;
      }
  }
}

// Central differences of restraintgeometry for random points of a triclinic cell.
TEST(Restraintgeometry, DerivativesOfTheFiveKindsEqualCentralDifferences) {
  // No angle is 90, so the off-diagonal metric terms contribute; an orthogonal cell would hide an
  // error in them.
  const float c[6] = {6.3f, 7.7f, 8.9f, 71.f, 96.f, 104.f};
  cell(c);
  const float* g = &metrics.MetricDir(1, 1, 1, 1);
  const float* grec = &metrics.MetricRec(1, 1, 1, 1);
  struct Case {
    const char* name;
    // The kind alone does not tell distance, angle and torsion apart: the number of atoms does.
    // Distance and angle share kind 1, and the test of the limits passes torsions with kind 1 too.
    int kind, n;
    float target;
  };
  const Case cases[] = {{"distance", 1, 2, 1.5f},
                        {"angle", 1, 3, 109.f},
                        {"torsion", -1, 4, 60.f},
                        {"hydrogen", 2, 5, 0.96f},
                        {"plane", 3, 6, 0.f}};
  // A fixed seed repeats the same points on each run with the same library, so a failing trial can
  // be reproduced.
  std::srand(11);
  static float value[MaxRestrAtoms], vp[MaxRestrAtoms], vm[MaxRestrAtoms];
  static float der[MaxRestrAtoms][MaxRestrAtoms][3], scratch[MaxRestrAtoms][MaxRestrAtoms][3];
  for (const Case& k : cases)
    for (int trial = 0; trial < 5; ++trial) {
      SCOPED_TRACE(std::string(k.name) + " trial " + std::to_string(trial));
      float p[MaxRestrAtoms][3];
      // Atom j is pushed 0.3 along axis j % 3 and then scattered by 0 to 0.25 in each coordinate.
      // This keeps the first three atoms apart; atoms 3 to 5 reuse the same corners and differ
      // from 0 to 2 by the random part alone.
      for (int j = 0; j < k.n; ++j)
        for (int l = 0; l < 3; ++l)
          p[j][l] = 0.3f * static_cast<float>(j % 3 == l) +
                    0.25f * static_cast<float>(std::rand()) / RAND_MAX;
      const int nobs = restraintgeometry(k.kind, k.n, k.target, p, g, grec, value, der);
      // The hydrogen kind gives three observations, a plane one per atom, the others one. Only
      // that many rows of value and der are compared, as the static arrays keep older contents
      // behind them.
      ASSERT_EQ(nobs, k.kind == 2 ? 3 : k.kind == 3 ? k.n : 1);
      for (int j = 0; j < k.n; ++j)
        for (int l = 0; l < 3; ++l) {
          const float p0 = p[j][l], h = 2e-4f;
          p[j][l] = p0 + h;
          // The displaced calls write their derivatives to scratch; passing der would overwrite
          // the analytic values under test.
          restraintgeometry(k.kind, k.n, k.target, p, g, grec, vp, scratch);
          p[j][l] = p0 - h;
          restraintgeometry(k.kind, k.n, k.target, p, g, grec, vm, scratch);
          p[j][l] = p0;
          for (int o = 0; o < nobs; ++o) {
            const double numeric = (double(vp[o]) - vm[o]) / (2. * h);
            EXPECT_NEAR(der[o][j][l], numeric, 1e-3 * std::max(1., std::fabs(numeric)))
                << "observation " << o << " atom " << j << " coordinate " << l;
          }
        }
    }
}

TEST(Restraintgeometry, StraightAndFlatLimits) {
  const float c[6] = {10.f, 10.f, 10.f, 90.f, 90.f, 90.f};
  cell(c);
  const float* g = &metrics.MetricDir(1, 1, 1, 1);
  const float* grec = &metrics.MetricRec(1, 1, 1, 1);
  static float value[MaxRestrAtoms], der[MaxRestrAtoms][MaxRestrAtoms][3];
  // Three atoms on a line: 180 degrees, no derivative.
  const float line[3][3] = {{0.f, 0.f, 0.f}, {0.1f, 0.f, 0.f}, {0.2f, 0.f, 0.f}};
  restraintgeometry(1, 3, 180.f, line, g, grec, value, der);
  EXPECT_EQ(value[0], 180.f);
  // Middle atom, y: the direction across the line, where the derivative of the arc cosine has no
  // finite value at 180 degrees. The limit has to give exactly 0, not infinity or NaN.
  EXPECT_EQ(der[0][1][1], 0.f);
  // Planar cis and trans torsions: 0 and 180.
  const float cis[4][3] = {
      {0.1f, 0.1f, 0.f}, {0.1f, 0.f, 0.f}, {0.2f, 0.f, 0.f}, {0.2f, 0.1f, 0.f}};
  const float trans[4][3] = {
      {0.1f, 0.1f, 0.f}, {0.1f, 0.f, 0.f}, {0.2f, 0.f, 0.f}, {0.2f, -0.1f, 0.f}};
  restraintgeometry(1, 4, 0.f, cis, g, grec, value, der);
  EXPECT_EQ(value[0], 0.f);
  restraintgeometry(1, 4, 0.f, trans, g, grec, value, der);
  EXPECT_EQ(value[0], 180.f);
  // A plane through three atoms of z = 0.1: the fourth atom 0.5 A above it.
  const float plane[4][3] = {
      {0.f, 0.f, 0.1f}, {0.3f, 0.f, 0.1f}, {0.f, 0.2f, 0.1f}, {0.5f, 0.5f, 0.15f}};
  ASSERT_EQ(restraintgeometry(3, 4, 0.f, plane, g, grec, value, der), 4);
  // Height 0.15 - 0.1 = 0.05 of a 10 A axis is 0.5 A. The absolute value is taken because the sign
  // depends on which way the plane's normal points.
  EXPECT_NEAR(std::fabs(value[3]), 0.5f, 1e-6f);
  EXPECT_NEAR(value[0], 0.f, 1e-6f);
}

TEST_F(Restraintobs, CrenelAtomGivesNoObservationOutsideItsInterval) {
  model({"C1", "C2"}, 4);
  const float c[6] = {10.f, 10.f, 10.f, 90.f, 90.f, 90.f};
  cell(c);
  for (int l = 1; l <= 3; ++l) cm4.AtX(l, atom("C2")) = l == 1 ? 0.15f : 0.f;
  const int c1 = atom("C1");
  // Crenel of width 0.5 about 0.3; one positional wave (zero amplitudes) gives 9 t points.
  cm4.NWave(c1, 1) = 1;
  cm4.ModFun(c1, 1) = 1;
  // The interval is 0.3 +- 0.25. On the grid k/9, t = 0 lies before it and 5/9 = 0.556 just past
  // its end at 0.55, leaving 0.111, 0.222, 0.333 and 0.444.
  cm4.A0(c1) = 0.5f;
  cm4.OccSin(1, c1) = 0.3f;
  // The grid has 6 w + 3 points for w waves. Without this wave there would be three points instead
  // of nine and the count below would not hold.
  cm4.NWave(c1, 2) = 1;
  waves.KWave(1, 1, 1) = 1;
  readblock("distfix 1.5 0.01 C1 C2\n");
  loopdistang(1);
  // t = k/9 lies within 0.05 .. 0.55 for k = 1 .. 4.
  ASSERT_EQ(observed.size(), 4u);
  for (const Observation& o : observed) EXPECT_NEAR(o.fc, 1.5f, 1e-5f);
}

TEST_F(Restraintobs, MeanAlongTIsTheTargetAndOnlyTheModulationIsRestrained) {
  model({"C1", "C2"}, 4);
  const float c[6] = {10.f, 10.f, 10.f, 90.f, 90.f, 90.f};
  cell(c);
  const int c1 = atom("C1");
  // C1 gets one positional wave along x; the records behind it move.
  shiftkiat(c1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1);
  cm4.NWave(c1, 2) = 1;
  // An amplitude of 0.02 on a 10 A axis swings the distance by 0.2 A about 1.5 A.
  cm4.PosSin(1, 1, c1) = 0.02f;
  waves.KWave(1, 1, 1) = 1;
  cm4.AtX(1, atom("C2")) = 0.15f;
  // An asterisk in place of the target asks for the mean over t, which the pass then reports as
  // fo.
  readblock("distfix * 0.01 C1 C2\n");
  // Ten basic parameters come before the waves. The positional wave holds three sine terms and
  // then three cosine terms, so wave is the sine along x and wave + 3 the cosine along x.
  const int x1 = cm4.AtParFirst(c1) + 1, wave = cm4.AtParFirst(c1) + 10;
  watched = {x1, x1 + 1, x1 + 2, wave, wave + 3};
  loopdistang(1);
  ASSERT_EQ(observed.size(), 9u);  // 6 w + 3 points
  double mean = 0., sumdy = 0.;
  for (const Observation& o : observed) {
    mean += o.fc / 9.;
    sumdy += o.dy;
  }
  EXPECT_NEAR(observed[0].fo, mean, 1e-5);
  EXPECT_NEAR(sumdy, 0., 1e-4);
  // The basic coordinates do not move the mean; the wave terms do.
  bool sine = false, cosine = false;
  for (const Observation& o : observed) {
    // Moving C1 as a whole changes the distance at each t and the mean alike, so the two parts
    // cancel. Exact zeros are expected, not merely small numbers.
    for (int l = 0; l < 3; ++l) EXPECT_EQ(o.der[static_cast<std::size_t>(l)], 0.f);
    // One nonzero point is enough: a sine term has no effect at t = 0, for example, so asking for
    // it at each point would fail.
    sine = sine || o.der[3] != 0.f;
    cosine = cosine || o.der[4] != 0.f;
  }
  EXPECT_TRUE(sine);
  EXPECT_TRUE(cosine);
}

TEST_F(Restraintobs, ConstrainedDerivativesStartAfreshAtEveryTPoint) {
  model({"C1", "C2", "C3"}, 4);
  const float c[6] = {10.f, 10.f, 10.f, 90.f, 90.f, 90.f};
  cell(c);
  cm4.AtX(1, atom("C2")) = 0.15f;
  readblock("distfix 1.4 0.01 C1 C2\n");
  // x[C1] = x[C3]: the restraint's derivative of x[C1] reaches x[C3].
  resetequation();
  equation.NEq = equation.NEqUser = 1;
  // C3 is not in the restraint, so a derivative at its x can only arrive through this equation.
  equation.EqDep(1) = x("C1");
  equation.EqInd(1, 1) = x("C3");
  equation.EqCoef(1, 1) = 1.f;
  equation.EqNInd(1) = 1;
  watched = {x("C1"), x("C3")};
  loopdistang(1);
  ASSERT_EQ(observed.size(), 3u);  // three t points of the same distance
  for (const Observation& o : observed) {
    // If the derivatives carried over from one t point to the next, the later points would show
    // sums such as -20 and -30 instead of -10.
    EXPECT_FLOAT_EQ(o.der[0], -10.f);  // -a: C2 lies along x
    EXPECT_FLOAT_EQ(o.der[1], o.der[0]);
  }
}

// Mode 0 without graphics: a discrepancy is answered with the default, "%Skip it".
TEST_F(Restraintobs, CheckDropsStrongDiscrepanciesAndCountsUserRestraints) {
  model({"C1", "C2", "C3"});
  const float c[6] = {10.f, 10.f, 10.f, 90.f, 90.f, 90.f};
  cell(c);
  cm4.AtX(1, atom("C2")) = 0.12f;  // 1.2 A from C1
  cm4.AtX(2, atom("C3")) = 0.12f;
  // Both distances are 0.34 A off, but the check counts in s.u.: 34 for C1-C2 and 17 for C1-C3.
  // With the limit at 20 just the first is questioned, and the angle is met exactly.
  readblock("distfix 1.54 0.01 C1 C2\ndistfix 1.54 0.02 C1 C3\nanglefix 90 0.5 C2 C1 C3\n");
  messages();
  loopdistang(0);
  std::string shown = messages();
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_TRUE(eqtest::shows(
      shown, "Significant discrepancy between starting and desired value of the distance"))
      << shown;
  EXPECT_TRUE(eqtest::shows(shown, "1.200/1.540 for C1-C2")) << shown;
  EXPECT_FALSE(eqtest::shows(shown, "C1-C3")) << shown;
  EXPECT_EQ(klicer.NRestrUser, 2);
  loopdistang(1);
  // The check has rewritten the stored records, so the refining pass no longer sees C1-C2 and the
  // first observation is C1-C3.
  ASSERT_EQ(observed.size(), 2u);  // C1-C3 and the angle are left
  EXPECT_NEAR(observed[0].fc, 1.2f, 1e-5f);
  EXPECT_NEAR(observed[1].fc, 90.f, 1e-4f);

  // With warnings ignored nothing is asked and everything is kept.
  readblock("distfix 1.54 0.01 C1 C2\nanglefix 120 0.1 C2 C1 C3\n");
  units.IgnoreWarnings = true;
  messages();
  loopdistang(0);
  shown = messages();
  // Reset before the next block, which expects the question to be put again.
  units.IgnoreWarnings = false;
  EXPECT_FALSE(eqtest::shows(shown, "Significant discrepancy")) << shown;
  EXPECT_EQ(klicer.NRestrUser, 2);

  // An angle is written with two decimals.
  readblock("anglefix 120 0.1 C2 C1 C3\n");
  messages();
  loopdistang(0);
  shown = messages();
  EXPECT_TRUE(eqtest::shows(shown, "value of the angle")) << shown;
  EXPECT_TRUE(eqtest::shows(shown, "90.00/120.00 for C2-C1-C3")) << shown;
  // The angle is 30 degrees off, or 300 s.u., so the sole record is dropped and the count falls to
  // 0.
  EXPECT_EQ(klicer.NRestrUser, 0);
}

TEST_F(Restraintobs, NothingToDoWithoutRecordsAndAnEmptySlotIsReported) {
  model({"C1", "C2"});
  // With the record file gone the check has to return quietly with a count of 0 and no error.
  deletefile("s.l95");
  loopdistang(0);
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(klicer.NRestrUser, 0);
  readblock("distfix 1.54 0.01 C1 C2\n");
  // An empty slot must end in a message naming it and a raised error flag, not in a call through a
  // null pointer.
  restraintslots.sumarefine = nullptr;
  messages();
  loopdistang(1);
  EXPECT_TRUE(eqtest::shows(messages(), "sumarefine"));
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_TRUE(observed.empty());
}

}  // namespace

// The check's question on the scripted canvas.
#include "platform/blocks/baskeys.h"
#include "platform/dll/dllmessages.h"
#include "toolkit/dialogs_scratch.h"

namespace {

// Runs the same check with graphics on, where scripted button presses answer the question. The
// equation scratch is a member here because the base class is already the dialog fixture; it
// starts after the dialog set-up and stops before its tear-down.
class RestraintQuestion : public dialogtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    scratch_.start();
    baskeys.GraphicsOn = true;
    scratch_.model({"C1", "C2", "C3", "C4"});
    const float c[6] = {10.f, 10.f, 10.f, 90.f, 90.f, 90.f};
    cell(c);
    cm4.AtX(1, scratch_.atom("C2")) = 0.12f;
    cm4.AtX(2, scratch_.atom("C3")) = 0.12f;
    // C4 stands 2.0 A from C1 against a target of 1.54 with s.u. 0.1, that is 4.6 s.u. off, so no
    // question concerns it.
    cm4.AtX(3, scratch_.atom("C4")) = 0.2f;
    // Two strong discrepancies, then one within 20 s.u.
    scratch_.readblock(
        "distfix 1.54 0.01 C1 C2\ndistfix 1.54 0.01 C1 C3\ndistfix 1.54 0.1 C1 C4\n");
    baskeys.GraphicsOn = true;
    units.ErrFlag = 0;
    asked = 0;
  }
  void TearDown() override {
    scratch_.stop();
    DialogTest::TearDown();
  }
  // Counts the records left in the file by reading to the end. A file that cannot be opened gives
  // -1, which keeps it distinct from an empty one.
  int records() {
    int n = 0;
    if (unitopen(90, "s.l95", UnitForm::Unformatted, "old") != UnitOk) return -1;
    std::string b;
    while (unitreadbinary(90, b) == UnitOk) ++n;
    unitclose(90);
    return n;
  }
  // Static so that the scripts, lambdas without captures, can reach it; SetUp therefore has to
  // reset it for each test.
  static inline int asked = 0;
  eqtest::EquationScratch scratch_;
};

TEST_F(RestraintQuestion, SkipAllStopsTheQuestions) {
  dllscriptcall([] {
    ++asked;
    dialogtest::pressbutton("S%kip all");
  });
  loopdistang(0);
  EXPECT_EQ(units.ErrFlag, 0);
  // The second strong discrepancy is dropped without a question, leaving C1-C4 as the single
  // record.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(records(), 1);
  EXPECT_EQ(klicer.NRestrUser, 1);
}

TEST_F(RestraintQuestion, TheLastChoiceIsTheNextDefault) {
  // "%Use it" the first time; the second question runs dry and takes its default.
  dllscriptcall([] {
    ++asked;
    dialogtest::pressbutton("%Use it");
    // Installs a script for the second question that counts it but presses nothing, so the dialog
    // falls back on its default button.
    dllscriptcall([] { ++asked; });
  });
  loopdistang(0);
  EXPECT_EQ(asked, 2);
  // Three records show that the default had become "%Use it"; with "%Skip it" as default the
  // second distance would be gone and two would remain.
  EXPECT_EQ(records(), 3);
  EXPECT_EQ(klicer.NRestrUser, 3);
}

TEST_F(RestraintQuestion, CancelLeavesTheRecordsAlone) {
  // Comparing the bytes before and after also catches a rewrite that keeps the number of records.
  const std::string before = m50test::readbytes("s.l95");
  dllscriptcall([] { dialogtest::pressbutton("%Cancel"); });
  loopdistang(0);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(m50test::readbytes("s.l95"), before);
  // A cancelled check must not leave this second file behind either.
  EXPECT_FALSE(existfile("s.l96"));
}

}  // namespace
