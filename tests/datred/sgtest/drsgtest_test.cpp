// The space-group test driver on structures that have only .m91: the .m95 made from it; a
// P 1 21/a 1 data set that the test finds as it stands (nothing written); the simulated P b n m
// data set of the test steps accepted in the standard setting (gemmi's P n m a operators) and
// transformed back to the starting cell (gemmi's P b n m operators); tools/ref/drsgtest_gemmi.py.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "crystal/basic.h"
#include "datred/datred.h"
#include "datred/sgtest/drsgtest.h"
#include "datred/reflfile/reflrecord.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/zakladd.h"
#include "datred/import_scratch.h"
#include "datred/p21a_data.h"
#include "platform/blocks/cross.h"
#include "platform/dll/dllmessages.h"
#include "platform/maths/comparisons.h"
#include "platform/files/fileunits.h"
#include "platform/maths/indexpack.h"
#include "platform/blocks/worksp.h"
#include "datred/sgtest_scratch.h"

using namespace vorn;
using namespace dialogtest;

namespace {

using p21atest::P21a;

const char* const Pbnm =
    "title Pbnm\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\ncell 5.3 7.9 11.7 90 90 90\n"
    "spgroup Pbnm 62 3\nlattice P\nsymmetry x y z\nsymmetry -x -y z+1/2\nsymmetry x+1/2 -y+1/2 -z\n"
    "symmetry -x+1/2 y+1/2 -z+1/2\nsymmetry -x -y -z\nsymmetry x y -z+1/2\nsymmetry -x+1/2 y+1/2 z\n"
    "symmetry x+1/2 -y+1/2 z+1/2\nend\n";

// The measurements of the simulated P b n m set of the test steps.
void writepbnm() {
  const std::vector<sgtesttest::SimSet> sets = sgtesttest::readsets("sgtest_pbnm.txt");
  ASSERT_FALSE(sets.empty());
  ASSERT_EQ(unitopen(91, "s.m91", UnitForm::Formatted, "unknown"), UnitOk);
  for (const sgtesttest::Measurement& m : sgtesttest::measure(sets[0])) {
    ReflRecord r;
    for (int k = 0; k < 3; ++k) r.ih[k] = m.h[k];
    r.ri = m.ri;
    r.rs = m.rs;
    ASSERT_TRUE(writereflrecord(91, r, ReflFieldsAll));
  }
  writereflend(91);
  unitclose(91);
}

void writem91() { p21atest::writem91(6, 6, 8); }

using Op = std::tuple<std::array<int, 9>, std::array<int, 3>>;

Op op(const int* rows, const float* t) {
  std::array<int, 9> r{};
  std::array<int, 3> s{};
  for (int i = 0; i < 9; ++i) r[i] = rows[i];
  for (int i = 0; i < 3; ++i) s[i] = int(std::lround(1000.f * (t[i] - std::floor(t[i])))) % 1000;
  return {r, s};
}

std::set<Op> structureops() {
  std::set<Op> ops;
  for (int i = 1; i <= symm.NSymm; ++i)
    for (int sign : {1, -1}) {
      if (sign < 0 && symm.ICentro != 1) continue;
      int rows[9];
      float t[3];
      for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) rows[3 * a + b] = sign * int(std::lround(symm.SymmRot(1 + a + 3 * b, i, 1, 1)));
        t[a] = float(sign) * symm.SymmTrans(a + 1, i, 1, 1);
      }
      ops.insert(op(rows, t));
    }
  return ops;
}

std::set<Op> gemmiops(const std::string& name) {
  std::set<Op> ops;
  std::istringstream in(datredtest::fixture("datred/sgtest_driver_ops.txt"));
  for (std::string l; std::getline(in, l);) {
    std::istringstream w(l);
    std::string n;
    w >> n;
    if (n != name) continue;
    int rows[9];
    float t[3];
    for (int& x : rows) w >> x;
    for (float& x : t) w >> x;
    ops.insert(op(rows, t));
  }
  return ops;
}

// Enter in every dialog until the choice box of the result; there the choice whose label
// starts with target.
std::string target;
void driver() {
  for (int i = cross.CrwFr; i <= cross.CrwMax; ++i)
    if (std::string(usedpart(cross.CrwText(i))).rfind(target, 0) == 0) {
      click(cross.CrwXMin(i), cross.CrwXMax(i), cross.CrwYMin(i), cross.CrwYMax(i));
      key(KeyEnter);
      return;
    }
  key(KeyEnter);
  dllscriptcall(driver);
}

class SgTestDriver : public importtest::ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    resetsgtest();
    worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
  }
  void structure(const char* m50, void (*m91)()) {
    datredtest::writebytes("s.m50", m50);
    units.ExistM(3) = 1;
    iom50(0, 0);
    ASSERT_EQ(units.ErrFlag, 0);
    m91();
    units.ExistM(4) = 1;
  }
  void TearDown() override {
    resetsgtest();
    ImportTest::TearDown();
  }
  int run(const std::string& choice) {
    target = choice;
    dllscriptcall(driver);
    int status = -1;
    drsgtest(status);
    if (getenv("VORN_SHOWLOG")) std::printf("%s\n", console().c_str());
    dllscriptreset();
    return status;
  }
};

TEST_F(SgTestDriver, RefinementFileAloneGivesAnM95OfKind99) {
  structure(P21a, writem91);
  ASSERT_TRUE(drm95fromm91());
  const std::vector<std::string> l = datredtest::lines(datredtest::readbytes("s.m95"));
  ASSERT_GT(l.size(), 8u);
  EXPECT_EQ(l[0], "import_report_begin");
  EXPECT_EQ(l[1], "s.m91");
  std::istringstream w(l[2]);
  int kind = 0, nind = 0;
  w >> kind >> nind;
  EXPECT_EQ(kind, 99);
  EXPECT_EQ(nind, 3);
  EXPECT_EQ(l[6], std::string(usedpart(formc.FormatRefl)));
  EXPECT_EQ(l[8], "import_report_end");
  EXPECT_FALSE(std::filesystem::exists("s.z95"));
  ASSERT_EQ(unitopen(95, "s.m95", UnitForm::Formatted, "old"), UnitOk);
  int ich = 0;
  prvnim95(ich);
  ASSERT_EQ(ich, 0);
  int n = 0;
  for (;;) {
    int iend = 0, ierr = 0;
    drgetreflectionfromm95(95, iend, ierr);
    if (iend || ierr) break;
    ++n;
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(m95refl.Ang95(k), 0.f);
    EXPECT_EQ(m95refl.CorrLp95, 1.f);
    EXPECT_EQ(m95refl.CorrAbs95, 1.f);
    EXPECT_EQ(m95refl.RefNo95, n);
  }
  unitclose(95);
  EXPECT_EQ(n, std::stoi(l[7]));
  iom94(0);
  EXPECT_EQ(m94info.difcode, 99);
}

TEST_F(SgTestDriver, ResultEqualToTheStartChangesNoFile) {
  structure(P21a, writem91);
  ASSERT_TRUE(drm95fromm91());
  const std::string files[] = {"s.m50", "s.m94", "s.m95", "s.m91"};
  std::vector<std::string> before;
  for (const auto& f : files) before.push_back(datredtest::readbytes(f));
  EXPECT_EQ(run("Accept"), 0) << console();
  EXPECT_EQ(std::string(usedpart(sgtest.SgSymbol)), "P21/a");
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(datredtest::readbytes(files[i]), before[i]) << files[i];
  EXPECT_EQ(structureops(), gemmiops("P_1_21/a_1"));
}

TEST_F(SgTestDriver, StandardSettingAccepted) {
  structure(Pbnm, writepbnm);
  EXPECT_EQ(run("Accept the space group in the standard setting"), 1) << console();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  iom50(0, 0);
  EXPECT_EQ(structureops(), gemmiops("P_n_m_a")) << symm.GroupSymbol;
  const float cell[6] = {7.9f, 11.7f, 5.3f, 90.f, 90.f, 90.f};
  for (int k = 1; k <= 6; ++k) EXPECT_NEAR(metrics.CellDir(k, 1, 1), cell[k - 1], 2e-3f) << k;
  // trmat of .m94: h' = h M with a' = b, b' = c, c' = a.
  iom94(0);
  const int h[3] = {1, 2, 3};
  int hp[3];
  indtr(h, &m94info.trmat(1), hp, 3);
  EXPECT_EQ(std::vector<int>(hp, hp + 3), std::vector<int>({2, 3, 1}));
  EXPECT_NEAR(zakladd.cell3(1), 7.9f, 2e-3f);
}

TEST_F(SgTestDriver, TransformedBackKeepsTheStartingCell) {
  structure(Pbnm, writepbnm);
  EXPECT_EQ(run("Accept the space group, but transform it to the original cell"), 1) << console();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  iom50(0, 0);
  EXPECT_EQ(structureops(), gemmiops("P_b_n_m")) << symm.GroupSymbol;
  const float cell[6] = {5.3f, 7.9f, 11.7f, 90.f, 90.f, 90.f};
  for (int k = 1; k <= 6; ++k) EXPECT_NEAR(metrics.CellDir(k, 1, 1), cell[k - 1], 2e-3f) << k;
  iom94(0);
  EXPECT_TRUE(matrealequnitmat(&m94info.trmat(1), 3, 1e-6f));
}

}  // namespace
