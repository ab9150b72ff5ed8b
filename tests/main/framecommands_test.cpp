// The frame's own commands driven by scripted events on the off-screen window: Copy in, the
// kind of data before an import, the command-set menu of Run and Recover files; and batch runs
// of the read-error guard and of the command-set menu.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "runprogram.h"
#include "files/m40/iom41.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/pwdc.h"
#include "files/m50/setbasic.h"
#include "files/reset/vornreset.h"
#include "main/componentslots.h"
#include "main/copyin.h"
#include "main/dispatch.h"
#include "main/recoverfiles.h"
#include "main/history.h"
#include "main/framestate.h"
#include "main/structurecommands.h"
#include "main/currentdir.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/control.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/sbw.h"
#include "platform/window/drawing.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/quest.h"
#include "toolkit/widgets_scratch.h"

using namespace vorn;
namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) { return testrun::slurp(p); }
void write(const fs::path& p, const std::string& text) { windowtest::writetext(p.string(), text); }

std::string nacl(const char* ext) { return slurp(fs::path(VORN_SOURCE_DIR) / "examples" / "nacl" / ("nacl" + std::string(ext))); }

// What a scripted call saw of the dialog that was open.
struct Seen {
  std::vector<std::string> boxes;  // labels of the check and radio boxes
  std::vector<bool> on;
  float width = 0.f, height = 0.f;
};
Seen seen;
std::vector<Seen> looks;  // every look of a run, in order

void look() {
  seen = Seen{};
  for (int i = cross.CrwFr; i <= cross.CrwMax; ++i) {
    seen.boxes.emplace_back(usedpart(cross.CrwText(i)));
    seen.on.push_back(cross.CrwOn(i));
  }
  const int id = quest.QuestLast;
  seen.width = quest.QuestXMax(id) - quest.QuestXMin(id);
  seen.height = quest.QuestLinesHeight(id);
  looks.push_back(seen);
}

// The case's script, run from inside the dialog after a look at it.
std::function<void()> casescript;
void lookandplay() {
  look();
  casescript();
}

int calls[4];  // pwdimport, importreflections, refine editor, fourier editor
std::string importmakes;  // the data file the spied imports write, "" none
void importmade() {
  if (!importmakes.empty()) std::ofstream(importmakes) << "data\n";
}
void spy0() {
  ++calls[0];
  importmade();
}
void spy1() {
  ++calls[1];
  importmade();
}
void spy2() { ++calls[2]; }
void spy3() {
  ++calls[3];
  control.RunAfterCommands = 1;
}

class FrameCommands : public widgettest::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    worksp.TmpDir = tofield(install_ + "tmp/", 256);
    worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
    units.M40CopyName = tofield(install_ + "tmp/vm40", 256);
    units.M41CopyName = tofield(install_ + "tmp/vm41", 256);
    units.M50CopyName = tofield(install_ + "tmp/vm50", 256);
    resetcomponentslots();
    componentslots.pwdimport = spy0;
    componentslots.importreflections = spy1;
    componentslots.setcommandsrefine = spy2;
    componentslots.setcommandsfourier = spy3;
    for (int& c : calls) c = 0;
    control = Control{};
    consolecapturestart();
  }
  void TearDown() override {
    consolecapturestop();
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    resetcomponentslots();
    unitcloseall();
    file.StructureName = std::string(80, ' ');
    file.StructureNameLen = 0;
    baskeys.PowderData = 0;
    resetmetrics();
    resetpwdc();
    WidgetTest::TearDown();
  }
  // The current structure NAME in the work directory, its ExistM flags as the reset sets them.
  void current(const std::string& name) {
    file.StructureName = tofield(name, 80);
    file.StructureNameLen = static_cast<int>(name.size());
    for (int i = 1; i <= 9; ++i)
      units.ExistM(i) = fs::exists(name + std::string(usedpart(units.ExtM(i)))) ? 1 : 0;
  }
  std::string out() {
    std::string s = consolecapturestop();
    consolecapturestart();
    return s;
  }
  fs::path work() const { return fs::path(dir_) / "work"; }
};

// Target t with .m40 and .m92, source other/s with .m40, .m50 and .m91.
struct CopyFixture {
  std::string t40 = "t m40\n", t92 = "t m92\n", s40 = "s m40\nsecond line\n", s50 = "s m50\n", s91 = "s m91\n";
  void make(const fs::path& work) const {
    fs::create_directories(work / "other");
    write(work / "t.m40", t40);
    write(work / "t.m92", t92);
    write(work / "other/s.m40", s40);
    write(work / "other/s.m50", s50);
    write(work / "other/s.m91", s91);
  }
};

TEST_F(FrameCommands, CopyInRowsTicksAndChoices) {
  const std::vector<std::string> rows = {
      "m40      exists    exists    Overwrite it?",
      "m50      exists    empty     Overwrite it?",
      "m91      exists    empty     Overwrite it?",
      "m92      empty     exists    Delete it?",
  };
  struct Case {
    const char* what;
    std::function<void()> script;
    // Afterwards: t.m40, t.m50, t.m91 hold the source's bytes; t.m92 is still there.
    bool m40, m50, m91, m92;
  };
  const std::vector<Case> cases = {
      {"preset ticks", [] { dialogtest::key(KeyEnter); }, true, true, false, true},
      {"all files", [] {
         dllscriptkey('A', DllAlt);  // the button's hot key
         dllscriptcall([] {
           look();
           dialogtest::key(KeyEnter);
         });
       }, true, true, true, false},
      {"esc", [] { dialogtest::key(KeyEsc); }, false, false, false, true},
  };
  const CopyFixture f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f.make(work());
    for (const char* e : {".m50", ".m91"}) fs::remove(work() / ("t" + std::string(e)));
    current("t");
    dllscriptreset();
    looks.clear();
    casescript = c.script;
    dllscriptcall(lookandplay);
    copyin((work() / "other/s").string());
    // The first look: the rows of the table, the preset ticks and the size.
    ASSERT_FALSE(looks.empty());
    const Seen& first = looks.front();
    ASSERT_EQ(first.boxes, rows);
    EXPECT_EQ(first.on, (std::vector<bool>{true, true, false, false}));
    EXPECT_NEAR(first.height, 43.f + 10.f * 4, worksp.PixelHeight);
    EXPECT_NEAR(first.width, fetxlength(rows[0]) + defsize.CheckXd + 15.f, 1.f);
    if (std::string(c.what) == "all files") {
      ASSERT_EQ(looks.size(), 2u);
      EXPECT_EQ(looks.back().on, std::vector<bool>(4, true));
    }
    EXPECT_EQ(slurp("t.m40") == f.s40, c.m40);
    EXPECT_EQ(slurp("t.m50") == f.s50, c.m50);
    EXPECT_EQ(slurp("t.m91") == f.s91, c.m91);
    EXPECT_EQ(fs::exists("t.m92"), c.m92);
    if (!c.m40) {
      EXPECT_EQ(slurp("t.m40"), f.t40);
    }
    EXPECT_EQ(quest.QuestLast, 0);
    EXPECT_EQ(out(), "");
    for (const auto& e : fs::directory_iterator(work())) EXPECT_NE(e.path().extension(), ".tmp") << e.path();
  }
}

TEST_F(FrameCommands, CopyInOntoItselfOrFromAnUnreadableFileChangesNothing) {
  const CopyFixture f;
  f.make(work());
  current("t");
  // The current structure named through another path.
  dllscriptreset();
  dialogtest::key(KeyEnter);
  copyin((work() / "other" / ".." / "t").string());
  std::string shown = out();
  EXPECT_NE(shown.find("cannot be copied onto itself"), std::string::npos) << shown;
  EXPECT_EQ(slurp("t.m40"), f.t40);
  EXPECT_EQ(slurp("t.m92"), f.t92);
  EXPECT_EQ(quest.QuestLast, 0);

  struct Broken {
    const char* what;
    std::function<void()> make;
  };
  std::vector<Broken> broken = {{"a folder in place of the file", [this] {
                                   fs::remove(work() / "other/s.m40");
                                   fs::create_directories(work() / "other/s.m40");
                                 }}};
  if (geteuid() != 0)
    broken.push_back({"no permission to read", [this] { chmod((work() / "other/s.m40").c_str(), 0); }});
  for (const Broken& b : broken) {
    SCOPED_TRACE(b.what);
    fs::remove_all(work() / "other");
    f.make(work());
    b.make();
    dllscriptreset();
    dialogtest::key(KeyEnter);
    copyin((work() / "other/s").string());
    shown = out();
    EXPECT_EQ(slurp("t.m40"), f.t40);
    EXPECT_EQ(slurp("t.m50"), f.s50);  // the other ticked row is carried out
    size_t errors = 0;
    for (size_t at = shown.find("Error"); at != std::string::npos; at = shown.find("Error", at + 1)) ++errors;
    EXPECT_EQ(errors, 1u) << shown;
    EXPECT_NE(shown.find((work() / "other/s.m40").string()), std::string::npos) << shown;
    EXPECT_NE(shown.find("\"t.m40\""), std::string::npos) << shown;
    EXPECT_FALSE(fs::exists("t.m40.tmp"));
    chmod((work() / "other/s.m40").c_str(), 0755);
    fs::remove("t.m50");
  }
}

TEST_F(FrameCommands, KindOfDataAskedWhenThereAreNoReflections) {
  struct Case {
    const char* what;
    std::function<void()> script;
    bool goes;
    int powder;            // PowderData afterwards, and on the .m50 read again
    int pwdimport, other;  // calls of the two imports
    const char* makes = "";  // the data file the import writes; without one it failed
  };
  const auto powder = [] {
    dllscriptkey('P', DllAlt);  // the box's hot key
    dialogtest::key(KeyEnter);
  };
  const std::vector<Case> cases = {
      {"powder", powder, true, 1, 1, 0, "f.m92"},
      {"single crystal", [] { dialogtest::key(KeyEnter); }, true, 0, 0, 1, "f.m95"},
      // An import that brings nothing keeps no kind: .m50 as it was.
      {"powder import failed", powder, true, 0, 1, 0},
      {"esc", [] { dialogtest::key(KeyEsc); }, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write("f.m40", nacl(".m40"));
    write("f.m50", nacl(".m50"));
    current("f");
    baskeys.PowderData = 0;
    iom50(0, 0);
    ASSERT_EQ(units.ErrFlag, 0) << out();
    for (int& k : calls) k = 0;
    dllscriptreset();
    seen = Seen{};
    casescript = c.script;
    importmakes = c.makes;
    dllscriptcall(lookandplay);
    EXPECT_EQ(importchoice(), c.goes);
    importmakes.clear();
    EXPECT_EQ(seen.boxes, (std::vector<std::string>{"%Single crystal data", "%Powder diffraction data"}));
    EXPECT_EQ(baskeys.PowderData, c.powder);
    EXPECT_EQ(calls[0], c.pwdimport);
    EXPECT_EQ(calls[1], c.other);
    if (*c.makes == 0) {
      EXPECT_EQ(slurp("f.m50"), nacl(".m50"));
    }
    baskeys.PowderData = 1 - c.powder;
    iom50(0, 0);
    EXPECT_EQ(baskeys.PowderData, c.powder);
    EXPECT_EQ(quest.QuestLast, 0);
    if (*c.makes != 0) fs::remove(c.makes);
  }
  // With reflections the kind is known and no dialog comes.
  write("f.m92", "x\n");
  current("f");
  for (int& k : calls) k = 0;
  dllscriptreset();
  EXPECT_TRUE(importchoice());
  EXPECT_EQ(calls[0], 1);
}

TEST_F(FrameCommands, CommandSetMenu) {
  struct Case {
    const char* what;
    int key;
    int item;  // afterwards
    bool again;
    int refine, fourier;
  } cases[] = {
      {"esc", KeyEsc, 0, false, 0, 0},
      {"enter takes Refine", KeyEnter, 1, false, 1, 0},
      {"hot key f", 'f', 2, true, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int& k : calls) k = 0;
    dllscriptreset();
    if (c.key > 0 && c.key < 128) dllscriptchar(c.key);
    else dialogtest::key(c.key);
    int item = 0;
    EXPECT_EQ(setcommands(item), c.again);
    EXPECT_EQ(item, c.item);
    EXPECT_EQ(calls[2], c.refine);
    EXPECT_EQ(calls[3], c.fourier);
  }
  // A subline names the set without the menu; a run request of an earlier command is forgotten.
  for (int& k : calls) k = 0;
  control.RunAfterCommands = 1;
  dllscriptreset();
  int item = 1;
  EXPECT_FALSE(setcommands(item));
  EXPECT_EQ(calls[2], 1);
}

// Edit/View, "Editing of file": the file manager again after each file until Esc; a read-only
// file is edited after an Error that says so. The editor is a stub that logs its argument.
TEST_F(FrameCommands, EditingOfFileAsksAgainUntilCancelledAndWarnsOfReadOnlyFiles) {
  write(work() / "a.txt", "a\n");
  write(work() / "ro.txt", "ro\n");
  chmod((work() / "ro.txt").c_str(), 0444);
  write(work() / "ed.sh", "#!/bin/sh\necho \"$1\" >> edited.log\n");
  chmod((work() / "ed.sh").c_str(), 0755);
  const std::string saved = worksp.EditorCommand;
  worksp.EditorCommand = tofield((work() / "ed.sh").string(), 80);
  dllscriptreset();
  dllscriptcall([] {
    dialogtest::doubleclickline(sbw.SbwFr + 1, "a.txt");
    dialogtest::key(KeyEnter);
    dllscriptcall([] {
      dialogtest::doubleclickline(sbw.SbwFr + 1, "ro.txt");
      dialogtest::key(KeyEnter);
      dialogtest::key(KeyEnter);  // the Error before the read-only file
      dialogtest::key(KeyEsc);    // the third file manager
    });
  });
  EXPECT_FALSE(dispatch(2, 1, 0));
  worksp.EditorCommand = saved;
  const std::string shown = out();
  EXPECT_EQ(slurp(work() / "edited.log"), "a.txt\nro.txt\n");
  size_t errors = 0;
  for (size_t at = shown.find("Error"); at != std::string::npos; at = shown.find("Error", at + 1)) ++errors;
  EXPECT_EQ(errors, 1u) << shown;
  EXPECT_NE(shown.find("permission denied, you cannot edit"), std::string::npos) << shown;
  EXPECT_NE(shown.find("the selected file - view mode activated"), std::string::npos) << shown;
  EXPECT_EQ(quest.QuestLast, 0);

  // Esc at once edits nothing.
  dllscriptreset();
  dialogtest::key(KeyEsc);
  EXPECT_FALSE(dispatch(2, 1, 0));
  EXPECT_EQ(slurp(work() / "edited.log"), "a.txt\nro.txt\n");
  EXPECT_EQ(out(), "");
}

// A damaged .m40 beside a good .s40 of the structure R, read as the menu pass reads it.
struct Damaged {
  std::string good = nacl(".m40");
  std::string bad = [] {
    std::string t = nacl(".m40");
    t.replace(t.find("0.011700"), 8, "0.0#1700");
    return t;
  }();
  void make() const {
    write("R.m40", bad);
    write("R.s40", good);
    write("R.m50", nacl(".m50"));
  }
};

TEST_F(FrameCommands, RecoverFilesRestoresTheParameterFile) {
  const Damaged d;
  d.make();
  current("R");
  vornreset();
  ASSERT_EQ(units.ReadErrM40, 1) << out();
  out();
  struct Case {
    const char* what;
    std::vector<int> keys;
    bool restored;
  } cases[] = {{"default No", {KeyEnter}, false}, {"Yes", {KeyTab, KeyEnter}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dllscriptreset();
    for (int k : c.keys) dialogtest::key(k);
    EXPECT_TRUE(dispatch(5, 1, 0));
    EXPECT_EQ(slurp("R.m40") == d.good, c.restored);
  }
  EXPECT_EQ(slurp("R.s40"), d.good);
  EXPECT_EQ(out(), "");
  // The next pass reads the file again: no read error stands in the way of any command.
  vornreset();
  EXPECT_EQ(units.ReadErrM40, 0) << out();
  EXPECT_EQ(units.ErrFlag, 0);

  // Without a saved copy nothing is touched.
  write("R.m40", "damaged\n");
  fs::remove("R.s40");
  dllscriptreset();
  dialogtest::key(KeyTab);
  dialogtest::key(KeyEnter);
  recoverfiles();
  const std::string shown = out();
  EXPECT_NE(shown.find("\"R.s40\" doesn't exist"), std::string::npos) << shown;
  EXPECT_EQ(slurp("R.m40"), "damaged\n");
}

TEST_F(FrameCommands, RecoverFilesOfPowderDataTakesTheCellOfTheProfileFile) {
  // Powder basic data, and a saved .s41 whose cell and the current .m41's differ.
  std::string m50 = nacl(".m50");
  m50.insert(m50.find('\n') + 1, "powder\n");
  write("P.m50", m50);
  write("P.m40", nacl(".m40"));
  write("P.s40", nacl(".m40"));
  current("P");
  iom50(0, 0);
  ASSERT_EQ(baskeys.PowderData, 1);
  setbasicm41();
  const float cell[6] = {5.7125f, 5.7125f, 5.7125f, 90.f, 90.f, 90.f};
  for (int i = 1; i <= 6; ++i) pwdc.PwdCell(i, 1) = cell[i - 1];
  ASSERT_EQ(unitopen(units.M40Unit, "P.s41", UnitForm::Formatted, "unknown"), UnitOk);
  iom41(1, 0, "P");
  unitclose(units.M40Unit);
  const float cell50[6] = {5.6402f, 5.6402f, 5.6402f, 90.f, 90.f, 90.f};  // the cell of .m50
  for (int i = 1; i <= 6; ++i) pwdc.PwdCell(i, 1) = cell50[i - 1];
  ASSERT_EQ(unitopen(units.M40Unit, "P.m41", UnitForm::Formatted, "unknown"), UnitOk);
  iom41(1, 0, "P");
  unitclose(units.M40Unit);
  ASSERT_NE(slurp("P.m41"), slurp("P.s41"));
  const std::string saved41 = slurp("P.s41");
  current("P");
  out();
  dllscriptreset();
  dialogtest::key(KeyTab);
  dialogtest::key(KeyEnter);
  recoverfiles();
  EXPECT_EQ(slurp("P.m41"), saved41);
  EXPECT_EQ(slurp("P.m40"), nacl(".m40"));
  // The cell on the basic data file is the one of the profile file.
  resetmetrics();
  iom50(0, 0);
  ASSERT_EQ(units.ErrFlag, 0) << out();
  for (int i = 1; i <= 6; ++i) EXPECT_FLOAT_EQ(metrics.CellDir(i, 1, 1), cell[i - 1]) << i;
  EXPECT_NE(slurp("P.m50").find("cell 5.7125"), std::string::npos) << slurp("P.m50");
}

struct BatchRun : testrun::Scratch {
  BatchRun() : testrun::Scratch("vorn_framecmd_", {"spgroup.dat"}) {}
  // The damaged structure R in the work directory.
  void put(const Damaged& d) const {
    const fs::path old = fs::current_path();
    fs::current_path(work);
    d.make();
    fs::current_path(old);
  }
  std::string go(const std::string& cmds, const std::string& name, int status = 0) {
    write(work / "cmds.txt", cmds);
    const fs::path log = top / "out.txt";
    const int rc = testrun::runprogram(work, inst, {"@cmds.txt", name}, log);
    EXPECT_EQ(rc, status) << slurp(log);
    return slurp(log);
  }
};

TEST(FrameCommandsBatch, ReadErrorGuardLetsOnlyTheRecoveryThrough) {
  BatchRun r;
  const Damaged d;
  r.put(d);
  // Dist is refused with the warning once (a failed command: status 1); the question of the
  // recovery comes (default No).
  const std::string out = r.go("Run->Dist\nTools->Recover files\nTools->About Vorn2000\n", "R", 1);
  const size_t warn = out.find("Due to the previous error which has occurred during reading M40");
  ASSERT_NE(warn, std::string::npos) << out;
  EXPECT_EQ(out.find("Due to the previous error", warn + 1), std::string::npos) << out;
  EXPECT_EQ(out.find("DIST program"), std::string::npos) << out;
  EXPECT_NE(out.find("Do you really want to recover the parameter file?"), std::string::npos) << out;
  EXPECT_EQ(slurp(r.work / "R.m40"), d.bad);
}

TEST(FrameCommandsBatch, RecoveryAnsweredYesRestoresAndTheNextCommandRuns) {
  BatchRun r;
  const Damaged d;
  r.put(d);
  // The READING ERROR of the opening pass was shown: the run reports it by its status.
  const std::string out = r.go("Tools->Recover files\nYes\nRun->Dist\n", "R", 1);
  EXPECT_EQ(slurp(r.work / "R.m40"), d.good);
  EXPECT_EQ(out.find("Due to the previous error"), std::string::npos) << out;
  EXPECT_NE(out.find("DIST program"), std::string::npos) << out;
}

TEST(FrameCommandsBatch, SetCommandsWithoutASublineTakesRefine) {
  BatchRun r;
  fs::copy(fs::path(VORN_SOURCE_DIR) / "examples" / "nacl", r.work, fs::copy_options::recursive);
  // "No" to starting the refinement, which has no reflections here.
  const std::string out = r.go("Run->SetCommands\nNo\n", "nacl");
  const size_t menu = out.find(" Menu: Refine");
  ASSERT_NE(menu, std::string::npos) << out;
  EXPECT_EQ(out.find("is not built yet"), std::string::npos) << out;
}

}  // namespace

TEST_F(FrameCommands, OpenTakesAnAbsoluteNameAsItIsAndARelativeOneInTheShownFolder) {
  const fs::path shown = work() / "p21ciso", other = work() / "data" / "si";
  fs::create_directories(shown / "sub");
  fs::create_directories(other);
  for (const fs::path& p : {other / "si", shown / "sub" / "q", shown / "r"}) {
    write(p.string() + ".m40", nacl(".m40"));
    write(p.string() + ".m50", nacl(".m50"));
  }
  struct Case {
    std::string typed;
    fs::path dir;
    const char* name;
  } cases[] = {
      {(other / "si").string(), other, "si"},
      {"sub/q", shown / "sub", "q"},
      {"r", shown, "r"},
  };
  const fs::path old = fs::current_path();
  static std::string typed;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    fs::current_path(shown);
    refreshcurrentdir();
    worksp.HistoryFile = tofield((work() / "history.hst").string(), 256);
    fs::remove(work() / "history.hst");
    typed = c.typed;
    dllscriptreset();
    dllscriptcall([] {
      const int g = edw.EdwFr + 1;  // the structure's name
      dialogtest::click(edw.EdwXMin(g), edw.EdwXMax(g), edw.EdwYMin(g), edw.EdwYMax(g));
      dialogtest::type(typed.c_str());
      dialogtest::key(KeyEnter);
    });
    structurecommand(1);
    EXPECT_EQ(std::string(usedpart(file.StructureName)), c.name);
    EXPECT_EQ(fs::current_path(), c.dir);
    EXPECT_EQ(std::string(usedpart(framestate.CurrentDir)), c.dir.string() + "/");
    rewritehistory();
    EXPECT_EQ(slurp(work() / "history.hst"), c.dir.string() + "/\n" + c.name + "\n");
  }
  fs::current_path(old);
}
