// Neighbourhood of a point: images against a gemmi enumeration, the 500 nearest, the map box
// and the atom selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "contour/density/okolic.h"
#include "contour/multipole_model.h"

using namespace vorn;
using namespace mptest;

namespace {

struct Image {
  int atom;
  float dist, x[3];
};

// Expected result of one reference case: the point, the radius and the images within it. The
// matching structure is kept apart, as raw lines, under the same index in setups.
struct Case {
  std::string name;
  float centre[3], rmax;
  std::vector<Image> images;
};

// Gives atoms 1 to nat the plain list in which entry m names operator m. It must cover each atom a
// test uses.
void setsiteflags(int nat) {
  for (int a = 1; a <= nat; ++a)
    for (int m = 1; m <= MaxSymmVariant; ++m) symms.SiteOpList(m, a) = m;
}

// Reads the cases of the gemmi file; setup(i) makes case i current.
std::vector<Case> readcases(std::vector<std::vector<std::string>>& setups) {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/contour/okolic_gemmi.txt");
  std::vector<Case> cases;
  for (std::string l; std::getline(in, l);) {
    std::istringstream s(l);
    std::string key;
    s >> key;
    if (key == "case") {
      // Both vectors grow together here, which keeps their indices equal. The other lines go to
      // the last case, so a file has to start a case before giving its data.
      cases.emplace_back();
      s >> cases.back().name;
      setups.emplace_back();
    } else if (key == "image") {
      Image im;
      s >> im.atom >> im.dist >> im.x[0] >> im.x[1] >> im.x[2];
      cases.back().images.push_back(im);
    } else if (key == "point") {
      Case& c = cases.back();
      s >> c.centre[0] >> c.centre[1] >> c.centre[2] >> c.rmax;
    } else if (!key.empty() && key[0] != '#') {
      // Structure lines are kept whole and parsed later by setup(), because the globals hold one
      // structure at a time.
      setups.back().push_back(l);
    }
  }
  return cases;
}

void setup(const std::vector<std::string>& lines) {
  // Clears the previous case first; otherwise its atoms or centring vectors could remain.
  resetall();
  std::vector<std::vector<float>> ops;
  int centre = 2, ncentr = 0, nat = 0;
  for (const std::string& l : lines) {
    std::istringstream s(l);
    std::string key;
    s >> key;
    if (key == "cell") {
      double c[6];
      for (double& e : c) s >> e;
      setcell(c[0], c[1], c[2], c[3], c[4], c[5]);
    } else if (key == "centre") {
      s >> centre;
    } else if (key == "op") {
      // Twelve numbers per operator: the 3 x 3 matrix, then the translation.
      std::vector<float> o(12);
      for (float& e : o) s >> e;
      ops.push_back(o);
    } else if (key == "centring") {
      ++ncentr;
      for (int i = 1; i <= 3; ++i) s >> symm.CentrVec(i, ncentr, 1, 1);
    } else if (key == "atom") {
      ++nat;
      s >> cm4.AtX(1, nat) >> cm4.AtX(2, nat) >> cm4.AtX(3, nat);
      cm4.AtPhase(nat) = 1;
    }
  }
  // Operators are collected and handed over in one call, when the inversion flag is known too,
  // whatever the order of the lines.
  setoperators(ops, centre);
  symm.NLattVec = ncentr;
  cm4.NAtAll = nat;
  setsiteflags(nat);
}

}  // namespace

TEST(Okolic, MatchesGemmiEnumeration) {
  std::vector<std::vector<std::string>> setups;
  const std::vector<Case> cases = readcases(setups);
  ASSERT_EQ(cases.size(), 2u);
  for (std::size_t n = 0; n < cases.size(); ++n) {
    const Case& c = cases[n];
    setup(setups[n]);
    okolic(c.centre, c.rmax, 0, 0);
    // Equal counts are needed beside the search below, which by itself would not notice an image
    // missing from the result.
    ASSERT_EQ(pdf.NItems, static_cast<int>(c.images.size())) << c.name;
    bool negative = false;
    for (int k = 1; k <= pdf.NItems; ++k) {
      // Items are stored unsorted; ItemOrder(k) is the index of the k-th nearest one.
      const int j = pdf.ItemOrder(k);
      negative = negative || pdf.ItemSymm(j) < 0;
      EXPECT_NE(pdf.ItemLabel(j).find_first_not_of(' '), std::string::npos);
      if (k > 1) { EXPECT_GE(pdf.ItemDist(j), pdf.ItemDist(pdf.ItemOrder(k - 1))); }
      // the same image in the reference
      bool found = false;
      for (const Image& im : c.images) {
        // Distances may differ by a thousandth, the coordinates by less than 1e-4, so the position
        // is what tells close images apart.
        if (im.atom != pdf.ItemAtom(j) || std::fabs(im.dist - pdf.ItemDist(j)) > 1.001e-3f)
          continue;
        if (std::fabs(im.x[0] - pdf.ItemX(1, j)) < 1e-4f && std::fabs(im.x[1] - pdf.ItemX(2, j)) < 1e-4f &&
            std::fabs(im.x[2] - pdf.ItemX(3, j)) < 1e-4f)
          found = true;
      }
      EXPECT_TRUE(found) << c.name << " item " << k << " atom " << pdf.ItemAtom(j) << " "
                         << pdf.ItemLabel(j);
    }
    // with the inversion implied the images carry negative operator numbers
    EXPECT_EQ(negative, symm.ICentro == 1) << c.name;
  }

  // Centred on an atom: its own image first, at distance 0 and the identity.
  setup(setups[0]);
  const float x[3] = {cm4.AtX(1, 1), cm4.AtX(2, 1), cm4.AtX(3, 1)};
  okolic(x, 3.f, 0, 0);
  ASSERT_GT(pdf.NItems, 0);
  const int first = pdf.ItemOrder(1);
  EXPECT_EQ(pdf.ItemDist(first), 0.f);
  EXPECT_EQ(pdf.ItemSymm(first), 1);
  // The blank after z matters: it excludes labels that go on with a translation.
  EXPECT_EQ(pdf.ItemLabel(first).substr(0, 6), "x,y,z ");
  // nothing selected
  pdf.AtomSelected.assign(2, 0);
  okolic(x, 3.f, 0, 1);
  EXPECT_EQ(pdf.NItems, 0);
  pdf.AtomSelected[1] = 1;
  okolic(x, 3.f, 0, 1);
  for (int k = 1; k <= pdf.NItems; ++k) EXPECT_EQ(pdf.ItemAtom(k), 2);
}

// 23 atoms in a small P 1 cell give 621 candidates; the 500 nearest stay, sorted.
TEST(Okolic, KeepsTheNearestFiveHundred) {
  resetall();
  setcell(1.1, 1.2, 1.3, 90.0, 90.0, 90.0);
  setoperators({{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}, 2);
  cm4.NAtAll = 23;
  std::vector<int> all;
  const float x[3] = {0.5f, 0.5f, 0.5f};
  for (int a = 1; a <= 23; ++a) {
    cm4.AtPhase(a) = 1;
    const float p[3] = {0.03f * a, 0.9f - 0.031f * a, 0.5f + 0.017f * a};
    for (int i = 1; i <= 3; ++i) cm4.AtX(i, a) = p[i - 1];
    // The reference takes the home cell and its 26 neighbours, 23 * 27 = 621 images. The radius 10
    // used below exceeds all their distances, so the limit of 500 does the cutting.
    for (int l1 = -1; l1 <= 1; ++l1)
      for (int l2 = -1; l2 <= 1; ++l2)
        for (int l3 = -1; l3 <= 1; ++l3) {
          const double d[3] = {(p[0] - std::floor(p[0]) - x[0] + l1) * 1.1,
                               (p[1] - std::floor(p[1]) - x[1] + l2) * 1.2,
                               (p[2] - std::floor(p[2]) - x[2] + l3) * 1.3};
          // Distances are compared as whole thousandths, cut off and not rounded, hence the
          // tolerance of 1.5e-3 below.
          all.push_back(static_cast<int>(std::floor(1000.0 * std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]))));
        }
  }
  setsiteflags(23);
  std::sort(all.begin(), all.end());
  ASSERT_EQ(all.size(), 621u);
  okolic(x, 10.f, 0, 0);
  ASSERT_EQ(pdf.NItems, 500);
  for (int k = 1; k <= 500; ++k)
    EXPECT_NEAR(pdf.ItemDist(pdf.ItemOrder(k)), all[k - 1] / 1000.f, 1.5e-3f) << k;
}

// Box 0..10 on the first axis with the margin 0.5: an image at 10.4 stays, one at 10.6 goes.
TEST(Okolic, MapBoxWithMargin) {
  for (int mode : {1, 2}) {
    resetall();
    // With a first axis of length 1, fractional x equals the distance along it; the two long axes
    // keep other translations outside the radius.
    setcell(1.0, 20.0, 20.0, 90.0, 90.0, 90.0);
    setoperators({{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}, 2);
    cm4.NAtAll = 2;
    cm4.AtX(1, 1) = 0.4f;
    cm4.AtX(1, 2) = 0.6f;
    cm4.AtPhase(1) = cm4.AtPhase(2) = 1;
    setsiteflags(2);
    pdf.AtomCutoff = 0.5f;
    for (int j = 1; j <= 3; ++j) {
      mapy.AxisOrder(j) = j;
      // Mode 1 tests against the map limits, mode 2 against the section box. The box not in use
      // gets -5 to 5.
      mapy.XMin(j) = mode == 1 ? 0.f : -5.f;
      mapy.XMax(j) = mode == 1 ? 10.f : 5.f;
      mapy.SecBoxMin(j) = mode == 2 ? 0.f : -5.f;
      mapy.SecBoxMax(j) = mode == 2 ? 10.f : 5.f;
      // The identity makes section coordinates equal to map coordinates, so both modes expect the
      // same images.
      for (int i = 1; i <= 3; ++i) obrez.TrPor3(i, j) = i == j ? 1.f : 0.f;
    }
    // Sets the first map axis for both modes. In mode 1 the section box still ends at 5 there, and
    // using it by mistake would drop the images near 10.
    mapy.XMin(1) = 0.f;
    mapy.XMax(1) = 10.f;
    const float x[3] = {10.f, 0.f, 0.f};
    // Four images lie within 0.7 of x = 10: 9.4, 9.6, 10.4 and 10.6. The upper limit with its
    // margin is 10.5, so the radius alone would not remove the last.
    okolic(x, 0.7f, mode, 0);
    std::vector<float> xs;
    for (int k = 1; k <= pdf.NItems; ++k) xs.push_back(pdf.ItemX(1, pdf.ItemOrder(k)));
    // Sorted by position because 9.6 and 10.4 are equally far from the centre and their order by
    // distance is not fixed.
    std::sort(xs.begin(), xs.end());
    ASSERT_EQ(xs.size(), 3u) << "mode " << mode;
    EXPECT_NEAR(xs[0], 9.4f, 1e-5f);
    EXPECT_NEAR(xs[1], 9.6f, 1e-5f);
    EXPECT_NEAR(xs[2], 10.4f, 1e-5f);
  }
}
