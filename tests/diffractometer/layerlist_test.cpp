// The layer viewers' geometry and reflection list: the divisors of the layer equation, the
// in-plane vectors, the metric helpers against gemmi's reciprocal cells, the loading of .m83 as
// the refinement writes it and of .m95, and the equivalents against cctbx's expand_to_p1.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/scal.h"
#include "diffractometer/genereqref.h"
#include "diffractometer/latticeviewgrid.h"
#include "diffractometer/readvalue.h"
#include "diffractometer/readviewdefinition.h"
#include "diffractometer/veclen.h"
#include "files/commands/keywordtables.h"
#include "layerview_scratch.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/konst.h"
#include "platform/messages/shownerrors.h"
#include "crystal/model/symm.h"
#include "refine/pass/listformats.h"
#include "refine/commands/nactirefine.h"

using namespace vorn;
using namespace layertest;

namespace {

using Index = std::array<int, 6>;

std::set<Index> listed(int from, int to) {
  std::set<Index> s;
  for (int n = from; n <= to; ++n) s.insert(layerlist(n).ih);
  return s;
}

void load(const std::vector<Index>& ih) {
  layerlistfree();
  int n = 0;
  for (const Index& h : ih) {
    LayerRefl r;
    r.ih = h;
    r.value = 10.f * (n + 1);
    r.sigma = 1.f + n;
    layerlistput(++n, r);
  }
  preces.NRefl = preces.NReflEq = n;
}

// The rotation rows of the reference file into the current phase (SymmRot by columns).
void setrotations(const std::vector<std::array<int, 9>>& rows) {
  symm.NSymm = static_cast<int>(rows.size());
  for (int s = 1; s <= symm.NSymm; ++s)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) symm.SymmRot(i + 1 + 3 * j, s, 1, 1) = static_cast<float>(rows[s - 1][3 * i + j]);
}

class LayerData : public LayerTest {};

}  // namespace

// The divisors of the "other:" directions and the in-plane vectors that they give: each lies
// on the layer plane, is primitive and the two are independent; VecB(3) >= 0.
TEST_F(LayerData, DivisorsAndInPlaneVectors) {
  usem50(P1M50);
  struct Case {
    std::array<int, 3> uvw, v;
    int zeros;
  };
  const Case cases[] = {{{1, 0, 0}, {1, 0, 0}, 2},  {{0, 0, 1}, {0, 0, 1}, 2},     {{1, 1, 0}, {1, 1, 0}, 1},
                        {{1, 2, 0}, {2, 1, 0}, 1},  {{8, -12, 0}, {-3, 2, 0}, 1},  {{1, 1, 1}, {1, 1, 1}, 0},
                        {{2, 3, 6}, {3, 2, 1}, 0},  {{1, -1, 2}, {-2, 2, -1}, 0}, {{0, 4, 6}, {0, 3, 2}, 1}};
  for (const Case& c : cases) {
    int v[3];
    layerdivisors(c.uvw.data(), v);
    EXPECT_EQ(std::vector<int>(v, v + 3), std::vector<int>(c.v.begin(), c.v.end())) << c.uvw[0] << c.uvw[1] << c.uvw[2];
    for (int i = 1; i <= 3; ++i) preces.LayerDivisors(i) = v[i - 1];
    layervectors();
    EXPECT_EQ(preces.NZeroDiv, c.zeros);
    auto check = [&](const Arr1<float, 3>& w) {
      double sum = 0.;
      int g = 0;
      for (int i = 1; i <= 3; ++i) {
        if (v[i - 1] != 0) sum += w(i) / v[i - 1];
        g = std::gcd(g, static_cast<int>(std::lround(std::fabs(w(i)))));
      }
      EXPECT_EQ(sum, 0.) << "off the plane";
      EXPECT_EQ(g, 1) << "not primitive";
    };
    check(preces.VecA);
    check(preces.VecB);
    EXPECT_GE(preces.VecB(3), 0.f);
    const float cross[3] = {preces.VecA(2) * preces.VecB(3) - preces.VecA(3) * preces.VecB(2),
                            preces.VecA(3) * preces.VecB(1) - preces.VecA(1) * preces.VecB(3),
                            preces.VecA(1) * preces.VecB(2) - preces.VecA(2) * preces.VecB(1)};
    EXPECT_GT(std::fabs(cross[0]) + std::fabs(cross[1]) + std::fabs(cross[2]), 0.f);
    EXPECT_EQ(preces.VecC(1) != 1000.f, c.zeros == 0);
    if (c.zeros == 0) check(preces.VecC);
  }
  // View along c: the plain axes.
  preces.LayerDivisors(1) = preces.LayerDivisors(2) = 0;
  preces.LayerDivisors(3) = 1;
  layervectors();
  EXPECT_EQ(std::vector<float>(preces.VecA.data(), preces.VecA.data() + 3), (std::vector<float>{1, 0, 0}));
  EXPECT_EQ(std::vector<float>(preces.VecB.data(), preces.VecB.data() + 3), (std::vector<float>{0, 1, 0}));
  // gamma* of gemmi.
  EXPECT_NEAR(preces.GridAngle(1) * 180. / kPi, 75.6177961, 2e-4);
}

// Lengths, angles and the projection in the triclinic cell, against gemmi's reciprocal cell.
TEST_F(LayerData, MetricHelpers) {
  usem50(P1M50);
  const float a[3] = {1, 0, 0}, b[3] = {0, 1, 0}, c[3] = {0, 0, 1};
  EXPECT_NEAR(veclen(a, 1), 0.172716169, 2e-7);
  EXPECT_NEAR(veclen(b, 1), 0.149754187, 2e-7);
  EXPECT_NEAR(veclen(c, 1), 0.127053484, 2e-7);
  EXPECT_NEAR(veclen(a, 0), 6., 2e-5);
  EXPECT_NEAR(std::acos(cosangle(b, c, 1)) * 180. / kPi, 99.0338531, 2e-4);
  EXPECT_NEAR(std::acos(cosangle(a, c, 1)) * 180. / kPi, 87.4566337, 2e-4);
  EXPECT_NEAR(std::acos(cosangle(a, b, 0)) * 180. / kPi, 105., 2e-4);
  // Parallel and antiparallel vectors are exactly +-1.
  const float u[3] = {1, 2, 3}, u2[3] = {2, 4, 6}, un[3] = {-3, -6, -9};
  EXPECT_EQ(cosangle(u, u2, 1), 1.f);
  EXPECT_EQ(cosangle(u, un, 0), -1.f);
  EXPECT_EQ(sgn(-0.5f), -1.f);
  EXPECT_EQ(sgn(0.f), 0.f);
  EXPECT_EQ(sgn(2.f), 1.f);
  // The projection onto the plane perpendicular to [uvw]: qp . uvw = 0, and q - qp is along
  // the reciprocal-basis components G uvw of the direction.
  const float q[3] = {0.31f, -0.2f, 0.45f};
  for (const std::array<int, 3>& uvw : {std::array<int, 3>{0, 0, 1}, {1, 1, 0}, {1, -2, 3}}) {
    float qp[3];
    prumet(q, uvw.data(), qp);
    EXPECT_NEAR(qp[0] * uvw[0] + qp[1] * uvw[1] + qp[2] * uvw[2], 0., 1e-6);
    float w[3];
    for (int i = 0; i < 3; ++i) {
      w[i] = 0.f;
      for (int j = 0; j < 3; ++j) w[i] += metrics.MetricDir(i + 1, j + 1, 1, 1) * uvw[j];
    }
    const float d[3] = {q[0] - qp[0], q[1] - qp[1], q[2] - qp[2]};
    const float cr = std::fabs(cosangle(d, w, 1));
    EXPECT_NEAR(cr, 1.f, 1e-5);
  }
}

// The equivalents equal the cctbx expansion with Friedel mates, with no index twice; P6_3/m
// has a list of only l <= 0, whose images lie beyond the loaded range.
TEST_F(LayerData, EquivalentsAgainstCctbx) {
  usem50(P1M50);
  std::ifstream in(std::string(VORN_TEST_DATA) + "/diffractometer/genereqref_cctbx.txt");
  ASSERT_TRUE(in.good());
  std::string line;
  int groups = 0;
  while (std::getline(in, line)) {
    if (line.rfind("group", 0) != 0) continue;
    std::istringstream head(line);
    std::string word, name;
    int nr = 0, ni = 0, ne = 0;
    head >> word >> name >> nr >> ni >> ne;
    std::vector<std::array<int, 9>> rot(static_cast<std::size_t>(nr));
    for (auto& r : rot)
      for (int& v : r) in >> v;
    std::vector<Index> loaded(static_cast<std::size_t>(ni)), expected(static_cast<std::size_t>(ne));
    for (auto& h : loaded) in >> h[0] >> h[1] >> h[2];
    for (auto& h : expected) in >> h[0] >> h[1] >> h[2];
    setrotations(rot);
    load(loaded);
    genereqref();
    EXPECT_EQ(preces.EquivalentsMade, 1);
    EXPECT_EQ(preces.NReflEq, ne) << name << ": an index twice or one missing";
    EXPECT_EQ(listed(1, preces.NReflEq), std::set<Index>(expected.begin(), expected.end())) << name;
    // An equivalent carries the value and sigma of its source.
    for (int n = preces.NRefl + 1; n <= preces.NReflEq; ++n) EXPECT_EQ(layerlist(n).sigma * 10.f, layerlist(n).value);
    ++groups;
  }
  EXPECT_EQ(groups, 4);
}

// A (3+1) set by hand: the two-fold along b of P2/m(a0g) maps (h,k,l,m) to (-h,k,-l,-m).
TEST_F(LayerData, EquivalentsOfSatellitesByHand) {
  usem50(P1M50);
  modul.NDim = 4;
  symm.NSymm = 2;
  for (int s = 1; s <= 2; ++s)
    for (int k = 1; k <= 16; ++k) symm.SymmRot(k, s, 1, 1) = 0.f;
  for (int i = 1; i <= 4; ++i) {
    symm.SymmRot(i + 4 * (i - 1), 1, 1, 1) = 1.f;
    symm.SymmRot(i + 4 * (i - 1), 2, 1, 1) = i == 2 ? 1.f : -1.f;
  }
  load({{1, 2, 3, 1, 0, 0}, {0, 1, 0, 0, 0, 0}});
  genereqref();
  EXPECT_EQ(listed(1, preces.NReflEq), (std::set<Index>{{1, 2, 3, 1, 0, 0},
                                                        {-1, -2, -3, -1, 0, 0},
                                                        {-1, 2, -3, -1, 0, 0},
                                                        {1, -2, 3, 1, 0, 0},
                                                        {0, 1, 0, 0, 0, 0},
                                                        {0, -1, 0, 0, 0, 0}}));
  EXPECT_EQ(preces.NReflEq, 6);
  modul.NDim = 3;
}

// .m83 as the refinement writes it, with "fofc" 1 (fixed) and 2 (exponent form): Fo, Fc and
// sig(Fo) load as written, (Fo-Fc)/Fc is 0 where Fc <= sig(Fo); a record that cannot be read
// ends the list.
TEST_F(LayerData, M83AsTheRefinementWritesIt) {
  usem50(PmmmM50);
  struct Row {
    int h, k, l;
    float fo, fc, sig;
  };
  const std::vector<Row> rows = {{1, 0, 0, 123.45f, 120.5f, 2.25f}, {0, 2, 1, 8.5f, 10.f, 1.5f},
                                 {2, -1, 3, 3.f, 1.f, 1.25f},       {0, 0, 4, 1234.5f, 1300.5f, 12.5f}};
  for (int fofc : {1, 2}) {
    cmdref.IntValue(RefFofc) = fofc;
    setlistformats();
    ASSERT_EQ(unitopen(83, "s.m83", UnitForm::Formatted, "replace"), UnitOk);
    for (const Row& r : rows) {
      const int ih[3] = {r.h, r.k, r.l};
      unitwrite(83, form.FormatC, {recarr(ih, 3), r.fo, r.fc, r.sig, std::string("o")});
    }
    unitwriterecord(83, "  1x  2x");
    unitclose(83);
    for (int kind = 2; kind <= 5; ++kind) {
      preces.ValueKind = static_cast<float>(kind);
      int ok = 0;
      readvalue(ok);
      ASSERT_EQ(ok, 1);
      ASSERT_EQ(preces.NRefl, 4) << fofc;
      for (int n = 1; n <= 4; ++n) {
        const Row& r = rows[std::size_t(n - 1)];
        const LayerRefl& l = layerlist(n);
        EXPECT_EQ(l.ih[0], r.h);
        EXPECT_EQ(l.ih[2], r.l);
        const float want = kind == 2 ? r.fo : kind == 3 ? r.fc : kind == 4 ? (r.fo - r.fc) / r.sig
                                                                           : (r.fc > r.sig ? 100.f * (r.fo - r.fc) / r.fc : 0.f);
        EXPECT_NEAR(l.value, want, 1e-4f * std::max(1.f, std::fabs(want))) << fofc << " " << kind << " " << n;
        EXPECT_NEAR(l.sigma, kind <= 3 ? r.sig : std::fabs(want) / 4.f, 1e-4f);
      }
    }
    // Row 3 has Fc 1 below sig(Fo) 1.25.
    EXPECT_EQ(layerlist(3).value, 0.f);
  }
  // ValueMax of the kind 5 values (2.448, -15, 0, -5.075).
  EXPECT_NEAR(preces.ValueMax, 15.f, 1e-4f);
}

TEST_F(LayerData, MissingAndEmptyM83) {
  usem50(PmmmM50);
  preces.ValueKind = 3;
  int ok = 1;
  const long before = shownerrors().count;
  readvalue(ok);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(shownerrors().count, before + 1);
  EXPECT_NE(shownerrors().line1.find("The M83 file does not exist ("), std::string::npos);
  EXPECT_NE(shownerrors().line2.find("Create it with RODIVA first."), std::string::npos);
  // An empty file counts as missing; one that is damaged from its first record holds nothing.
  writetext("s.m83", "");
  readvalue(ok);
  EXPECT_EQ(ok, 0);
  writetext("s.m83", "   1   a   0 12.5 10.0 1.0\n");
  readvalue(ok);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(preces.NRefl, 0);
}

// .m95 through iom94: standards skipped, I and sigma times both corrections, and with a
// transformation that makes an index non-integral the record is left out.
TEST_F(LayerData, M95WithCorrectionsAndTransformation) {
  usem50(PmmmM50);
  const std::vector<Refl95> recs = {{1, 2, 3, 100.f, 5.f, 1, 1, 2.f, 1.5f},
                                    {2, 0, 0, 50.f, 4.f, -7},
                                    {3, 1, 0, 20.f, 2.f},
                                    {4, 1, 1, 0.f, 2.f}};
  writem95(recs);
  preces.ValueKind = 1;
  int ok = 0;
  readvalue(ok);
  ASSERT_EQ(ok, 1);
  ASSERT_EQ(preces.NRefl, 3);
  EXPECT_EQ(layerlist(1).ih[2], 3);
  EXPECT_NEAR(layerlist(1).value, 300.f, 1e-3f);
  EXPECT_NEAR(layerlist(1).sigma, 15.f, 1e-4f);
  EXPECT_EQ(layerlist(2).ih[0], 3);
  EXPECT_EQ(preces.ValueMax, 300.f);
  // The smallest significant value is 20: trunc(20 + 28) and trunc(300 - 28).
  EXPECT_EQ(preces.SizeLow, 48);
  EXPECT_EQ(preces.ColourHigh, 272);
  // h' = h T: a halved first index is integral only for even h.
  const float half[9] = {0.5f, 0, 0, 0, 1, 0, 0, 0, 1};
  writem95(recs, half);
  readvalue(ok);
  ASSERT_EQ(ok, 1);
  ASSERT_EQ(preces.NRefl, 1);
  EXPECT_EQ(layerlist(1).ih[0], 2);
  EXPECT_EQ(layerlist(1).ih[1], 1);
}
