// The refine block: defaults, the frame of the reading, and the keywords read by the
// refinement itself (twin options, absorption tables, twin-domain matrices, skip flags).
#include <gtest/gtest.h>

#include <string>

#include "crystal/model/twin.h"
#include "files/commands/keywordtables.h"
#include "files/m50_scratch.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/modul.h"
#include "platform/blocks/nactic.h"
#include "platform/blocks/units.h"
#include "refine/commands/nactirefine.h"
#include "refine/refine.h"

using namespace vorn;

namespace {

// Slots of the keyword table: 1 to 40 hold integers and 41 to 80 reals, so the number also decides
// between IntValue and RealValue.
constexpr int Weight = 2, Grid = 20, Badref = 41, Unstab = 44, Damp = 47;

class NactiRefine : public m50test::M50Test {
 protected:
  void SetUp() override {
    M50Test::SetUp();
    use("");
    resetcmdref();
    resetklicer();
    resettwinc();
    resetextin();
  }
  // Has to come before the reading, because defaultrefine picks the default grid from the
  // dimension.
  void dim(int ndim) {
    modul.NDim = ndim;
    modul.NDimI = ndim - 3;
  }
  // Reads a refine block made of these lines; returns the messages shown.
  std::string run(const std::string& lines) {
    // The block needs its frame: a line of asterisks, the component name, an empty line and the
    // closing end. The caller's lines must each finish with a newline, or the end would stick to
    // the last keyword.
    m50test::writebytes("s.l51", std::string(79, '*') + "\nrefine\n\n" + lines + "end\n");
    return runfile();
  }
  std::string runfile() {
    units.ErrFlag = 0;
    // This result is dropped on purpose, so that only messages of the reading itself are returned.
    // The defaults are set before nactirefine, which then changes just what the block names.
    messages();
    defaultrefine();
    nactirefine();
    return messages();
  }
};

TEST_F(NactiRefine, RunValuesAndDisabledLines) {
  const std::string shown = run("print 1 cycles 5 unstab 5\n!cycles 7\n");
  EXPECT_EQ(shown, "");
  EXPECT_EQ(cmdref.IntValue(RefPrint), 1);
  EXPECT_EQ(cmdref.IntValue(RefCycles), 5);
  // The block gives a percentage and the run uses a fraction: 5 becomes 0.05 here, while the
  // editing copy checked further down still holds 5. The line starting with an exclamation mark is
  // skipped, so cycles stays 5.
  EXPECT_FLOAT_EQ(cmdref.RealValue(Unstab), 0.05f);
  // Every other slot keeps its default (defaults as the keyword table has them).
  for (int i = 1; i <= 40; ++i)
    if (i != RefPrint && i != RefCycles) {
      EXPECT_EQ(cmdref.IntValue(i), cmdref.IntDefault(i)) << i;
    }
  for (int i = 41; i <= 80; ++i)
    if (i != Unstab) {
      EXPECT_FLOAT_EQ(cmdref.RealValue(i), cmdref.RealDefault(i)) << i;
    }
  EXPECT_EQ(cmdref.IntValue(Weight), 0);
  EXPECT_FLOAT_EQ(cmdref.RealValue(Badref), 3.f);
  EXPECT_FLOAT_EQ(cmdref.RealValue(Damp), 1.f);
  // The editing copy keeps the block's own values and the reader's counts.
  EXPECT_FLOAT_EQ(nactic.KeyValue(Unstab).r, 5.f);
  EXPECT_EQ(nactic.NKeyInt, 40);
  EXPECT_EQ(nactic.NKeyReal, 40);
  EXPECT_EQ(nactic.NKeyOther, 29);
  EXPECT_EQ(nactic.NKeys, 109);
  EXPECT_EQ(nactic.KeyCount(RefFirstList), -1);
  EXPECT_EQ(nactic.KeyCount(RefLastList), -1);
}

TEST_F(NactiRefine, DefaultsAndTheGrid) {
  struct Case {
    const char* name;
    int ndim;
    bool block;
    const char* lines;
    int grid;
  };
  // A grid of 0 asks for the default of the dimension: 32 points for one modulation coordinate, 16
  // for two or three. A structure without modulation keeps the 0, and an explicit value such as 20
  // is not touched.
  const Case cases[] = {
      {"no file, (3+1)", 4, false, "", 32},
      {"no file, (3+2)", 5, false, "", 16},
      {"no file, (3+3)", 6, false, "", 16},
      {"empty block, (3+2)", 5, true, "", 16},
      {"grid 0 in (3+1)", 4, true, "grid 0\n", 32},
      {"grid 0 in (3+2)", 5, true, "grid 0\n", 16},
      {"grid 0, not modulated", 3, true, "grid 0\n", 0},
      {"grid 20 kept", 4, true, "grid 20\n", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dim(c.ndim);
    // Takes away what an earlier case wrote, so that a case marked as having no file really runs
    // without one.
    std::filesystem::remove("s.l51");
    if (c.block) {
      run(c.lines);
    } else {
      EXPECT_EQ(runfile(), "");
    }
    EXPECT_EQ(cmdref.IntValue(Grid), c.grid);
    EXPECT_EQ(cmdref.IntValue(RefCycles), 10);
    EXPECT_FLOAT_EQ(cmdref.RealValue(Unstab), 0.f);
    EXPECT_EQ(units.ErrFlag, 0);
  }
}

TEST_F(NactiRefine, ABlockOfAnotherComponentLeavesTheDefaults) {
  // The frame is valid, but the component name differs, so its cycles 3 must not reach the
  // refinement.
  m50test::writebytes("s.l51", std::string(79, '*') + "\nfourier\n\ncycles 3\nend\n");
  EXPECT_EQ(runfile(), "");
  EXPECT_EQ(cmdref.IntValue(RefCycles), 10);
}

TEST_F(NactiRefine, DefaultsClearTheRunData) {
  // The blocks are filled with values unlike the defaults first; otherwise the checks would pass
  // even if defaultrefine did nothing.
  klicer.NSkipFlag = 3;
  klicer.SkipFlag(2) = 7;
  klicer.NGrid(2, 1, 3) = 40;
  twinc.DfOfTw(4) = 0.5f;
  twinc.OmDif(1) = 9.f;
  twinc.CheckRan = 1;
  extin.Absorb = 2;
  dim(4);
  defaultrefine();
  EXPECT_EQ(klicer.NSkipFlag, 0);
  EXPECT_EQ(klicer.SkipFlag(2), 0);
  EXPECT_EQ(klicer.NGrid(2, 1, 3), 1);
  for (int i = 1; i <= 6; ++i) EXPECT_FLOAT_EQ(twinc.DfOfTw(i), 0.001f);
  EXPECT_FLOAT_EQ(twinc.OmDif(1), 0.1f);
  EXPECT_FLOAT_EQ(twinc.OmDif(2), 0.5f);
  EXPECT_FLOAT_EQ(twinc.ThDif(1), 0.1f);
  EXPECT_FLOAT_EQ(twinc.ChiDif(1), 0.5f);
  EXPECT_FLOAT_EQ(twinc.ChiDif(2), 5.f);
  EXPECT_EQ(twinc.CheckRan, 0);
  EXPECT_EQ(extin.Absorb, 0);
  EXPECT_EQ(cmdref.IntValue(Grid), 32);
  // The derived grid must also stand in the keyword table as the default, not only in the run
  // value.
  EXPECT_EQ(nactic.KeyDefault(Grid).i, 32);
  EXPECT_EQ(usedpart(nactic.KeyName(RefSkipFlag)), "skipflag");
}

TEST_F(NactiRefine, OtherKeywords) {
  const std::string warning = "will be skipped because of syntactic error";
  struct Case {
    const char* name;
    const char* lines;
    bool warns;
    int nskip;            // skip flags read
    int lastskip;         // the last of them
    bool dfread;          // dfoftw 0.1 0.2 0.3 0.4 read, else all 0.001
    float omdif2;
    int cycles;           // a keyword after the tested one is still read
  };
  // A bad word has different effects. The skip flags before it are kept, so "1 2 x 4" leaves two
  // and never reaches the 4. For dfoftw and omdif an incomplete list is dropped as a whole, and
  // 0.1 does not replace 0.001. More than 20 flags are cut without a warning. In each case the
  // reader must find its way to cycles on the next line.
  const Case cases[] = {
      {"25 skip flags keep 20",
       "skipflag 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25\ncycles 4\n",
       false, 20, 20, false, 0.5f, 4},
      {"a word that is no integer", "skipflag 1 2 x 4\ncycles 4\n", true, 2, 2, false, 0.5f, 4},
      {"a real is no flag", "skipflag 3 2.5\ncycles 4\n", true, 1, 3, false, 0.5f, 4},
      {"dfoftw read", "dfoftw 0.1 0.2 0.3 0.4\ncycles 4\n", false, 0, 0, true, 0.5f, 4},
      {"dfoftw with a word that is no number", "dfoftw 0.1 x\ncycles 4\n", true, 0, 0, false, 0.5f, 4},
      {"omdif pair", "omdif 0.2 0.7\ncycles 4\n", false, 0, 0, false, 0.7f, 4},
      {"omdif short", "omdif 0.2\ncycles 4\n", true, 0, 0, false, 0.5f, 4},
      {"checkran 0 reads no matrix line", "checkran 0\ncycles 4\n", false, 0, 0, false, 0.5f, 4},
  };
  dim(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string shown = run(c.lines);
    EXPECT_EQ(shown.find(warning) != std::string::npos, c.warns) << shown;
    EXPECT_EQ(klicer.NSkipFlag, c.nskip);
    if (c.nskip > 0) {
      EXPECT_EQ(klicer.SkipFlag(c.nskip), c.lastskip);
    }
    for (int i = 1; i <= 4; ++i) {
      EXPECT_FLOAT_EQ(twinc.DfOfTw(i), c.dfread ? 0.1f * i : 0.001f) << i;
    }
    EXPECT_FLOAT_EQ(twinc.OmDif(2), c.omdif2);
    EXPECT_EQ(cmdref.IntValue(RefCycles), c.cycles);
    EXPECT_EQ(units.ErrFlag, 0);
  }
}

TEST_F(NactiRefine, AbsorptionTables) {
  // Ten, ten and nineteen numbers, each table from a new line, the last over two lines.
  std::string lines = "absorb 1\n1 2 3 4 5 6 7 8 9 10\n";
  lines += "11 12 13 14 15 16 17 18 19 20\n";
  lines += "21 22 23 24 25 26 27 28 29 30\n31 32 33 34 35 36 37 38 39\ncycles 4\n";
  // The keyword behind the tables shows that reading stops after exactly 10 + 10 + 19 numbers and
  // goes on with keywords.
  EXPECT_EQ(run(lines), "");
  EXPECT_EQ(extin.Absorb, 1);
  for (int i = 1; i <= 10; ++i) EXPECT_FLOAT_EQ(extin.AbsTab1(i), i);
  for (int i = 1; i <= 10; ++i) EXPECT_FLOAT_EQ(extin.AbsTab2(i), 10 + i);
  for (int i = 1; i <= 19; ++i) EXPECT_FLOAT_EQ(extin.AbsTab3(i), 20 + i);
  EXPECT_EQ(cmdref.IntValue(RefCycles), 4);

  // A table that is no number turns the switch off with the warning.
  const std::string shown = run("absorb 2\n1 2 3 4 5 6 7 8 9 10\nx\n");
  // The first table is complete here, and the failure comes in the second; the switch is still
  // cleared, so a partly read set is not used.
  EXPECT_NE(shown.find("\"absorb\" will be skipped"), std::string::npos) << shown;
  EXPECT_EQ(extin.Absorb, 0);
}

TEST_F(NactiRefine, TwinDomainMatricesFromOne) {
  usefixture("twin3.m50");
  // The twinning matrices come from the fixture and must be read before the refine block, because
  // the matrices of domains 2 and 3 are derived from them.
  ASSERT_EQ(read(), "");
  ASSERT_EQ(twin.NTwin, 3);
  // M = (1 2 0; 0 1 0; 0 0 3) by columns. Both twinning matrices of the file are symmetric,
  // so the domains get M.T: (2 1 0; 1 0 0; 0 0 -3) and (-1 -2 0; 0 -1 0; 0 0 3).
  EXPECT_EQ(run("checkran 1\n1 0 0 2 1 0 0 0 3\ncycles 4\n"), "");
  EXPECT_EQ(twinc.CheckRan, 1);
  // The first twinning matrix swaps the first two axes and reverses the third, so the row (1 2 0)
  // of M becomes (2 1 0) and (0 0 3) becomes (0 0 -3). Multiplying in the other order would give
  // other rows.
  const float domain2[3][3] = {{2, 1, 0}, {1, 0, 0}, {0, 0, -3}};
  const float domain3[3][3] = {{-1, -2, 0}, {0, -1, 0}, {0, 0, 3}};
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) {
      EXPECT_FLOAT_EQ(twinc.RanMat(r, c, 2), domain2[r - 1][c - 1]) << r << c;
      EXPECT_FLOAT_EQ(twinc.RanMat(r, c, 3), domain3[r - 1][c - 1]) << r << c;
    }
  EXPECT_EQ(cmdref.IntValue(RefCycles), 4);

  // Too few numbers: the switch goes back to 0.
  const std::string shown = run("checkran 2\n1 0 0 2 1 0 0 0 3\n");
  EXPECT_NE(shown.find("\"checkran\" will be skipped"), std::string::npos) << shown;
  EXPECT_EQ(twinc.CheckRan, 0);
}

TEST(RefWords, NumbersWordByWord) {
  struct Case {
    const char* text;
    bool isint;
    int i;
    float r;
    bool ok;
  };
  // A whole number is accepted as a real, but a real is refused as an integer, and trailing
  // letters spoil the word. In the last row the cut leaves fifteen zeros, so the word is valid and
  // the 12 is lost.
  const Case cases[] = {
      {"12", true, 12, 0, true},        {"-3", true, -3, 0, true},
      {"1.5", true, 0, 0, false},       {"x", true, 0, 0, false},
      {"2", false, 0, 2.f, true},       {"2.25", false, 0, 2.25f, true},
      {"-.5", false, 0, -0.5f, true},   {"2.5x", false, 0, 0, false},
      {"0000000000000000012", true, 0, 0, true},  // cut to fifteen characters: 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The blanks on both sides make the reader skip to the word and find its end; k is the reading
    // position and starts at 0.
    const std::string text = std::string(" ") + c.text + " ";
    int k = 0;
    if (c.isint) {
      int v = -99;
      EXPECT_EQ(refwordint(text, k, v), c.ok);
      // The output is compared only after success, because nothing is promised about v when the
      // word is refused.
      if (c.ok) {
        EXPECT_EQ(v, c.i);
      }
    } else {
      float v = -99.f;
      EXPECT_EQ(refwordreal(text, k, v), c.ok);
      if (c.ok) {
        EXPECT_FLOAT_EQ(v, c.r);
      }
    }
  }
  int k = 0, v = 0;
  // A text of blanks has no word, which must be reported as a failure and not read as zero.
  EXPECT_FALSE(refwordint("   ", k, v));
}

}  // namespace
