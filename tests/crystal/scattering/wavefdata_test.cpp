// The shipped wave functions "wavef.dat" and "wavefc.dat": core and valence tables of H to Rn
// against xraylib's form factors, the same tables from both layouts, and the radial densities
// against Simpson integrals computed from the published tables (tools/ref/wavef_*.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/scattering/atomdata.h"
#include "crystal/atomdata_scratch.h"
#include "crystal/model/atomy.h"
#include "crystal/const.h"
#include "crystal/scattering/wavefunctions.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/units.h"

using namespace vorn;

namespace {

struct RefLine {
  int z = 0;
  std::string symbol;
  std::vector<double> values;
};

std::vector<RefLine> reference(const std::string& name) {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/ref/" + name);
  std::vector<RefLine> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    RefLine r;
    s >> r.z >> r.symbol;
    for (double v; s >> v;) r.values.push_back(v);
    out.push_back(r);
  }
  return out;
}

class ShippedWaveFunctions : public atomdatatest::InstallTest {
 protected:
  void SetUp() override {
    InstallTest::SetUp();
    for (const char* name : {"wavef.dat", "wavefc.dat", "atoms.dat"}) installshipped(name);
    metrics.KPhase = 1;
    atomy.NAtFormula = 1;
  }
  // Type 1 becomes the element with the populations of the atom data bank; returns the
  // number of valence electrons.
  float settype(const std::string& symbol) {
    atomy.AtTypeName(1, 1) = tofield(symbol, 2);
    int core[28] = {}, val[28] = {};
    int e1 = 0, e2 = 0;
    intafromatomfile(symbol, "PopCore", core, 28, e1);
    intafromatomfile(symbol, "PopVal", val, 28, e2);
    EXPECT_EQ(e1 + e2, 0) << symbol;
    float valence = 0.f;
    for (int i = 1; i <= 28; ++i) {
      atomy.PopCore(i, 1, 1) = static_cast<float>(core[i - 1]);
      atomy.PopVal(i, 1, 1) = static_cast<float>(val[i - 1]);
      valence += static_cast<float>(val[i - 1]);
    }
    return valence;
  }
  void usefile(const char* name) { baskeys.WaveFile = tofield(name, 256); }
};

// Core plus valence electrons is the free atom: Z at sin(th)/lambda = 0 and xraylib's form
// factor elsewhere; "wavefc.dat" gives the tables of "wavef.dat".
TEST_F(ShippedWaveFunctions, CoreAndValenceMakeTheFreeAtom) {
  const std::vector<RefLine> ref = reference("wavef_xraylib.txt");
  ASSERT_EQ(ref.size(), 86u);
  const int points[5] = {3, 7, 11, 21, 41};  // sin(th)/lambda = 0.1, 0.3, 0.5, 1.0, 2.0
  for (const RefLine& r : ref) {
    SCOPED_TRACE(r.symbol);
    ASSERT_EQ(r.values.size(), 5u);
    const float valence = settype(r.symbol);
    usefile("wavef.dat");
    units.ErrFlag = 0;
    setcoreval(1);
    ASSERT_EQ(units.ErrFlag, 0);
    EXPECT_EQ(console(), "");
    std::vector<float> core(121), val(121);
    for (int m = 1; m <= 121; ++m) {
      core[m - 1] = atomy.FFCoreWF(m, 1, 1);
      val[m - 1] = atomy.FFValWF(m, 1, 1);
      EXPECT_EQ(atomy.FFCore(m, 1, 1), core[m - 1]);
      EXPECT_EQ(atomy.FFVal(m, 1, 1), val[m - 1]);
    }
    auto total = [&](int m) { return core[m - 1] + valence * val[m - 1]; };
    EXPECT_NEAR(total(1), r.z, 1e-4 * r.z);
    if (valence > 0.f) { EXPECT_NEAR(val[0], 1.f, 1e-4); }
    for (int k = 0; k < 5; ++k) {
      const double want = r.values[static_cast<std::size_t>(k)];
      // xraylib's beryllium comes from a correlated wave function: at 0.1 it lies 1.05 %
      // above Hartree-Fock (3.0650, as the IT 1992 fit of "atoms.dat" gives).
      const double rel = r.symbol == "Be" && k == 0 ? 0.011 : 0.01;
      EXPECT_NEAR(total(points[k]), want, std::max(rel * want, 0.02)) << "point " << points[k];
    }
    usefile("wavefc.dat");
    setcoreval(1);
    ASSERT_EQ(units.ErrFlag, 0);
    for (int m = 1; m <= 121; ++m) {
      EXPECT_NEAR(atomy.FFCoreWF(m, 1, 1), core[m - 1], 1e-5 * std::fabs(core[m - 1]) + 1e-9) << m;
      EXPECT_NEAR(atomy.FFValWF(m, 1, 1), val[m - 1], 1e-5 * std::fabs(val[m - 1]) + 1e-9) << m;
    }
  }
}

// The radial density of the whole atom (kind 1) holds Z electrons. A step of 1/30 A does not
// resolve the 1s shell of the heavier atoms (its maximum lies at a0/zeta, 0.015 A for Kr), so
// the Simpson sum falls short by 2.2 % for Kr; the published tables give the same sums.
TEST_F(ShippedWaveFunctions, RadialDensityHoldsTheElectrons) {
  const std::vector<RefLine> ref = reference("wavef_density.txt");
  ASSERT_EQ(ref.size(), 36u);
  for (const char* name : {"wavef.dat", "wavefc.dat"}) {
    usefile(name);
    for (const RefLine& r : ref) {
      SCOPED_TRACE(std::string(name) + " " + r.symbol);
      settype(r.symbol);
      std::vector<float> rho(240, 0.f);
      for (int l = 0; l <= 3; ++l) {
        float pop[6] = {};
        float sum = 0.f;
        for (int n = l + 1; n <= 6; ++n) {
          const int index = n * (n - 1) / 2 + l + 1;
          pop[n - l - 1] = atomy.PopCore(index, 1, 1) + atomy.PopVal(index, 1, 1);
          sum += pop[n - l - 1];
        }
        if (sum == 0.f) continue;
        int ierr = -1;
        readwavef(r.symbol, cind.OrbitalLetters[static_cast<std::size_t>(l)], pop, rho.data(), 1,
                  ierr);
        ASSERT_EQ(ierr, 0) << l;
      }
      // Simpson over the first 239 points, r = 0 .. 7.9 A.
      const double h = 1. / 30.;
      double integral = 0.;
      for (int m = 0; m < 239; ++m) {
        const double w = m == 0 || m == 238 ? 1. : m % 2 == 1 ? 4. : 2.;
        integral += w * rho[static_cast<std::size_t>(m)] * (m * h) * (m * h);
      }
      integral *= h / 3.;
      EXPECT_NEAR(integral, r.values[0], 1e-4 * r.values[0]);
      EXPECT_NEAR(integral, r.z, (r.z <= 34 ? 0.02 : 0.025) * r.z);
    }
  }
}

// Elements with seven s orbitals are not shipped: their types get the warning.
TEST_F(ShippedWaveFunctions, ElementsFromFranciumAreLeftOut) {
  for (const char* name : {"wavef.dat", "wavefc.dat"}) {
    usefile(name);
    for (const char* symbol : {"Fr", "Ra", "U", "Cf"}) {
      SCOPED_TRACE(std::string(name) + " " + symbol);
      settype(symbol);
      units.ErrFlag = 0;
      setcoreval(1);
      EXPECT_EQ(units.ErrFlag, 1);
      EXPECT_NE(console().find("Please add core and valence form factors"), std::string::npos);
    }
  }
}

}  // namespace
