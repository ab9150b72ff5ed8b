// The Laue step on simulated data sets of many space groups (cctbx), its row tables and the
// statistics columns against a numpy grouping under gemmi's operators.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "datred/sgtest/drsgtestlaue.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "datred/sgtest_scratch.h"

using namespace vorn;
using namespace sgtesttest;

namespace {

const float NoQ[9] = {};

std::vector<std::string> symbols() {
  std::vector<std::string> s;
  for (int i = 2; i <= infow.NInfo; ++i) {
    const auto w = rowwords(infow.TextInfo(i));
    s.push_back(w.empty() ? "" : w[0]);
  }
  return s;
}

// Uses the tolerances of the step itself, lengths for the first three values and angles for the
// last three, so cells the step would take as equal also pass here.
bool samecell(const float* a, const float* b) {
  for (int i = 0; i < 6; ++i)
    if (std::fabs(a[i] - b[i]) > (i < 3 ? sgtest.SgTolLength : sgtest.SgTolAngle)) return false;
  return true;
}

std::string celltext(const float* c) {
  char b[96];
  std::snprintf(b, sizeof b, "%.3f %.3f %.3f %.2f %.2f %.2f", c[0], c[1], c[2], c[3], c[4], c[5]);
  return b;
}

}  // namespace

class LaueStep : public SgTest {};

TEST_F(LaueStep, SimulatedGroupsGiveTheirLaueClassAndCell) {
  const std::vector<SimSet> sets = readsets();
  // Guards against a short data file, with which the loop below would pass after checking little
  // or nothing.
  ASSERT_GE(sets.size(), 50u);
  int right = 0;
  for (const SimSet& s : sets) {
    reset();
    fill(measure(s));
    int ich = -1;
    drsgtestlaue(s.cell, NoQ, true, ich);
    ASSERT_EQ(ich, 0) << s.symbol;
    const bool ok = sgtest.SgLaue == s.laue && sgtest.SgCrSystem == s.slot && samecell(sgtest.SgCell.data(), s.cell);
    // A wrong result is recorded with ADD_FAILURE and the loop goes on, so one run reports every
    // group that fails, together with the rows it was chosen from.
    if (ok) {
      ++right;
      continue;
    }
    std::string chosen;
    for (int i = 2; i <= infow.NInfo; ++i) chosen += "\n  " + std::string(usedpart(infow.TextInfo(i)));
    ADD_FAILURE() << s.symbol << ": chosen slot " << sgtest.SgCrSystem << " class " << sgtest.SgLaue << " cell "
                  << celltext(sgtest.SgCell.data()) << ", expected slot " << s.slot << " class " << s.laue << " (" << s.cctbxlaue << ")"
                  << chosen;
  }
  std::printf("Laue test: %d of %zu right (%.1f %%)\n", right, sets.size(), 100.0 * right / sets.size());
}

TEST_F(LaueStep, TetragonalColumnsEqualNumpyGrouping) {
  std::ifstream ref(std::string(VORN_TEST_DATA) + "/datred/sgtest_tetragonal_rows.txt");
  std::string word;
  int n = 0, nmeas = 0;
  ref >> word >> n >> word >> nmeas;
  const std::vector<SimSet> sets = readsets();
  // n counts the sets from 1, hence n - 1. The check of s.n and of the number of measurements
  // makes sure that the reference statistics belong to the same data.
  const SimSet& s = sets.at(n - 1);
  ASSERT_EQ(s.n, n);
  const auto m = measure(s);
  ASSERT_EQ(int(m.size()), nmeas);
  fill(m);
  int ich = -1;
  drsgtestlaue(s.cell, NoQ, false, ich);
  ASSERT_EQ(ich, 0);
  // -1 (slot 1), 2/m (slot 4), mmm (slot 5), 4/m and 4/mmm (slot 8) in the start setting; a
  // tetragonal start cell leaves slots 6 and 7 empty.
  const int lines[5] = {2, 5, 6, 7, 8};
  for (int line : lines) {
    std::string laue, rint, ave, red;
    // The statistics are read as strings and compared as text, so the rounding and the number of
    // decimals must agree too. The file has to list its rows in the order of lines.
    ref >> laue >> rint >> ave >> red;
    const std::string row = infow.TextInfo(line);
    const auto w = rowwords(row);
    ASSERT_EQ(w.size(), 4u) << line << " of " << infow.NInfo << ": " << row;
    EXPECT_EQ(w[0], laue);
    EXPECT_EQ(w[1], rint) << laue;
    EXPECT_EQ(w[2], ave) << laue;
    EXPECT_EQ(w[3], red) << laue;
    // The separators in their fixed columns.
    EXPECT_EQ(row[36], '/') << row;
    EXPECT_EQ(row[48], '/') << row;
    // The decimal point of the last column stands at position 59: "7.9" starts at 58 and "12.3" at
    // 57. A number without a point ends just before it, so "16" starts at 57.
    EXPECT_EQ(row.find(red), red.find('.') == std::string::npos ? 59 - red.size() : 59 - red.find('.')) << row;
  }
  EXPECT_EQ(usedpart(infow.TextInfo(1)).substr(0, 19), "Averages made from ");
  EXPECT_EQ(sgtest.SgLaue, 5);
  EXPECT_EQ(sgtest.SgCrSystem, 8);
}

TEST_F(LaueStep, RowTablesOfTheStartCells) {
  const std::vector<SimSet> sets = readsets();
  auto find = [&](const std::string& sym) -> const SimSet& {
    for (const SimSet& s : sets)
      if (s.symbol == sym) return s;
    ADD_FAILURE() << sym;
    return sets[0];
  };
  struct Case {
    const char* what;
    const char* group;
    float cell[6];
    int perm;  // index change: 0 none, 1 (h,-k,-l), 2 (k,l,h), 3 hexagonal to rhombohedral
    std::vector<std::string> rows;
    int laue, slot;  // laue 0: not checked (the absent obverse-reverse images leave -31m below 10 %)
    float result[6];
  } cases[] = {
      {"cubic",
       "P_m_-3_m",
       {8.3f, 8.3f, 8.3f, 90.f, 90.f, 90.f},
       0,
       {"-1", "2/m", "2/m", "2/m", "mmm", "4/m", "4/mmm", "4/m", "4/mmm", "4/m", "4/mmm", "m-3", "m-3m"},
       13,
       11,
       {8.3f, 8.3f, 8.3f, 90.f, 90.f, 90.f}},
      {"hexagonal, 60 degrees turned to 120",
       "P_6/m_m_m",
       {6.1f, 6.1f, 9.3f, 90.f, 90.f, 60.f},
       1,
       {"-1", "2/m", "-3", "-3m1", "-31m", "6/m", "6/mmm"},
       11,
       10,
       {6.1f, 6.1f, 9.3f, 90.f, 90.f, 120.f}},
      {"rhombohedral, tested in hexagonal axes",
       "R_-3_:H",
       {0.f, 0.f, 0.f, 0.f, 0.f, 0.f},
       3,
       {"-1", "2/m", "-3", "-3m1", "-31m"},
       0,
       9,
       {6.1f, 6.1f, 9.3f, 90.f, 90.f, 120.f}},
      {"monoclinic with unique axis a, result along b",
       "P_1_2/m_1",
       {7.2f, 9.1f, 5.5f, 98.5f, 90.f, 90.f},
       2,
       {"-1", "2/m"},
       2,
       3,
       {5.5f, 7.2f, 9.1f, 90.f, 90.f, 90.f}},
  };
  // The rhombohedral cell of the hexagonal one, and beta of the monoclinic result.
  {
    // With a = 6.1 and c = 9.3 the edge is sqrt(111.63 + 86.49) / 3 = 4.69 and the cosine 61.35 /
    // 396.24 = 0.155, which gives an angle of 81.1 degrees.
    const double a = 6.1, c = 9.3;
    const float ar = float(std::sqrt(3 * a * a + c * c) / 3);
    const float al = float(std::acos((2 * c * c - 3 * a * a) / (2 * c * c + 6 * a * a)) * 180 / kPi);
    const float rc[6] = {ar, ar, ar, al, al, al};
    std::copy(rc, rc + 6, cases[2].cell);
    // The cyclic change of axes makes the old c, a, b the new a, b, c, so the old alpha, between b
    // and c, comes out as beta.
    cases[3].result[4] = 98.5f;
  }
  for (Case& c : cases) {
    reset();
    sgtest.SgReduceCell = false;
    const SimSet& s = find(c.group);
    std::vector<Measurement> m;
    for (Measurement x : measure(s)) {
      // The old indices are copied first because the branches below overwrite x.h in place.
      const int h = x.h[0], k = x.h[1], l = x.h[2];
      if (c.perm == 1) {
        // Reversing b and c turns gamma = 120 into 60 and leaves the two right angles alone;
        // changing two signs keeps the handedness.
        x.h[1] = -k;
        x.h[2] = -l;
      } else if (c.perm == 2) {
        // The new axes are the old b, c, a, so the unique axis b becomes a: (1,2,3) turns into
        // (2,3,1).
        x.h[0] = k;
        x.h[1] = l;
        x.h[2] = h;
      } else if (c.perm == 3) {
        // h(rh) = h(hex) P^-1 with P's columns (1,-1,0), (0,1,-1), (1,1,1)
        if ((-h + k + l) % 3 != 0) continue;
        // The three divisions are exact for the reflections that get here: 2h + k + l is -h + k +
        // l plus 3h, and -h - 2k + l is the same sum minus 3k. For example (1,1,0) has the sum 0
        // and becomes (1,0,-1).
        x.h[0] = (2 * h + k + l) / 3;
        x.h[1] = (-h + k + l) / 3;
        x.h[2] = (-h - 2 * k + l) / 3;
      }
      m.push_back(x);
    }
    fill(m);
    int ich = -1;
    drsgtestlaue(c.cell, NoQ, false, ich);
    ASSERT_EQ(ich, 0) << c.what;
    // Compares order and number as well as names: the repeated 2/m and 4/m rows stand for
    // different axes and each must be there.
    EXPECT_EQ(symbols(), c.rows) << c.what;
    std::string table;
    for (int i = 2; i <= infow.NInfo; ++i) table += "\n  " + std::string(usedpart(infow.TextInfo(i)));
    if (c.laue != 0) { EXPECT_EQ(sgtest.SgLaue, c.laue) << c.what << table; }
    EXPECT_EQ(sgtest.SgCrSystem, c.slot) << c.what;
    EXPECT_TRUE(samecell(sgtest.SgCell.data(), c.result)) << c.what << ": " << celltext(sgtest.SgCell.data());
  }
}

TEST_F(LaueStep, CandidateWhoseAveragingFailsCannotBeChosen) {
  // One reflection (1200, 0, 0): the cubic images need 2401^3 keys, the others fit.
  const std::vector<SimSet> sets = readsets();
  const SimSet* s = nullptr;
  for (const SimSet& x : sets)
    if (x.symbol == "P_m_-3_m") s = &x;
  ASSERT_NE(s, nullptr);
  std::vector<Measurement> m = measure(*s);
  // Indices from -1200 to 1200 take 2 * 1200 + 1 = 2401 values. The cubic threefold axes carry
  // 1200 into all three indices, which asks for about 1.38e10 keys; the tetragonal images leave
  // one index small.
  m.push_back({{1200, 0, 0}, 50.f, 5.f});
  fill(m);
  int ich = -1;
  drsgtestlaue(s->cell, NoQ, false, ich);
  EXPECT_EQ(ich, 0);
  // A candidate that cannot be averaged must not leave the error flag set, since the step goes on
  // with the others.
  EXPECT_EQ(units.ErrFlag, 0);
  ASSERT_EQ(infow.NInfo, 14);
  for (int line = 13; line <= 14; ++line) EXPECT_EQ(rowwords(infow.TextInfo(line)).size(), 1u) << infow.TextInfo(line);
  EXPECT_EQ(rowwords(infow.TextInfo(12)).size(), 4u);
  EXPECT_EQ(sgtest.SgCrSystem, 8);
  EXPECT_EQ(sgtest.SgLaue, 5);
  EXPECT_NE(consolecapturestop().find("diffraction indices are too large to be averaged"), std::string::npos);
  // Stopping the capture was needed to get at its text; it is started again so that the test ends
  // with a capture running, as it began.
  consolecapturestart();
}

TEST_F(LaueStep, ModulatedTetragonalData) {
  // P4/mmm main reflections and first-order satellites of q = (0, 0, 0.31): the image of
  // (h, m) is (h R, R33 m). Every row is consistent; 4/mmm is chosen with q kept.
  const std::vector<SimSet> sets = readsets();
  const SimSet* s = nullptr;
  for (const SimSet& x : sets)
    if (x.symbol == "P_4/m_m_m") s = &x;
  ASSERT_NE(s, nullptr);
  modul.NDim = 4;
  modul.NDimI = 1;
  std::vector<Measurement> mains = measure(*s);
  const int nmain = int(mains.size());
  // The main reflections fill places 1 to nmain and their satellites nmain + 1 to 2 nmain in the
  // same order, so the satellite of reflection j is at nmain + j.
  m94info.NRefSg = 2 * nmain;
  for (int j = 1; j <= nmain; ++j) {
    const Measurement& x = mains[j - 1];
    for (int t = 0; t < 2; ++t) {
      const int n = j + t * nmain;
      for (int l = 1; l <= 3; ++l) sgrefl.IhSg(l, n) = x.h[l - 1];
      sgrefl.IhSg(4, n) = t;
      sgrefl.RiSg(n) = t == 0 ? x.ri : 0.5f * x.ri;
      sgrefl.RsSg(n) = x.rs;
    }
  }
  // The satellites' images carry m R33: flip m where an image of the unique reflection has l
  // of the opposite sign, found from the unique reflection of each measurement.
  {
    // j follows the measurements by running through the unique reflections and their distinct
    // images, so this order must be that of measure(). The assertion after the loop checks the
    // count, not the order.
    int j = 0;
    for (const auto& r : s->refl) {
      std::vector<std::array<int, 3>> seen;
      for (const auto& op : s->ops) {
        // The index row is multiplied from the left onto an operator stored by rows, so op[8] is
        // R33.
        const std::array<int, 3> e = {r[0] * op[0] + r[1] * op[3] + r[2] * op[6],
                                      r[0] * op[1] + r[1] * op[4] + r[2] * op[7],
                                      r[0] * op[2] + r[1] * op[5] + r[2] * op[8]};
        // Several operators can give the same image, and the first one fixes the sign of m. Where
        // a later one has the other R33, as for l = 0, both signs are equivalent in 4/mmm, so the
        // choice does no harm.
        if (std::find(seen.begin(), seen.end(), e) != seen.end()) continue;
        seen.push_back(e);
        ++j;
        sgrefl.IhSg(4, nmain + j) = op[8];
      }
    }
    ASSERT_EQ(j, nmain);
  }
  const float q[9] = {0.f, 0.f, 0.31f};
  int ich = -1;
  drsgtestlaue(s->cell, q, false, ich);
  ASSERT_EQ(ich, 0);
  for (int i = 2; i <= infow.NInfo; ++i) EXPECT_EQ(rowwords(infow.TextInfo(i)).size(), 4u) << infow.TextInfo(i);
  EXPECT_EQ(sgtest.SgLaue, 5);
  EXPECT_EQ(sgtest.SgCrSystem, 8);
  EXPECT_NEAR(sgtest.SgQu(3, 1), 0.31f, 1e-6f);
  EXPECT_EQ(sgtest.SgQu(1, 1), 0.f);
  EXPECT_EQ(sgtest.SgQuRat(3), 0.f);
  // 4/mmm merges the satellites as well as the main reflections.
  const auto w = rowwords(infow.TextInfo(8));
  EXPECT_EQ(w.at(0), "4/mmm");
  // Reads the number after the slash only; values from 1.3 to 3.3 pass.
  EXPECT_NEAR(std::stof(w.at(1).substr(w[1].find('/') + 1)), 2.3f, 1.f);
}
