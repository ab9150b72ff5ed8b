// The critical-point searches from a point, along a line and along the bonds: the result box,
// the acceptance rules and the list with its symmetry merge, against hand values of Gaussian
// atoms.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>

#include "contour/topology/cpsearchbond.h"
#include "contour/topology/cpsearchfrompoint.h"
#include "contour/topology/cpsearchinmap.h"
#include "contour/contour_scratch.h"
#include "files/reset/vornreset.h"
#include "contour/multipole_model.h"
#include "platform/blocks/konst.h"
#include "platform/messages/console.h"

using namespace vorn;
using namespace mptest;

namespace {

constexpr float Alpha = 1.5f, Pv = 4.f;

// Spherical valence 4 pi rho = Pv exp(-Alpha r^2) for type t of phase ph.
void gaussiantype(int t, int ph = 1) {
  for (int i = 1; i <= RhoTabPoints; ++i) {
    const float r = (i - 1) / 30.f, f = std::exp(-Alpha * r * r);
    atomy.RhoValTab(i, t, ph) = f;
    atomy.RhoValDerTab(i, 1, t, ph) = -2.f * Alpha * r * f;
    atomy.RhoValDerTab(i, 2, t, ph) = (4.f * Alpha * Alpha * r * r - 2.f * Alpha) * f;
    atomy.RhoCoreTab(i, t, ph) = 0.f;
  }
}

// Two equal atoms 1.5 A apart along a in a 20 A P1 cell, both in the density list.
const float A1[3] = {0.5f - 0.0375f, 0.5f, 0.5f}, A2[3] = {0.5f + 0.0375f, 0.5f, 0.5f};
void twoatoms(int icentro = 2) {
  resetall();
  setcell(20.0, 20.0, 20.0, 90.0, 90.0, 90.0);
  setoperators({{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}, icentro);
  gaussiantype(1);
  cm4.NAtAll = 2;
  pdf.AtomCutoff = 6.f;
  for (int a = 1; a <= 2; ++a) {
    cm4.AtType(a) = 1;
    cm4.Kappa(a) = 1.f;
    cm4.Phason(a) = Pv;
    cm4.Ai(a) = 1.f;
    for (int i = 1; i <= 3; ++i) cm4.AtX(i, a) = pdf.ItemX(i, a) = (a == 1 ? A1 : A2)[i - 1];
    pdf.ItemAtom(a) = a;
    pdf.ItemSymm(a) = 1;
    pdf.ItemWeight(a) = 1.f;
    pdf.ItemOrder(a) = a;
  }
  pdf.NItems = 2;
}

std::string boxof(void (*run)()) {
  consolecapturestart();
  run();
  return consolecapturestop();
}

}  // namespace

// At the midpoint: rho = 2 c e, Hessian yy = zz = -4 Alpha c e, xx = 2 c (4 Alpha^2 d^2 -
// 2 Alpha) e, with c = Pv / (4 pi), e = exp(-Alpha d^2), d = 0.75 A.
TEST(CpSearch, BondBoxBetweenTwoAtoms) {
  twoatoms();
  const std::string out = boxof([] { cpsearchalongline(A1, A2, "At1", "At2", 1, 0); });
  const double c = Pv / (4.0 * kPi), d = 0.75, e = std::exp(-Alpha * d * d);
  const double rho = 2 * c * e, l1 = -4 * Alpha * c * e, l3 = 2 * c * (4 * Alpha * Alpha * d * d - 2 * Alpha) * e;
  char want[5][160];
  std::snprintf(want[0], 160, "Critical point of type (3,-1) found at   0.5000  0.5000  0.5000");
  std::snprintf(want[1], 160, "Displaced 0.7500 from At1 and 0.7500 from At2");
  std::snprintf(want[2], 160, "Making sum 1.5000 which exceeds bond distance 1.5000 by 0.0000");
  std::snprintf(want[3], 160, "Local density %7.2f Laplacian %7.2f Ellipticity %7.2f", rho, 2 * l1 + l3, 0.0);
  std::snprintf(want[4], 160, "Eigenvalues of Hessian matrix %7.2f%7.2f%7.2f", l1, l1, l3);
  EXPECT_NE(out.find("Search for CP along bond At1-At2"), std::string::npos) << out;
  std::size_t at = 0;
  for (const char* w : want) {
    const std::size_t k = out.find(w, at);
    EXPECT_NE(k, std::string::npos) << w << "\n" << out;
    if (k != std::string::npos) at = k;
  }
  EXPECT_EQ(topolc.NCP, 0);
}

TEST(CpSearch, LineBoxAndRejections) {
  twoatoms();
  std::string out = boxof([] { cpsearchalongline(A1, A2, "At1", "At2", 0, 0); });
  EXPECT_NE(out.find("Search for CP along the defined line"), std::string::npos) << out;
  EXPECT_NE(out.find("Displaced 0.7500 from 1st point and 0.7500 from 2nd point"), std::string::npos) << out;
  EXPECT_NE(out.find("which exceeds distance between points 1.5000 by 0.0000"), std::string::npos) << out;

  // rho exactly RhoMinCP is rejected without a word, just below it is taken
  float val[10], mid[3] = {0.5f, 0.5f, 0.5f};
  int ierr = 0;
  cpgetrhoanddrho(mid, 0, val, ierr);
  topolc.RhoMinCP = val[0];
  out = boxof([] { cpsearchalongline(A1, A2, "At1", "At2", 0, 0); });
  EXPECT_EQ(out.find("Critical point"), std::string::npos) << out;
  topolc.RhoMinCP = std::nextafter(val[0], 0.f);
  out = boxof([] { cpsearchalongline(A1, A2, "At1", "At2", 0, 0); });
  EXPECT_NE(out.find("Critical point of type (3,-1)"), std::string::npos) << out;

  // a Newton search that does not converge shows nothing
  topolc.RhoMinCP = 0.f;
  topolc.MaxIterCP = 1;
  out = boxof([] {
    const float far[3] = {0.52f, 0.51f, 0.49f};
    cpsearchfrompoint(far, 0);
  });
  EXPECT_EQ(out.find("Critical point"), std::string::npos) << out;
}

// Form 1: found again from other starts, or at an image under the inversion, it is listed once;
// past the list's 500 points one warning and nothing stored.
TEST(CpSearch, CollectedPointsAreMerged) {
  twoatoms(1);
  cpemptylist();
  const float starts[3][3] = {{0.5f, 0.5f, 0.5f}, {0.503f, 0.499f, 0.5f}, {0.497f, 0.5f, 0.502f}};
  for (const auto& s : starts) cpsearchfrompoint(s, 1);
  ASSERT_EQ(topolc.NCP, 1);
  EXPECT_EQ(topolc.TypeCP(1), "(3,-1)");
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(topolc.XCP(i, 1), 0.5f, 1e-4f / 20.f);
  EXPECT_LT(topolc.EigCP(1, 1), 0.f);
  EXPECT_NEAR(topolc.EigCP(1, 1), topolc.EigCP(2, 1), 1e-3f * std::fabs(topolc.EigCP(1, 1)));
  EXPECT_GT(topolc.EigCP(3, 1), 0.f);
  const float eig[3] = {-1.f, -1.f, 1.f};
  // -x + lattice of a listed point, 0.04 A away: the same point
  const float img[3] = {-0.5f + 0.002f, 0.5f, -0.5f};
  EXPECT_FALSE(cpaddpoint(img, 1.f, 0.f, eig, "(3,-1)"));
  const float other[3] = {0.5f + 0.003f, 0.5f, 0.5f};
  EXPECT_TRUE(cpaddpoint(other, 1.f, 0.f, eig, "(3,-1)"));
  EXPECT_EQ(topolc.NCP, 2);

  cpemptylist();
  consolecapturestart();
  for (int i = 0; i < MaxCP + 3; ++i) {
    const float x[3] = {0.003f * static_cast<float>(i % 25), 0.003f * static_cast<float>(i / 25), 0.1f};
    cpaddpoint(x, 1.f, 0.f, eig, "(3, 3)");
  }
  const std::string out = consolecapturestop();
  EXPECT_EQ(topolc.NCP, MaxCP);
  std::size_t n = 0;
  for (std::size_t k = out.find("critical points found"); k != std::string::npos;
       k = out.find("critical points found", k + 1))
    ++n;
  EXPECT_EQ(n, 1u) << out;
}

// One Gaussian atom in P m -3 m, a = 3 A: every bond of 3 A met from both ends gives the one
// bond point at the edge middle; an interval without bonds gives the bare listing.
class CpBonds : public contourtest::ContourScratch {
 protected:
  // The structure "pm3m" of the test data in the scratch directory.
  void copypm3m() {
    const std::filesystem::path from = std::filesystem::path(VORN_TEST_DATA) / "contour" / "pm3m";
    for (const char* ext : {".m40", ".m50"})
      std::filesystem::copy_file(from / (std::string("pm3m") + ext), dir_ / (std::string("pm3m") + ext));
  }
  // It read as the program reads it, its atom the Gaussian valence of type gaussiantype.
  void readpm3m() {
    units.ErrFlag = 0;
    vorn::file.StructureName = tofield("pm3m", 80);
    vorn::file.StructureNameLen = 4;
    vornreset();
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    resetcontour();
    resettopolc();
    gaussiantype(cm4.AtType(1), metrics.KPhase);
    cm4.Kappa(1) = 1.f;
    cm4.Phason(1) = Pv;
    cm4.A0(1) = 0.f;
    cm4.MultOrder(1) = 0;
  }
};

TEST_F(CpBonds, CubicBondsGiveOnePoint) {
  namespace fs = std::filesystem;
  copypm3m();
  auto setup = [&] {
    ASSERT_NO_FATAL_FAILURE(readpm3m());
    pdf.AtomCutoff = 6.f;
    pdf.AtomSelected.assign(static_cast<std::size_t>(cm4.NAtAll), 1);
  };
  setup();
  topolc.DMinCP = 0.f;
  topolc.DMaxCP = 3.1f;
  cpsearchbond();
  EXPECT_EQ(units.ErrFlag, 0) << messages();
  ASSERT_EQ(topolc.NCP, 1) << messages();
  EXPECT_EQ(topolc.TypeCP(1), "(3,-1)");
  // one coordinate at a half, the others on the lattice
  int halves = 0;
  for (int i = 1; i <= 3; ++i) {
    const float f = topolc.XCP(i, 1) - std::floor(topolc.XCP(i, 1));
    const float dh = std::fabs(f - 0.5f), d0 = std::min(f, 1.f - f);
    EXPECT_LT(std::min(dh, d0) * 3.f, 1e-4f);
    if (dh < d0) ++halves;
  }
  EXPECT_EQ(halves, 1);
  const std::string cp = contourtest::readtext(dir_ / "pm3m.cp");
  EXPECT_NE(cp.find("(3,-1)"), std::string::npos) << cp;
  EXPECT_FALSE(fs::exists(dir_ / "pm3m.l61"));
  EXPECT_EQ(units.ListingActive, 0);

  setup();
  topolc.DMinCP = 1.f;
  topolc.DMaxCP = 2.f;
  cpsearchbond();
  EXPECT_EQ(topolc.NCP, 0);
  const std::string bare = contourtest::readtext(dir_ / "pm3m.cp");
  EXPECT_NE(bare.find("Distances to neighbour atoms"), std::string::npos) << bare;
  EXPECT_EQ(bare.find("(3,-1)"), std::string::npos) << bare;
}

// The box search over the cell of the cubic atom: the inverse-gradient map, its peaks, the
// Newton search from each and the atom as a maximum; the Morse sum of the cell is zero. The
// map analysed again gives the same listing, and .m40 is as before.
TEST_F(CpBonds, BoxSearchOverTheCell) {
  namespace fs = std::filesystem;
  copypm3m();
  ASSERT_NO_FATAL_FAILURE(readpm3m());
  pdf.AtomCutoff = 4.f;
  int n = 0;
  for (int i = -2; i <= 3; ++i)
    for (int j = -2; j <= 3; ++j)
      for (int k = -2; k <= 3; ++k) {
        ++n;
        pdf.ItemX(1, n) = static_cast<float>(i);
        pdf.ItemX(2, n) = static_cast<float>(j);
        pdf.ItemX(3, n) = static_cast<float>(k);
        pdf.ItemAtom(n) = 1;
        pdf.ItemSymm(n) = 1;
        pdf.ItemWeight(n) = 1.f;
        pdf.ItemOrder(n) = n;
      }
  pdf.NItems = n;
  for (int i = 1; i <= 3; ++i) {
    // the cell with a border of one step, so that points on its faces are peaks
    mapy.XMin(i) = -1.f / 12.f;
    mapy.XMax(i) = 13.f / 12.f;
    mapy.Dx(i) = 1.f / 12.f;
    mapy.AxisOrder(i) = i;
  }
  const std::string m40 = contourtest::readtext(dir_ / "pm3m.m40");
  cpsearchinmap(0, 0);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_EQ(contourtest::readtext(dir_ / "pm3m.m40"), m40);
  EXPECT_TRUE(fs::exists(dir_ / "pm3m.z81"));
  const std::string cp = contourtest::readtext(dir_ / "pm3m.cp");
  EXPECT_NE(cp.find("Checking summ :    0.000"), std::string::npos) << cp;
  int kinds[4] = {};
  for (int i = 1; i <= topolc.NCP; ++i)
    for (int s = 0; s < 4; ++s)
      if (topolc.TypeCP(i) == (std::string[]){"(3,-3)", "(3,-1)", "(3, 1)", "(3, 3)"}[s]) ++kinds[s];
  for (int s = 0; s < 4; ++s) EXPECT_EQ(kinds[s], 1) << s << "\n" << cp;

  // again from the map on disk
  const auto body = [](const std::string& text) {
    std::string b;
    for (const std::string& l : contourtest::lines(text))
      if (l.find("page =") == std::string::npos && l.find("structure :") == std::string::npos) b += l + "\n";
    return b;
  };
  resettopolc();
  pdf.NItems = 0;
  ASSERT_TRUE(cpopenoldmap()) << messages();
  EXPECT_EQ(pdf.NItems, n);
  cpsearchinmap(0, 1);
  EXPECT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_EQ(body(contourtest::readtext(dir_ / "pm3m.cp")), body(cp));
  EXPECT_EQ(contourtest::readtext(dir_ / "pm3m.m40"), m40);
}
