// Error-map input: the covariance file of tools/ref/errmap_m85_numpy.py against numpy's
// Cholesky factor; the 200 limit, a matrix that is not positive definite, a missing file;
// correlated hits reproduce the covariance and the model comes back as refined.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "contour/density/conreadm85.h"
#include "contour/contour.h"
#include "platform/messages/console.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/maths/random.h"
#include "platform/blocks/units.h"
#include "refine/commands/equation.h"
#include "refine/model_scratch.h"
#include "scratchfolder.h"

using namespace vorn;
namespace fs = std::filesystem;

namespace {

// Checks the path from an m85 covariance file to random models: conreadm85 picks out the
// parameters in use and leaves their Cholesky factor and refined values in covar, conhitmc draws a
// model from them, and obnova puts the refined one back. The fixture gives each test a scratch
// folder and freshly reset global blocks, since the calls pass their data through cm4, keys,
// equation, covar and pdf. Atoms have to be set up and the file put in place before conreadm85
// runs, and the hits need its success.
class ErrMap : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.make("vornerrmap");
    ASSERT_FALSE(dir_.empty());
    modeltest::resetall();
    resetcontour();
    resetequation();
    resetunits();
    unitcloseall();
    const std::string base = (dir_ / "errmap").string();
    file.StructureName = base + std::string(80, ' ');
    file.StructureNameLen = static_cast<int>(base.size());
    consolecapturestart();
    consolesetinput("\n\n\n");
  }
  void TearDown() override {
    // Units are closed before the folder goes, since some platforms refuse to delete an open file.
    unitcloseall();
    consolecapturestop();
    scratch_.remove();
  }
  // n atoms of 10 parameters with the given refined offsets; the map uses the flagged ones.
  void atoms(const std::vector<std::vector<int>>& refined, const std::vector<int>& use) {
    for (size_t a = 0; a < refined.size(); ++a) {
      const std::string name = "A" + std::to_string(a + 1);
      modeltest::AtomSpec s{name.c_str(), 2};
      const int i = modeltest::addatom(s);
      ASSERT_EQ(cm4.AtParCount(i), 10);
      for (int j = 1; j <= 6; ++j) cm4.Beta(j, i) = j <= 3 ? 0.01f : 0.001f;
      // The index a starts at 0 while atoms count from 1: atom 1 gets 0.1, 0.2, 0.3 and atom 2
      // gets 0.2, 0.3, 0.4.
      for (int j = 1; j <= 3; ++j) cm4.AtX(j, i) = 0.1f * static_cast<float>(a + j);
      for (int o : refined[a]) keys.Key(cm4.AtParFirst(i) + o) = 1;
    }
    pdf.AtomUsed = use;
  }
  float par(int a, int offset) {
    std::string at, p;
    float v = 0.f, s = 0.f;
    kdoco(cm4.AtParFirst(a) + offset, at, p, 1, v, s);
    return v;
  }
  std::string m85() const { return (dir_ / "errmap.m85").string(); }
  fs::path dir_;
  scratchtest::ScratchFolder scratch_;
};

// A Fortran sequential unformatted record: byte count, data, then the same count again, so a row
// of one float takes 12 bytes in the file.
void writerecord(std::ofstream& f, const std::vector<char>& d) {
  const int32_t n = static_cast<int32_t>(d.size());
  f.write(reinterpret_cast<const char*>(&n), 4);
  f.write(d.data(), n);
  f.write(reinterpret_cast<const char*>(&n), 4);
}

// No equations; row j of the matrix m (n x n by rows).
void writem85(const std::string& path, int n, const std::vector<float>& m) {
  std::ofstream f(path, std::ios::binary);
  std::vector<char> d(4, 0);
  writerecord(f, d);
  for (int j = 0; j < n; ++j) {
    // Row j holds columns 0 to j, so just the lower triangle reaches the file, and a test that
    // spoils an element has to pick one there.
    d.resize(4 * (j + 1));
    std::memcpy(d.data(), &m[static_cast<size_t>(j) * n], d.size());
    writerecord(f, d);
  }
}

}  // namespace

TEST_F(ErrMap, CholeskyOfTheSelectedSubmatrix) {
  fs::copy_file(std::string(VORN_TEST_DATA) + "/contour/errmap.m85", m85());
  // These two refined parameters lie outside the atoms. The refined ones number 2 + 4 + 2 + 5 =
  // 13, and using atoms 1 and 3 leaves 4 + 5 = 9, so the submatrix is not simply the leading
  // block.
  keys.Key(1) = keys.Key(2) = 1;
  atoms({{1, 2, 3, 4}, {1, 2}, {1, 2, 3, 4, 5}}, {1, 0, 1});
  covar.MCOn = 1;
  covar.MCCycles = 100;
  ASSERT_TRUE(conreadm85());
  EXPECT_EQ(covar.MCOn, 1);
  EXPECT_EQ(covar.MCCycles, 100);
  std::ifstream in(std::string(VORN_TEST_DATA) + "/contour/errmap_chol.txt");
  int k = 0, rows = 0;
  for (std::string l; std::getline(in, l);) {
    if (l.empty() || l[0] == '#') continue;
    std::istringstream s(l);
    ++rows;
    for (double v; s >> v;) EXPECT_NEAR(covar.CholFactor(++k), v, 1e-6) << "row " << rows;
  }
  // Without this count a reference file that failed to open would pass, as the loop would compare
  // nothing.
  EXPECT_EQ(rows, 9);
  // Refined values of the selected parameters in selection order.
  const int sel[9][2] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}};
  for (int s = 0; s < 9; ++s) EXPECT_EQ(covar.MCParValue(s + 1), par(sel[s][0], sel[s][1])) << s;
  // Equations.
  ASSERT_EQ(equation.NEq, 2);
  EXPECT_EQ(equation.EqDep(1), cm4.AtParFirst(2) + 2);
  EXPECT_FLOAT_EQ(equation.EqConst(1), 0.25f);
  ASSERT_EQ(equation.EqNInd(1), 2);
  EXPECT_EQ(equation.EqInd(2, 1), cm4.AtParFirst(3) + 2);
  EXPECT_FLOAT_EQ(equation.EqCoef(2, 1), -0.5f);
  EXPECT_EQ(equation.EqNInd(2), 0);
}

TEST_F(ErrMap, FailuresSwitchTheErrorMapOff) {
  struct Case {
    const char* what;
    int natoms;  // of 10 refined parameters each, all used
    bool singular, write;
    const char* message;
  } cases[] = {
      {"201 parameters", 21, false, true, "the maximum number 200 of random variables exceeded"},
      {"not positive definite", 2, true, true, "error map resp. curve will not be calculated"},
      {"missing file", 2, false, false, ""},
  };
  for (const Case& c : cases) {
    modeltest::resetall();
    resetcontour();
    std::vector<std::vector<int>> r(c.natoms, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    atoms(r, std::vector<int>(c.natoms, 1));
    const int n = 10 * c.natoms;
    std::vector<float> m(static_cast<size_t>(n) * n, 0.f);
    for (int i = 0; i < n; ++i) m[static_cast<size_t>(i) * n + i] = 1e-4f;
    // With 1e-4 on the diagonal, the pivot of this row becomes 1e-4 - (2e-4)^2 / 1e-4 = -3e-4,
    // which has no real square root.
    if (c.singular) m[static_cast<size_t>(5) * n + 4] = 2e-4f;  // |c45| > sqrt(c44 c55)
    // The file written by the case before would otherwise still be there for the missing-file
    // case.
    fs::remove(m85());
    if (c.write) writem85(m85(), n, m);
    // Both are nonzero before the call, so the zeros checked below show that conreadm85 cleared
    // them.
    covar.MCOn = 1;
    covar.MCCycles = 50;
    units.ErrFlag = 0;
    consolecapturestart();
    consolesetinput("\n\n\n\n");
    EXPECT_FALSE(conreadm85()) << c.what;
    const std::string out = consolecapturestop();
    EXPECT_EQ(covar.MCOn, 0) << c.what;
    EXPECT_EQ(covar.MCCycles, 0) << c.what;
    EXPECT_EQ(units.ErrFlag, 0) << c.what;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.what << ": " << out;
    EXPECT_FALSE(unitopened(85)) << c.what;
  }
}

TEST_F(ErrMap, HitsReproduceTheCovarianceAndTheModelComesBack) {
  // Two used atoms, x and y of each refined; covariance of the four by hand.
  atoms({{1, 2}, {1, 2}}, {1, 1});
  const float c[16] = {4e-4f, 1e-4f, 0, 5e-5f, 1e-4f, 2e-4f, -4e-5f, 0,
                       0, -4e-5f, 3e-4f, 1e-4f, 5e-5f, 0, 1e-4f, 2.5e-4f};
  writem85(m85(), 4, std::vector<float>(c, c + 16));
  // An equation that follows the hits: A2 z = 1 + A1 x.
  ASSERT_TRUE(conreadm85());
  // Set after conreadm85, because that call takes the equations from the file, whose first record
  // here announces none.
  equation.NEq = 1;
  equation.EqDep(1) = cm4.AtParFirst(2) + 3;
  equation.EqConst(1) = 1.f;
  equation.EqNInd(1) = 1;
  equation.EqInd(1, 1) = cm4.AtParFirst(1) + 1;
  equation.EqCoef(1, 1) = 1.f;
  const float mean[4] = {par(1, 1), par(1, 2), par(2, 1), par(2, 2)};
  // The generator is brought to a fixed start, so the statistical bounds below meet the same
  // numbers in each run.
  resetrandom();
  ran1(4);
  const int n = 4000;
  double s[4] = {}, ss[4][4] = {};
  for (int h = 0; h < n; ++h) {
    ASSERT_TRUE(conhitmc());
    const float v[4] = {par(1, 1), par(1, 2), par(2, 1), par(2, 2)};
    EXPECT_FLOAT_EQ(par(2, 3), 1.f + v[0]);
    for (int i = 0; i < 4; ++i) {
      s[i] += v[i] - mean[i];
      for (int j = 0; j < 4; ++j) ss[i][j] += (v[i] - mean[i]) * (v[j] - mean[j]);
    }
  }
  for (int i = 0; i < 4; ++i) {
    // Four standard errors of the mean: for A1 x, 4 * sqrt(4e-4 / 4000) is about 1.3e-3. Hits that
    // built on one another instead of on the refined values would drift out of this bound.
    EXPECT_NEAR(s[i] / n, 0., 4. * std::sqrt(c[i * 5] / n)) << i;
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(ss[i][j] / n, c[i * 4 + j], 0.08 * std::sqrt(c[i * 5] * c[j * 5])) << i << j;
  }
  obnova();
  for (int i = 0; i < 4; ++i) EXPECT_EQ((i < 2 ? par(1, 1 + i) : par(2, i - 1)), mean[i]);
  // The dependent z is recomputed from the restored x: it ends at 1 + 0.1 = 1.1, not at the 0.4
  // that atoms() gave it.
  EXPECT_FLOAT_EQ(par(2, 3), 1.f + mean[0]);
}

TEST_F(ErrMap, HitsThatNeverGiveAPositiveTensorStopAndRestore) {
  atoms({{4}}, {1});  // U11 alone, with a deviation far above its value
  const float c[1] = {1.f};
  writem85(m85(), 1, std::vector<float>(c, c + 1));
  ASSERT_TRUE(conreadm85());
  cm4.Beta(1, 1) = -5.f;  // refined value that no hit brings above 0
  // Hits are drawn around this stored copy, which conreadm85 took before Beta was changed, so both
  // must be set. With a deviation of 1, a positive value would need a draw beyond five deviations.
  covar.MCParValue(1) = -5.f;
  resetrandom();
  ran1(4);
  EXPECT_FALSE(conhitmc());
  EXPECT_EQ(cm4.Beta(1, 1), -5.f);
}
