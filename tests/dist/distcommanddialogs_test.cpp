// The editors of the "dist" block driven by scripted keys on the off-screen canvas: the read
// and write routines of the list commands, the basic and modulation dialogs and the menu, and
// what the block reads back as through the command reader.
#include <string>
#include <vector>

#include "crystal/scattering/bondval.h"
#include "crystal/model/cm4.h"
#include "dist/basiccommandsd.h"
#include "dist/dist.h"
#include "dist/dstbondval.h"
#include "dist/dstplanetorsion.h"
#include "dist/nactidist.h"
#include "dist/opencommandsdist.h"
#include "dist/setcommandsdist.h"
#include "dist_scratch.h"
#include "files/commands/makekeywordfile.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/infow.h"
#include "platform/blocks/selw.h"
#include "platform/blocks/worksp.h"
#include "platform/blocks/nactic.h"
#include "platform/blocks/title.h"
#include "toolkit/dialogs_scratch.h"

using namespace vorn;
using namespace dialogtest;
namespace fs = std::filesystem;

namespace {

// Makes the Dist fixture usable as a plain member. A googletest fixture is abstract until TestBody
// is defined, and SetUp, TearDown and the helpers need public access to be called from
// DistDialogs.
struct Scratch : disttest::DistScratch {
  void TestBody() override {}
  void start() { SetUp(); }
  void stop() { TearDown(); }
  using DistScratch::file;
  using DistScratch::use;
};

// Joins two fixtures: the dialog canvas is the base class and the Dist scratch files are a member,
// since deriving from both would give the object two googletest bases.
class DistDialogs : public DialogTest {
 protected:
  DistDialogs() : DialogTest(2000) {}
  void SetUp() override {
    DialogTest::SetUp();
    scratch_.start();
  }
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    // Undone in the reverse order of SetUp. Dialogs still open after a failed test are closed
    // first, so they don't carry over into the next one.
    scratch_.stop();
    DialogTest::TearDown();
  }
  // The fixture loaded as the command editor loads it.
  void load(const std::string& name, const std::string& block = "") {
    scratch_.use(name, block);
    baskeys.GraphicsOn = true;  // the model reset switched the graphics off
    opencommandsdist();
    ASSERT_EQ(units.ErrFlag, 0) << console();
    // Drops what loading printed; later calls then return only the output of the step under test.
    console();
  }
  std::string file(const std::string& ext) { return scratch_.file(ext); }
  // The lines of the dist block of .l51.
  std::vector<std::string> block() {
    // Collects the lines strictly between "dist" and the first "end" after it, without blank ones.
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& l : disttest::lines(file(".l51"))) {
      if (l == "dist") in = true;
      else if (in && l == "end") break;
      else if (in && !l.empty()) out.push_back(l);
    }
    return out;
  }
  Scratch scratch_;
};

// The focused field cleared and text typed.
void retype(const char* text) {
  // Going to the end first lets the backspaces reach the whole content, up to forty characters.
  key(KeyEnd);
  for (int i = 0; i < 40; ++i) key(KeyBackspace);
  type(text);
}

// Each case passes one command line to a reader and expects either the form fields it fills or the
// message it prints. The fields go through one short text per command, so a single comparison
// covers them all.
TEST_F(DistDialogs, ReadRoutinesTakeOrRefuseLines) {
  load("pm1");
  struct Case {
    const char* line;
    void (*read)(const std::string&, int&);
    const char* error;  // "" accepted
    std::string fields;
  };
  // std::to_string prints six decimals, so the cuts keep three for R0 and two for B: 1.624000
  // becomes 1.624 and 0.370000 becomes 0.37.
  auto bv = [] {
    return bondvalquest.Type1 + "," + bondvalquest.Type2 + "," + std::to_string(bondvalquest.R0).substr(0, 5) +
           "," + std::to_string(bondvalquest.B).substr(0, 4);
  };
  auto pl = [] { return std::string(usedpart(planequest.Define)) + "|" + std::string(usedpart(planequest.Add)); };
  auto to = [] {
    std::string s;
    for (int i = 1; i <= 4; ++i) s += std::string(usedpart(torsionquest.Atom(i))) + (i < 4 ? "," : "");
    return s;
  };
  // The accepted lines show that a leading "!" and the case of the command don't matter, that
  // types may be given by number (in pm1 1 is Fe and 2 is O), and that a missing last coefficient
  // becomes 0.37.
  const Case cases[] = {
      {"bondval Fe O 1.624", dstbondvalreadcommand, "", "Fe,O,1.624,0.37"},
      {"!bondval Fe O 1.624 0.35", dstbondvalreadcommand, "", "Fe,O,1.624,0.35"},
      {"BONDVAL fe o 1.6", dstbondvalreadcommand, "", "Fe,O,1.600,0.37"},
      {"bondval 2 1 1.6", dstbondvalreadcommand, "", "O,Fe,1.600,0.37"},
      {"bondval 0 2 1.6", dstbondvalreadcommand, "the atom type number is out of range", ""},
      {"bondval 1x 2 1.6", dstbondvalreadcommand, "incorrect integer \"1x\"", ""},
      {"bondval Mn O 1.6", dstbondvalreadcommand, "the atom type \"Mn\" doesn't exist", ""},
      {"bondval Fe", dstbondvalreadcommand, "the command is too short", ""},
      {"bondval Fe O", dstbondvalreadcommand, "the command is too short", ""},
      {"bondval Fe O abc", dstbondvalreadcommand, "incorrect real \"abc\"", ""},
      {"bondvals Fe O 1.6", dstbondvalreadcommand, "incorrect command \"bondvals\"", ""},
      {"plane fe1 o1 o2", dstplanereadcommand, "", "Fe1 O1 O2|"},
      {"plane Fe1 O1 O2 | o1", dstplanereadcommand, "", "Fe1 O1 O2|O1"},
      {"plane", dstplanereadcommand, "the command is too short", ""},
      {"plane Fe1 O*", dstplanereadcommand, "\"O*\" wild character not applicable", ""},
      {"plane Fe1 O1 O2 | O1 | O2", dstplanereadcommand, "The string | doesn't define any atom", ""},
      {"plane Fe1 C1 O2", dstplanereadcommand, "The string C1 doesn't define any atom", ""},
      {"torsion o1 fe1 o2 o1", dsttorsionreadcommand, "", "O1,Fe1,O2,O1"},
      {"torsion O1 Fe1 O2", dsttorsionreadcommand, "the command is too short", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The forms are global. Without the resets, fields left by an earlier case could make a later
    // one pass.
    resetbondvalquest();
    resetplanequest();
    resettorsionquest();
    // Neither of the two expected results, so a reader that doesn't set it is noticed.
    int ich = -1;
    c.read(tofield(c.line, 256), ich);
    const std::string shown = console();
    if (*c.error == '\0') {
      EXPECT_EQ(ich, 0);
      EXPECT_EQ(shown, "");
      // The reader's address tells which command it is and so which form to print.
      const std::string got = c.read == dstbondvalreadcommand ? bv() : c.read == dstplanereadcommand ? pl() : to();
      EXPECT_EQ(got, c.fields);
    } else {
      EXPECT_EQ(ich, 1);
      EXPECT_NE(shown.find(c.error), std::string::npos) << shown;
      EXPECT_NE(shown.find("Edit or delete the relevant command"), std::string::npos) << shown;
    }
  }
  // Blank and comment lines are taken without touching the fields.
  for (const char* line : {"", "# remark", "* remark"}) {
    int ich = -1;
    // A marker that no line here contains; it has to survive a line that is skipped.
    bondvalquest.Type1 = "Zz";
    dstbondvalreadcommand(tofield(line, 256), ich);
    EXPECT_EQ(ich, 0);
    EXPECT_EQ(bondvalquest.Type1, "Zz");
  }
}

// What each dialog adds to its list file from typed fields; Ok then keeps the file.
TEST_F(DistDialogs, AddedCommandsReachTheListFiles) {
  struct Case {
    const char* what;
    void (*dialog)();
    const char* ext;
    std::vector<const char*> typed;  // one text per field, Tab between them
    const char* line;                // "" nothing added
  };
  // The expected line shows what is normalised. The bond valence types and the second plane field
  // are written as typed, the first plane field and the torsion atoms take the spelling of the
  // atom list, and 2.0 is written as 2.
  const Case cases[] = {
      {"bond valence", dstbondval, "_bondval.tmp", {"fe", "O", "1.7", "0.37"}, "bondval fe O 1.7 0.37"},
      {"bond valence, whole numbers", dstbondval, "_bondval.tmp", {"Fe", "O", "2.0", "0.5"}, "bondval Fe O 2 0.5"},
      {"bond valence, no types", dstbondval, "_bondval.tmp", {"", "", "1.7", "0.37"}, ""},
      {"bond valence, foreign type", dstbondval, "_bondval.tmp", {"Mn", "O", "1.7", "0.37"}, ""},
      {"plane", dstplane, "_plane.tmp", {"fe1 o1 o2", "o1"}, "plane Fe1 O1 O2 | o1"},
      {"plane without atoms", dstplane, "_plane.tmp", {"", "o1"}, ""},
      {"torsion", dsttorsion, "_torsion.tmp", {"o1", "fe1", "o2#s2", "o1"}, "torsion O1 Fe1 O2#s2 O1"},
      {"torsion of three", dsttorsion, "_torsion.tmp", {"o1", "fe1", "o2", ""}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh canvas and fresh files. The first pass ends the SetUp that
    // googletest ran, and the last SetUp is left for its TearDown.
    TearDown();
    SetUp();
    load("pm1");
    for (std::size_t i = 0; i < c.typed.size(); ++i) {
      // The first field has the focus when the form opens, so Tab is needed only between fields.
      if (i > 0) key(KeyTab);
      retype(c.typed[i]);
    }
    key(KeyUp, DllCtrl);  // Add
    key(KeyEnter);        // an error box, or Ok
    key(KeyEnter);
    key(KeyEsc);  // the question about the command still in the form
    // The keys above were queued in advance; the dialog takes them from the queue and returns once
    // it has been left.
    c.dialog();
    EXPECT_EQ(quest.QuestLast, 0);
    const std::string text = file(c.ext);
    if (*c.line == '\0')
      EXPECT_EQ(text, "");
    else
      EXPECT_EQ(text, std::string(c.line) + "\n");
  }
}

// A round trip: two dialogs fill their list files, the rewriting step puts them into the block,
// and the ordinary command reader takes them from there.
TEST_F(DistDialogs, CommandsWrittenReadBackThroughTheReader) {
  load("pm1");
  type("Fe");
  key(KeyTab);
  type("o");
  key(KeyTab);
  retype("1.759");
  key(KeyTab);
  retype("0.4");
  key(KeyUp, DllCtrl);
  key(KeyEnter);
  dstbondval();
  retype("o1");
  key(KeyTab);
  type("fe1");
  key(KeyTab);
  type("o2");
  key(KeyTab);
  type("o1");
  key(KeyUp, DllCtrl);
  key(KeyEnter);
  dsttorsion();
  // All atoms are selected on both sides, so the selection plays no part in this test.
  for (int i = 1; i <= cm4.NAtAll; ++i) kliced.CentralFlag(i) = kliced.NeighbourFlag(i) = 1;
  rewritecommandsdist(1);
  ASSERT_EQ(units.ErrFlag, 0) << console();
  // The files are closed before the block is read again from the start.
  unitcloseall();
  defaultdist();
  nactidist();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  unitcloseall();
  EXPECT_EQ(bondval.NBondValPairs, 1);
  EXPECT_FLOAT_EQ(bondval.BondValR0(1, 2), 1.759f);
  // The types are given here in the opposite order to the line above: one bondval command has to
  // fill both halves of the pair table.
  EXPECT_FLOAT_EQ(bondval.BondValB(2, 1), 0.4f);
  EXPECT_NE(file("_torpl.tmp").find("torsion O1 Fe1 O2 O1"), std::string::npos);
}

// Each case loads a block, queues keys, runs the dialog and compares the values it leaves behind.
// A dmax of -1 goes with the checked box for limits by chemical type.
TEST_F(DistDialogs, BasicCommands) {
  struct Case {
    const char* what;
    const char* block;
    void (*script)();
    int round, angles, fullcoor, lsttype, include;
    float dmin, dmax;
  };
  const Case cases[] = {
      {"Enter keeps the values", "", [] { key(KeyEnter); }, 0, 0, 1, 0, 0, 0.f, -1.f},
      {"angles force the full coordination, also on Esc", "angles 1\nfullcoor 0\n", [] { key(KeyEsc); }, 0, 1, 1, 0,
       0, 0.f, -1.f},
      {"unchecked chemical type gives 2.5", "", [] {
         // With no dmax in the block the box starts checked, so one press unchecks it and dmax
         // becomes 2.5.
         key('Y', DllAlt);
         key(KeyEnter);
       },
       0, 0, 1, 0, 0, 0.f, 2.5f},
      {"checked again gives -1", "dmax 2.8\n", [] {
         // Here dmax 2.8 makes the box start unchecked. Checking it replaces the given limit by
         // -1.
         key('Y', DllAlt);
         key(KeyEnter);
       },
       0, 0, 1, 0, 0, 0.f, -1.f},
      {"typed limits", "dmax 2.8\n", [] {
         // These two shortcuts lead to the fields for dmin and dmax, where retype replaces the
         // content.
         key('N', DllAlt);
         retype("0.5");
         key('X', DllAlt);
         retype("3.1");
         key(KeyEnter);
       },
       0, 0, 1, 0, 0, 0.5f, 3.1f},
      {"with symmetry code and both peaks", "", [] {
         // Three keys for three results: round and lsttype become 1 and include becomes 3, while
         // the limits keep their defaults.
         key('H', DllAlt);
         key('B', DllAlt);
         key('R', DllAlt);
         key(KeyEnter);
       },
       1, 0, 1, 1, 3, 0.f, -1.f},
      {"Esc stores nothing", "", [] {
         // The two keys fare differently on Esc: lsttype stays 0, but the unchecked chemical type
         // has already taken effect and dmax ends at 2.5.
         key('H', DllAlt);
         key('Y', DllAlt);
         key(KeyEsc);
       },
       0, 0, 1, 0, 0, 0.f, 2.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    load("pm1", c.block);
    c.script();
    basiccommandsd();
    EXPECT_EQ(quest.QuestLast, 0);
    EXPECT_EQ(distint(KeyRound), c.round);
    EXPECT_EQ(distint(KeyAngles), c.angles);
    EXPECT_EQ(distint(KeyFullCoor), c.fullcoor);
    EXPECT_EQ(distint(KeyLstType), c.lsttype);
    EXPECT_EQ(distint(KeyInclude), c.include);
    EXPECT_FLOAT_EQ(distreal(KeyDMin), c.dmin);
    EXPECT_FLOAT_EQ(distreal(KeyDMax), c.dmax);
  }
  // The title field edits the block title.
  TearDown();
  SetUp();
  load("pm1");
  // No Tab comes before this, as the title is the first field of the dialog.
  retype("new title");
  key(KeyEnter);
  basiccommandsd();
  EXPECT_EQ(usedpart(title.BlockTitle), "new title");
}

// Global because the look is taken by a callback without captures; -1 means that it hasn't run.
int seenquest = -1, seenedws = -1;
// Must be called while the dialog is open, since the number of open dialogs is back at zero once
// it has returned.
void lookinside() {
  seenquest = quest.QuestLast;
  // Both ends of the range belong to the dialog, hence the 1: fields 4 to 9 are six.
  seenedws = edw.EdwMax - edw.EdwFr + 1;
}

// Covers both forms of the dialog, which differ in the fields they offer: six edit fields for the
// incommensurate structure, two for the commensurate one.
TEST_F(DistDialogs, ModulationDialog) {
  // Incommensurate: the t grid, the print period and both limits.
  load("mod31");
  key(KeyEnd);
  for (int i = 0; i < 20; ++i) key(KeyBackspace);
  type("0.25");
  key(KeyTab);
  // The second Tab passes over the upper t limit without typing, which is why TLast is still
  // expected to be 1.
  key(KeyTab);
  retype("40");
  key(KeyTab);
  retype("5");
  key('T', DllAlt);
  // The callback takes its turn in the queue after the keys above, so it sees the dialog open and
  // only then confirms it.
  dllscriptcall([] {
    lookinside();
    key(KeyEnter);
  });
  modulationcommandsd();
  EXPECT_EQ(seenedws, 6);
  EXPECT_FLOAT_EQ(kliced.TFirst(1, 1), 0.25f);
  EXPECT_FLOAT_EQ(kliced.TLast(1, 1), 1.f);
  EXPECT_EQ(kliced.NT(1, 1), 40);
  EXPECT_EQ(distint(KeyEach), 5);
  EXPECT_EQ(distint(KeyTTables), 1);
  // The values reach the block and read back.
  for (int i = 1; i <= cm4.NAtAll; ++i) kliced.CentralFlag(i) = kliced.NeighbourFlag(i) = 1;
  // Writing the block and reading it back shows that the values are in the file and not just in
  // memory.
  rewritecommandsdist(1);
  unitcloseall();
  defaultdist();
  nactidist();
  unitcloseall();
  EXPECT_FLOAT_EQ(kliced.TFirst(1, 1), 0.25f);
  EXPECT_EQ(kliced.NT(1, 1), 40);
  EXPECT_EQ(distint(KeyEach), 5);
  EXPECT_EQ(distint(KeyTTables), 1);

  // Commensurate: four lines, the individual distances as a box.
  TearDown();
  SetUp();
  // load() can't be used here, because .m50 has to be changed between copying the fixture and
  // opening the commands.
  scratch_.use("mod31");
  std::string m50 = file(".m50");
  // The line goes directly before "spgroup". That word must be in the file, as insert throws for a
  // position that wasn't found.
  m50.insert(m50.find("spgroup"), "commen 5 1 1\n");
  std::ofstream("mod31.m50", std::ios::binary) << m50;
  baskeys.GraphicsOn = true;
  opencommandsdist();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  // The box starts checked, so one press clears it.
  key('I', DllAlt);
  dllscriptcall([] {
    lookinside();
    key(KeyEnter);
  });
  modulationcommandsd();
  EXPECT_EQ(seenedws, 2);
  EXPECT_EQ(distint(KeyEach), 0);  // the default 10 showed the box checked
}

// Leaves the menu without opening a dialog and saves. What remains in the block shows how a
// selection is rewritten: a wildcard becomes the list of matching names, and a selection of all
// atoms needs no line.
TEST_F(DistDialogs, MenuLeftAtOnceRewritesTheSelection) {
  struct Case {
    const char* block;
    std::vector<std::string> lines;
  } cases[] = {
      {"selfirst O*\ndmax 2.7\n", {"dmax 2.7", "selfirst O1 O2"}},
      {"selfirst *\n", {}},
      // The atom list of a run sets the full coordination for a selection; the block keeps its own.
      {"selfirst O*\nfullcoor 0\n", {"fullcoor 0", "selfirst O1 O2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    TearDown();
    SetUp();
    // Only the files are prepared; setcommandsdist opens the commands itself, so load() would do
    // that twice.
    scratch_.use("pm1", c.block);
    baskeys.GraphicsOn = true;
    key(KeyEsc);    // the menu
    key(KeyEnter);  // save the new commands
    setcommandsdist();
    EXPECT_EQ(block(), c.lines) << file(".l51");
  }
}

// Presses the shortcut of the modulation item in both kinds of structure and counts the open
// dialogs right afterwards.
TEST_F(DistDialogs, ModulationItemOnlyForModulatedStructures) {
  for (const char* name : {"pm1", "mod31"}) {
    SCOPED_TRACE(name);
    TearDown();
    SetUp();
    scratch_.use(name);
    baskeys.GraphicsOn = true;
    // Reset for each structure, so a callback that never ran can't pass on the count of the one
    // before.
    seenquest = -1;
    type("m");
    dllscriptcall([] {
      lookinside();
      key(KeyEsc);
    });
    key(KeyEsc);
    key(KeyEsc);
    setcommandsdist();
    // A disabled item leaves the menu open: the look comes while no dialog is shown.
    EXPECT_EQ(seenquest, std::string(name) == "pm1" ? 0 : 1);
  }
}

}  // namespace

namespace {

// The lines offered by the table dialog, copied while it is open and compared by the test
// afterwards.
std::vector<std::string> pairs;
// Runs while the pairs from the table are on screen: it copies them, clicks the second one and
// confirms.
void pickthesecond() {
  pairs.clear();
  for (int i = 1; i <= infow.NInfo; ++i) pairs.emplace_back(usedpart(infow.TextInfo(i)));
  // SelwFr is the first selectable line, so one more is the second pair.
  const int g = selw.SelwFr + 1;
  click(selw.SelwXMin(g), selw.SelwXMax(g), selw.SelwYMin(g), selw.SelwYMax(g));
  key(KeyEnter);
  // A further callback, so that Add is queued only when the choice has been made and the form has
  // the input again.
  dllscriptcall([] {
    key(KeyUp, DllCtrl);  // Add
    key(KeyEnter);
  });
}

TEST_F(DistDialogs, BondValenceFromTheTable) {
  load("pm1");
  fs::create_directories("inst/source/data");
  // A small table in the scratch directory. It mixes in a blank line, a remark and a pair with Si,
  // which the structure doesn't contain, and one row names the types in reverse order, with charge
  // 9 and an unreadable last coefficient.
  std::ofstream("inst/source/data/bvparm.cif") << "# test table\n"
                                                   "loop_\n"
                                                   "_valence_param_atom_1\n"
                                                   "_valence_param_details\n"
                                                   "Fe 3 O -2 1.759 0.370 a ?\n"
                                                   "\n"
                                                   "# remark\n"
                                                   "Si 4 O -2 1.624 0.370 a ?\n"
                                                   "O  9 Fe 9 1.700 x a ?\n"
                                                   "Fe 2 O -2 1.734 0.370 a ?\n";
  // Points the install directory at the scratch tree, so the dialog reads the table just written.
  worksp.InstallDir = tofield((fs::current_path() / "inst").string() + "/", 256);
  struct Case {
    const char* t1;
    const char* t2;
    const char* error;  // "" the second pair line is chosen
    const char* line;   // added to the list, "" none
  } cases[] = {
      {"fe", "o", "", "bondval Fe O 1.7 0"},
      {"", "o", "you have to first define atom types", ""},
      {"Mn", "o", "the atom type \"Mn\"  is not expected for this strucure", ""},
      {"Fe", "Fe", "the combination of atomic types is not on the file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t1);
    pairs.clear();
    // Opening the stream empties the list file, so a line added by an earlier case can't be taken
    // for the result of this one.
    std::ofstream("pm1_bondval.tmp");
    retype(c.t1);
    key(KeyTab);
    retype(c.t2);
    key('R', DllAlt);  // From file
    if (*c.error == '\0') {
      dllscriptcall(pickthesecond);
    } else {
      key(KeyEsc);  // the error went to the console
    }
    dstbondval();
    const std::string shown = console();
    if (*c.error == '\0') {
      // Three of the four rows fit Fe and O, whichever type comes first, and they keep the order
      // of the file. Charge 9 is shown as no charge, the coefficient x as 0, and 0.370 loses its
      // last zero.
      EXPECT_EQ(pairs, (std::vector<std::string>{"Fe3+ O2-  coefficients: 1.759 0.37", "O Fe  coefficients: 1.7 0",
                                                 "Fe2+ O2-  coefficients: 1.734 0.37"}));
      // The chosen row has O first, yet the command keeps Fe and O in the order of the form; only
      // the coefficients come from the table.
      EXPECT_EQ(file("_bondval.tmp"), std::string(c.line) + "\n");
    } else {
      EXPECT_NE(shown.find(c.error), std::string::npos) << shown;
    }
  }
}

}  // namespace
