// The critical-point listing of the P-1 fixture: blocks by type, neighbour lines, the
// statistics with the Morse sum, and the empty list.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "contour/topology/cpmakeoutput.h"
#include "contour/topology/cpnewton.h"
#include "contour/topology/topolc.h"
#include "contour/contour_scratch.h"
#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/model/metrics.h"
#include "platform/files/openfile.h"
#include "platform/strings/fieldtext.h"

#include <random>

using namespace vorn;
using contourtest::lines;

namespace {

class CpListing : public contourtest::ContourScratch {
 protected:
  // The listing from the opening up to the end, without the page headers before the columns.
  std::vector<std::string> run(int kind) {
    openfile(units.ListingUnit, "pm1.cp", "formatted", "unknown");
    cpmakeoutputstart();
    EXPECT_EQ(units.ErrFlag, 0);
    cpmakeoutputfinish(kind);
    std::vector<std::string> all = lines(file(".cp"));
    std::vector<std::string> body;
    bool on = false;
    for (const std::string& l : all) {
      if (l.find("Distances to neighbour atoms") != std::string::npos) {
        on = true;
        continue;
      }
      if (on) body.push_back(l);
    }
    while (!body.empty() && body.back().empty()) body.pop_back();
    return body;
  }
  void add(const char* type, float x, float y, float z, float rho, float grad,
           std::array<float, 3> eig) {
    const int i = ++topolc.NCP;
    topolc.TypeCP(i) = type;
    topolc.XCP(1, i) = x;
    topolc.XCP(2, i) = y;
    topolc.XCP(3, i) = z;
    topolc.RhoCP(i) = rho;
    topolc.GradCP(i) = grad;
    for (int k = 1; k <= 3; ++k) topolc.EigCP(k, i) = eig[k - 1];
  }
};

// Shortest distance (A) from x to an image of the fixture's atom at a under x -> +-x + shift.
double nearest(const float* x, const float* a) {
  double best = 1e9;
  for (int sg : {1, -1})
    for (int i = -2; i <= 2; ++i)
      for (int j = -2; j <= 2; ++j)
        for (int k = -2; k <= 2; ++k) {
          const int s[3] = {i, j, k};
          double d[3], c[3] = {0, 0, 0};
          for (int q = 0; q < 3; ++q) d[q] = sg * a[q] + s[q] - x[q];
          for (int r = 1; r <= 3; ++r)
            for (int q = 1; q <= 3; ++q) c[r - 1] += metrics.OrthoMat(r, q, 1, 1) * d[q - 1];
          best = std::min(best, std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]));
        }
  return best;
}

}  // namespace

TEST_F(CpListing, EmptyListGivesStatisticsOnly) {
  use("");
  resettopolc();
  const std::vector<std::string> body = run(3);
  ASSERT_GE(body.size(), 4u);
  EXPECT_EQ(body[0], "");
  EXPECT_EQ(body[1], "");
  EXPECT_EQ(body[2], "CP statistics :");
  EXPECT_EQ(body.back(), "Checking summ :    0.000");
  EXPECT_EQ(units.ListingActive, 0);
}

TEST_F(CpListing, BlocksByTypeWithNeighboursAndStatistics) {
  use("");
  resettopolc();
  topolc.DGeomCP = 2.5f;
  const int nat = cm4.NAtAll;
  add("(3,-1)", 0.15f, 0.1f, 0.1f, 0.123f, 2.5e-5f, {-1.5f, -1.f, 4.25f});
  add("(2,-1)", 0.3f, 0.3f, 0.3f, 0.2f, 1e-5f, {0.f, -1.f, 2.f});
  add("(3,-3)", 1.0001f, 0.f, 0.f, -999.f, 0.f, {0.f, 0.f, 0.f});
  add("(3, 1)", 0.5f, 0.5f, 0.f, 0.05f, 1e-5f, {-0.5f, 0.25f, 1.f});
  add("(3,-1)", 0.85f, 0.9f, 0.88f, 0.3f, 2.5e-5f, {-2.f, -0.5f, 3.f});
  const std::vector<std::string> body = run(3);
  EXPECT_EQ(cm4.NAtAll, nat);

  // the (3,-3) point first, moved onto the centre, coinciding with Fe1 and nothing else
  ASSERT_GE(body.size(), 8u);
  EXPECT_EQ(body[0], "");
  EXPECT_EQ(body[1], "(3,-3)    0.0000    0.0000    0.0000");
  EXPECT_EQ(body[2], "          coincides with Fe1");
  EXPECT_EQ(body[3], "");
  // then the two bond points in list order, with the ellipticity
  EXPECT_EQ(body[4],
            "(3,-1)    0.1500    0.1000    0.1000   0.12   1.75  0.2500E-04  -1.50  -1.00   4.25   0.50");
  const float x1[3] = {0.15f, 0.1f, 0.1f}, fe[3] = {0.f, 0.f, 0.f};
  char expect[64];
  std::snprintf(expect, sizeof expect, "         %7.4fA from Fe1", nearest(x1, fe));
  EXPECT_EQ(body[5], expect);
  std::size_t k = 5;
  while (k < body.size() && !body[k].empty()) {
    EXPECT_NE(body[k].find("A from "), std::string::npos) << body[k];
    EXPECT_EQ(body[k].find('#'), std::string::npos) << body[k];
    ++k;
  }
  ASSERT_LT(k + 2, body.size());
  EXPECT_EQ(body[k + 1].substr(0, 36), "(3,-1)    0.8500    0.9000    0.8800");
  // its Fe1 is the translate at 1, 1, 1
  const float x2[3] = {0.85f, 0.9f, 0.88f};
  std::snprintf(expect, sizeof expect, "         %7.4fA from Fe1#", nearest(x2, fe));
  EXPECT_EQ(body[k + 2].substr(0, std::strlen(expect)), expect);
  // nothing of rank 2
  for (const std::string& l : body) EXPECT_NE(l.substr(0, 6), "(2,-1)");
  // the ring point on the centre at (1/2, 1/2, 0) and the maximum on Fe1 count 1/2
  ASSERT_GE(body.size(), 7u);
  const std::vector<std::string> tail(body.end() - 7, body.end());
  EXPECT_EQ(tail[0], "CP statistics :");
  EXPECT_EQ(tail[1], "");
  EXPECT_EQ(tail[2], "(3,-3) number    0.500");
  EXPECT_EQ(tail[3], "(3,-1) number    2.000");
  EXPECT_EQ(tail[4], "(3, 1) number    0.500");
  EXPECT_EQ(tail[5], "");
  EXPECT_EQ(tail[6], "Checking summ :   -1.000");
}

TEST_F(CpListing, KindOneEndsAfterThePoints) {
  use("");
  resettopolc();
  add("(3, 3)", 0.5f, 0.5f, 0.5f, 0.01f, 1e-6f, {0.5f, 0.75f, 1.f});
  const std::vector<std::string> body = run(1);
  ASSERT_GE(body.size(), 2u);
  EXPECT_EQ(body[1].substr(0, 36), "(3, 3)    0.5000    0.5000    0.5000");
  for (const std::string& l : body) EXPECT_EQ(l.find("CP statistics"), std::string::npos);
  for (const std::string& l : body) EXPECT_EQ(l.find("Checking summ"), std::string::npos);
}

// One atom in P m -3 m: Newton searches from random starts find the maximum, bond, ring and
// cage points, and the listing's Morse sum over them is 0.
TEST_F(CpListing, CubicCellPointsGiveAZeroMorseSum) {
  use("");
  namespace fs = std::filesystem;
  const fs::path from = fs::path(VORN_TEST_DATA) / "contour" / "pm3m";
  for (const char* ext : {".m40", ".m50"})
    fs::copy_file(from / (std::string("pm3m") + ext), dir_ / (std::string("pm3m") + ext));
  units.ErrFlag = 0;
  vorn::file.StructureName = tofield("pm3m", 80);
  vorn::file.StructureNameLen = 4;
  vornreset();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  ASSERT_EQ(cm4.NAtAll, 1);
  ASSERT_NEAR(metrics.OrthoMat(1, 1, 1, 1), 3.f, 1e-5f);
  resetcontour();
  resettopolc();
  // spherical density 4 pi rho = 4 exp(-1.5 r^2) of Fe1, every image within reach listed
  const int t = cm4.AtType(1), ph = metrics.KPhase;
  for (int i = 1; i <= RhoTabPoints; ++i) {
    const float r = (i - 1) / 30.f, f = std::exp(-1.5f * r * r);
    atomy.RhoValTab(i, t, ph) = f;
    atomy.RhoValDerTab(i, 1, t, ph) = -3.f * r * f;
    atomy.RhoValDerTab(i, 2, t, ph) = (9.f * r * r - 3.f) * f;
    atomy.RhoCoreTab(i, t, ph) = 0.f;
  }
  cm4.Kappa(1) = 1.f;
  cm4.Phason(1) = 4.f;
  cm4.A0(1) = 0.f;
  cm4.MultOrder(1) = 0;
  pdf.AtomCutoff = 6.f;
  for (int i = -2, n = 0; i <= 3; ++i)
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
        pdf.NItems = n;
      }
  std::mt19937 gen(2026);
  std::uniform_real_distribution<float> u(0.f, 1.f);
  bool have[4] = {};
  for (int n = 0; n < 30; ++n) {
    float x[3] = {u(gen), u(gen), u(gen)}, rho, lapl, gnorm, eig[3];
    int rank, sig, ierr;
    cpnewton(x, rho, lapl, gnorm, eig, rank, sig, ierr);
    if (ierr != 0 || rank != 3 || have[(sig + 3) / 2]) continue;
    have[(sig + 3) / 2] = true;
    const int i = ++topolc.NCP;
    char type[8];
    std::snprintf(type, sizeof type, "(3,%2d)", sig);
    topolc.TypeCP(i) = type;
    for (int k = 1; k <= 3; ++k) {
      topolc.XCP(k, i) = x[k - 1];
      topolc.EigCP(k, i) = eig[k - 1];
    }
    topolc.RhoCP(i) = rho;
    topolc.GradCP(i) = gnorm;
  }
  ASSERT_EQ(topolc.NCP, 4);
  const std::vector<std::string> body = run(3);
  ASSERT_GE(body.size(), 8u);
  // each point moved onto its exact site: the maximum at the origin, the cage at the centre
  int found = 0;
  for (const std::string& l : body) {
    if (l.rfind("(3,-3)    0.0000    0.0000    0.0000", 0) == 0) ++found;
    if (l.rfind("(3, 3)    0.5000    0.5000    0.5000", 0) == 0) ++found;
  }
  EXPECT_EQ(found, 2);
  EXPECT_EQ(body.back(), "Checking summ :    0.000");
}
