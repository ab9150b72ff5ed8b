// The centring and space-group steps after the Laue step on the simulated sets: the chosen
// lattice and group against cctbx's groups with the same absences, every candidate line of
// orthorhombic P data against cctbx's absences of its setting, the record filters of the
// candidate search and the raised limit.
#include "datred/sgtest/drsgtestsgroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>

#include "datred/sgtest/drsgtestcentr.h"
#include "datred/sgtest/drsgtestlaue.h"
#include "platform/files/existfile.h"
#include "sgtest_steps.h"

using namespace vorn;
using namespace sgtesttest;

namespace {

const float NoQ[9] = {};

struct Expected {
  char letter = 'P';
  int nabsent = 0;
  std::set<int> numbers;
};

std::map<int, Expected> expected() {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/datred/sgtest_groups.txt");
  std::map<int, Expected> out;
  std::string line;
  while (std::getline(in, line)) {
    const auto w = words(line);
    if (w.size() < 5) continue;
    Expected e;
    e.letter = w[3][0];
    e.nabsent = std::stoi(w[4]);
    for (std::size_t i = 5; i < w.size(); ++i) e.numbers.insert(std::stoi(w[i]));
    out[std::stoi(w[1])] = e;
  }
  return out;
}

// The table's short symbol of a cctbx symbol such as "P_1_21/c_1" or "F_d_d_d_:2".
std::string shortsymbol(const SimSet& s) {
  std::string sym = s.symbol.substr(0, s.symbol.find(":"));
  std::string out;
  std::istringstream in(std::string(sym.begin(), sym.end()));
  std::string w;
  std::vector<std::string> parts;
  std::string cur;
  for (char c : sym) {
    if (c == '_') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (!(s.laue == 2 && i > 0 && parts[i] == "1")) out += parts[i];
  return out;
}

// The candidate line of a symbol in the last pass.
const std::string* passline(const std::string& symbol) {
  for (const std::string& l : drsgtestsgrouppass()) {
    const auto w = words(l);
    if (!w.empty() && w[0] == symbol) return &l;
  }
  return nullptr;
}

bool unittr() {
  const int nd = modul.NDim;
  for (int i = 0; i < nd; ++i)
    for (int j = 0; j < nd; ++j)
      if (std::fabs(sgtest.SgTrMat(1 + i + nd * j) - (i == j ? 1.f : 0.f)) > 1e-5f) return false;
  return true;
}

// Laue, centring and space-group steps with their default choices.
int run(const SimSet& s) {
  fill(measure(s));
  int ich = -1, changed = 0;
  drsgtestlaue(s.cell, NoQ, true, ich);
  if (ich != 0) return 1;
  drsgtestcentr(ich);
  if (ich != 0) return 2;
  drsgtestsgroup(changed, ich);
  return ich == 0 ? 0 : 3;
}

char lattice() { return std::string("PABCIRFX")[std::size_t(sgtest.SgCentring - 1)]; }

}  // namespace

class SpaceGroupStep : public SgSteps {};

TEST_F(SpaceGroupStep, SimulatedGroupsGetTheirLatticeAndAGroupWithTheirAbsences) {
  const std::vector<SimSet> sets = readsets();
  const auto exp = expected();
  ASSERT_GE(sets.size(), 50u);
  int right = 0;
  for (const SimSet& s : sets) {
    fresh();
    const Expected& e = exp.at(s.n);
    ASSERT_EQ(run(s), 0) << s.symbol;
    EXPECT_FALSE(existfile(candidatefile())) << s.symbol;
    const std::string chosen = words(sgtest.SgSymbol).empty() ? "" : words(sgtest.SgSymbol)[0];
    const bool ok = lattice() == e.letter && e.numbers.count(sgtest.SgNumber) == 1;
    // The simulated group's own line: nothing observed among cctbx's absent reflections.
    std::string own = "no line";
    if (unittr()) {
      const std::string* l = passline(shortsymbol(s));
      if (l != nullptr) {
        own = *l;
        const auto w = words(*l);
        ASSERT_GE(w.size(), 3u) << *l;
        EXPECT_EQ(w[1], "0/" + std::to_string(e.nabsent)) << s.symbol << ": " << *l;
        EXPECT_EQ(w[2].substr(0, 6), "0.000/") << s.symbol << ": " << *l;
      } else {
        ADD_FAILURE() << s.symbol << ": no candidate " << shortsymbol(s);
      }
    }
    if (ok) {
      ++right;
      continue;
    }
    std::string numbers;
    for (int n : e.numbers) numbers += " " + std::to_string(n);
    ADD_FAILURE() << s.symbol << ": chose " << chosen << " (" << sgtest.SgNumber << ", lattice " << lattice()
                  << "), expected lattice " << e.letter << " and one of" << numbers << "; own line " << own;
  }
  std::printf("Space-group test: %d of %zu right (%.1f %%)\n", right, sets.size(), 100.0 * right / sets.size());
}

TEST_F(SpaceGroupStep, OrthorhombicLinesEqualCctbxAbsences) {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/datred/sgtest_ortho_lines.txt");
  struct Ref {
    int number, nobs, nall;
    double aobs, aall;
  };
  std::map<std::string, std::map<std::string, Ref>> refs;
  std::map<std::string, int> nmeas;
  std::string line, cur;
  while (std::getline(in, line)) {
    const auto w = words(line);
    if (w.size() == 4 && w[0] == "data") {
      cur = w[2];
      nmeas[cur] = std::stoi(w[3]);
    } else if (w.size() == 6) {
      refs[cur][w[0]] = {std::stoi(w[1]), std::stoi(w[2]), std::stoi(w[3]), std::stod(w[4]), std::stod(w[5])};
    }
  }
  ASSERT_EQ(refs.size(), 2u);
  const std::vector<SimSet> sets = readsets();
  const std::vector<SimSet> pbnm = readsets("sgtest_pbnm.txt");
  ASSERT_EQ(pbnm.size(), 1u);
  const SimSet* data[2] = {&findset(sets, "P_21_21_21"), &pbnm[0]};
  for (const SimSet* s : data) {
    SCOPED_TRACE(s->symbol);
    fresh();
    const auto m = measure(*s);
    ASSERT_EQ(int(m.size()), nmeas.at(s->symbol));
    ASSERT_EQ(run(*s), 0);
    const auto& ref = refs.at(s->symbol);
    std::set<std::string> seen;
    for (const std::string& l : drsgtestsgrouppass()) {
      const auto w = words(l);
      ASSERT_EQ(w.size(), 3u) << l;
      ASSERT_EQ(l[16], '/') << l;
      ASSERT_EQ(l[32], '/') << l;
      const auto it = ref.find(w[0]);
      ASSERT_NE(it, ref.end()) << l;
      seen.insert(w[0]);
      const Ref& r = it->second;
      EXPECT_EQ(w[1], std::to_string(r.nobs) + "/" + std::to_string(r.nall)) << l;
      const std::size_t slash = w[2].find('/');
      EXPECT_NEAR(std::stod(w[2].substr(0, slash)), r.aobs, 0.0011) << l;
      EXPECT_NEAR(std::stod(w[2].substr(slash + 1)), r.aall, 0.0011) << l;
    }
    EXPECT_EQ(seen.size(), ref.size());
  }
}

TEST_F(SpaceGroupStep, P212121RanksFirstAndPbnmEndsInPnma) {
  const std::vector<SimSet> sets = readsets();
  fresh();
  ASSERT_EQ(run(findset(sets, "P_21_21_21")), 0);
  ASSERT_FALSE(drsgtestsgroupranked().empty());
  EXPECT_EQ(words(drsgtestsgroupranked()[0])[0], "P212121");
  EXPECT_EQ(words(sgtest.SgSymbol)[0], "P212121");
  EXPECT_EQ(sgtest.SgNumber, 19);
  EXPECT_EQ(sgtest.SgPointGroup, 6);
  EXPECT_EQ(sgtest.SgCrSystemCode, 3);
  EXPECT_TRUE(unittr());

  // cctbx: P b n m to the reference setting by b,c,a; the cell 7.9 11.7 5.3.
  const std::vector<SimSet> pbnm = readsets("sgtest_pbnm.txt");
  fresh();
  ASSERT_EQ(run(pbnm[0]), 0);
  EXPECT_EQ(words(drsgtestsgroupranked()[0])[0], "Pbnm");
  EXPECT_EQ(words(sgtest.SgSymbol)[0], "Pnma");
  EXPECT_EQ(sgtest.SgNumber, 62);
  EXPECT_EQ(sgtest.SgPointGroup, 8);
  const float ref[6] = {7.9f, 11.7f, 5.3f, 90.f, 90.f, 90.f};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(sgtest.SgCell(i + 1), ref[i], 1e-3f) << i;
  // Indices in the new setting: h' = h M with a' = b, b' = c, c' = a.
  const int h[3] = {1, 2, 3};
  int hp[3];
  indtr(h, sgtest.SgTrMat.data(), hp, 3);
  EXPECT_EQ(hp[0], 2);
  EXPECT_EQ(hp[1], 3);
  EXPECT_EQ(hp[2], 1);
}

// The candidates offered for a Laue class and lattice: the filters of the table records.
TEST_F(SpaceGroupStep, RecordFilters) {
  struct Case {
    const char* what;
    int crsystem, laue, centring;
    float cell[6];
    std::vector<std::string> present, absent;
    std::size_t count;  // 0: not checked
  } cases[] = {
      {"monoclinic P: the unique-axis-b record of each group",
       3, 2, 1, {5.5f, 7.2f, 9.1f, 90.f, 98.5f, 90.f},
       {"P2", "P21", "Pm", "Pc", "Pn", "Pa", "P2/m", "P21/m", "P2/c", "P2/n", "P2/a", "P21/c", "P21/n", "P21/a"},
       {"Pb"}, 14},
      {"-3m1", 9, 7, 1, {6.1f, 6.1f, 9.3f, 90.f, 90.f, 120.f},
       {"P321", "P3121", "P3221", "P3m1", "P3c1", "P-3m1", "P-3c1"}, {"P312", "P31m", "P-31c"}, 7},
      {"-31m", 9, 8, 1, {6.1f, 6.1f, 9.3f, 90.f, 90.f, 120.f},
       {"P312", "P3112", "P3212", "P31m", "P31c", "P-31m", "P-31c"}, {"P321", "P3m1"}, 7},
      {"R in -3m1", 9, 7, 6, {6.1f, 6.1f, 9.3f, 90.f, 90.f, 120.f}, {"R32", "R3m", "R3c", "R-3m", "R-3c"}, {}, 5},
      {"R in -31m", 9, 8, 6, {6.1f, 6.1f, 9.3f, 90.f, 90.f, 120.f}, {"R32", "R3m", "R3c", "R-3m", "R-3c"}, {}, 5},
      {"orthorhombic C: the e symbols", 5, 3, 4, {5.3f, 7.9f, 11.7f, 90.f, 90.f, 90.f},
       {"Cmce", "Cmme", "Ccce", "Cmcm", "Cmc21"}, {"Cmca", "Cmma", "Ccca"}, 0},
      {"orthorhombic A: the e symbols", 5, 3, 2, {5.3f, 7.9f, 11.7f, 90.f, 90.f, 90.f},
       {"Aem2", "Aea2", "Amm2"}, {"Abm2", "Aba2"}, 0},
      {"orthorhombic P: more than 100 accepted", 5, 3, 1, {5.3f, 7.9f, 11.7f, 90.f, 90.f, 90.f},
       {"P222", "P21ma", "Pbnm", "Pmmm"}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    sgtest.SgCrSystem = c.crsystem;
    sgtest.SgLaue = c.laue;
    sgtest.SgCentring = c.centring;
    for (int i = 0; i < 6; ++i) sgtest.SgCell(i + 1) = c.cell[i];
    unitmat(sgtest.SgTrMat.data(), 3);
    m94info.NRefSg = 0;
    int changed = 0, ich = -1;
    drsgtestsgroup(changed, ich);
    ASSERT_EQ(ich, 0);
    std::set<std::string> offered;
    for (const std::string& l : drsgtestsgrouppass()) offered.insert(words(l)[0]);
    for (const std::string& p : c.present) EXPECT_EQ(offered.count(p), 1u) << p;
    for (const std::string& a : c.absent) EXPECT_EQ(offered.count(a), 0u) << a;
    if (c.count > 0) { EXPECT_EQ(offered.size(), c.count); }
    // Without reflections every group forbids nothing: 0/0 and score 0 for all.
    for (const std::string& l : drsgtestsgrouppass()) EXPECT_EQ(words(l)[1], "0/0") << l;
    EXPECT_EQ(drsgtestsgroupranked().size(), std::min<std::size_t>(drsgtestsgrouppass().size(), 100));
    // Equal scores: the later accepted first.
    if (drsgtestsgrouppass().size() <= 100) {
      EXPECT_EQ(drsgtestsgroupranked().front(), drsgtestsgrouppass().back());
    }
  }
}

TEST_F(SpaceGroupStep, NothingBelowTheLimitRaisesIt) {
  const std::vector<SimSet> sets = readsets();
  const SimSet& s = findset(sets, "P_21_21_21");
  struct Case {
    const char* what;
    float limit;
    int centring;
  } cases[] = {{"limit 0: raised to 1", 0.f, 1}, {"C forced on P data: every group forbids h+k odd", 5.f, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    fill(measure(s));
    int ich = -1, changed = 0;
    drsgtestlaue(s.cell, NoQ, true, ich);
    ASSERT_EQ(ich, 0);
    sgtest.SgCentring = c.centring;
    sgtest.SgIsigExtinct = c.limit;
    drsgtestsgroup(changed, ich);
    ASSERT_EQ(ich, 0);
    const std::string out = consolecapturestop();
    consolecapturestart();
    EXPECT_NE(out.find("No space group achieved better figure of merit."), std::string::npos) << out;
    EXPECT_NE(out.find("Do you want to use a higher limit?"), std::string::npos);
    // The second pass: the same candidates, those below max(nint(1.05 x smallest), 1) ranked.
    double smallest = 1e9;
    for (const std::string& l : drsgtestsgrouppass()) smallest = std::min(smallest, std::stod(words(l)[2]));
    ASSERT_LT(smallest, 1e8);
    const double raised = std::max(std::round(1.05 * smallest), 1.0);
    if (c.limit > 0.f) { EXPECT_GE(smallest, c.limit); }
    std::size_t below = 0;
    for (const std::string& l : drsgtestsgrouppass()) below += std::stod(words(l)[2]) < raised;
    EXPECT_GT(below, 0u);
    EXPECT_EQ(drsgtestsgroupranked().size(), below);
    for (const std::string& l : drsgtestsgroupranked()) EXPECT_LT(std::stod(words(l)[2]), raised) << l;
  }
}

// X centring: each P record generated with the chosen vectors and named by its tabulated
// symbol, a repeat left out; the chosen one keeps the number of the group so named.
TEST_F(SpaceGroupStep, XCandidatesNamedOnce) {
  fresh();
  sgtest.SgCrSystem = 5;
  sgtest.SgLaue = 3;
  sgtest.SgCentring = 9;
  const float cell[6] = {5.3f, 7.9f, 11.7f, 90.f, 90.f, 90.f};
  for (int i = 0; i < 6; ++i) sgtest.SgCell(i + 1) = cell[i];
  unitmat(sgtest.SgTrMat.data(), 3);
  symm.NLattVec = 2;
  const float c[3] = {0.5f, 0.5f, 0.f};
  for (int j = 0; j < 3; ++j) symm.CentrVec(j + 1, 2, 1, 1) = c[j];
  m94info.NRefSg = 0;
  int changed = 0, ich = -1;
  drsgtestsgroup(changed, ich);
  ASSERT_EQ(ich, 0);
  std::set<std::string> names;
  for (const std::string& l : drsgtestsgrouppass()) {
    const std::string s = words(l)[0];
    EXPECT_EQ(names.count(s), 0u) << s;
    names.insert(s);
    EXPECT_EQ(s[0], 'C') << l;
  }
  EXPECT_EQ(names.count("C222"), 1u);
  EXPECT_EQ(names.count("Cmmm"), 1u);
  EXPECT_EQ(names.count("Cmcm"), 1u);
  const std::string chosen = words(sgtest.SgSymbol)[0];
  EXPECT_EQ(chosen, words(drsgtestsgroupranked()[0])[0]);
  EXPECT_GE(sgtest.SgNumber, 20);
  EXPECT_LE(sgtest.SgNumber, 68);
  EXPECT_GE(sgtest.SgPointGroup, 6);
  EXPECT_LE(sgtest.SgPointGroup, 8);
}
