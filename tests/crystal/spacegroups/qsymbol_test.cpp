#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crystal/spacegroups/qsymbol.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"

using namespace vorn;

namespace {
// Point operators of a (3+1)-dimensional group: the 3 x 3 block as its diagonal and the
// internal element eps; translations play no part.
struct Op {
  int d1, d2, d3, eps;
};

void setgroup(int system, int axis, const std::vector<Op>& ops) {
  resetsymm();
  resetmodul();
  resetmetrics();
  modul.NDim = 4;
  modul.NDimI = 1;
  modul.NDimQ = 16;
  symm.CrSystem = system;
  symm.CrSystemAxis = axis;
  symm.NSymm = static_cast<int>(ops.size());
  for (int s = 1; s <= symm.NSymm; ++s) {
    const Op& o = ops[s - 1];
    const int d[4] = {o.d1, o.d2, o.d3, o.eps};
    for (int i = 1; i <= 4; ++i) {
      symm.SymmRot((i - 1) * 4 + i, s, 1, 1) = static_cast<float>(d[i - 1]);
      if (i <= 3) symm.SymmRot3(i, i, s, 1, 1) = static_cast<float>(d[i - 1]);
    }
  }
}

std::string fromsymm(float q1, float q2, float q3, int& iaxis) {
  const float q[3] = {q1, q2, q3};
  std::string text = "unchanged";
  crlgetsmbq4dfromsymm(q, 1, text, iaxis, 15);
  return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
}
}  // namespace

TEST(QSymbol, OrthorhombicGroupLettersTheFreeComponent) {
  // Pmmm(00g): 2z keeps q, 2x and 2y turn it over.
  setgroup(3, 0, {{1, 1, 1, 1}, {-1, -1, 1, 1}, {1, -1, -1, -1}, {-1, 1, -1, -1}});
  int iaxis = 0;
  EXPECT_EQ(fromsymm(0, 0, 0.31f, iaxis), "(00g)");
  EXPECT_EQ(iaxis, 3);
  iaxis = 0;
  EXPECT_EQ(fromsymm(0.5f, 0, 0.31f, iaxis), "(1/20g)");
  EXPECT_EQ(iaxis, 3);
  float qr[3];
  const float q[3] = {0.5f, 0.2f, 0.31f};
  getqr(q, qr, 1);
  EXPECT_EQ(qr[0], 0.5f);
  EXPECT_EQ(qr[1], 0.2f);
  EXPECT_EQ(qr[2], 0.f);
}

TEST(QSymbol, MonoclinicUniqueAxisB) {
  int iaxis = 7;
  setgroup(22, 2, {{1, 1, 1, 1}, {-1, 1, -1, -1}});  // P2(a0g)
  EXPECT_EQ(fromsymm(0.3f, 0, 0.2f, iaxis), "(a0g)");
  setgroup(22, 2, {{1, 1, 1, 1}, {-1, 1, -1, 1}});  // P2(0b1/2)
  EXPECT_EQ(fromsymm(0, 0.3f, 0.5f, iaxis), "(0b1/2)");
  EXPECT_EQ(iaxis, 7);  // written only for an orthorhombic group
}

TEST(QSymbol, OtherSystemsAndTriclinic) {
  int iaxis = 0;
  setgroup(4, 0, {{1, 1, 1, 1}});
  EXPECT_EQ(fromsymm(1.f / 3, 1.f / 3, 0.1f, iaxis), "(1/31/3g)");
  setgroup(6, 0, {{1, 1, 1, 1}});
  EXPECT_EQ(fromsymm(1.f / 3, 1.f / 3, 0.1f, iaxis), "(1/31/3g)");
  setgroup(1, 0, {{1, 1, 1, 1}});
  EXPECT_EQ(fromsymm(0.1f, 0.5f, 0.f, iaxis), "(abg)");
  // A rational part that no denominator up to 99 fits.
  setgroup(4, 0, {{1, 1, 1, 1}});
  EXPECT_EQ(fromsymm(0.123456f, 0, 0.1f, iaxis), "(?/?0g)");
}

TEST(QSymbol, OnlyForFourDimensionsAndFromParts) {
  setgroup(3, 0, {{1, 1, 1, 1}});
  modul.NDim = 5;
  int iaxis = 0;
  EXPECT_EQ(fromsymm(0, 0, 0.31f, iaxis), "unchanged");

  // From the parts there is no test of NDim; the bracket is cut at the text length.
  const float qi[3] = {0, 0.37f, 0}, qr[3] = {0.5f, 0, 0};
  std::string text;
  crlgetsmbq4dfromq(qi, qr, text, iaxis, 15);
  EXPECT_EQ(text, "(1/2b0)        ");
  EXPECT_EQ(iaxis, 2);
  crlgetsmbq4dfromq(qi, qr, text, iaxis, 4);
  EXPECT_EQ(text, "(1/2");
}
