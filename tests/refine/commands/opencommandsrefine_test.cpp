// Loading the refine block for editing and writing it back: run values, list tables, the
// keyword files, the rest file and the skip flags survive a round trip unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/commands/makekeywordfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/worksp.h"
#include "refine/refcommands_scratch.h"
#include "refine/commands/equation.h"
#include "refine/commands/nactirefine.h"
#include "refine/commands/opencommandsrefine.h"
#include "refine/commands/refinelists.h"
#include "refine/commands/refrestraints.h"

using namespace vorn;
using refcmdtest::lines;

namespace {

// What a run reads from the block.
struct RunState {
  // Slots 1 to 40 of the integer run values, in slot order, so index 38 here is slot 39.
  std::vector<int> ints;
  // The reals are slots 41 to 80. The tables field joins the absorption, twin and random-matrix
  // values into one flat list of 55 floats (10 + 10 + 19 + 9 + 4 + 3).
  std::vector<float> reals, tables;
  // Nine switches and counters at fixed places, followed by the skip flags themselves.
  std::vector<int> counts;
};

// The fields are compared one by one so that a failure names the group that changed. The float
// vectors are compared exactly, so a value has to be written with enough digits to read back as
// the same float.
void expectsame(const RunState& a, const RunState& b) {
  EXPECT_EQ(a.ints, b.ints);
  EXPECT_EQ(a.reals, b.reals);
  EXPECT_EQ(a.tables, b.tables);
  EXPECT_EQ(a.counts, b.counts);
}

// Takes a copy of the shared blocks as they stand, so it has to be called before anything reloads
// them.
RunState runstate() {
  RunState s;
  for (int i = 1; i <= 40; ++i) s.ints.push_back(cmdref.IntValue(i));
  for (int i = 41; i <= 80; ++i) s.reals.push_back(cmdref.RealValue(i));
  for (int i = 1; i <= 10; ++i) s.tables.push_back(extin.AbsTab1(i));
  for (int i = 1; i <= 10; ++i) s.tables.push_back(extin.AbsTab2(i));
  for (int i = 1; i <= 19; ++i) s.tables.push_back(extin.AbsTab3(i));
  // Walks the nine elements from the address of the first one, which relies on the matrix lying in
  // one contiguous run.
  for (int i = 1; i <= 9; ++i) s.tables.push_back((&twinc.RanMat(1, 1, 1))[i - 1]);
  for (int i = 1; i <= 2; ++i) {
    s.tables.push_back(twinc.OmDif(i));
    s.tables.push_back(twinc.ChiDif(i));
  }
  for (int i = 1; i <= 3; ++i) s.tables.push_back(twinc.DfOfTw(i));
  // The round-trip test compares this list with a literal by position, so a counter added or moved
  // here has to be added or moved there too.
  s.counts = {extin.Absorb, twinc.CheckRan, klicer.NSkipFlag, vazby.NRestric, equation.NEq,
              drzje.NFixed, pryc.NDontuse, scale.NScaleCond, keepc.NKeep};
  // The length follows NSkipFlag: four flags give 9 + 4 = 13 entries, and a lost flag alters both
  // the third entry and the length.
  for (int i = 1; i <= klicer.NSkipFlag; ++i) s.counts.push_back(klicer.SkipFlag(i));
  return s;
}

class OpenCommandsRefine : public refcmdtest::RefCommandsTest {
 protected:
  // Reads the block as a run does; the messages shown.
  std::string reread() {
    // The result is dropped here so that the string returned at the end belongs to this read
    // alone.
    messages();
    units.ErrFlag = 0;
    // The defaults have to be set before the block is read, because a rewritten block leaves out
    // values equal to their defaults.
    defaultrefine();
    nactirefine();
    return messages();
  }
  // Open and rewrite without questions; the messages shown.
  std::string roundtrip() {
    messages();
    opencommandsrefine();
    // An EXPECT and not an ASSERT, since a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_EQ(units.ErrFlag, 0);
    rewritecommandsrefine(1);
    return messages();
  }
  std::string rest() { return m50test::readbytes("s_rest.tmp"); }
};

// The block mixes forms that come back changed in shape but not in meaning: damp sits mid-line and
// is written last, ABSORB loses its capitals and its comment, and skipflag moves ahead of the rest
// lines. The "!fixed" line is there to be counted as disabled.
const char* const FullBlock =
    "cycles 5 fsquare 1 damp 0.5 unstab 2 snlmx 0.6\n"
    "restric C1 -12 O1\n"
    "equation : x[C1]=x[C2]\n"
    "fixed y[c2]\n"
    "!fixed x[c3]\n"
    "dontuse h0l l=2n+1\n"
    "scale 2 for hkl l=2n\n"
    "distfix 1.54 0.01 C1 C2\n"
    "anglefix 109.5 0.5 C1 C2 C3\n"
    "torsfix 60 1 C1 C2 C3 O1\n"
    "keep ADP riding C1 1.2 C3\n"
    "ABSORB 1 ! the tables follow\n"
    "1 2 3 4 5 6 7 8 9 10\n"
    "11 12 13 14 15 16 17 18 19 20\n"
    "21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39\n"
    "omdif 0.2 0.7\n"
    "checkran 1\n"
    "1 0 0 0 -1 0 0 0 1\n"
    "skipflag 3 7 200 100\n";

TEST_F(OpenCommandsRefine, RoundTripKeepsTheRunValuesAndTables) {
  structure(FullBlock);
  EXPECT_EQ(reread(), "");
  // Taken from the hand-written block, before the editor touches it, as the reference for the
  // final comparison.
  const RunState before = runstate();
  ASSERT_EQ(units.ErrFlag, 0);
  // Every list command and every kept keyword is in the tables.
  EXPECT_EQ(before.counts, (std::vector<int>{1, 1, 4, 1, 1, 1, 1, 1, 1, 3, 7, 200, 100}));
  // The three tables take 10 + 10 + 19 = 39 numbers, and the data count upwards from 1, so the
  // last slot holds 39 only if no value was skipped or read twice.
  EXPECT_FLOAT_EQ(extin.AbsTab3(19), 39.f);

  EXPECT_EQ(roundtrip(), "");
  for (int slot = RefFirstList; slot <= RefLastList; ++slot)
    EXPECT_EQ(nactic.KeyEnabled(slot), 1) << slot;
  // The "!fixed x[c3]" line is counted apart from the enabled one, which is why the loop above
  // still finds one enabled fixed command.
  EXPECT_EQ(nactic.KeyDisabled(RefFixed), 1);
  EXPECT_EQ(rest(), "");  // merged into the block and gone
  const std::vector<std::string> first = block();
  const std::vector<std::string> expected = {
      "cycles 5 fsquare 1 unstab 2 snlmx 0.6 damp 0.5",
      "restric C1 -12 O1",
      "equation : x[C1]=x[C2]",
      "fixed y[c2]",
      "!fixed x[c3]",
      "dontuse h0l l=2n+1",
      "scale 2 for hkl l=2n",
      "distfix 1.54 0.01 C1 C2",
      "anglefix 109.5 0.5 C1 C2 C3",
      "torsfix 60 1 C1 C2 C3 O1",
      "keep ADP riding C1 1.2 C3",
      "skipflag 3 7 200 100",
      "absorb 1",
      "1 2 3 4 5 6 7 8 9 10",
      "11 12 13 14 15 16 17 18 19 20",
      "21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39",
      "omdif 0.2 0.7",
      "checkran 1",
      "1 0 0 0 -1 0 0 0 1",
      "end"};
  EXPECT_EQ(first, expected);
  // Called for its effect: it reloads the tables from the rewritten block, so that the comparison
  // does not look at values left from the first read.
  reread();
  expectsame(runstate(), before);

  // A second edit changes nothing.
  const std::string l51 = m50test::readbytes("s.l51"), m50 = m50test::readbytes("s.m50");
  // The files are compared as bytes after the second trip, which also catches differences that a
  // comparison by lines could hide.
  EXPECT_EQ(roundtrip(), "");
  EXPECT_EQ(m50test::readbytes("s.l51"), l51);
  EXPECT_EQ(m50test::readbytes("s.m50"), m50);
}

TEST_F(OpenCommandsRefine, FaultyCommandsAreLoadedSilentlyAndKept) {
  structure("cycles x\nfixed nonsense[q9]\nskipflag 1 z\nend\n");
  messages();
  // Both switches start as false, so the checks below show that loading leaves no message
  // suppression behind.
  units.IgnoreErrors = units.IgnoreWarnings = false;
  opencommandsrefine();
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(messages(), "");
  EXPECT_FALSE(units.IgnoreErrors);
  EXPECT_FALSE(units.IgnoreWarnings);
  // The text is stored as typed although it names no valid parameter, so the user can still
  // correct it in the editor.
  EXPECT_EQ(m50test::readbytes(keywordfilename("fixed")), "fixed nonsense[q9]\n");
  EXPECT_EQ(nactic.KeyEnabled(RefFixed), 1);
}

TEST_F(OpenCommandsRefine, RestFile) {
  struct Case {
    const char* name;
    const char* block;
    // Exact bytes expected. In the absorb case "E1" comes back as "e1", which shows that data
    // lines are lower-cased as well as keyword lines.
    const char* rest;
  } cases[] = {
      {"absorb with its tables, lower-cased and the comment cut",
       "Absorb 1 ! tables\n1 2 3 4 5 6 7 8 9 10\n1 2 3 4 5 6 7 8 9 10\n1 2 3 4 5 6 7 8 9 10 E1 1 2 3 4 5 6 7 8\n",
       "absorb 1\n1 2 3 4 5 6 7 8 9 10\n1 2 3 4 5 6 7 8 9 10\n1 2 3 4 5 6 7 8 9 10 e1 1 2 3 4 5 6 7 8\n"},
      {"an integer keyword ends the data lines", "checkran 1\n1 0 0 0 1 0 0 0 1\ncycles 3\n1 2 3\n",
       "checkran 1\n1 0 0 0 1 0 0 0 1\n"},
      {"a disabled keyword alone is dropped", "cycles 3\n!absorb 1\n1 2 3\n", ""},
      {"a disabled keyword after a kept line is a data line", "omdif 0.1 0.2\n!absorb 1\n",
       "omdif 0.1 0.2\n!absorb 1\n"},
      {"a blank line and a \"*\" line end the data lines", "thdif 1 2\n\n5 6\nchidif 1 2\n* note\n7 8\n",
       "thdif 1 2\nchidif 1 2\n"},
      {"skipflag is no rest line", "dfoftw 0.1 0.2 0.3\nskipflag 1 2\n3 4\n", "dfoftw 0.1 0.2 0.3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    structure(c.block);
    // Called directly, without opening the commands, so the rest file can be read before a rewrite
    // merges it into the block.
    makezbytekfile();
    EXPECT_EQ(rest(), c.rest);
  }
}

TEST_F(OpenCommandsRefine, MissingBlockGivesAnEmptyRestFile) {
  structure("");
  std::filesystem::remove("s.l51");
  // Old content is planted so that the test fails if the file is left alone or appended to.
  m50test::writebytes("s_rest.tmp", "old\n");
  makezbytekfile();
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(rest(), "");
}

TEST_F(OpenCommandsRefine, DefaultsWriteNoKeywordLines) {
  // The three values on the first line equal the defaults, so the written block has no line for
  // them, just the list command and the closing "end".
  structure("cycles 10 print -2 damp 1\nfixed y[c2]\n");
  EXPECT_EQ(roundtrip(), "");
  EXPECT_EQ(block(), (std::vector<std::string>{"fixed y[c2]", "end"}));
}

TEST_F(OpenCommandsRefine, TheBayesianSwitchNeverOpensALine) {
  struct Case {
    const char* name;
    const char* block;
    // In the last case the first line takes eight pairs. The second would also take eight, but
    // then "#i39 1" would open the third, so "ranpr 1" moves down with it and the second line
    // keeps seven.
    std::vector<std::string> written;
  } cases[] = {
      {"alone: the print pair goes first", "fofc 0 #i39 1\n", {"print -2 #i39 1", "end"}},
      {"after a changed print", "print 1 #i39 1\n", {"print 1 #i39 1", "end"}},
      {"at a line break: the pair before it goes along",
       "cycles 5 fofc 1 fsquare 1 iext 1 itypex 2 idistr 2 autkeys 0 selsat 0\n"
       "derprint 1 dertest 1 selcomp 1 skipbad 1 stat 0 indtw 1 autspec 0 ranpr 1\nprint -2 #i39 1\n",
       {"cycles 5 fofc 1 fsquare 1 iext 1 itypex 2 idistr 2 autkeys 0 selsat 0",
        "derprint 1 dertest 1 selcomp 1 skipbad 1 stat 0 indtw 1 autspec 0", "ranpr 1 #i39 1", "end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    structure(c.block);
    EXPECT_EQ(roundtrip(), "");
    EXPECT_EQ(block(), c.written);
    // Reads the written block again, so the value checked next comes from the file and not from
    // the earlier load.
    reread();
    EXPECT_EQ(cmdref.IntValue(39), 1);
  }
}

TEST_F(OpenCommandsRefine, DeveloperBoxForAReddynamNotAboveZero) {
  for (const char* value : {"0", "2"}) {
    SCOPED_TRACE(value);
    structure(std::string("reddynam ") + value + "\n");
    worksp.DelejKontroly = 1;
    const std::string shown = roundtrip();
    // Switched back off before the checks, since the block is global and would otherwise carry the
    // setting into later tests.
    worksp.DelejKontroly = 0;
    const bool box = shown.find("POZOR, POZOR !!!") != std::string::npos &&
                     shown.find("Podivnost: reddyn <=0") != std::string::npos;
    // The value is turned into a string because comparing two char pointers would compare
    // addresses and not the text.
    EXPECT_EQ(box, std::string(value) == "0") << shown;
  }
}

}  // namespace
