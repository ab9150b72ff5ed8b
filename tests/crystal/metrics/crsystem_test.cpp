/*
 * Checks how a cell is given a crystal system code and how that code is matched with the system of
 * a space group. crsystemfromcell works with the caller's tolerances and checksystem with its own,
 * so the same cell can get different codes from the two. crsystemdiff then takes a cell code and a
 * group code and tells whether they conflict.
 */
#include <gtest/gtest.h>

#include "crystal/metrics/crsystem.h"

using namespace vorn;

TEST(CrSystem, CellsClassifiedWithTheirCodes) {
  struct Case {
    float cell[6];
    int fromcell;  // crsystemfromcell with tolerances 0.01, 0.01
    int check;     // checksystem
    int iaxis;
  };
  // In the crsystemfromcell codes the last digit is the system and the tens digit the special
  // axis: beta = 100 gives 22, and a = c with b different gives 24. For 4 and 6 the c axis has no
  // tens digit, and a 60 degree angle in place of 120 makes the code negative.
  const Case cases[] = {
      {{5, 5, 7, 90, 90, 120}, 6, 6, 3},
      {{5, 5, 7, 90, 90, 60}, -6, 32, 3},
      {{5, 6, 5, 90, 90, 90}, 24, 3, 0},
      {{5, 6, 6, 90, 90, 90}, 14, 3, 0},
      {{5, 5, 6, 90, 90, 90}, 4, 4, 0},
      {{5, 5, 5, 90, 90, 90}, 7, 7, 0},
      {{5, 6, 7, 90, 90, 90}, 3, 3, 0},
      {{5, 5, 5, 75, 75, 75}, -5, -5, 0},
      {{5, 5, 5, 75, 75, 75.0002f}, -5, 1, 0},
      {{5, 6, 7, 90, 100, 90}, 22, 22, 2},
      {{5, 6, 7, 100, 90, 90}, 12, 12, 1},
      {{5, 6, 7, 90, 90, 120}, 32, 6, 3},     // gamma 120 with a != b
      {{7, 5, 5, 120, 90, 90}, 16, 6, 1},     // alpha the 120 degree angle
      {{5, 7, 5, 90, 60, 90}, -26, 22, 2},
      {{5, 6, 7, 90, 90.0005f, 90}, 3, 3, 0},  // within 0.001 of 90 for checksystem
      {{5, 6, 7, 80, 100, 90}, 1, 1, 0},
      {{5, 6, 7, 80, 100, 110}, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cell[0] << " " << c.cell[1] << " " << c.cell[2] << " "
                                    << c.cell[3] << " " << c.cell[4] << " " << c.cell[5]);
    EXPECT_EQ(crsystemfromcell(c.cell, 0.01f, 0.01f), c.fromcell);
    // No case expects -1, so an output left unset fails.
    int iaxis = -1, isystem = -1;
    checksystem(c.cell, iaxis, isystem);
    EXPECT_EQ(isystem, c.check);
    EXPECT_EQ(iaxis, c.iaxis);
  }
}

TEST(CrSystem, ToleranceOfTheCallerDecides) {
  // a and b differ by 0.05 and beta is 0.3 off 90. The first tolerance is for lengths and the
  // second for angles.
  const float cell[6] = {5, 5.05f, 7, 90, 90.3f, 90};
  EXPECT_EQ(crsystemfromcell(cell, 0.01f, 0.01f), 22);
  EXPECT_EQ(crsystemfromcell(cell, 0.1f, 0.5f), 4);
}

TEST(CrSystem, CellAgainstGroupSystem) {
  struct Case {
    int cell, group;
    bool incompatible;
  };
  // A cell may be more symmetric than its group but not less: 4 suits group 3, while 3 fails group
  // 4. Axes must agree for monoclinic codes (12 against 22 conflicts), yet 14 suits 4 and 16 suits
  // 6.
  const Case cases[] = {
      {7, 32, false}, {12, 22, true}, {6, 32, false}, {6, 22, true},  {-5, 22, true},
      {-5, -5, false}, {6, -5, true}, {4, 3, false},  {3, 4, true},   {1, 22, true},
      {22, 22, false}, {3, 12, false}, {4, 12, false}, {7, 3, false}, {22, 3, true},
      {7, 4, false},  {14, 4, false}, {6, 5, false},  {-5, 5, true},  {1, 1, false},
      {7, 1, false},  {16, 6, false}, {-16, 6, true}, {6, 6, false},  {4, 7, true},
      {7, 7, false},  {-6, -6, false}};
  for (const Case& c : cases)
    EXPECT_EQ(crsystemdiff(c.cell, c.group), c.incompatible) << c.cell << " " << c.group;
}
