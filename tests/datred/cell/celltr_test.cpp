// The cell transformation: C 1 2/c 1 to its primitive cell and back through the scripted
// menu and matrix dialog (operators and coordinates against gemmi, tools/ref/celltr_gemmi.py),
// the halved cell of a P -1 structure, the refusal of a symmetry-breaking matrix and a failing
// merge that puts every file back.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "datred/cell/celltr.h"
#include "datred/cell/celltrstructure.h"
#include "datred/reflfile/reflrecord.h"
#include "editm40/atoms/mergat.h"
#include "files/m40/iom40.h"
#include "files/reflfiles/iom94.h"
#include "files/m50/meze.h"
#include "datred/import_scratch.h"
#include "platform/dll/dllmessages.h"
#include "platform/files/fileunits.h"

using namespace vorn;
using namespace dialogtest;

namespace {

struct Refl {
  int h, k, l;
  float ri, rs;
  int iset, itw;
  // Indices and flags must agree exactly; ri and rs get a margin of 0.01 because they pass through
  // a formatted file.
  bool operator==(const Refl& o) const {
    return std::tie(h, k, l, iset, itw) == std::tie(o.h, o.k, o.l, o.iset, o.itw) && std::fabs(ri - o.ri) < 0.01f &&
           std::fabs(rs - o.rs) < 0.01f;
  }
};

void writem91(const std::vector<Refl>& recs) {
  ASSERT_EQ(unitopen(91, "s.m91", UnitForm::Formatted, "unknown"), UnitOk);
  for (const Refl& x : recs) {
    ReflRecord r;
    r.ih[0] = x.h;
    r.ih[1] = x.k;
    r.ih[2] = x.l;
    r.ri = x.ri;
    r.rs = x.rs;
    r.iset = x.iset;
    r.itw = x.itw;
    // Every record gets the same path, which readm91 checks, so a rewrite of the file that loses
    // or changes this field is noticed.
    r.path = 0.0123f;
    ASSERT_TRUE(writereflrecord(91, r, ReflFieldsAll));
  }
  writereflend(91);
  unitclose(91);
}

std::vector<Refl> readm91() {
  std::vector<Refl> v;
  EXPECT_EQ(unitopen(91, "s.m91", UnitForm::Formatted, "old"), UnitOk);
  ReflRecord r;
  // Reading ends at the first status other than ReflRead, be it the end of the data or an error; a
  // short file therefore shows up in the callers' size checks.
  while (readreflrecord(91, r) == ReflRead) {
    v.push_back({r.ih[0], r.ih[1], r.ih[2], r.ri, r.rs, r.iset, r.itw});
    EXPECT_NEAR(r.path, 0.0123f, 1e-4f);
  }
  unitclose(91);
  return v;
}

// The records of a C-centred data set: h + k even.
std::vector<Refl> centred() {
  // 17 pairs (h, k) have an even sum, which with three values of l gives 51 records. Their
  // intensities run from 101 to 151 without repeats, so a swapped or lost record cannot pass
  // unnoticed.
  std::vector<Refl> v;
  int n = 0;
  for (int h = -3; h <= 3; ++h)
    for (int k = -2; k <= 2; ++k)
      for (int l = 0; l <= 2; ++l)
        if ((h + k) % 2 == 0) v.push_back({h, k, l, 100.f + float(++n), 3.f + 0.1f * float(n % 7), 1, 1});
  return v;
}

using Op = std::tuple<std::array<int, 9>, std::array<int, 3>>;

// Rotation by rows and translation in 1/1000, reduced into [0, 1).
Op op(const float* rot, const float* t) {
  std::array<int, 9> r{};
  std::array<int, 3> s{};
  // The model stores rotations by columns, so element (i, j) is read at 3 * j + i.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[3 * i + j] = int(std::lround(rot[3 * j + i]));
  for (int i = 0; i < 3; ++i) {
    float x = t[i] - std::floor(t[i]);
    // The remainder turns 1000 into 0: a translation of -0.00001 becomes 0.99999, rounds to 1000
    // and gets the same key as 0.
    s[i] = int(std::lround(1000.f * x)) % 1000;
  }
  return {r, s};
}

// Combines each operator with each centring vector, the zero vector included. The set does not
// depend on the order of the operators or on which member of a centring coset is stored, so two
// descriptions of one group compare equal.
std::set<Op> structureops() {
  std::set<Op> ops;
  for (int i = 1; i <= symm.NSymm; ++i)
    for (int c = 1; c <= symm.NLattVec; ++c) {
      float t[3];
      for (int k = 0; k < 3; ++k) t[k] = symm.SymmTrans(k + 1, i, 1, 1) + symm.CentrVec(k + 1, c, 1, 1);
      ops.insert(op(&symm.SymmRot(1, i, 1, 1), t));
    }
  return ops;
}

struct Reference {
  std::set<Op> ops;
  std::vector<std::array<float, 3>> atoms;
};

// Lines with the key "op" hold nine rotation elements by rows and then three translations; "atom"
// lines hold a name and three coordinates. Lines with other keys are skipped.
Reference reference() {
  Reference ref;
  std::istringstream in(datredtest::fixture("datred/celltr/c2c_primitive.txt"));
  for (std::string l; std::getline(in, l);) {
    std::istringstream w(l);
    std::string key;
    w >> key;
    if (key == "op") {
      float r[9], rot[9], t[3];
      for (float& x : r) w >> x;
      for (float& x : t) w >> x;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) rot[3 * j + i] = r[3 * i + j];
      // The rows were transposed above because op expects columns, as in the model.
      ref.ops.insert(op(rot, t));
    } else if (key == "atom") {
      std::string name;
      std::array<float, 3> x;
      w >> name >> x[0] >> x[1] >> x[2];
      ref.atoms.push_back(x);
    }
  }
  return ref;
}

// A matrix typed into the dialog row by row (row i: a'(i) = m(i,1) a + m(i,2) b + m(i,3) c).
void typematrix(const char* const m[9]) {
  key('Z', DllAlt);
  for (int k = 0; k < 9; ++k) {
    // Backspaces remove the preset text of the field, up to ten characters; otherwise the new
    // number would be joined to it.
    for (int b = 0; b < 10; ++b) key(KeyBackspace);
    type(m[k]);
    // No Tab after the ninth element, so the Enter that follows is pressed in the last field.
    if (k < 8) key(KeyTab);
  }
  key(KeyEnter);
}

class CellTr : public importtest::ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    // celltrmergat is a global hook that a test may replace. It is set to the real merge here and
    // again in TearDown, so a replacement cannot leak into another test.
    celltrmergat = mergat;
  }
  void TearDown() override {
    celltrmergat = mergat;
    ImportTest::TearDown();
  }
  // The C 1 2/c 1 structure with atoms and reflections.
  void c2c() {
    datredtest::writebytes("s.m50", datredtest::fixture("datred/celltr/c2c.m50"));
    datredtest::writebytes("s.m40", datredtest::fixture("datred/celltr/c2c.m40"));
    writem91(centred());
    // Flags 1, 3 and 4 go with s.m40, s.m50 and s.m91, which were written just above behind the
    // program's back.
    for (int k : {1, 3, 4}) units.ExistM(k) = 1;
    units.ErrFlag = 0;
    iom50(0, 0);
    iom40(0, 0);
    ASSERT_EQ(units.ErrFlag, 0);
  }
  // The menu's matrix item, the matrix, exit and Yes.
  static void transformby(const char* const m[9]) {
    // The keys are only queued here; celltr consumes them when it runs, so this call must come
    // before it.
    key(KeyDown);
    key(KeyEnter);
    typematrix(m);
    key(KeyEnter);  // exit, item 0 highlighted
    key(KeyEnter);  // accept (Yes preset)
  }
};

// Rows are the new axes: a' = (a - b)/2, b' = (a + b)/2, c' = c, with determinant 1/2. ToCentred
// is the inverse, since a' + b' = a and b' - a' = b.
const char* const ToPrimitive[9] = {"0.5", "-0.5", "0", "0.5", "0.5", "0", "0", "0", "1"};
const char* const ToCentred[9] = {"1", "1", "0", "-1", "1", "0", "0", "0", "1"};

TEST_F(CellTr, CentredCellToPrimitiveAndBack) {
  c2c();
  const std::set<Op> start = structureops();
  const std::vector<Refl> m91 = readm91();
  const float cell0[6] = {8.1f, 5.9f, 7.4f, 90.f, 104.f, 90.f};
  transformby(ToPrimitive);
  celltr();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  // Reading the files again makes the checks below cover what celltr wrote and not just what it
  // left in memory.
  iom50(0, 0);
  iom40(0, 0);
  const Reference ref = reference();
  EXPECT_EQ(symm.NLattVec, 1);
  EXPECT_EQ(structureops(), ref.ops);
  ASSERT_EQ(cm4.NAtInd, 2);
  for (int i = 1; i <= 2; ++i) {
    for (int k = 1; k <= 3; ++k) {
      float d = cm4.AtX(k, i) - ref.atoms[i - 1][k - 1];
      // Positions are equal up to a lattice translation: 0.98 against -0.02 gives a difference of
      // 1, which becomes 0.
      d -= std::nearbyint(d);
      EXPECT_NEAR(d, 0.f, 1e-5f) << i << " " << k;
    }
    EXPECT_NEAR(cm4.Ai(i), 0.5f, 1e-6f);
  }
  // a' = b' = |a - b| / 2, the volume halved.
  const float ab = 0.5f * std::sqrt(8.1f * 8.1f + 5.9f * 5.9f);
  EXPECT_NEAR(metrics.CellDir(1, 1, 1), ab, 1e-3f);
  EXPECT_NEAR(metrics.CellDir(2, 1, 1), ab, 1e-3f);
  EXPECT_NEAR(metrics.CellDir(3, 1, 1), 7.4f, 1e-4f);
  // h' = ((h - k)/2, (h + k)/2, l): every record stays.
  const std::vector<Refl> prim = readm91();
  ASSERT_EQ(prim.size(), m91.size());
  for (std::size_t i = 0; i < m91.size(); ++i) {
    // Both divisions are exact because h and k have the same parity in each record: (3, 1, 0)
    // becomes (1, 2, 0).
    EXPECT_EQ(prim[i].h, (m91[i].h - m91[i].k) / 2) << i;
    EXPECT_EQ(prim[i].k, (m91[i].h + m91[i].k) / 2) << i;
    EXPECT_EQ(prim[i].l, m91[i].l) << i;
  }
  EXPECT_FALSE(std::filesystem::exists("s.l91"));

  // The second run starts from the primitive cell now on disk, so ToCentred refers to the axes
  // made by the first one.
  transformby(ToCentred);
  celltr();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  iom50(0, 0);
  iom40(0, 0);
  for (int k = 1; k <= 6; ++k) EXPECT_NEAR(metrics.CellDir(k, 1, 1), cell0[k - 1], 2e-3f) << k;
  EXPECT_EQ(symm.NLattVec, 2);
  EXPECT_EQ(structureops(), start);
  const float x0[2][3] = {{0.12f, 0.21f, 0.07f}, {0.31f, 0.06f, 0.33f}};
  for (int i = 1; i <= 2; ++i)
    for (int k = 1; k <= 3; ++k) {
      float d = cm4.AtX(k, i) - x0[i - 1][k - 1];
      d -= std::nearbyint(d);
      EXPECT_NEAR(d, 0.f, 1e-5f) << i << " " << k;
    }
  // Compares the order of the records and their intensities as well as the indices.
  EXPECT_EQ(readm91(), m91);
}

TEST_F(CellTr, HalvedCellDropsTheOddRecords) {
  datredtest::writebytes("s.m50",
                         "title P-1\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\ncell 10.2 6.1 7.3 91 98 102\n"
                         "spgroup P-1 2 1\nlattice P\nsymmetry x y z\nsymmetry -x -y -z\nend\n");
  std::vector<Refl> recs;
  int odd = 0;
  for (int h = -4; h <= 4; ++h)
    for (int k = 0; k <= 2; ++k) {
      recs.push_back({h, k, 1, 50.f + float(h), 2.f, 1, 1});
      // A negative odd h leaves the remainder -1, so the test is against 0 and not 1. Four odd
      // values of h times three of k make 12 of the 27 records.
      odd += h % 2 != 0;
    }
  writem91(recs);
  units.ExistM(3) = units.ExistM(4) = 1;
  iom50(0, 0);
  meze.NoOfRef = int(recs.size());
  // Stores the count of 27 in s.m50, so that the final check sees celltr bring it down to 15.
  iom50(1, 0);
  const char* const half[9] = {"0.5", "0", "0", "0", "1", "0", "0", "0", "1"};
  transformby(half);
  celltr();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  const std::vector<Refl> now = readm91();
  ASSERT_EQ(now.size(), recs.size() - std::size_t(odd));
  std::size_t j = 0;
  for (const Refl& r : recs) {
    // h' = h/2, so a record with odd h has no integer index in the halved cell. j runs over the
    // kept records and stays in range because the sizes were asserted equal.
    if (r.h % 2 != 0) continue;
    EXPECT_EQ(now[j].h, r.h / 2);
    EXPECT_EQ(now[j].k, r.k);
    ++j;
  }
  iom50(0, 0);
  EXPECT_EQ(meze.NoOfRef, int(recs.size()) - odd);
  EXPECT_NEAR(metrics.CellDir(1, 1, 1), 5.1f, 1e-4f);
}

TEST_F(CellTr, EscInTheMatrixDialogThenOneStepBackWritesNothing) {
  c2c();
  // Taken after c2c has written the files; the comparison is byte by byte, so even a rewrite with
  // other formatting would fail.
  const std::string m50 = datredtest::readbytes("s.m50"), m91 = datredtest::readbytes("s.m91");
  key(KeyDown);
  key(KeyEnter);
  key(KeyEsc);  // the matrix dialog
  // One step back is now offered as item 5.
  for (int i = 0; i < 5; ++i) key(KeyDown);
  key(KeyEnter);
  key(KeyEnter);  // exit: no change, no question
  celltr();
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(console().find("Do you want to accept"), std::string::npos);
  EXPECT_EQ(datredtest::readbytes("s.m50"), m50);
  EXPECT_EQ(datredtest::readbytes("s.m91"), m91);
}

// The relative transformation of a' = (a + b)/3 does not keep the twofold axis.
TEST_F(CellTr, SymmetryBreakingMatrixChangesNothing) {
  c2c();
  iom94(1);
  units.ExistM(6) = 1;
  const std::string files[] = {"s.m40", "s.m50", "s.m91", "s.m94"};
  std::vector<std::string> before;
  for (const auto& f : files) before.push_back(datredtest::readbytes(f));
  // Each three numbers are one new axis. The twofold axis along b turns a' into (-a + b)/3 = -a' +
  // (2/3) b', and the 2/3 is the non-integer element that must be refused.
  float t[9] = {1.f / 3.f, 1.f / 3.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f};
  float cell[6] = {3.3f, 5.9f, 7.4f, 90.f, 100.f, 90.f};
  EXPECT_FALSE(celltrstructure(t, t, cell));
  const std::string out = console();
  EXPECT_NE(out.find("transformation leads to non-integer symmetry matrices"), std::string::npos) << out;
  EXPECT_NE(out.find("it will not be performed"), std::string::npos) << out;
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(datredtest::readbytes(files[i]), before[i]) << files[i];
  // The model in memory must also keep its C centring, not just the files.
  EXPECT_EQ(symm.NLattVec, 2);
}

TEST_F(CellTr, FailingMergeRestoresEveryFile) {
  c2c();
  iom94(1);
  units.ExistM(6) = 1;
  const std::string files[] = {"s.m40", "s.m50", "s.m91", "s.m94"};
  std::vector<std::string> before;
  for (const auto& f : files) before.push_back(datredtest::readbytes(f));
  // Replaces the merge by one that reports failure through ich, which forces celltrstructure to
  // give up after it has been given a valid matrix.
  celltrmergat = [](int, int& ich) { ich = 1; };
  float r[9] = {0.5f, -0.5f, 0.f, 0.5f, 0.5f, 0.f, 0.f, 0.f, 1.f};
  float cell[6] = {5.02f, 5.02f, 7.4f, 90.f, 100.f, 72.f};
  EXPECT_FALSE(celltrstructure(r, r, cell));
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(datredtest::readbytes(files[i]), before[i]) << files[i];
  // The model read again from the files.
  EXPECT_EQ(symm.NLattVec, 2);
  // A completed transformation would leave 0.5 here, as in the round-trip test; 1 shows that the
  // old model was loaded again.
  EXPECT_NEAR(cm4.Ai(1), 1.f, 1e-6f);
}

}  // namespace
