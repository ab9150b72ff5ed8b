// Core and valence form factors from wave functions: the Fourier-Bessel integral, the two
// file layouts, and the core and valence tables with their ".cvf" replacements and warnings.
#include "crystal/scattering/wavefunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "crystal/scattering/atomdata.h"
#include "crystal/atomdata_scratch.h"
#include "crystal/model/atomy.h"
#include "crystal/const.h"
#include "crystal/model/em50services.h"
#include "crystal/maths/slater.h"
#include "editm50/editm50.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/units.h"

using namespace vorn;

namespace {

// The first argument of transo is the power of r and the second the number of orders it fills, so
// f[l] holds the integral with j_l. A call for order l must therefore ask for l + 1 values, and
// four floats are enough for l up to 3.
TEST(Transo, ClosedForms) {
  // Int r^n exp(-Z r) dr = n!/Z^(n+1) at S = 0.
  float f[4];
  transo(2, 1, 1.7f, 0.f, f);
  EXPECT_NEAR(f[0], 2 / std::pow(1.7, 3), 1e-6);
  transo(3, 1, 1.7f, 0.f, f);
  EXPECT_NEAR(f[0], 6 / std::pow(1.7, 4), 1e-6);
  // Int r^(l+1) exp(-Z r) j_l = 2^l l! S^l/d^(l+1); Int r^(l+2) exp(-Z r) j_l =
  // 2^(l+1) (l+1)! Z S^l / d^(l+2), d = Z^2 + S^2 (Gradshteyn & Ryzhik 6.621).
  const double z = 2.3, s = 1.9, d = z * z + s * s;
  for (int l = 0; l <= 3; ++l) {
    double fact = 1;
    for (int k = 2; k <= l; ++k) fact *= k;
    transo(l + 1, l + 1, static_cast<float>(z), static_cast<float>(s), f);
    EXPECT_NEAR(f[l], std::pow(2, l) * fact * std::pow(s, l) / std::pow(d, l + 1), 1e-6) << l;
    transo(l + 2, l + 1, static_cast<float>(z), static_cast<float>(s), f);
    EXPECT_NEAR(f[l], std::pow(2, l + 1) * fact * (l + 1) * z * std::pow(s, l) / std::pow(d, l + 2),
                1e-6)
        << l;
  }
}

// The two routines differ in scale: slaterfb takes sin(th)/lambda, transo takes S = 4 pi
// sin(th)/lambda. At S = 0 the l = 0 integral is n!/zeta^(n+1), so the factor 4 pi zeta^(n+1)/n!
// brings it to 4 pi, the norm that slaterfb returns there. The shell argument of slaterfb counts
// from n = 2, so n = 2 .. 9 maps to 0 .. 7.
TEST(Transo, AgreesWithTheSlaterTables) {
  resetslaterfb();
  const float zeta = 3.1f, s = 0.27f;
  const float S = kFourPiF * s;
  for (int n = 2; n <= 9; ++n) {
    std::vector<float> f(static_cast<std::size_t>(n));
    transo(n, n, zeta, S, f.data());
    double fact = 1;
    for (int k = 2; k <= n; ++k) fact *= k;
    for (int l = 0; l < n; ++l) {
      float dz, ds;
      int ierr = 0;
      const float t = slaterfb(n - 2, l, s, zeta, dz, ds, ierr);
      EXPECT_NEAR(kFourPi * std::pow(zeta, n + 1) / fact * f[static_cast<std::size_t>(l)], t,
                  1e-5 * std::fabs(t) + 1e-6)
          << n << " " << l;
    }
  }
}

class WaveFile : public atomdatatest::InstallTest {
 protected:
  void usefile(const std::string& fixture, const std::string& as) {
    installfixture(fixture, as);
    baskeys.WaveFile = tofield(as, 256);
  }
};

// A 1s shell has the closed form factor pop / (1 + x^2)^2 with x = S a0 / (2 zeta). Point m lies
// at sin(th)/lambda = 0.05 (m - 1): m = 21 gives S = 12.57 and, with a0 = 0.529, x = 2.77 and a
// value of about 0.027.
TEST_F(WaveFile, HydrogenLikeShell) {
  const float a0 = physica.BohrRadius, zeta = 1.2f;
  for (const char* fixture : {"wavef_fixed.dat", "wavef_free.dat"}) {
    usefile(fixture, std::string(fixture) == "wavef_fixed.dat" ? "wavef.dat" : "wavefc.dat");
    float pop[6] = {2, 0, 0, 0, 0, 0};
    float out[121] = {};
    int ierr = -1;
    readwavef("XX", 'S', pop, out, 0, ierr);
    ASSERT_EQ(ierr, 0) << fixture;
    EXPECT_NEAR(out[0], 2.f, 1e-5);
    for (int m = 1; m <= 121; m += 5) {
      const double S = (m - 1) * kFourPi * 0.05;
      const double x = S * a0 / (2 * zeta);
      EXPECT_NEAR(out[m - 1], 2 / std::pow(1 + x * x, 2), 2e-6) << fixture << " m " << m;
    }
    // The radial density 2 R^2 with R = 2 z'^(3/2) exp(-z' r), z' = zeta/a0.
    float rho[240] = {};
    // Kind 1 is tabulated on 240 points in steps of 1/30 A, so it needs a longer buffer than the
    // 121 points of kind 0. The symbol and the orbital letter change case here, and both spellings
    // must find the block.
    readwavef("Xx", 's', pop, rho, 1, ierr);
    ASSERT_EQ(ierr, 0);
    const double zp = zeta / a0;
    for (int m = 1; m <= 240; m += 30) {
      const double r = (m - 1) / 30.0;
      const double R = 2 * std::pow(zp, 1.5) * std::exp(-zp * r);
      EXPECT_NEAR(rho[m - 1], 2 * R * R, 1e-4 * 2 * R * R + 1e-7) << m;
    }
  }
}

TEST_F(WaveFile, BothLayoutsGiveTheSameTables) {
  // The first entry is the lowest shell of the letter, so for p these are 1.5 electrons in 2p and
  // 0.5 in 3p.
  float pop[6] = {1.5f, 0.5f, 0, 0, 0, 0};
  std::vector<float> tables[2];
  int k = 0;
  for (const char* fixture : {"wavef_fixed.dat", "wavef_free.dat"}) {
    usefile(fixture, k == 0 ? "wavef.dat" : "wavefc.dat");
    std::vector<float> all;
    for (int kind = 0; kind <= 2; ++kind) {
      std::vector<float> out(480, 0.f);
      int ierr = -1;
      readwavef("Yy", 'p', pop, out.data(), kind, ierr);
      ASSERT_EQ(ierr, 0) << fixture << " kind " << kind;
      all.insert(all.end(), out.begin(), out.end());
    }
    tables[k++] = all;
  }
  ASSERT_EQ(tables[0].size(), tables[1].size());
  for (std::size_t i = 0; i < tables[0].size(); ++i) EXPECT_EQ(tables[0][i], tables[1][i]) << i;
  // Two tables of zeros would pass the loop above, so this shows that something was read.
  EXPECT_NE(tables[0][0], 0.f);
}

// Code 1 means the file did not open, code 2 that the block is absent or ends too early. A missing
// file leaves ErrFlag alone, so the caller has to look at ierr.
TEST_F(WaveFile, FailureCodes) {
  float pop[6] = {1, 0, 0, 0, 0, 0};
  float out[121] = {};
  int ierr = -1;
  usefile("wavef_fixed.dat", "wavef.dat");
  readwavef("Xx", 'p', pop, out, 0, ierr);  // no such block
  EXPECT_EQ(ierr, 2);
  usefile("wavef_truncated.dat", "wavef.dat");
  readwavef("Yy", 'p', pop, out, 0, ierr);
  EXPECT_EQ(ierr, 2);
  // No failed call may leave a partial sum behind; out began at zero, so a value here could only
  // come from one of them.
  for (float v : out) EXPECT_EQ(v, 0.f);
  baskeys.WaveFile = tofield("nothere.dat", 256);
  units.ErrFlag = 0;
  readwavef("Xx", 's', pop, out, 0, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_TRUE(unitsclosed());
}

class CoreValence : public WaveFile {
 protected:
  void SetUp() override {
    WaveFile::SetUp();
    usefile("wavef_fixed.dat", "wavef.dat");
    metrics.KPhase = 1;
    atomy.NAtFormula = 1;
    file.StructureName = tofield(dir_ + "/test", 80);
    file.StructureNameLen = idel(file.StructureName);
  }
  void settype(const char* symbol) { atomy.AtTypeName(1, 1) = tofield(symbol, 2); }
  // A ".cvf" block: the values 10 - k/20 (k = 0..120), scaled.
  static std::string cvfblock(const char* header, float scale) {
    std::string text = std::string(header) + "\n";
    // Six values to a line put the last one, k = 120, alone on the 21st line, where the trailing
    // words follow it directly. A reader has to stop by count and drop the rest of that line.
    for (int k = 0; k < 121; ++k)
      text += std::to_string(scale * (10.f - k / 20.f)) + (k % 6 == 5 ? "\n" : " ");
    return text + " trailing words\n";
  }
};

TEST_F(CoreValence, CoreOnlyShellHasNoValence) {
  settype("Xx");
  atomy.PopCore(1, 1, 1) = 2.f;
  setcoreval(1);
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_NEAR(atomy.FFCore(1, 1, 1), 2.f, 1e-5);
  EXPECT_EQ(atomy.FFCore(60, 1, 1), atomy.FFCoreWF(60, 1, 1));
  for (int m = 1; m <= 121; ++m) EXPECT_EQ(atomy.FFVal(m, 1, 1), 0.f);
  EXPECT_EQ(console(), "");
}

// The core table keeps its population as a factor, while the valence table is per electron: two
// electrons give 2 in FFCore but 1 in FFVal. The whole atom is then FFCore plus the valence count
// times FFVal.
TEST_F(CoreValence, ValenceIsPerElectron) {
  settype("Xx");
  atomy.PopVal(1, 1, 1) = 2.f;
  setcoreval(1);
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_NEAR(atomy.FFVal(1, 1, 1), 1.f, 1e-6);
  EXPECT_LT(atomy.FFVal(21, 1, 1), 0.5f);
  EXPECT_EQ(atomy.FFCore(1, 1, 1), 0.f);
}

TEST_F(CoreValence, HydrogenWithOneSlaterFunction) {
  settype("H");
  // A population of -2 is not a count but selects the Slater function given by the next two lines.
  atomy.PopVal(1, 1, 1) = -2.f;
  atomy.SlaterValN(1, 1) = 1;
  atomy.SlaterValZeta(1, 1) = 2.f;
  setcoreval(1);
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_NEAR(atomy.FFVal(1, 1, 1), 1.f, 1e-6);
  // Norm Int r^3 exp(-z r) j0(S r) dr with Norm = z^4/3!, z = zeta/a0.
  const float z = 2.f / physica.BohrRadius;
  // The curve goes as (3 z^2 - S^2) / (z^2 + S^2)^3, which falls only as far as S = sqrt(5) z.
  // With z = 3.78 that is S = 8.45, between points 14 and 15, so the check for a steady fall stops
  // before it, at 11.
  for (int m = 2; m <= 11; ++m) EXPECT_LT(atomy.FFVal(m, 1, 1), atomy.FFVal(m - 1, 1, 1));
  for (int m = 2; m <= 121; m += 7) {
    float f = 0.f;
    transo(3, 1, z, kFourPiF * 0.05f * (m - 1), &f);
    EXPECT_NEAR(atomy.FFVal(m, 1, 1), std::pow(z, 4) / 6 * f, 1e-5) << m;
  }
}

TEST_F(CoreValence, HydrogenWithTheTabulatedFormFactor) {
  // copy_file throws when the target exists, so no earlier step may have put atoms.dat there.
  std::filesystem::copy_file(std::string(VORN_SOURCE_DIR) + "/source/data/atoms.dat",
                             dir_ + "/source/data/atoms.dat");
  settype("H");
  // Here -1 selects the tabulated form factor, which needs the services installed below.
  atomy.PopVal(1, 1, 1) = -1.f;
  installem50services();
  setcoreval(1);
  resetem50services();
  EXPECT_EQ(units.ErrFlag, 0);
  // The stepped table on the hydrogen grid, on the equidistant grid: the IT Gaussians of H.
  float c[9];
  int ierr = 0;
  realafromatomfile("H", "Xray_form_factor_analytical", c, 9, ierr);
  ASSERT_EQ(ierr, 0);
  for (int m = 1; m <= 41; m += 4) {
    const float s2 = std::pow(0.05f * (m - 1), 2.f);
    float f = c[8];
    for (int k = 0; k < 4; ++k) f += c[2 * k] * std::exp(-c[2 * k + 1] * s2);
    EXPECT_NEAR(atomy.FFVal(m, 1, 1), f, 2e-3) << m;
  }
  // Without the conversion service the table is not found.
  setcoreval(1);
  EXPECT_EQ(units.ErrFlag, 1);
  // The earlier call filled this point, so zero shows that a failed one does not keep old values.
  EXPECT_EQ(atomy.FFVal(5, 1, 1), 0.f);
}

TEST_F(CoreValence, CvfTablesAndTheirWarnings) {
  settype("Zz");  // not in the wave-function file
  atomy.PopCore(1, 1, 1) = 2.f;
  atomy.PopVal(3, 1, 1) = 1.f;
  baskeys.AllowCvf = 1;
  struct Case {
    std::string cvf;
    int allow;
    const char* warning;  // nullptr: none
  };
  // A single missing block is named in the warning, a foreign block between the two is skipped,
  // and with AllowCvf at 0 even a complete file is ignored. The spellings zz and ZZ show that
  // headers match in any case.
  const Case cases[] = {
      {cvfblock("zz core", 1.f), 1, "valence form factor"},
      {cvfblock("Zz valence", 0.5f), 1, "core form factor"},
      {cvfblock("Zz core", 1.f) + cvfblock("Xx valence", 3.f) + cvfblock("ZZ valence", 0.5f), 1,
       nullptr},
      {cvfblock("Zz core", 1.f) + cvfblock("Zz valence", 0.5f), 0,
       "core and valence form factors"},
  };
  for (const Case& c : cases) {
    atomdatatest::writetext(dir_ + "/test.cvf", c.cvf);
    baskeys.AllowCvf = c.allow;
    units.ErrFlag = 0;
    resetatomy();
    settype("Zz");
    atomy.PopCore(1, 1, 1) = 2.f;
    setcoreval(1);
    const std::string out = console();
    if (c.warning == nullptr) {
      EXPECT_EQ(units.ErrFlag, 0);
      EXPECT_EQ(out, "");
      EXPECT_FLOAT_EQ(atomy.FFCore(1, 1, 1), 10.f);
      EXPECT_FLOAT_EQ(atomy.FFCore(121, 1, 1), 4.f);
      // The valence table is normalised by its first value.
      EXPECT_FLOAT_EQ(atomy.FFVal(1, 1, 1), 1.f);
      // The scale cancels: 0.5 * 4 over 0.5 * 10 is 0.4.
      EXPECT_FLOAT_EQ(atomy.FFVal(121, 1, 1), 0.4f);
    } else {
      EXPECT_EQ(units.ErrFlag, 1) << c.warning;
      EXPECT_NE(out.find("Warning - the Clementi form factor for \"Zz\" is not on the file"),
                std::string::npos)
          << out;
      EXPECT_NE(out.find(std::string("Please add ") + c.warning + " to \"cvf\" file"),
                std::string::npos)
          << out;
      for (int m = 1; m <= 121; ++m) EXPECT_EQ(atomy.FFValWF(m, 1, 1), 0.f);
    }
  }
}

TEST_F(CoreValence, CvfBlocksHoldAsManyValuesAsTheTables) {
  // Tables of 40 points: each block has 40 values, the next header follows at once.
  atomy.FFType = 40;
  std::string cvf = "Zz core\n";
  for (int k = 0; k < 40; ++k) cvf += std::to_string(2.f - k / 40.f) + (k % 8 == 7 ? "\n" : " ");
  cvf += "Zz valence\n";
  for (int k = 0; k < 40; ++k) cvf += std::to_string(4.f - k / 20.f) + (k % 8 == 7 ? "\n" : " ");
  atomdatatest::writetext(dir_ + "/test.cvf", cvf);
  baskeys.AllowCvf = 1;
  settype("Zz");
  setcoreval(1);
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(console(), "");
  EXPECT_FLOAT_EQ(atomy.FFCore(40, 1, 1), 2.f - 39.f / 40.f);
  // The last value, k = 39, is 2.05; divided by the first value, 4, it gives 0.5125.
  EXPECT_FLOAT_EQ(atomy.FFVal(40, 1, 1), (4.f - 39.f / 20.f) / 4.f);
  EXPECT_EQ(atomy.FFCore(41, 1, 1), 0.f);
  // atomy outlives the test, so the table length setting goes back to 0. EXPECT checks do not
  // return early, so this line is reached after a failed one too.
  atomy.FFType = 0;
}

}  // namespace
