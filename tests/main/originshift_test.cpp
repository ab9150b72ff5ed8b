// The operators of the origin shift: the P-1 cases by hand, and for a table of groups the orbit
// of an atom after the shift equals the moved orbit of gemmi's operators before it
// (tools/ref/originshift_ref.py).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "crystal/model/em50services.h"
#include "editm50/editm50.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "main/componentslots.h"
#include "platform/messages/batchrecords.h"
#include "platform/messages/console.h"
#include "platform/blocks/file.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "files/reset/resetstructureblocks.h"
#include "main/originshift.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "toolrun.h"
#include "scratchfolder.h"

using namespace vorn;

namespace {

// Fixture for tests that call the shift operators directly. The group lives in the global symm
// block, so it is cleared before and after each test, and the dimensions are set by hand because
// no structure file is read here.
class OriginShift : public ::testing::Test {
 protected:
  void SetUp() override {
    resetstructureblocks();
    modul.NDim = 3;
    // NDimQ is the square of NDim: 9 here, 16 in the superspace test.
    modul.NDimQ = 9;
    modul.NDimI = 0;
  }
  void TearDown() override { resetstructureblocks(); }
  // icentro 1 leaves the inversion at the origin implied, so ops then lists half of the operators;
  // with 2 they are written out in full.
  static void group(const std::vector<std::string>& ops, int icentro, const std::vector<std::vector<float>>& centring) {
    toolrun::storegroup(ops, icentro, centring);
  }
  static std::string text(int i) {
    std::string s;
    for (int k = 1; k <= 3; ++k) s += (k > 1 ? " " : "") + std::string(usedpart(symm.SymmText(k, i, 1, 1)));
    return s;
  }
};

using Point = std::tuple<long, long, long>;
// Makes points comparable modulo lattice translations, on a grid of 1e-4: -0.25 becomes 0.75 and
// then 7500. The last remainder folds 0.99999, which rounds to 10000, back onto 0.
Point key(const float* y) {
  long v[3];
  for (int k = 0; k < 3; ++k) {
    double r = y[k] - std::floor(y[k]);
    v[k] = std::lround(r * 1e4) % 10000;
  }
  return {v[0], v[1], v[2]};
}

// The orbit of x under the stored operators, their implied inversion and the centring.
std::set<Point> orbit(const float* x) {
  // A set, so that images which coincide for an atom on a special position count once.
  std::set<Point> out;
  for (int i = 1; i <= symm.NSymm; ++i)
    for (int c = 1; c <= symm.NLattVec; ++c)
      for (int sign : {1, -1}) {
        if (sign < 0 && symm.ICentro != 1) continue;
        float y[3];
        for (int r = 0; r < 3; ++r) {
          y[r] = symm.SymmTrans(r + 1, i, 1, 1);
          // SymmRot is stored by columns and counted from 1: row r, column q is element q*3+r+1.
          // The 3 ties this function to three dimensions.
          for (int q = 0; q < 3; ++q) y[r] += symm.SymmRot(q * 3 + r + 1, i, 1, 1) * x[q];
          // The inversion acts on the whole image, translation included, and the centring vector
          // is added after it.
          y[r] = sign * y[r] + symm.CentrVec(r + 1, c, 1, 1);
        }
        out.insert(key(y));
      }
  return out;
}

TEST_F(OriginShift, InversionWrittenOutAndFoundAgain) {
  group({"x y z"}, 1, {});
  const float quarter[3] = {0.25f, 0.f, 0.f};
  // A shift p turns the translation t into t + p - R p. For the inversion R p = -p, so x gets 0.25
  // + 0.25 = 1/2 and the centre is no longer at the origin: the flag goes to 2 and the operator is
  // listed.
  originshiftoperators(quarter);
  ASSERT_EQ(symm.NSymm, 2);
  EXPECT_EQ(symm.ICentro, 2);
  EXPECT_EQ(text(1), "x y z");
  EXPECT_EQ(text(2), "1/2-x -y -z");
  // The block keeps the shift with its sign reversed.
  EXPECT_FLOAT_EQ(symm.OriginShift(1, 1), -0.25f);
  EXPECT_EQ(symm.ZeroShift(1), 0);
  // Another inversion centre at the origin: the identity alone, implied inversion.
  group({"x y z"}, 1, {});
  const float half[3] = {0.5f, 0.f, 0.f};
  // Here 2p = 1, which is a lattice translation and reduces to 0.
  originshiftoperators(half);
  EXPECT_EQ(symm.NSymm, 1);
  EXPECT_EQ(symm.ICentro, 1);
  EXPECT_EQ(text(1), "x y z");
  // No shift: the same set, the flag back at 1.
  group({"x y z", "-x y+1/2 -z+1/2"}, 1, {});
  const float none[3] = {0.f, 0.f, 0.f};
  originshiftoperators(none);
  EXPECT_EQ(symm.NSymm, 2);
  EXPECT_EQ(symm.ICentro, 1);
  // The operator is unchanged although it reads differently: the text puts the translation ahead
  // of the letter.
  EXPECT_EQ(text(2), "-x 1/2+y 1/2-z");
}

// In superspace every component of the shift counts, the internal one too.
TEST_F(OriginShift, InternalComponentShifted) {
  modul.NDim = 4;
  modul.NDimQ = 16;
  modul.NDimI = 1;
  group({"x1 x2 x3 x4"}, 1, {});
  const float p[4] = {0.f, 0.f, 0.f, 0.25f};
  originshiftoperators(p);
  ASSERT_EQ(symm.NSymm, 2);
  EXPECT_EQ(symm.ICentro, 2);
  for (int k = 1; k <= 3; ++k) EXPECT_FLOAT_EQ(symm.SymmTrans(k, 2, 1, 1), 0.f);
  // 0 + 2 * 0.25 along the fourth axis.
  EXPECT_FLOAT_EQ(symm.SymmTrans(4, 2, 1, 1), 0.5f);
  EXPECT_FLOAT_EQ(symm.OriginShift(4, 1), -0.25f);
}

TEST_F(OriginShift, OrbitsFollowTheAtoms) {
  std::ifstream in(std::filesystem::path(VORN_TEST_DATA) / "main/originshift_ref.txt");
  ASSERT_TRUE(in);
  // The flag after the shift: 1 where an inversion centre reaches the origin, by hand (the
  // centre of P4/nmm at (1/4, 1/4, 0) moves to (1/2, 1/2, 0), of Fd-3m at 1/8 to 0).
  const std::vector<std::pair<std::string, int>> flags = {{"P -1", 2},    {"P 1 21/c 1", 2},   {"C 1 2/m 1", 1},
                                                          {"P b c a", 2}, {"P 4/n m m :1", 1}, {"F d -3 m :1", 1}};
  int cases = 0;
  // A case is a head line with name, shift, atom and number of points between bars, then that many
  // points, a line of operators and a line of centring vectors. The reads must keep this order,
  // since nothing marks where the next case starts.
  for (std::string head; std::getline(in, head);) {
    std::vector<std::string> part;
    std::istringstream h(head);
    for (std::string f; std::getline(h, f, '|');) part.push_back(std::string(usedpart(f.substr(f.find_first_not_of(' ')))));
    ASSERT_EQ(part.size(), 4u) << head;
    SCOPED_TRACE(part[0]);
    float p[3], x[3];
    std::istringstream(part[1]) >> p[0] >> p[1] >> p[2];
    std::istringstream(part[2]) >> x[0] >> x[1] >> x[2];
    std::set<Point> want;
    for (int n = std::stoi(part[3]); n > 0; --n) {
      std::string l;
      std::getline(in, l);
      float y[3];
      std::istringstream(l) >> y[0] >> y[1] >> y[2];
      want.insert(key(y));
    }
    std::string l;
    std::getline(in, l);
    // Four characters of label are skipped, then come the centre flag and the operators, separated
    // by semicolons.
    std::istringstream o(l.substr(4));
    int icentro = 0;
    o >> icentro;
    std::vector<std::string> ops;
    for (std::string op; std::getline(o, op, ';');) {
      for (char& c : op)
        if (c == ',') c = ' ';
      ops.push_back(std::string(usedpart(op.substr(op.find_first_not_of(' ')))));
    }
    std::getline(in, l);
    std::vector<std::vector<float>> centring;
    std::istringstream c(l.substr(8));
    for (std::string v; std::getline(c, v, ';');) {
      std::istringstream vv(v);
      std::vector<float> t(3);
      // A piece without three numbers is passed over, so a group without centring gives an empty
      // list.
      if (vv >> t[0] >> t[1] >> t[2]) centring.push_back(t);
    }
    group(ops, icentro, centring);
    // Checks the group as stored, before the shift rewrites it: moving an orbit does not change
    // its number of points.
    ASSERT_EQ(orbit(x).size(), want.size());
    originshiftoperators(p);
    // With x + p for x, R(x + p) + t + p - R p = (R x + t) + p, so each image moves by p as well.
    const float moved[3] = {x[0] + p[0], x[1] + p[1], x[2] + p[2]};
    EXPECT_EQ(orbit(moved), want);
    for (const auto& [name, flag] : flags)
      if (name == part[0]) {
        EXPECT_EQ(symm.ICentro, flag);
      }
    // Translations in [0, 1).
    for (int i = 1; i <= symm.NSymm; ++i)
      for (int k = 1; k <= 3; ++k) {
        EXPECT_GE(symm.SymmTrans(k, i, 1, 1), 0.f);
        EXPECT_LT(symm.SymmTrans(k, i, 1, 1), 1.f);
      }
    ++cases;
  }
  // A missing or shortened table would otherwise pass with fewer cases.
  EXPECT_EQ(cases, 6);
}

// The menu command in a batch run: atoms moved, operators t + p - R p (by hand) and sgshift
// written in both files.
TEST(OriginShiftBatch, P21cMovedByAQuarter) {
  namespace fs = std::filesystem;
  toolrun::Run r("vorn_originshift_");
  r.start("p21c");
  r.go("p21c", "Tools->Transformations->Origin shift transform\n"
               "Define the shift vector = 0.25 0 0\n"
               "Ok\n");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string m40 = r.read("p21c.m40"), m50 = r.read("p21c.m50");
  // x, y and z are the last three numbers. Fe1 at 0.25 0 0 still lies on an inversion centre, as
  // 1/2-x -y -z maps it onto itself.
  EXPECT_NE(m40.find("Fe1       1  2     0.500000 0.250000 0.000000 0.000000"), std::string::npos) << m40;
  EXPECT_NE(m40.find("O1        2  1     1.000000 0.350000 0.200000 0.300000"), std::string::npos) << m40;
  // The inversion is no longer implied, so the file must list all four operators.
  EXPECT_EQ(m50.find("\ncentro"), std::string::npos) << m50;
  std::set<std::string> ops;
  std::istringstream in(m50);
  for (std::string l; std::getline(in, l);)
    if (l.rfind("symmetry ", 0) == 0) ops.insert(std::string(usedpart(l.substr(9))));
  // For the screw axis x gets 0.25 + 0.25 = 1/2; for the glide plane 0.25 - 0.25 = 0, so its x
  // stays bare.
  EXPECT_EQ(ops, (std::set<std::string>{"x y z", "1/2-x 1/2+y 1/2-z", "1/2-x -y -z", "x 1/2-y 1/2+z"})) << m50;
  EXPECT_NE(m50.find("sgshift"), std::string::npos) << m50;
}

// A failed transformation of the atoms writes neither file.
TEST(OriginShiftBatch, FailedAtomTransformationWritesNothing) {
  namespace fs = std::filesystem;
  // Runs inside the test process, not as a separate program, so that the atom step can be replaced
  // by one that fails.
  const scratchtest::ScratchFolder scratch("vornshift");
  ASSERT_FALSE(scratch.path().empty());
  const fs::path dir = scratch.path(), old = fs::current_path();
  fs::copy(fs::path(VORN_TEST_DATA) / "main/p21c", dir, fs::copy_options::recursive);
  fs::current_path(dir);
  resetstructureblocks();
  worksp.InstallDir = std::string(VORN_SOURCE_DIR) + "/";
  worksp.InstallDir.resize(256, ' ');
  installem50services();
  file.StructureName = tofield("p21c", 80);
  file.StructureNameLen = 4;
  units.ExistM(3) = 1;
  iom50(0, 0);
  iom40(0, 0);
  ASSERT_EQ(units.ErrFlag, 0);
  const std::string m40 = testrun::slurp("p21c.m40"), m50 = testrun::slurp("p21c.m50");
  componentslots.em40settrop = [](int, const float*, const float*) {};
  componentslots.em40settr = [](int) {};
  // Static because the lambda below captures nothing; set to 0 again in case the test is repeated
  // in one process.
  static int called = 0;
  called = 0;
  componentslots.em40transall = [](int& ich) {
    ++called;
    // A nonzero ich reports the failure to the caller.
    ich = 1;
  };
  consolecapturestart();
  resetbatchrecords();
  // The answers are queued before the call, which takes them in place of a dialog.
  batchcommandstart("Tools->Transformations->Origin shift transform");
  batchaddrecord("Define the shift vector = 0.25 0 0");
  batchaddrecord("Ok");
  originshift();
  consolecapturestop();
  resetbatchrecords();
  componentslots.em40settrop = nullptr;
  componentslots.em40settr = nullptr;
  componentslots.em40transall = nullptr;
  EXPECT_EQ(testrun::slurp("p21c.m40"), m40);
  EXPECT_EQ(testrun::slurp("p21c.m50"), m50);
  // Shows that the command got as far as the atoms; files left alone by an earlier exit would look
  // the same.
  EXPECT_EQ(called, 1);
  // The operators in memory stay unshifted too: a completed shift would have written them out as
  // four.
  EXPECT_EQ(symm.NSymm, 2);
  fs::current_path(old);
  resetstructureblocks();
  resetem50services();
}

}  // namespace
