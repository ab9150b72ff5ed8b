// Operators compatible with the twin matrices, and equivalent indices under twinning.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "crystal/basic.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/scattering/twinsym.h"
#include "platform/maths/arrays.h"
#include "platform/files/fileunits.h"
#include "platform/maths/matinv.h"
#include "crystal/symmsetup.h"
#include "scratchfolder.h"

using namespace vorn;

namespace {

// P 1 2 1 in phase 1, with the 3 x 3 blocks that the twin routines read.
void monoclinic() {
  freshsymmetry(3);
  resettwin();
  ASSERT_TRUE(addop("x y z"));
  ASSERT_TRUE(addop("-x y -z"));
  for (int j = 1; j <= symm.NSymm; ++j) matblock3(&symm.SymmRot(1, j, 1, 1), &symm.SymmRot3(1, 1, j, 1, 1), 3);
  metrics.NPhase = 1;
  metrics.KPhase = 1;
  comp.NComp = 1;
  savephase();
}

// Twin matrix of domain t given by rows, with its inverse.
void settwin(int t, const float (&rows)[3][3], int phase = 1) {
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) twin.RTw(i, j, t) = rows[i - 1][j - 1];
  float det;
  matinv(&twin.RTw(1, 1, t), &twin.RTwInv(1, 1, t), det, 3);
  ASSERT_NE(det, 0.f);
  twin.KPhaseTwin(t) = phase;
  twin.KPhaseTwin(1) = 1;
}

const float ThreeFoldC[3][3] = {{0, -1, 0}, {1, -1, 0}, {0, 0, 1}};

TEST(TwinSym, OperatorsKeptByTheTwinLaw) {
  struct Case {
    const char* name;
    int ntw;
    float rows[3][3];
    bool identity, twofold;
  };
  const Case cases[] = {
      {"untwinned", 1, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, true, true},
      {"the group's own 2-fold", 2, {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, true, true},
      {"a mirror normal to a", 2, {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, true, true},
      {"3-fold about c", 2, {{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    monoclinic();
    settwin(2, c.rows);
    symm.SymmSelected(1) = symm.SymmSelected(2) = !c.identity;
    twinsym(symm.NSymm, symm.ICentro, c.ntw, 0);
    EXPECT_EQ(symm.SymmSelected(1), c.identity);
    EXPECT_EQ(symm.SymmSelected(2), c.twofold);
  }
}

TEST(TwinSym, ImpliedInversionAcceptsTheNegative) {
  // P m m 2 with a twin exchanging a and c: the 2-fold along c becomes one along a, whose
  // negative is the mirror normal to a; the mirror normal to a becomes the one normal to c,
  // whose negative is the 2-fold along c; the mirror normal to b stays.
  freshsymmetry(3);
  resettwin();
  for (const char* op : {"x y z", "-x -y z", "-x y z", "x -y z"}) ASSERT_TRUE(addop(op));
  for (int j = 1; j <= symm.NSymm; ++j) matblock3(&symm.SymmRot(1, j, 1, 1), &symm.SymmRot3(1, 1, j, 1, 1), 3);
  settwin(2, {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}});
  for (int centro : {2, 1}) {
    SCOPED_TRACE(centro);
    twinsym(4, centro, 2, 0);
    EXPECT_TRUE(symm.SymmSelected(1));
    EXPECT_EQ(symm.SymmSelected(2), centro == 1);
    EXPECT_EQ(symm.SymmSelected(3), centro == 1);
    EXPECT_TRUE(symm.SymmSelected(4));
  }
}

TEST(TwinSym, ListingShowsEachVerdict) {
  monoclinic();
  settwin(2, ThreeFoldC);
  const scratchtest::ScratchFolder scratch("vorntwin");
  ASSERT_FALSE(scratch.path().empty());
  const std::string name = scratch.string() + "/t.ref";
  ASSERT_EQ(unitopen(units.ListingUnit, name, UnitForm::Formatted, "unknown"), UnitOk);
  units.ListingLines = 4;
  twinsym(2, 2, 2, 1);
  unitclose(units.ListingUnit);
  std::ifstream f(name);
  const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text,
            "|   1  0  0 |\n"
            "|   0  1  0 | symmetry operator taken\n"
            "|   0  0  1 |\n"
            "\n"
            "|  -1  0  0 |\n"
            "|   0  1  0 | symmetry operator skipped\n"
            "|   0  0 -1 |\n"
            "\n");
  EXPECT_EQ(units.ListingLines, 12);
}

TEST(GetSymIndRespectTwin, ImageAndTwinConsistency) {
  struct Case {
    const char* name;
    int ntw, twcheck, isym, centro, phaseicentro;
    float rows[3][3];
    int ih[3];
    int ierr;
  };
  const Case cases[] = {
      // (-1 0 0) overlaps (0 1 0) of domain 2; (1 0 0) goes to (0 -1 0), which only the
      // inversion takes to (0 1 0).
      {"friedel mates equivalent", 2, 1, 2, 1, 2, {{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}, {1, 0, 0}, 0},
      {"no inversion", 2, 1, 2, 2, 2, {{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}, {1, 0, 0}, 1},
      {"inversion implied in the domain", 2, 1, 2, 2, 1, {{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}, {1, 0, 0}, 0},
      {"test not asked", 2, 0, 2, 2, 2, {{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}, {1, 0, 0}, 0},
      {"untwinned", 1, 1, 2, 2, 2, {{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}, {1, 0, 0}, 0},
      // The image (0 0 -1) reads (-1/2 0 -1) in domain 2: not overlapped, no conflict.
      {"image not overlapped", 2, 1, 2, 2, 2, {{1, 0, 0}, {0, 1, 0}, {0.5f, 0, 1}}, {0, 0, 1}, 0},
  };
  const int map[3] = {1, 2, 3};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    monoclinic();
    // Domain 2 belongs to phase 2, a copy of phase 1 with its own centrosymmetry.
    metrics.NPhase = 2;
    for (int j = 1; j <= 2; ++j) copyvek(&symm.SymmRot3(1, 1, j, 1, 1), &symm.SymmRot3(1, 1, j, 1, 2), 9);
    metrics.KPhase = 2;
    symm.ICentro = c.phaseicentro;
    savephase();
    restorephase(1);
    twin.NTwin = c.ntw;
    settwin(2, c.rows, 2);
    int ihs[3], ierr = -1;
    const int ih[6] = {c.ih[0], c.ih[1], c.ih[2], 0, 0, 0};
    getsymindrespecttwin(ih, ihs, map, c.twcheck, c.isym, c.centro, ierr);
    EXPECT_EQ(ierr, c.ierr);
    EXPECT_EQ(ihs[0], -c.ih[0]);
    EXPECT_EQ(ihs[1], c.ih[1]);
    EXPECT_EQ(ihs[2], -c.ih[2]);
    EXPECT_EQ(metrics.KPhase, 1);
    EXPECT_EQ(metrics.KPhaseSave, 1);
    EXPECT_EQ(symm.ICentro, 2);
  }
}

TEST(GetSymIndRespectTwin, NegativeOperatorAndReordering) {
  monoclinic();
  const int ih[6] = {1, 2, 3, 0, 0, 0};
  const int map[3] = {2, 1, 3};
  int ihs[3], ierr = -1;
  // -(ih x R) = (1 -2 3), taken in the order k, h, l.
  getsymindrespecttwin(ih, ihs, map, 0, -2, 2, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ihs[0], -2);
  EXPECT_EQ(ihs[1], 1);
  EXPECT_EQ(ihs[2], 3);
}

}  // namespace
