// The change of modulation vectors through its scripted dialog: half and double the vector,
// a reciprocal-lattice vector added, and two vectors combined by a non-symmetric matrix
// (the new operators against tools/ref/chngmodvec_numpy.py).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/basic.h"
#include "datred/cell/drchngmodvec.h"
#include "datred/reflfile/reflrecord.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/zakladd.h"
#include "datred/import_scratch.h"
#include "platform/dll/dllmessages.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/infow.h"

using namespace vorn;
using namespace dialogtest;

namespace {

// The inversion reverses x4 together with x1 to x3. It sends any vector q to -q, so the new
// vectors tried with this structure stay compatible with it.
const char* const OneVector =
    "title mod\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\ncell 5.0 6.0 7.0 90 95 90\n"
    "ndim 4 ncomp 1\nqi 0.3 0 0.2\nqr 0 0 0\nspgroup P-1(abg)0 2 1\nlattice P\n"
    "symmetry x1 x2 x3 x4\nsymmetry -x1 -x2 -x3 -x4\nend\n";

// q1 = (a, b, 0) and q2 = (-a, b, 0), exchanged by the mirror m_x.
const char* const TwoVectors =
    "title mod2\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\ncell 5.0 6.0 7.0 90 90 90\n"
    "ndim 5 ncomp 1\nqi 0.3 0.2 0\nqr 0 0 0\nqi -0.3 0.2 0\nqr 0 0 0\nspgroup X 0 0\nlattice P\n"
    "symmetry x1 x2 x3 x4 x5\nsymmetry -x1 x2 x3 x5 x4\nend\n";

using Index = std::vector<int>;

// The length of each Index sets how many components are filled, so one writer serves four and five
// dimensions; the rest keep the defaults of ReflRecord.
void writem91(const std::vector<Index>& recs) {
  ASSERT_EQ(unitopen(91, "s.m91", UnitForm::Formatted, "unknown"), UnitOk);
  int n = 0;
  for (const Index& x : recs) {
    ReflRecord r;
    for (std::size_t i = 0; i < x.size(); ++i) r.ih[i] = x[i];
    r.ri = 100.f + float(++n);
    r.rs = 2.f;
    ASSERT_TRUE(writereflrecord(91, r, ReflFieldsAll));
  }
  writereflend(91);
  unitclose(91);
}

// nd must match the dimension of the structure, as it decides how many indices of each record are
// compared.
std::vector<Index> readm91(int nd) {
  std::vector<Index> v;
  EXPECT_EQ(unitopen(91, "s.m91", UnitForm::Formatted, "old"), UnitOk);
  ReflRecord r;
  while (readreflrecord(91, r) == ReflRead) v.emplace_back(r.ih, r.ih + nd);
  unitclose(91);
  return v;
}

// Six main reflections with seven orders each give 42 records; 24 of them have an odd m.
std::vector<Index> satellites() {
  std::vector<Index> v;
  for (int h = 0; h <= 2; ++h)
    for (int k = 0; k <= 1; ++k)
      for (int m = -3; m <= 3; ++m) v.push_back({h, k, 1, m});
  return v;
}

class ChngModVec : public importtest::ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
  }
  void structure(const char* m50, const std::vector<Index>& recs) {
    datredtest::writebytes("s.m50", m50);
    units.ExistM(3) = 1;
    // Must run before the lines below, which take NDim, NDimI and QVec from the model it reads.
    iom50(0, 0);
    ASSERT_EQ(units.ErrFlag, 0);
    writem91(recs);
    units.ExistM(4) = 1;
    for (int i = 1; i <= 36; ++i) m94info.trmat(i) = 0.f;
    // An identity packed with NDim elements per column: for four dimensions the ones are at 1, 6,
    // 11 and 16. All 36 places are cleared first, so nothing is left from an earlier test with
    // another dimension.
    for (int i = 1; i <= modul.NDim; ++i) m94info.trmat((i - 1) * modul.NDim + i) = 1.f;
    for (int j = 1; j <= modul.NDimI; ++j)
      for (int n = 1; n <= 3; ++n) zakladd.qvec2(n, j) = modul.QVec(n, j, 1, 1);
    // Writes s.m94 from the matrix and vectors just set, which is why they are filled first.
    iom94(1);
    units.ExistM(6) = 1;
    ASSERT_EQ(units.ErrFlag, 0);
  }
};

// The dialog's fields in order: G(i) then c(1..d, i) for each new vector; Ok, then Yes.
void answer(const std::vector<const char*>& fields) {
  for (std::size_t k = 0; k < fields.size(); ++k) {
    if (k > 0) key(KeyTab);
    // A null entry keeps the dialog's preset value, but its Tab has already been sent, so the
    // later fields stay in step.
    if (fields[k] == nullptr) continue;
    for (int b = 0; b < 12; ++b) key(KeyBackspace);
    type(fields[k]);
  }
  key(KeyEnter);
  key(KeyTab);  // No is preselected
  key(KeyEnter);
}

// With q' = q/2 the same satellite has m' = 2m, so odd orders never occur. The centring vector (0,
// 0, 0, 1/2) expresses exactly that condition.
TEST_F(ChngModVec, HalfTheVectorCentresTheSuperspaceAndDoublesTheSatellites) {
  structure(OneVector, satellites());
  answer({nullptr, "0.5"});
  drchngmodvec();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  iom50(0, 0);
  EXPECT_NEAR(modul.QVec(1, 1, 1, 1), 0.15f, 1e-5f);
  EXPECT_NEAR(modul.QVec(3, 1, 1, 1), 0.1f, 1e-5f);
  ASSERT_EQ(symm.NLattVec, 2);
  const float want[4] = {0.f, 0.f, 0.f, 0.5f};
  for (int k = 1; k <= 4; ++k) EXPECT_NEAR(symm.CentrVec(k, 2, 1, 1), want[k - 1], 1e-5f) << k;
  const std::vector<Index> before = satellites(), now = readm91(4);
  ASSERT_EQ(now.size(), before.size());
  for (std::size_t i = 0; i < now.size(); ++i) {
    EXPECT_EQ(now[i][3], 2 * before[i][3]);
    EXPECT_EQ(now[i][0], before[i][0]);
  }
  // trmat of .m94: trmat W^-1, here m' = 2m.
  iom94(0);
  // Element 16 is (4, 4) of the 4 x 4 matrix, set to 1 by structure.
  EXPECT_NEAR(m94info.trmat(16), 2.f, 1e-5f);
  EXPECT_NEAR(zakladd.qvec2(1, 1), 0.15f, 1e-5f);
  EXPECT_FALSE(std::filesystem::exists("s.l91"));
}

// With q' = 2q the order becomes m/2. The 24 records with odd m have no integer index and are
// dropped, which leaves 18 of 42.
TEST_F(ChngModVec, DoubleTheVectorDropsAndListsTheOddSatellites) {
  structure(OneVector, satellites());
  answer({nullptr, "2"});
  drchngmodvec();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  const std::vector<Index> before = satellites(), now = readm91(4);
  std::size_t odd = 0, j = 0;
  for (const Index& r : before) {
    if (r[3] % 2 != 0) {
      ++odd;
      continue;
    }
    ASSERT_LT(j, now.size());
    EXPECT_EQ(now[j][3], r[3] / 2);
    ++j;
  }
  EXPECT_EQ(now.size(), before.size() - odd);
  ASSERT_GT(odd, 14u);
  const std::string out = console();
  EXPECT_NE(out.find("Some reflections couldn't be transformed"), std::string::npos) << out;
  EXPECT_EQ(infow.NInfo, 15);
  EXPECT_EQ(std::string(usedpart(infow.TextInfo(15))), " ....  and more ....");
  // The first dropped record, (0 0 1 -3), in the reflection format.
  std::istringstream first(infow.TextInfo(1));
  int h, k, l, m;
  first >> h >> k >> l >> m;
  EXPECT_EQ(std::vector<int>({h, k, l, m}), std::vector<int>({0, 0, 1, -3}));
  iom50(0, 0);
  EXPECT_EQ(symm.NLattVec, 1);
}

// Since q = q' - a*, the term m q moves m units out of h: (1, 0, 1, 2) becomes (-1, 0, 1, 2). The
// vector is kept as 1.3 and not reduced to 0.3.
TEST_F(ChngModVec, ALatticeVectorAddedReindexesTheMainIndex) {
  structure(OneVector, satellites());
  answer({"1 0 0", "1"});
  drchngmodvec();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  iom50(0, 0);
  EXPECT_NEAR(modul.QVec(1, 1, 1, 1), 1.3f, 1e-5f);
  EXPECT_EQ(symm.NLattVec, 1);
  const std::vector<Index> before = satellites(), now = readm91(4);
  ASSERT_EQ(now.size(), before.size());
  for (std::size_t i = 0; i < now.size(); ++i) {
    EXPECT_EQ(now[i][0], before[i][0] - before[i][3]);
    EXPECT_EQ(now[i][3], before[i][3]);
  }
}

TEST_F(ChngModVec, EscOrNoChangesNothing) {
  structure(OneVector, satellites());
  const std::string m50 = datredtest::readbytes("s.m50"), m91 = datredtest::readbytes("s.m91"),
                    m94 = datredtest::readbytes("s.m94");
  key(KeyEsc);
  drchngmodvec();
  // Second run: the dialog is confirmed with its presets and the question answered with the
  // preselected No. The files are compared after both runs.
  key(KeyEnter);
  key(KeyEnter);  // No
  drchngmodvec();
  EXPECT_EQ(datredtest::readbytes("s.m50"), m50);
  EXPECT_EQ(datredtest::readbytes("s.m91"), m91);
  EXPECT_EQ(datredtest::readbytes("s.m94"), m94);
}

// q1' = q1 + q2, q2' = q2: c(1,1) = c(2,1) = 1, c(1,2) = 0, c(2,2) = 1.
TEST_F(ChngModVec, TwoVectorsKeepEveryOperatorConsistentWithTheNewVectors) {
  structure(TwoVectors, {{1, 0, 0, 1, 0}, {0, 1, 0, 1, 1}, {2, 0, 1, -1, 1}});
  answer({nullptr, "1", "1", nullptr, "0", "1"});
  drchngmodvec();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  iom50(0, 0);
  // q1' = (0.3, 0.2, 0) + (-0.3, 0.2, 0) = (0, 0.4, 0), while q2' is the old q2.
  const float q[2][3] = {{0.f, 0.4f, 0.f}, {-0.3f, 0.2f, 0.f}};
  for (int i = 0; i < 2; ++i)
    for (int n = 0; n < 3; ++n) EXPECT_NEAR(modul.QVec(n + 1, i + 1, 1, 1), q[i][n], 1e-5f) << i << n;
  // Each operator (R3, M, Gamma) keeps q'(i) R3 = sum_j Gamma(i, j) q'(j) + M(i).
  std::istringstream ref(datredtest::fixture("datred/chngmodvec_ops.txt"));
  for (int s = 1; s <= symm.NSymm; ++s) {
    const float* r = &symm.SymmRot(1, s, 1, 1);
    for (int i = 0; i < 2; ++i)
      for (int m = 0; m < 3; ++m) {
        // Columns hold five elements: M(i) lies in rows 4 and 5 of the first three columns, Gamma
        // in the same rows of the last two. For the mirror, q2' R3 = (0.3, 0.2, 0) = q1' - q2', so
        // the second row of Gamma is (1, -1); a transposed matrix would fail.
        float left = 0.f, right = r[m * 5 + 3 + i];
        for (int n = 0; n < 3; ++n) left += q[i][n] * r[m * 5 + n];
        for (int j = 0; j < 2; ++j) right += r[(3 + j) * 5 + 3 + i] * q[j][m];
        EXPECT_NEAR(left, right, 1e-5f) << s << " " << i << " " << m;
      }
    // The reference lists 25 elements per operator by columns, with the operators in the model's
    // order.
    for (int k = 0; k < 25; ++k) {
      float x = 0.f;
      ref >> x;
      EXPECT_NEAR(r[k], x, 1e-5f) << s << " " << k;
    }
  }
  // h' = h W^-1: (0 1 0 1 1) -> (0 1 0 1 0), the first vector now carrying both.
  const std::vector<Index> now = readm91(5);
  // Here m1' = m1 and m2' = m2 - m1, which are integers for any record, so none is dropped.
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(now[1], Index({0, 1, 0, 1, 0}));
}

}  // namespace
