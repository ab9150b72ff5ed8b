// The superspace step: the strings of intrinsic translations tried by point group, and the
// preferred candidate for (3+1) data with satellite absences written by hand
// (tools/ref/sgtest_ssg.py).
#include "datred/sgtest/drsgtestssg4.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "datred/sgtest/drsgtestsgroup.h"

#include "sgtest_steps.h"

using namespace vorn;
using namespace sgtesttest;

namespace {

struct SsgSet {
  std::string name;
  std::vector<std::array<int, 4>> h;
  std::vector<float> i, s;
};

std::vector<SsgSet> ssgsets() {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/datred/sgtest_ssg.txt");
  std::vector<SsgSet> out;
  std::string word;
  while (in >> word) {
    SsgSet s;
    int n = 0;
    in >> s.name >> n;
    for (int j = 0; j < n; ++j) {
      std::array<int, 4> h;
      float i, sg;
      in >> h[0] >> h[1] >> h[2] >> h[3] >> i >> sg;
      s.h.push_back(h);
      s.i.push_back(i);
      s.s.push_back(sg);
    }
    out.push_back(std::move(s));
  }
  return out;
}

void fill4(const SsgSet& s) {
  m94info.NRefSg = int(s.h.size());
  for (int j = 1; j <= m94info.NRefSg; ++j) {
    for (int l = 1; l <= 6; ++l) sgrefl.IhSg(l, j) = l <= 4 ? s.h[j - 1][l - 1] : 0;
    sgrefl.RiSg(j) = s.i[j - 1];
    sgrefl.RsSg(j) = s.s[j - 1];
  }
}

}  // namespace

class SuperspaceStep : public SgSteps {
 protected:
  void prepare(const std::string& symbol, int pg, int crsystem, const float* q) {
    fresh();
    modul.NDim = 4;
    modul.NDimI = 1;
    modul.NDimQ = 16;
    for (int j = 1; j <= 3; ++j) modul.QVec(j, 1, 1, 1) = q[j - 1];
    unitmat(sgtest.SgTrMat.data(), 4);
    sgtest.SgSymbol = tofield(symbol, 60);
    sgtest.SgPointGroup = pg;
    symm.CrSystem = crsystem == 2 ? 22 : crsystem;
    symm.CrSystemAxis = crsystem == 2 ? 2 : 0;
    m94info.NRefSg = 0;
  }
  std::vector<std::string> candidates() {
    std::vector<std::string> out;
    for (int i = 1; i <= infow.NInfo; ++i) out.push_back(words(std::string(usedpart(infow.TextInfo(i))))[0]);
    return out;
  }
};

TEST_F(SuperspaceStep, PreferredCandidateOfMonoclinicData) {
  const float q[3] = {0.31f, 0.f, 0.23f};
  const auto sets = ssgsets();
  ASSERT_EQ(sets.size(), 3u);
  for (const SsgSet& s : sets) {
    SCOPED_TRACE(s.name);
    prepare("P2/m(a0g)", 5, 2, q);
    fill4(s);
    int ich = -1;
    drsgtestssg4(ich);
    ASSERT_EQ(ich, 0);
    const auto c = candidates();
    ASSERT_GE(c.size(), 2u);
    EXPECT_EQ(c, (std::vector<std::string>{"P2/m(a0g)00", "P2/m(a0g)0s"}));
    for (const std::string& x : c) EXPECT_EQ(x.size(), std::string("P2/m(a0g)").size() + 2) << x;
    for (int i = 1; i <= infow.NInfo; ++i) {
      const std::string l(usedpart(infow.TextInfo(i)));
      EXPECT_EQ(l[23], '/') << l;
      EXPECT_EQ(l[36], '/') << l;
      if (s.name == "none") { EXPECT_EQ(words(l)[1] + " " + words(l)[2], "0/0 0.000/0.000") << l; }
    }
    const std::string chosen = words(sgtest.SgSymbol)[0];
    if (s.name == "none")
      EXPECT_EQ(chosen, c.back());
    else
      EXPECT_EQ(chosen, s.name);
    EXPECT_EQ(std::string(usedpart(symm.GroupSymbol)), chosen);
  }
}

TEST_F(SuperspaceStep, StringLengthsByPointGroup) {
  struct Case {
    const char* symbol;
    int pg, crsystem;
    float q[3];
    std::size_t chars;
    std::vector<std::string> expected;  // the tabulated groups of the point group and q
  } cases[] = {
      {"R-3m(00g)", 20, 5, {0.f, 0.f, 0.27f}, 2, {"R-3m(00g)00", "R-3m(00g)0s"}},
      {"P6/mmm(00g)", 27, 6, {0.f, 0.f, 0.27f}, 4,
       {"P6/mmm(00g)0000", "P6/mmm(00g)s0s0", "P6/mmm(00g)s00s", "P6/mmm(00g)00ss"}},
      {"Pmmm(00g)", 8, 3, {0.f, 0.f, 0.27f}, 3, {"Pmmm(00g)000", "Pmmm(00g)s00", "Pmmm(00g)0s0", "Pmmm(00g)ss0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    prepare(c.symbol, c.pg, c.crsystem, c.q);
    int ich = -1;
    drsgtestssg4(ich);
    ASSERT_EQ(ich, 0);
    const auto cand = candidates();
    EXPECT_GE(cand.size(), 2u);
    EXPECT_EQ(cand, c.expected);
    for (const std::string& x : cand) EXPECT_EQ(x.size(), std::string(c.symbol).size() + c.chars) << x;
  }
}

// The space-group step in (3+1) dimensions: main reflections only, each candidate completed
// by drgensymfor4d, the bracket of q appended; the superspace step then finds 0s.
TEST_F(SuperspaceStep, AfterTheSpaceGroupStep) {
  const float q[3] = {0.31f, 0.f, 0.23f};
  const auto sets = ssgsets();
  prepare("", 0, 0, q);
  fill4(sets[0]);
  sgtest.SgCrSystem = 3;
  sgtest.SgLaue = 2;
  sgtest.SgCentring = 1;
  const float cell[6] = {5.5f, 7.2f, 9.1f, 90.f, 98.5f, 90.f};
  for (int i = 0; i < 6; ++i) sgtest.SgCell(i + 1) = cell[i];
  for (int j = 1; j <= 3; ++j) sgtest.SgQu(j, 1) = q[j - 1];
  int changed = 0, ich = -1;
  drsgtestsgroup(changed, ich);
  ASSERT_EQ(ich, 0);
  EXPECT_EQ(std::string(usedpart(sgtest.SgQSymbol)), "(a0g)");
  // Only P2, Pm and P2/m forbid none of the main reflections; P2/m was accepted last.
  EXPECT_EQ(words(sgtest.SgSymbol)[0], "P2/m(a0g)");
  EXPECT_EQ(sgtest.SgNumber, 10);
  EXPECT_EQ(sgtest.SgPointGroup, 5);
  EXPECT_EQ(sgtest.SgCrSystemCode, 22);
  std::set<std::string> zero;
  for (const std::string& l : drsgtestsgroupranked())
    if (words(l)[1] == "0/0") zero.insert(words(l)[0]);
  EXPECT_EQ(zero, (std::set<std::string>{"P2", "Pm", "P2/m"}));
  drsgtestssg4(ich);
  ASSERT_EQ(ich, 0);
  EXPECT_EQ(words(sgtest.SgSymbol)[0], "P2/m(a0g)0s");
}
