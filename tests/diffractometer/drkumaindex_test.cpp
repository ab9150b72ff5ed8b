// The indexing tool's calculations: the refinement against numpy, the optimal triplet against
// a brute force, the fractional-index vectors and the supercell, the reduction, the
// transformations' signs, stored lattices and their comparison, and the saved table.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datred/cell/cellfromub.h"
#include "diffractometer/drkumaindex.h"
#include "diffractometer/drkumaindexselect.h"
#include "diffractometer/drkumaindexwindow.h"
#include "diffractometer/drkumaoptimaltriplet.h"
#include "diffractometer/drkumastore.h"
#include "diffractometer/drkumatableread.h"
#include "diffractometer/drkumatransform.h"
#include "diffractometer/drpeaks.h"
#include "files/reflfiles/ormat.h"
#include "files/reflfiles/zakladd.h"
#include "platform/maths/matinv.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/messages/shownerrors.h"
#include "platform/files/unitnumbers.h"
#include "scratchfolder.h"

using namespace vorn;
namespace fs = std::filesystem;

namespace {

const fs::path Data = fs::path(VORN_TEST_DATA) / "diffractometer";

void clearpeaks() {
  drpeaks.NPeak = 0;
  resetdrkumaindexstate();
  resetdrkumaindexopt();
  resetormat();
  resetmodul();
}

void addpeak(float x, float y, float z, int inten = 1000) {
  const float x4[4] = {x, y, z, 0.f};
  ASSERT_TRUE(drpeakadd(x4, inten, nullptr));
}

// The lines of a reference file starting with key, as numbers.
std::vector<std::vector<double>> records(const fs::path& f, const std::string& key) {
  std::vector<std::vector<double>> out;
  std::ifstream in(f);
  for (std::string l; std::getline(in, l);) {
    std::istringstream s(l);
    std::string w;
    s >> w;
    if (w != key) continue;
    std::vector<double> v;
    for (double d; s >> d;) v.push_back(d);
    out.push_back(v);
  }
  return out;
}

void setub(const double* rows) {  // three rows
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) ormat.UB(i, j) = static_cast<float>(rows[3 * (i - 1) + j - 1]);
}

double ubdet() {
  float det = 0.f, ubi[9];
  matinv(ormat.UB.data(), ubi, det, 3);
  return det;
}

class Index : public ::testing::Test {
 protected:
  void SetUp() override {
    clearpeaks();
    resetmetrics();
    resetzakladd();
  }
};

// The least squares of the indexed peaks equals numpy's; s.u. as s_j sqrt(N^-1_kk).
TEST_F(Index, RefineEqualsNumpy) {
  const fs::path f = Data / "refine30.txt";
  for (const auto& p : records(f, "p")) addpeak(float(p[0]), float(p[1]), float(p[2]));
  ASSERT_EQ(drpeaks.NPeak, 30);
  drpeakderived();
  const auto ub0 = records(f, "ub0"), ub = records(f, "ub"), sub = records(f, "sub");
  const double rows[9] = {ub0[0][0], ub0[0][1], ub0[0][2], ub0[1][0], ub0[1][1],
                          ub0[1][2], ub0[2][0], ub0[2][1], ub0[2][2]};
  setub(rows);
  drkumaindexrefresh();
  ASSERT_EQ(drkumaindexstate.NIndexed, 30);
  ASSERT_TRUE(drkumaindexrefine());
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      EXPECT_NEAR(ormat.UB(i + 1, j + 1), ub[i][j], 1e-6 * std::fabs(ub[i][j]) + 1e-9) << i << j;
      EXPECT_NEAR(drkumaindexstate.SUB[i + 3 * j], sub[i][j], 1e-4 * sub[i][j]) << i << j;
    }
  for (int k = 0; k < 6; k++) EXPECT_GT(drkumaindexstate.SCell[k], 0.f) << k;
}

// Both modes and several bounds: the brute force's triple, ties to the first.
TEST_F(Index, OptimalTripletEqualsBruteForce) {
  const fs::path f = Data / "triplet40.txt";
  for (const auto& p : records(f, "p")) addpeak(float(p[0]), float(p[1]), float(p[2]));
  ASSERT_EQ(drpeaks.NPeak, 40);
  drpeakderived();
  int withties = 0;
  for (const auto& c : records(f, "case")) {
    int t[3] = {0, 0, 0};
    const bool found = drkumaoptimaltriplet(int(c[0]), float(c[1]), float(c[2]), float(c[3]), t);
    ASSERT_TRUE(found) << c[0] << " " << c[2];
    EXPECT_EQ(t[0], int(c[4])) << c[0] << " " << c[2];
    EXPECT_EQ(t[1], int(c[5])) << c[0] << " " << c[2];
    EXPECT_EQ(t[2], int(c[6])) << c[0] << " " << c[2];
    withties += c[8] > 1;
  }
  EXPECT_GE(withties, 1);  // the tie rule was exercised
}

// Collinear peaks never win; fewer than three selected peaks change nothing.
TEST_F(Index, OptimalTripletEdges) {
  addpeak(0.1f, 0.f, 0.f);
  addpeak(0.2f, 0.f, 0.f);
  addpeak(0.3f, 0.f, 0.f);
  addpeak(0.f, 0.1f, 0.f);
  drpeakderived();
  drpeaks.PeakState(4) = 0;
  int t[3] = {7, 7, 7};
  for (int mode : {1, 2}) {
    EXPECT_FALSE(drkumaoptimaltriplet(mode, 0.f, 1e9f, 0.f, t));
    EXPECT_EQ(t[0], 7);
  }
  drpeaks.PeakState(4) = 1;
  drpeaks.PeakState(1) = drpeaks.PeakState(2) = 0;
  EXPECT_FALSE(drkumapeakoptimal());
  EXPECT_EQ(drpeaks.PeakState(3), 1);
  EXPECT_EQ(drpeaks.PeakState(4), 1);
}

void unitub(float s = 0.1f) {
  resetormat();
  for (int i = 1; i <= 3; i++) ormat.UB(i, i) = s;
}

// Fractional-index vectors: (0.5,0,0) raises (1,0,0) to 1/2; (0.5,0.5,0) with (0.25,0.25,0)
// make one item (1,1,0)/4; DeltaDeg 0 indexes nothing.
TEST_F(Index, FractionalVectors) {
  struct Case {
    std::vector<std::array<float, 3>> h;
    int nsuper, indexed;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}}, 3, 4, {"(1,0,0)", "(0,1,0)", "(0,0,1)"}},
      {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5f, 0, 0}}, 3, 3, {"(1/2,0,0)", "(0,1,0)", "(0,0,1)"}},
      {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5f, 0.5f, 0}, {0.25f, 0.25f, 0}}, 4, 3,
       {"(1,0,0)", "(0,1,0)", "(0,0,1)", "(1/4,1/4,0)"}},
  };
  for (const Case& c : cases) {
    clearpeaks();
    for (const auto& h : c.h) addpeak(0.1f * h[0], 0.1f * h[1], 0.1f * h[2]);
    drpeakderived();
    unitub();
    drkumaindexrefresh();
    ASSERT_EQ(drkumaindexstate.NSuper, c.nsuper);
    for (int i = 0; i < c.nsuper; i++)
      EXPECT_EQ(drkumasupertext(drkumaindexstate.SuperVec[i]), c.items[static_cast<size_t>(i)]);
    bool units = drkumaindexstate.NSuper == 3;
    for (int i = 0; i < 3; i++) units = units && drkumaindexstate.SuperVec[i][3] == 1;
    EXPECT_EQ(units, &c == &cases[0]);  // "%Supercell" enabled unless only the unit vectors
    EXPECT_EQ(drkumaindexstate.NIndexed, c.indexed);
  }
  drkumaindexopt.DeltaDeg = 0.f;
  drkumaindexrefresh();
  EXPECT_EQ(drkumaindexstate.NIndexed, 0);
}

// The supercell of (1/2,1/2,0), (0,1,0), (0,0,1) doubles the volume; with only the unit
// vectors, or fewer than three, P is the unit matrix.
TEST_F(Index, SupercellChoice) {
  addpeak(0.1f, 0.f, 0.f);
  addpeak(0.f, 0.1f, 0.f);
  addpeak(0.f, 0.f, 0.1f);
  addpeak(0.05f, 0.05f, 0.f);
  drpeakderived();
  unitub();
  drkumaindexrefresh();
  ASSERT_EQ(drkumaindexstate.NSuper, 4);
  const double v0 = 1. / ubdet();
  struct Case {
    bool sel[4];
    double factor;
  };
  for (const Case& c : {Case{{true, true, true, true}, 2.}, Case{{false, true, true, true}, 2.},
                        Case{{true, true, true, false}, 1.}, Case{{false, false, true, true}, 1.}}) {
    std::copy(ormat.UB.data(), ormat.UB.data() + 9, drkumaindexstate.StepBack);
    float p[9];
    drkumasupercellbest(c.sel, p);
    drkumatransformapply(p);
    EXPECT_NEAR(1. / ubdet(), c.factor * v0, 1e-3 * v0);
    drkumaindexrefresh();
    std::copy(drkumaindexstate.StepBack, drkumaindexstate.StepBack + 9, ormat.UB.data());
    drkumaindexrefresh();
  }
}

// A left-handed triple gives the negated matrix and a positive volume; reducing a
// non-reduced basis of a cubic cell gives back 10 A edges and 90 degrees.
TEST_F(Index, HandednessAndReduction) {
  unitub();
  ormat.UB(3, 3) = -0.1f;
  drkumaindexrefresh();
  EXPECT_FLOAT_EQ(ormat.UB(1, 1), -0.1f);
  EXPECT_FLOAT_EQ(ormat.UB(3, 3), 0.1f);
  EXPECT_NEAR(1. / ubdet(), 1000., 1e-2);
  // Reciprocal basis a*, a* + b*, c*: direct (a - b), b, c, not reduced.
  unitub();
  ormat.UB(2, 2) = 0.1f;
  ormat.UB(1, 2) = 0.1f;
  drkumaindexrefresh();
  ASSERT_GT(zakladd.cell1(1), 14.f);
  std::copy(ormat.UB.data(), ormat.UB.data() + 9, drkumaindexstate.StepBack);
  float p[9];
  ASSERT_TRUE(drkumareduce(p));
  drkumatransformapply(p);
  drkumaindexrefresh();
  for (int i = 1; i <= 3; i++) EXPECT_NEAR(zakladd.cell1(i), 10.f, 1e-4f) << i;
  for (int i = 4; i <= 6; i++) EXPECT_NEAR(zakladd.cell1(i), 90.f, 1e-3f) << i;
  EXPECT_EQ(drkumaindexstate.CanStepBack, 1);
}

class Stored : public Index {
 protected:
  void SetUp() override {
    Index::SetUp();
    dir_ = scratch_.make("vornindex").string();
    ASSERT_FALSE(dir_.empty());
    drkumaindexstate.WorkFile = dir_ + "/vsvf0000.tmp";
    const float h[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, -1, 2}, {2, 1, 1}};
    for (const auto& v : h) addpeak(0.1f * v[0] + 0.03f * v[1], 0.12f * v[1], 0.09f * v[2], 500);
    drpeakderived();
    resetormat();
    ormat.UB(1, 1) = 0.1f;
    ormat.UB(1, 2) = 0.03f;
    ormat.UB(2, 2) = 0.12f;
    ormat.UB(3, 3) = 0.09f;
    drkumaindexrefresh();
  }
  void TearDown() override { scratch_.remove(); }
  std::string dir_;
  scratchtest::ScratchFolder scratch_;
};

// Ten stores pass, the eleventh gives the error; a restore brings matrix and flags back.
TEST_F(Stored, TenThenTheError) {
  const long before = shownerrors().count;
  for (int k = 1; k <= 10; k++) {
    ormat.UB(3, 3) = 0.09f + 0.001f * k;
    drpeaks.PeakState(1) = k % 2;
    ASSERT_TRUE(drkumastore()) << k;
  }
  EXPECT_EQ(shownerrors().count, before);
  EXPECT_FALSE(drkumastore());
  EXPECT_EQ(shownerrors().count, before + 1);
  EXPECT_EQ(shownerrors().line1, "Error - number of stored matrices limited to 10");
  EXPECT_EQ(drkumaindexstate.NStored, 10);
  EXPECT_EQ(drkumaindexstate.StoredList[0].size(), 45u);
  EXPECT_EQ(drkumaindexstate.StoredList[0].substr(0, 9), "Volume : ");
  EXPECT_NE(drkumaindexstate.StoredList[0].find(" indexed "), std::string::npos);
  ASSERT_TRUE(drkumarestoreblock(3));
  EXPECT_FLOAT_EQ(ormat.UB(3, 3), 0.093f);
  EXPECT_EQ(drpeaks.PeakState(1), 1);
  ASSERT_TRUE(drkumarestoreblock(4));
  EXPECT_EQ(drpeaks.PeakState(1), 0);
  EXPECT_FALSE(drkumarestoreblock(11));
}

// Compare: with itself the unit matrix; with its reduced copy T^T = the reduction T, so the
// rows shown (T^T by rows) are the direct-space reduction matrix.
TEST_F(Stored, CompareGivesTheReduction) {
  // A non-reduced basis: c* replaced by c* + a*, so the cell is not reduced.
  ormat.UB(1, 3) += ormat.UB(1, 1);
  drkumaindexrefresh();
  ASSERT_TRUE(drkumastore());
  std::copy(ormat.UB.data(), ormat.UB.data() + 9, drkumaindexstate.StepBack);
  float tcell[6];
  std::copy(zakladd.cell1.data(), zakladd.cell1.data() + 6, tcell);
  float p[9];
  ASSERT_TRUE(drkumareduce(p));  // P = (T^T)^-1
  drkumatransformapply(p);
  drkumaindexrefresh();
  ASSERT_TRUE(drkumastore());
  float t[9];
  ASSERT_TRUE(drkumacomparematrix(1, 1, t));
  for (int k = 0; k < 9; k++) EXPECT_NEAR(t[k], k % 4 == 0 ? 1.f : 0.f, 1e-5f) << k;
  ASSERT_TRUE(drkumacomparematrix(1, 2, t));
  // T^T P = 1: t = P^-1.
  float pi[9], det = 0.f;
  matinv(p, pi, det, 3);
  bool identity = true;
  for (int k = 0; k < 9; k++) {
    EXPECT_NEAR(t[k], pi[k], 1e-4f) << k;
    EXPECT_NEAR(t[k], std::round(t[k]), 1e-4f) << k;
    identity = identity && std::fabs(t[k] - (k % 4 == 0 ? 1.f : 0.f)) < 1e-4f;
  }
  EXPECT_FALSE(identity);
  // Lattice #1 stays in place after the comparison: its UB.
  EXPECT_NEAR(ormat.UB(1, 3), drkumaindexstate.StepBack[6], 2e-6f);
}

// A saved table read back: the same peaks, and its matrix as "%UB as read in" the same UB to
// the written digits.
TEST_F(Stored, SaveReadsBack) {
  const std::string name = dir_ + "/out.tab";
  drkumaindexrefine();
  ASSERT_TRUE(drkumasavetable(name));
  float ub[9];
  std::copy(ormat.UB.data(), ormat.UB.data() + 9, ub);
  const int n = drpeaks.NPeak;
  std::vector<float> x;
  for (int i = 1; i <= n; i++)
    for (int k = 1; k <= 3; k++) x.push_back(drpeaks.PeakX(k, i));
  clearpeaks();
  openfile(30, name, "formatted", "old");
  ASSERT_EQ(drkumatableread(30), 0);
  closeifopened(30);
  ASSERT_EQ(drpeaks.NPeak, n);
  for (int i = 1; i <= n; i++)
    for (int k = 1; k <= 3; k++) EXPECT_NEAR(drpeaks.PeakX(k, i), x[size_t(3 * (i - 1) + k - 1)], 1e-6f);
  EXPECT_EQ(drpeaks.HaveTableUB, 1);
  for (int k = 0; k < 9; k++) EXPECT_NEAR(drpeaks.TableUB.data()[k], ub[k], 1e-9f + 1e-6f * std::fabs(ub[k])) << k;
  EXPECT_EQ(drpeaks.PeakInt(1), 500);
}

// The selection actions on PeakState 0, 1 and 11 (peak 1 indexed, the others not).
TEST_F(Index, SelectionActions) {
  struct Case {
    PeakAction a;
    int after[3];  // of states 0, 1, 11
  };
  const Case cases[] = {{PeakAction::Refresh, {0, 0, 0}},
                        {PeakAction::SelectAll, {1, 1, 11}},
                        {PeakAction::Reverse, {1, 0, 0}},
                        {PeakAction::Indexed, {0, 0, 0}}};
  for (const Case& c : cases) {
    clearpeaks();
    for (int i = 0; i < 6; i++) addpeak(0.1f, 0.f, 0.f, 100 * (i + 1));
    const int states[6] = {0, 1, 11, 0, 1, 11};
    for (int i = 1; i <= 6; i++) {
      drpeaks.PeakState(i) = states[i - 1];
      drpeaks.PeakIndexed(i) = i > 3;
    }
    drkumapeakaction(c.a);
    for (int i = 1; i <= 3; i++) EXPECT_EQ(drpeaks.PeakState(i), c.after[i - 1]) << int(c.a) << " " << i;
    for (int i = 4; i <= 6; i++)
      EXPECT_EQ(drpeaks.PeakState(i), c.a == PeakAction::Indexed ? states[i - 1] : c.after[i - 4])
          << int(c.a) << " " << i;
  }
  // Filter: below 200 or above 500 unselected, the rest kept.
  for (int i = 1; i <= 6; i++) drpeaks.PeakState(i) = 11;
  drkumapeakfilter(200, 500);
  const int want[6] = {0, 11, 11, 11, 11, 0};
  for (int i = 1; i <= 6; i++) EXPECT_EQ(drpeaks.PeakState(i), want[i - 1]) << i;
}

// The row text: 72 characters, indices blank before the first round, " X " when indexed.
TEST_F(Index, RowText) {
  addpeak(0.1f, 0.2f, 0.3f, 4321);
  drpeakderived();
  drpeaks.PeakHkl(1, 1) = 1.f;
  drpeaks.PeakHkl(2, 1) = -2.f;
  drpeaks.PeakHkl(3, 1) = 0.5f;
  drpeaks.PeakIndexed(1) = 1;
  std::string r = drkumapeakrow(1);
  EXPECT_EQ(r.size(), 72u);
  EXPECT_EQ(r.substr(0, 28), "#  1" + std::string(24, ' '));
  EXPECT_EQ(r.substr(28, 3), " X ");
  EXPECT_EQ(r.substr(63), "     4321");
  drkumaindexstate.AfterLast = 1;
  r = drkumapeakrow(1);
  EXPECT_EQ(r.substr(4, 24), "   1.000  -2.000   0.500");
}

}  // namespace
