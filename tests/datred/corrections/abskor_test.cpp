// The absorption correction: the Gaussian grid over a face polyhedron against a Monte-Carlo
// reference, the sphere and cylinder tables through the pass over .m95, and the refusals that
// leave .m95 as it was.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datred/corrections/abskond.h"
#include "datred/corrections/abskor.h"
#include "datred/corrections/gauss.h"
#include "datred/corrections/grit.h"
#include "datred/corrections/length2.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/plochy.h"
#include "files/reflfiles/zakladd.h"
#include "datred/import_scratch.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/units.h"

using namespace vorn;
namespace fs = std::filesystem;

namespace {

const char* const Head = "import_report_begin\nimported from s.dat\nimport_report_end\n";

std::string m50(const double* c) {
  char b[400];
  std::snprintf(b, sizeof b,
                "title t\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\ncell %g %g %g %g %g %g\n"
                "spgroup P1 1 1\nlattice P\nsymmetry x y z\nend\n",
                c[0], c[1], c[2], c[3], c[4], c[5]);
  return b;
}

// One crystal of the Monte-Carlo file.
struct McCrystal {
  double cell[6] = {};
  std::vector<std::array<float, 4>> faces;
  float mu = 0.f;
  double volume = 0.;  // mm**3
  struct Rec {
    float cos[6];
    double astar, tbar;
  };
  std::vector<Rec> recs;
};

std::vector<McCrystal> readmc() {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/absorption_mc.txt");
  std::vector<McCrystal> v;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string key;
    s >> key;
    if (key == "cell") {
      v.emplace_back();
      for (double& c : v.back().cell) s >> c;
    } else if (key == "face") {
      std::array<float, 4> f;
      for (float& x : f) s >> x;
      v.back().faces.push_back(f);
    } else if (key == "mu") {
      s >> v.back().mu;
    } else if (key == "volume_mm3") {
      s >> v.back().volume;
    } else if (key != "faces" && key != "records") {
      McCrystal::Rec r;
      std::istringstream t(line);
      for (float& c : r.cos) t >> c;
      t >> r.astar >> r.tbar;
      v.back().recs.push_back(r);
    }
  }
  return v;
}

class Absorption : public importtest::ImportTest {
 protected:
  void usecell(const double* c) { usem50(m50(c)); }
  void usefaces(const std::vector<std::array<float, 4>>& faces) {
    plochy.NFaces = static_cast<int>(faces.size());
    for (int f = 1; f <= plochy.NFaces; f++)
      for (int c = 1; c <= 4; c++) plochy.FaceRec(c, f) = faces[f - 1][c - 1];
  }
  void beams(const float* cos) {
    for (int i = 1; i <= 3; i++) {
      zakladd.BeamIn(i) = metrics.CellRec(i, 1, 1) * cos[i - 1];
      zakladd.BeamOut(i) = metrics.CellRec(i, 1, 1) * cos[i + 2];
    }
  }
};

TEST_F(Absorption, GaussianGridAgainstMonteCarlo) {
  const std::vector<McCrystal> mc = readmc();
  ASSERT_EQ(mc.size(), 2u);
  for (const McCrystal& c : mc) {
    SCOPED_TRACE(c.faces.size());
    ASSERT_EQ(c.recs.size(), 200u);
    usecell(c.cell);
    ASSERT_EQ(units.ErrFlag, 0);
    usefaces(c.faces);
    for (int i = 1; i <= 3; i++) gauss.NGrid(i) = 16;
    ASSERT_TRUE(grit());
    fillexptables();
    EXPECT_EQ(gauss.NGridPt, 4096);
    const double v = metrics.CellVolume(1, 1) * gauss.GridVolume * 1000.;
    EXPECT_NEAR(v, c.volume, 1e-4 * c.volume);
    m94info.mi = c.mu;
    double worst = 0.;
    for (const McCrystal::Rec& r : c.recs) {
      beams(r.cos);
      length2();
      EXPECT_NEAR(m95refl.CorrAbs95, r.astar, 0.005 * r.astar);
      EXPECT_NEAR(m95refl.TBar95, r.tbar, 0.005 * r.tbar);
      worst = std::max(worst, std::fabs(m95refl.CorrAbs95 / r.astar - 1.));
    }
    // Without absorption A* is 1 and the mean path the plain one.
    m94info.mi = 0.f;
    for (int k = 0; k < 5; k++) {
      beams(c.recs[k].cos);
      length2();
      EXPECT_NEAR(m95refl.CorrAbs95, 1.f, 1e-5f);
      EXPECT_GT(m95refl.TBar95, 0.f);
    }
    std::printf("worst A* deviation from Monte Carlo: %.4f %%\n", 100. * worst);
  }
}

TEST_F(Absorption, CubeVolumeGridAndExponentialTables) {
  const double cell[6] = {10, 10, 10, 90, 90, 90};
  usecell(cell);
  usefaces({{1, 0, 0, .05f}, {-1, 0, 0, .05f}, {0, 1, 0, .05f}, {0, -1, 0, .05f}, {0, 0, 1, .05f}, {0, 0, -1, .05f}});
  gauss.NGrid.fill(2);
  ASSERT_TRUE(grit());
  EXPECT_NEAR(plochy.FaceConst(1), 0.0005f, 1e-9f);
  EXPECT_EQ(gauss.NGridPt, 8);
  EXPECT_NEAR(gauss.GridVolume, 1e-9, 1e-14);
  EXPECT_EQ(crystalvolumetext(metrics.CellVolume(1, 1) * gauss.GridVolume * 1000.),
            "   Crystal volume :0.00100000 mm**3");
  EXPECT_EQ(crystalvolumetext(523.6), "   Crystal volume :  523.6000 mm**3");
  EXPECT_EQ(crystalvolumetext(2.5e7), "   Crystal volume :  25000000 mm**3");
  // One point on the first axis still forms its slice.
  gauss.NGrid(1) = 1;
  ASSERT_TRUE(grit());
  EXPECT_EQ(gauss.NGridPt, 4);
  EXPECT_NEAR(gauss.GridVolume, 1e-9, 1e-14);
  fillexptables();
  EXPECT_NEAR(gauss.ExpTab1[700], std::exp(-69.9995), 1e-3 * std::exp(-69.9995));
  EXPECT_EQ(gauss.ExpTab1[701], 0.f);
  EXPECT_NEAR(gauss.ExpTab2[999], std::exp(-0.0999), 2e-6);
  // Faces that bound nothing give an empty grid.
  usefaces({{1, 0, 0, -.05f}, {-1, 0, 0, -.05f}, {0, 1, 0, .05f}, {0, -1, 0, .05f}, {0, 0, 1, .05f}, {0, 0, -1, .05f}});
  gauss.NGrid.fill(4);
  ASSERT_TRUE(grit());
  EXPECT_EQ(gauss.NGridPt, 0);
  EXPECT_EQ(gauss.GridVolume, 0.);
}

// Records at these theta with chi and omega = theta + off, the cosines of a beam along a and
// back.
void writerecords(const std::vector<float>& theta, float chi = 30.f, float off = 0.f) {
  datredtest::writebytes("s.m95", Head);
  ASSERT_EQ(unitopen(95, "s.m95", UnitForm::Formatted, "unknown"), UnitOk);
  std::string line;
  while (unitreadrecord(95, line) == UnitOk) {
  }
  int n = 0;
  for (float t : theta) {
    resetm95refl();
    m95refl.RefNo95 = ++n;
    m95refl.Ih95(1) = n;
    m95refl.Ang95(2) = chi;
    m95refl.Ang95(3) = t + off;
    m95refl.Ang95(4) = t;
    m95refl.Ri95 = 100.f * n;
    m95refl.Rs95 = 3.f;
    m95refl.Flag95(1) = 1;
    m95refl.Flag95(2) = 1;
    m95refl.CorrLp95 = 0.5f;
    m95refl.TBar95 = 0.0123f;
    m95refl.DirCos95(1, 1) = 1.f;
    m95refl.DirCos95(1, 2) = -1.f;
    drputreflectiontom95(95);
  }
  unitclose(95);
  m94info.nref95 = n;
}

class AbsorptionPass : public Absorption {
 protected:
  void SetUp() override {
    Absorption::SetUp();
    const double cell[6] = {10, 10, 10, 90, 90, 90};
    usecell(cell);
  }
  int run(int kind) {
    int ich = -1;
    units.ErrFlag = 0;
    abskor(kind, ich);
    return ich;
  }
};

TEST_F(AbsorptionPass, SphereRowsAndTheUnchangedRest) {
  writerecords({12.5f, 90.f, 0.f, 47.f});
  const std::string before = datredtest::readbytes("s.m95");
  m94info.mi = 2.f;
  m94info.radius = 0.5f;
  ASSERT_EQ(run(1), 0);
  const std::vector<M95refl> r = datredtest::readm95records();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_NEAR(r[0].CorrAbs95, 4.055, 0.002);
  EXPECT_NEAR(r[1].CorrAbs95, 3.01, 0.005);
  EXPECT_NEAR(zakladd.TrMin, 1. / r[2].CorrAbs95, 1e-6);
  EXPECT_NEAR(zakladd.TrMax, 1. / r[1].CorrAbs95, 1e-6);
  // Only the factor changed: the head and every other field as they were.
  const std::string after = datredtest::readbytes("s.m95");
  EXPECT_EQ(after.substr(0, std::string(Head).size()), Head);
  EXPECT_EQ(datredtest::lines(after).size(), datredtest::lines(before).size());
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(r[i].Ri95, 100.f * (i + 1));
    EXPECT_EQ(r[i].CorrLp95, 0.5f);
    EXPECT_EQ(r[i].TBar95, 0.0123f);
  }
  EXPECT_NE(console().find("   Crystal volume : 0.5235988 mm**3"), std::string::npos);
  EXPECT_FALSE(fs::exists("s.l95"));

  // 9.95 takes rows 100 and 101; 10.0 is refused and changes nothing.
  m94info.radius = 4.975f;
  ASSERT_EQ(run(1), 0);
  const float at995 = datredtest::readm95records()[2].CorrAbs95;
  EXPECT_GT(at995, 1000.f);
  EXPECT_LT(at995, 1400.f);
  const std::string kept = datredtest::readbytes("s.m95");
  m94info.radius = 5.f;
  EXPECT_NE(run(1), 0);
  EXPECT_NE(console().find("too high mi*r for spherical sample"), std::string::npos);
  EXPECT_EQ(datredtest::readbytes("s.m95"), kept);

  // Removal: every factor 1, and the box without the volume.
  m94info.corrabs = 1;
  ASSERT_EQ(run(0), 0);
  for (const M95refl& x : datredtest::readm95records()) EXPECT_EQ(x.CorrAbs95, 1.f);
  const std::string con = console();
  EXPECT_NE(con.find("  T(min) :  1.0000  T(max) :  1.0000"), std::string::npos);
  EXPECT_EQ(con.find("Crystal volume"), std::string::npos);
}

TEST_F(AbsorptionPass, CylinderInterpolatesInThetaAndEffectiveMuR) {
  writerecords({0.f, 12.5f, 90.f});
  m94info.mi = 2.f;
  m94info.radius = 0.5f;
  ASSERT_EQ(run(2), 0);
  const std::vector<M95refl> r = datredtest::readm95records();
  // chi 30, omega - theta 0: c = 1, mu r 1.0 straight from row 11.
  EXPECT_NEAR(r[0].CorrAbs95, AStarCylinder[10][0], 1e-5);
  EXPECT_NEAR(r[1].CorrAbs95, 0.5 * (AStarCylinder[10][2] + AStarCylinder[10][3]), 1e-5);
  EXPECT_NEAR(r[2].CorrAbs95, AStarCylinder[10][18], 1e-5);
  // The effective mu r / c: chi 90 and omega - theta 60 give c = 1/2, mu r 2.0.
  writerecords({0.f}, 90.f, 60.f);
  ASSERT_EQ(run(2), 0);
  EXPECT_NEAR(datredtest::readm95records()[0].CorrAbs95, AStarCylinder[20][0], 1e-3 * AStarCylinder[20][0]);
  // mu r / c of 8 or more, or chi 90 with omega - theta 90 (c = 0): refused, .m95 unchanged.
  for (float off : {0.f, 90.f}) {
    writerecords({0.f, 10.f}, 90.f, off);
    const std::string before = datredtest::readbytes("s.m95");
    m94info.radius = off == 0.f ? 4.f : 0.5f;
    EXPECT_NE(run(2), 0);
    EXPECT_NE(console().find("too high mi*r for cylindrical sample"), std::string::npos);
    EXPECT_EQ(datredtest::readbytes("s.m95"), before);
    EXPECT_FALSE(fs::exists("s.l95"));
  }
}

TEST_F(AbsorptionPass, RefusalsAndFailuresKeepM95) {
  writerecords({10.f, 20.f, 30.f});
  const std::string before = datredtest::readbytes("s.m95");
  // Nothing to remove: at once, no box.
  m94info.corrabs = 0;
  EXPECT_EQ(run(0), 0);
  EXPECT_EQ(console().find("T(min)"), std::string::npos);
  // Fewer than four faces.
  usefaces({{1, 0, 0, .05f}, {-1, 0, 0, .05f}, {0, 1, 0, .05f}});
  m94info.mi = 2.f;
  EXPECT_NE(run(3), 0);
  EXPECT_NE(console().find("number of faces is not sufficient to make the correction"), std::string::npos);
  // Grid sizes out of bounds.
  usefaces({{1, 0, 0, .05f}, {-1, 0, 0, .05f}, {0, 1, 0, .05f}, {0, -1, 0, .05f}, {0, 0, 1, .05f}, {0, 0, -1, .05f}});
  gauss.NGrid(1) = 20;
  gauss.NGrid(2) = 20;
  gauss.NGrid(3) = 26;
  EXPECT_NE(run(3), 0);
  EXPECT_NE(console().find("number of grid points 10400 exceeds the limit 10000"), std::string::npos);
  gauss.NGrid(3) = 0;
  EXPECT_NE(run(3), 0);
  EXPECT_NE(console().find("along an axis must be 1 to 128"), std::string::npos);
  EXPECT_EQ(datredtest::readbytes("s.m95"), before);
  // A damaged record stops the pass with the reader's report.
  std::string damaged = before;
  damaged.insert(damaged.rfind("\n     3") + 1, "     x garbage\n");
  datredtest::writebytes("s.m95", damaged);
  gauss.NGrid.fill(4);
  EXPECT_NE(run(3), 0);
  EXPECT_EQ(datredtest::readbytes("s.m95"), damaged);
  EXPECT_FALSE(fs::exists("s.l95"));
  // The faces through the pass, the beam along a and back: the path 2u for the depth u of
  // the point, so T = (1 - exp(-kL))/(kL) and the mean path 1/k - L exp(-kL)/(1 - exp(-kL)),
  // k = 20/cm and L = 0.02 cm.
  datredtest::writebytes("s.m95", before);
  ASSERT_EQ(run(3), 0);
  const double k = 20., l = 0.02, e = std::exp(-k * l);
  for (const M95refl& r : datredtest::readm95records()) {
    EXPECT_NEAR(r.CorrAbs95, k * l / (1. - e), 1e-4);
    EXPECT_NEAR(r.TBar95, 1. / k - l * e / (1. - e), 0.00005);
  }
}

}  // namespace
