// Listing kernels of the distance component: value(s.u.) texts, CIF codes, the page of cells,
// the one-column line, the rounding to the s.u., the dihedral table and plane commands.
#include <gtest/gtest.h>

#include <cmath>

#include "dist/dist.h"
#include "dist/distlisting.h"
#include "dist/disttorpl.h"
#include "dist/inclat.h"
#include "dist_scratch.h"
#include "platform/blocks/control.h"
#include "crystal/model/metrics.h"
#include "crystal/model/symm.h"
#include "platform/blocks/konst.h"

using namespace vorn;
using namespace disttest;

namespace {

// Runs the listing kernels on small tables of cases and compares the texts and numbers they give
// with values worked out by hand. Much of the input is shared state rather than arguments: a test
// sets the rounding flag, the operator count, the line counters or the reciprocal metric, or loads
// a structure with use, before it calls the kernel. The page test alone writes through a unit and
// reads the file back.
class DistKernels : public DistScratch {};

TEST_F(DistKernels, ValueWithUncertainty) {
  // In the Acta form 0.0012 keeps two digits, (12), while 0.25 is rounded to one, (3); the other
  // form keeps one digit, (1). With s.u. 0 no bracket is written: 2.0996 with two decimals reads
  // 2.09, and 2.5 with four gets no trailing zeros.
  struct {
    bool acta;
    float value, su;
    int ndec;
    const char* text;
  } cases[] = {{true, 1.23456f, 0.0012f, 4, "1.2346(12)"}, {false, 1.23456f, 0.0012f, 4, "1.235(1)"},
               {false, 2.0996f, 0.f, 2, "2.09"}, {false, 2.5f, 0.f, 4, "2.5"}, {true, 104.5f, 0.25f, 2, "104.5(3)"}};
  for (const auto& c : cases) {
    control.RoundAsActa = c.acta;
    std::string t;
    distroundesd(t, c.value, c.su, c.ndec);
    EXPECT_EQ(usedpart(t), c.text) << c.value;
    // The text fills a field of 15 characters, padded with blanks.
    EXPECT_EQ(t.size(), 15u);
  }
  // The flag is shared, so it is set back here and does not depend on which case stands last.
  control.RoundAsActa = true;
}

TEST_F(DistKernels, CifCodes) {
  use("p21c");
  kliced.NOpDist = 4;
  // Each translation is written as the digit 5 + t, so (0, 1, 0) gives 565; 5 + 5 = 10 does not
  // fit one digit and becomes a star. Sign 2 adds 2 to the operator number here, so operator 2
  // becomes 4. The identity without a translation is a single dot.
  struct {
    int op, sign, centring, t[3];
    const char* code;
  } cases[] = {{1, 1, 1, {0, 0, 0}, "."}, {2, 1, 1, {0, 1, 0}, "2_565"}, {1, 2, 1, {-1, 0, 1}, "3_456"},
               {2, 2, 1, {0, 0, 0}, "4_555"}, {1, 1, 1, {5, 0, 0}, "1_*55"}};
  for (const auto& c : cases) {
    std::string code;
    scodecif(c.op, c.sign, c.centring, c.t, 1, code);
    EXPECT_EQ(usedpart(code), c.code) << c.op << " " << c.sign;
  }
}

TEST_F(DistKernels, RoundingToTheUncertainty) {
  // The s.u. is rounded to one digit and x to the same decimals. 0.0096 rounds up to 0.01, which
  // leaves two decimals, so x becomes 0.12 and not 0.123. An s.u. of 0 leaves x alone.
  struct {
    float x, sx, rx, rsx;
  } cases[] = {{0.123456f, 0.00234f, 0.123f, 0.002f}, {0.123456f, 0.0096f, 0.12f, 0.01f},
               {0.5f, 0.f, 0.5f, 0.f}, {0.31234f, 0.000123f, 0.3123f, 0.0001f}};
  for (const auto& c : cases) {
    float x = c.x, sx = c.sx;
    round(x, sx, 1);
    EXPECT_FLOAT_EQ(x, c.rx);
    EXPECT_FLOAT_EQ(sx, c.rsx);
    float y = c.x, sy = c.sx;
    // With 0 as the last argument x must come back unchanged, bit for bit.
    round(y, sy, 0);
    EXPECT_EQ(y, c.x);
  }
}

TEST_F(DistKernels, PageOfCells) {
  ASSERT_EQ(unitopen(60, "cells.txt", UnitForm::Formatted, "unknown"), UnitOk);
  resetvencd();
  units.ListingLines = 30;
  // Thirty lines already used, less three, take 27 rows of four cells from the page: 208 - 108 =
  // 100.
  vencd.ColumnCapacity = DistCells - 4 * (units.ListingLines - 3);
  EXPECT_EQ(vencd.ColumnCapacity, 100);
  // Cleared after the capacity is worked out, so the count of 1 found below comes from the new
  // page.
  units.ListingLines = 0;
  for (int k = 1; k <= 101; ++k) distcell("c" + std::to_string(k));
  // The 101st cell printed the page and started one of 208 cells.
  EXPECT_EQ(vencd.ColumnCapacity, 208);
  EXPECT_EQ(units.ListingLines, 1);
  EXPECT_EQ(usedpart(vencd.ColumnCell(1)), "c101");
  // The unit is closed before the file is read back, so that the whole page is in it.
  unitclose(60);
  std::vector<std::string> l = lines(file_("cells.txt"));
  ASSERT_GE(l.size(), 25u);
  // 25 rows of four columns: cell k in row (k-1) mod 25 + 1, column (k-1) div 25 + 1.
  EXPECT_EQ(l[0].substr(0, 32), tofield("c1", 32));
  EXPECT_EQ(l[0].substr(32, 32), tofield("c26", 32));
  EXPECT_EQ(l[24].substr(96), "c100");
}

TEST_F(DistKernels, OneColumnLine) {
  struct {
    const char* text;
    const char* tail;
  } cases[] = {{"-x,1/2+y,1/2-z#s2t0,1,0", "#s2t0,1,0"}, {"x,y,z", ""}};
  for (const auto& c : cases) {
    const std::string l = distheaderline("C1", "O1", 1.2345f, 0.0012f, c.text);
    EXPECT_EQ(l.substr(0, 5), "C1-O1");
    EXPECT_EQ(l.substr(18, 10), "1.2345(12)");
    EXPECT_EQ(l.substr(46, 8), " 2nd: O1");
    EXPECT_EQ(l.substr(54, std::string(c.tail).size()), c.tail);
    // Without a '#' find returns npos and substr keeps the whole text, so one expression serves
    // both cases.
    const std::string triplet = std::string(c.text).substr(0, std::string(c.text).find('#'));
    EXPECT_EQ(l.substr(76), triplet);
  }
}

TEST_F(DistKernels, AngleLine) {
  struct {
    const char* text;
    float su;
    const char* value;
    const char* tail;
  } cases[] = {{"-x,1/2+y,1/2-z#s2t0,1,0", 0.0234f, "109.47(2)", "#s2t0,1,0"},
               {"x,y,z#", 0.f, "109.471", ""},
               {"x,y,z", 0.f, "109.471", ""}};
  for (const auto& c : cases) {
    const std::string l = angleheaderline("O1", "Fe1", "O2", 109.4712f, c.su, c.text);
    EXPECT_EQ(l.substr(0, 14), "     O1-Fe1-O2");
    // The atom names end at column 14 and the angle starts at column 31, so the gap between must
    // stay blank.
    EXPECT_EQ(l.substr(14, 17), std::string(17, ' '));
    EXPECT_EQ(l.substr(31, std::string(c.value).size()), c.value);
    EXPECT_EQ(l.substr(46, 8), " 3rd: O2");
    EXPECT_EQ(l.substr(54, std::string(c.tail).size()), c.tail);
    const std::string triplet = std::string(c.text).substr(0, std::string(c.text).find('#'));
    EXPECT_EQ(l.substr(76), triplet);
  }
}

TEST_F(DistKernels, DihedralTable) {
  // A cubic cell of 1 A: reciprocal metric unit, normals in Cartesian components.
  metrics.MetricRec.fill(0.f);
  for (int k = 1; k <= 3; ++k) metrics.MetricRec(k, k, 1, 1) = 1.f;
  // Plane 2 is plane 1 turned by 30 degrees about a, so the cosine of their normals is c.
  const float s = std::sin(30.f * kPiF / 180.f), c = std::cos(30.f * kPiF / 180.f);
  // Plane 1 with the variance 1e-6 on its second free coefficient: by hand the angle's
  // variance is s^2 1e-6 / (1 - c^2) = 1e-6 rad^2, 100 sqrt(1e-6) 180/pi = 5.73 -> 6.
  const float n[8] = {0.f, 0.f, 1.f, 0.f, 0.f, s, c, 0.f};
  // Each plane takes four floats, so plane 2 starts at index 4. The bracket counts hundredths of a
  // degree, hence the factor 100 above.
  const float v[8] = {0.f, 1e-6f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
  std::vector<std::string> rows = dihedraltable(2, n, v, 1);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], "    1    0.00(    0)   30.00(    6)");
  EXPECT_EQ(rows[1], "    2   30.00(    6)    0.00(    0)");
  // A normal in the a-b plane has no third component: its s.u. is 0, no division by zero.
  const float m[8] = {1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f};
  rows = dihedraltable(2, m, v, 1);
  EXPECT_EQ(rows[0], "    1    0.00(    0)   90.00(    0)");
  // Twenty planes: 8 + 8 + 4 pairs, continuation lines indented by six blanks.
  std::vector<float> many(80, 0.f), mv(80, 0.f);
  // All twenty normals are parallel; only the layout is tested here.
  for (int p = 0; p < 20; ++p) many[4 * p + 2] = 1.f;
  rows = dihedraltable(20, many.data(), mv.data(), 1);
  ASSERT_EQ(rows.size(), 60u);
  EXPECT_EQ(rows[1].substr(0, 6), "      ");
  // The third line of a plane holds the last four pairs, 15 characters each, after the indent: 66
  // in all.
  EXPECT_EQ(rows[2].size(), 6u + 4u * 15u);
}

TEST_F(DistKernels, PlaneCommands) {
  use("pm1");
  // n1 counts the atoms before the bar, which define the plane, and n all of them; without a bar
  // the two are equal. The form with two numbers gives these counts directly and takes the atoms
  // from the following lines. Three atoms in total are not enough if only two stand before the
  // bar.
  struct {
    std::vector<std::string> lines;
    int n1, n;
    const char* message;
  } cases[] = {
      {{"plane fe1 o1 o2"}, 3, 3, ""},
      {{"plane fe1 o1 o2 | o1#s-1", }, 3, 4, ""},
      {{"plane fe1 o1 &", "o2 | o1"}, 3, 4, ""},
      {{"plane 3 4", "fe1 o1", "o2 o1"}, 3, 4, ""},
      {{"plane 2 4", "fe1 o1 o2 o1"}, 0, 0, "number of atoms defining plane than 3"},
      {{"plane fe1 o1 | o2"}, 2, 3, "number of atoms defining plane than 3"},
      {{"plane fe1 o9 o2"}, 3, 3, "atom O9 doesn't exist"},
      {{"plane fe1 o1 o2#s7"}, 3, 3, "atom O2#s7 has incorrect symmetry part"},
  };
  for (const auto& c : cases) {
    std::size_t at = 0;
    PlaneCommand p = parseplane(c.lines, at);
    EXPECT_EQ(p.Message, c.message) << c.lines[0];
    // parseplane moves the index to the last line it used, also when it reports an error, so a
    // caller can go on from the next line.
    EXPECT_EQ(at, c.lines.size() - 1) << c.lines[0];
    // The counts in the rows with a message are not compared.
    if (p.Message.empty()) {
      EXPECT_EQ(p.N1, c.n1) << c.lines[0];
      EXPECT_EQ(static_cast<int>(p.Atoms.size()), c.n) << c.lines[0];
    }
  }
}

}  // namespace
