// The absorption table: the four-point window of the shipped table against xraylib, the
// window rules on small tables, and the absorption coefficient of a wave length that is no
// tube line through the library's slot. The stepped form-factor conversion on both grids.
#include "editm50/em50readabsor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "crystal/scattering/atomdata.h"
#include "crystal/atomdata_scratch.h"
#include "crystal/model/em50services.h"
#include "editm50/editm50.h"
#include "editm50/tablefftoequidistant.h"
#include "platform/strings/fieldtext.h"

using namespace vorn;

namespace {

class Absor : public atomdatatest::InstallTest {
 protected:
  void table(const std::string& text) { atomdatatest::writetext(dir_ + "/source/data/absor.dat", text); }
  float at(const char* el, float energy) {
    atomy.LamAve = static_cast<float>(12.39852 / energy);
    return em50readabsor(el);
  }
};

TEST_F(Absor, ShippedTableAgreesWithXraylib) {
  worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
  std::ifstream in(std::string(VORN_TEST_DATA) + "/ref/absor_xraylib.txt");
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    std::string el;
    float lambda = 0.f, sigma = 0.f;
    s >> el >> lambda >> sigma;
    atomy.LamAve = lambda;
    const float got = em50readabsor(el);
    EXPECT_EQ(got, std::round(got)) << el;
    EXPECT_NEAR(got, sigma, std::max(1.f, 0.005f * sigma)) << el << " at " << lambda;
    ++n;
  }
  EXPECT_EQ(n, 8);
}

TEST_F(Absor, WindowOfFourPoints) {
  // Values linear in E: the cubic through any four of them is exact.
  const std::string lin = "Xx\nE sigma\n5 1050\n10 1100\n15 1150\n20 1200\n";
  struct Case {
    std::string text;
    const char* el;
    float energy, want;
  };
  const Case cases[] = {
      {"# header\n" + lin, "Xx", 12.5f, 1125.f},  // exactly four lines, E0 between 2nd and 3rd
      {lin, "xX", 12.5f, 1125.f},                 // no header line; case ignored
      {"# h\nXx\nE s\n5 1234.5\n10 1234.5\n15 1234.5\n20 1234.5\n", "Xx", 12.f, 1235.f},
      {"# h\n" + lin, "Xx", 17.f, 0.f},           // one point above E0: the window never fills
      {"# h\n" + lin, "Yy", 12.5f, 0.f},          // no such element
      {"# h\nXx\nE s\n5 1050\n10 1100\n15 1150\nYy\nE s\n1 1\n", "Xx", 7.f, 0.f},  // block ends
      {"# h\n" + lin, "Xx", 7.f, 1070.f},          // between the first two: the first four points
      {"# h\n" + lin, "Xx", 4.f, 0.f},             // below the table
      {"# h\nAa\nE s\n1 9\n2 9\n3 9\n4 9\n" + lin.substr(0, lin.size()), "Xx", 12.5f, 1125.f},
  };
  for (const Case& c : cases) {
    table(c.text);
    EXPECT_EQ(at(c.el, c.energy), c.want) << c.text << " at " << c.energy;
  }
  // No file, and an empty one.
  std::remove((dir_ + "/source/data/absor.dat").c_str());
  EXPECT_EQ(at("Xx", 12.5f), 0.f);
  table("");
  EXPECT_EQ(at("Xx", 12.5f), 0.f);
  EXPECT_EQ(units.ErrFlag, 0);
}

TEST_F(Absor, AbsorptionCoefficientOfAWaveLengthThatIsNoTubeLine) {
  table("# h\nFe\nE s\n10 1000\n12 800\n14 600\n16 400\n");
  atomy.Radiation = 1;
  atomy.LamType = 0;
  atomy.LamAve = static_cast<float>(12.39852 / 13.0);
  float mu = -1.f;
  int ierr = -1;
  // Without the editor's service the value is not found.
  resetem50services();
  crlreadabscoeff("Fe3+", mu, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(mu, -1.f);
  installem50services();
  crlreadabscoeff("Fe3+", mu, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(mu, 700.f);
  resetem50services();
}

TEST(TableToEquidistant, CubicsAreReproducedOnBothGrids) {
  resetatomy();
  auto cubic = [](double s) { return 10.0 - 3.0 * s + 0.7 * s * s - 0.05 * s * s * s; };
  float standard[62], hydrogen[62], out[121];
  for (int k = 1; k <= 62; ++k) {
    standard[k - 1] = static_cast<float>(cubic(atomy.SinThLTab(k)));
    hydrogen[k - 1] = static_cast<float>(cubic(atomy.SinThLTabH(k)));
  }
  tablefftoequidistant(standard, out, "Fe     ");
  for (int j = 1; j <= 121; ++j) EXPECT_NEAR(out[j - 1], cubic(0.05 * (j - 1)), 2e-4) << j;
  tablefftoequidistant(hydrogen, out, "H      ");
  for (int j = 1; j <= 121; ++j) EXPECT_NEAR(out[j - 1], cubic(0.05 * (j - 1)), 2e-4) << j;
  // H1 is not hydrogen's name: the hydrogen values read on the standard grid go wrong.
  tablefftoequidistant(hydrogen, out, "H1");
  EXPECT_GT(std::fabs(out[20] - cubic(1.0)), 0.01);
}

}  // namespace
