// End-to-end runs of the program in scratch directories on a small stamped installation,
// and the frame's own rules: batch records, Run guards, version stamps.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "runprogram.h"
#include "main/codal.h"
#include "main/dispatch.h"
#include "main/menutree.h"
#include "main/modkon.h"
#include "main/testdatafiles.h"
#include "main/testuzavreni.h"
#include "main/framestate.h"
#include "platform/blocks/but.h"
#include "platform/blocks/selw.h"
#include "toolkit/quest.h"
#include "crystal/model/cm4.h"
#include "platform/messages/console.h"
#include "platform/blocks/units.h"
#include "platform/blocks/file.h"
#include "crystal/model/symm.h"
#include "crystal/model/atomy.h"
#include "files/m50/iom50.h"
#include "platform/blocks/worksp.h"
#include "platform/blocks/baskeys.h"
#include "crystal/model/molecp.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"

namespace fs = std::filesystem;

namespace {

// Tests the program from outside and from inside. The FrameRun cases start it through Scratch::run
// on a scratch installation and judge the exit status, the printed output and the files left in
// work and inst. The other cases call vorn functions directly and read the global blocks they
// fill, such as units, file and menutree. Those blocks outlive a test, so a case sets what its
// call depends on, and most cases reset it at the end. Menu cases call resetmenutree, then
// setmenutexts, and setmenuflags last where greying is looked at.
struct Scratch : testrun::Scratch {
  explicit Scratch(std::initializer_list<const char*> fromsource = {}) : testrun::Scratch("vorn_frame_", fromsource) {}
  void write(const fs::path& p, const std::string& text) const { std::ofstream(p, std::ios::binary) << text; }
  std::string read(const fs::path& p) const { return testrun::slurp(p); }
  fs::path data(const char* name) const { return inst / "source" / "data" / name; }
  // Runs the program in the work directory with empty input; returns the exit status.
  int run(const std::vector<std::string>& args, std::string& output) const {
    // The log goes to top and not to work, so a test that examines the work directory does not
    // meet it.
    const fs::path log = top / "out.txt";
    const int status = testrun::runprogram(work, inst, args, log);
    output = read(log);
    return status;
  }
};

// Looks at the direct entries of dir by the start of their names: "vm4" matches both vm40 and
// vm41. The folder must exist, since directory_iterator throws on a missing one.
bool leftover(const fs::path& dir, const std::string& prefix) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) return true;
  return false;
}

TEST(FrameRun, InstallationCheck) {
  struct Case {
    const char* file;
    const char* firstline;  // nullptr: the file is removed
    int status;
    const char* text;       // expected in the output, or empty
  } cases[] = {
      {"atoms.dat", nullptr, 1, "the data file \"atoms.dat\" does not exist"},
      {"lstnewpg.ps", nullptr, 1, "the data file \"lstnewpg.ps\" does not exist"},
      {"spgroup.dat", "### Version : 01/01/2001 ###", 1, "The data file \"spgroup.dat\" does not have"},
      {"cif.dat", "no stamp at all", 1, "proper version string."},
      {"cif.dat", "### Version : 08/11/2007 ### and any text after it", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " / " + (c.firstline ? c.firstline : "missing"));
    // A new installation for each case keeps a removed or overwritten data file from reaching the
    // next case.
    Scratch s;
    // One blank line makes a command file that is not empty yet runs nothing. The program then
    // does its opening checks and ends, which is why the good case can expect no output at all.
    s.write(s.work / "skip.cmd", "\n");
    // The data file is replaced whole, so the given text is its first line and "rest" the second.
    // With a null firstline the file is removed instead.
    if (c.firstline) s.write(s.data(c.file), std::string(c.firstline) + "\nrest\n");
    else fs::remove(s.data(c.file));
    std::string out;
    EXPECT_EQ(s.run({"@skip.cmd"}, out), c.status);
    // An empty text is a stricter demand than a given one: the run must then print nothing, not
    // just lack a certain message.
    if (*c.text) EXPECT_NE(out.find(c.text), std::string::npos) << out;
    else EXPECT_EQ(out, "");
  }
}

TEST(FrameRun, UntestedDataFilesMayBeMissing) {
  Scratch s;
  s.write(s.work / "empty.cmd", "");
  // Guards the premise of the test: if the scratch installation held these two files, the runs
  // below would say nothing about their absence.
  ASSERT_FALSE(fs::exists(s.data("eleccoef.dat")));
  ASSERT_FALSE(fs::exists(s.data("electab.dat")));
  s.write(s.work / "skip.cmd", "\n");
  std::string out;
  EXPECT_EQ(s.run({"@skip.cmd"}, out), 0);
  EXPECT_EQ(out, "");
  // For the empty command file just the status is checked; its output may differ from that of the
  // blank-line file.
  EXPECT_EQ(s.run({"@empty.cmd"}, out), 0);
}

// The temporary folder is the run's own under $TMPDIR, never the installation's tmp/; a set
// folder that cannot be made gives a Warning and the run's own, one that cannot be made either
// one Error. The run's own folder is gone at the end.
TEST(FrameRun, TemporaryDirectoryMadeOrNamedOnce) {
  struct Case {
    const char* what;
    const char* setting;  // the TmpDir setting under the scratch directory, nullptr none
    const char* tmpdir;   // $TMPDIR under the scratch directory
    const char* warning;  // "" when none
    bool reported;        // one Error names the folder
  };
  const Case cases[] = {
      {"no setting", nullptr, "systmp", "", false},
      {"a setting whose parent is missing", "nowhere/tmp", "systmp",
       "Warning - the temporary directory \"", false},
      {"$TMPDIR missing", nullptr, "gone", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch s;
    // With tmp/ removed beforehand, its absence after the run proves that the program did not make
    // it.
    fs::remove_all(s.inst / "tmp");
    fs::create_directories(s.top / "systmp");
    if (c.setting != nullptr) s.write(s.inst / "Vorn2000.ini", "vorn2000.TmpDir: " + (s.top / c.setting).string() + "\n");
    s.write(s.work / "skip.cmd", "\n");
    std::string out;
    const char* was = std::getenv("TMPDIR");
    // The value is copied before setenv, because the pointer from getenv may no longer be valid
    // once the variable is changed.
    const std::string saved = was != nullptr ? was : "";
    // The run inherits this process's environment, so the variable is changed here and put back
    // right after the run, before the checks. Later tests then see the old value, or none if there
    // was none.
    setenv("TMPDIR", (s.top / c.tmpdir).c_str(), 1);
    EXPECT_EQ(s.run({"@skip.cmd"}, out), 0) << out;
    if (was != nullptr) setenv("TMPDIR", saved.c_str(), 1);
    else unsetenv("TMPDIR");
    EXPECT_FALSE(fs::exists(s.inst / "tmp"));
    // Covers both halves of the rule: a run folder made under systmp is gone again, and nothing
    // else stays behind. In the "gone" case systmp is not used, so it is empty as well.
    EXPECT_TRUE(fs::is_empty(s.top / "systmp"));
    size_t errors = 0;
    // Counts by searching again one character past each hit. The exact count matters: a failing
    // folder must give one Error, not one for each attempt to use it.
    for (size_t at = out.find("Error -"); at != std::string::npos; at = out.find("Error -", at + 1)) ++errors;
    EXPECT_EQ(errors, c.reported ? 1u : 0u) << out;
    if (*c.warning != 0) {
      // For the second case the pieces join to: Warning - the temporary directory
      // "<top>/nowhere/tmp" cannot be created. A case with a warning must also have a setting,
      // since c.setting is used here without a null check.
      EXPECT_NE(testrun::unwrapped(out).find(c.warning + (s.top / c.setting).string() + "\" cannot be created."),
                std::string::npos) << out;
      EXPECT_NE(testrun::unwrapped(out).find("The run's own " + (s.top / "systmp").string() + "/vorn2000-"),
                std::string::npos) << out;
    }
    if (c.reported) {
      EXPECT_NE(out.find("the temporary directory \"" + (s.top / "gone").string() + "/vorn2000-"), std::string::npos)
          << out;
      EXPECT_NE(testrun::unwrapped(out).find("Tools -> Preferences, \"Tmp directory\""), std::string::npos) << out;
    }
    if (*c.warning == 0 && !c.reported) {
      EXPECT_EQ(out, "");
    }
  }
}

TEST(FrameRun, NaClDemo) {
  // The space group of the example is in the installation's table, not in the stand-in.
  Scratch s({"spgroup.dat"});
  // The example is copied because the run writes nacl.dis and nacl.usd beside its input, which
  // would otherwise change the source tree.
  fs::copy(fs::path(VORN_SOURCE_DIR) / "examples" / "nacl", s.work, fs::copy_options::recursive);
  std::string out;
  EXPECT_EQ(s.run({"@demo.cmd", "nacl"}, out), 0);
  EXPECT_NE(out.find("Version : 08/11/2007"), std::string::npos) << out;
  // The example's basic data are complete: Dist passes its guards and runs to its end.
  EXPECT_NE(out.find("Regular end of DIST program"), std::string::npos) << out;
  EXPECT_EQ(out.find("doesn't contain full information"), std::string::npos) << out;
  // The version text has to come before the Dist output, which shows that the commands ran in the
  // order of the command file.
  EXPECT_LT(out.find("Version"), out.find("DIST program"));
  EXPECT_NE(s.read(s.work / "nacl.dis").find("Calculating of distances"), std::string::npos);
  EXPECT_FALSE(leftover(s.inst / "tmp", "vm4"));
  EXPECT_FALSE(leftover(s.inst / "tmp", "vm5"));
  EXPECT_FALSE(leftover(s.inst / "tmp", "vhst"));
  EXPECT_NE(s.read(s.work / "nacl.usd").find("closed"), std::string::npos);
  // The history holds two lines for each structure: the folder with its closing slash, then the
  // name without extension.
  EXPECT_EQ(s.read(s.inst / "vorn2000.hst"), s.work.string() + "/\nnacl\n");
}

TEST(FrameRun, BatchRecordsAndStructureGuard) {
  Scratch s;
  // Two records match nothing, the third is refused and the fourth is valid. The version text of
  // the About box, checked at the end, proves that the batch goes on after a failed command
  // although the final status is 1.
  s.write(s.work / "cmds.txt", "Foo->Bar\nno arrow here\nrun->dist\nTools->About Vorn2000\n");
  std::string out;
  // The two records that run nothing are named; Dist without a structure ends in an Error.
  EXPECT_EQ(s.run({"@cmds.txt"}, out), 1);
  EXPECT_NE(out.find(" Warning - the record \"Foo->Bar\" matches no menu command\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" Warning - the record \"no arrow here\" follows no menu command\n"), std::string::npos) << out;
  // Without a structure Run->Dist becomes File->Structure->Open.
  // The file manager has no graphics to run on in batch mode and ends as with Esc.
  ASSERT_NE(out.find("blank filename of the structure"), std::string::npos) << out;
  EXPECT_EQ(out.find("\"fefilemanager\" is not built yet"), std::string::npos) << out;
  EXPECT_NE(out.find("Version : 08/11/2007"), std::string::npos);
}

TEST(FrameRun, History) {
  Scratch s;
  const std::string dir = s.work.string() + "/";
  std::string out;
  // An empty command file counts as missing and goes: each run has a new one. Each structure
  // has a file, as a batch run on a structure without files ends in an Error.
  const auto open = [&](const std::string& name) {
    s.write(s.work / "empty.cmd", "");
    s.write(s.work / (name + ".m40"), "    0    0    0    0\n");
    return s.run({"@empty.cmd", name}, out);
  };
  ASSERT_EQ(open("A"), 0);
  ASSERT_EQ(open("B"), 0);
  const fs::path hst = s.inst / "vorn2000.hst";
  EXPECT_EQ(s.read(hst), dir + "\nB\n" + dir + "\nA\n");
  // Reopening A moves it to the top; the others keep their order.
  ASSERT_EQ(open("A"), 0);
  EXPECT_EQ(s.read(hst), dir + "\nA\n" + dir + "\nB\n");
  for (int i = 1; i <= 16; ++i) ASSERT_EQ(open("S" + std::to_string(i)), 0);
  std::string text = s.read(hst);
  // Eighteen different structures were opened: A, B and S1 to S16. Thirty lines are fifteen
  // entries of two lines, so S16 down to S2 remain, while S1, A and B have dropped off the end.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 30);
  EXPECT_EQ(text.rfind(dir + "\nS16\n", 0), 0u);
  EXPECT_NE(text.find("\nS2\n"), std::string::npos);
  // The line breaks on both sides are needed: a plain "S1" would also be found in S10 to S16.
  EXPECT_EQ(text.find("\nS1\n"), std::string::npos);
  // A structure with this name opens normally, with status 0, but is not recorded: the history
  // stays the same byte for byte.
  ASSERT_EQ(open("#x#"), 0);
  EXPECT_EQ(s.read(hst), text);
  EXPECT_FALSE(leftover(s.inst / "tmp", "vhst"));
  EXPECT_FALSE(fs::exists(s.inst / "vorn2000.hst.tmp"));
}

TEST(FrameRun, HistoryChoosesTheFirstStructureNotOpened) {
  Scratch s;
  s.write(s.work / "empty.cmd", "");
  s.write(s.work / "cmds.txt", "Run->Dist\n");
  const std::string dir = s.work.string() + "/";
  for (const char* n : {"P", "Q", "R"}) s.write(s.work / (std::string(n) + ".m40"), "    0    0    0    0\n");
  s.write(s.work / "P.usd", "opened unlocked\n");
  s.write(s.work / "Q.usd", "opened unlocked\n");
  // The run below names no structure, so the program has to choose one from this list. P and Q are
  // marked as opened in their .usd files, which leaves R, the last entry.
  s.write(s.inst / "vorn2000.hst", dir + "\nP\n" + dir + "\nQ\n" + dir + "\nR\n");
  std::string out;
  // Dist refused is a command ended in an Error.
  EXPECT_EQ(s.run({"@cmds.txt"}, out), 1);
  // R became current: Dist is refused for its missing .m50, not for a missing structure.
  EXPECT_NE(out.find("the M50 file doesn't exist"), std::string::npos) << out;
  // Choosing R from the history counts as opening it, so it moves from the third place to the
  // first.
  EXPECT_EQ(s.read(s.inst / "vorn2000.hst").rfind(dir + "\nR\n", 0), 0u);
}

TEST(FrameRun, LockWarningOncePerLock) {
  Scratch s;
  s.write(s.work / "L.m40", "    0    0    0    0\n");
  // Three About commands run under a lock, but two warnings are expected. The second About comes
  // under the same lock and stays silent; Unlock followed by Lock makes the warning due again.
  s.write(s.work / "cmds.txt",
          "File->Structure->Lock\nTools->About Vorn2000\nTools->About Vorn2000\n"
          "File->Structure->Unlock\nFile->Structure->Lock\nTools->About Vorn2000\n");
  std::string out;
  EXPECT_EQ(s.run({"@cmds.txt", "L"}, out), 0);
  size_t first = out.find("The structure has been locked.");
  ASSERT_NE(first, std::string::npos) << out;
  size_t second = out.find("The structure has been locked.", first + 1);
  ASSERT_NE(second, std::string::npos) << out;
  EXPECT_EQ(out.find("The structure has been locked.", second + 1), std::string::npos) << out;
  // Between the two warnings: both About boxes and the unlock, in that order.
  size_t about = out.find("Version : 08/11/2007", first);
  EXPECT_LT(out.find("Version : 08/11/2007", about + 1), second);
  // The lock outlives the run: the .usd file keeps it beside the closed state.
  EXPECT_EQ(s.read(s.work / "L.usd"), "closed locked\n");
}

TEST(FrameRun, OpenedStructureRefused) {
  Scratch s;
  s.write(s.work / "O.m40", "    0    0    0    0\n");
  s.write(s.work / "O.usd", "opened unlocked\n");
  s.write(s.work / "cmds.txt", "Run->Dist\n");
  std::string out;
  // Dist does not run: without a structure it ends in an Error.
  EXPECT_EQ(s.run({"@cmds.txt", "O"}, out), 1);
  EXPECT_NE(out.find("The structure is probably opened by another user or task."), std::string::npos);
  // The default No leaves no structure: Dist is turned into Open.
  EXPECT_NE(out.find("blank filename of the structure"), std::string::npos) << out;
  // A structure that was refused leaves no trace in the history; here the file is not even
  // created.
  EXPECT_FALSE(fs::exists(s.inst / "vorn2000.hst"));
}

TEST(FrameExample, NaClBasicDataRead) {
  // Reading hands the command blocks to nacl.l51, so the example is read from a copy.
  Scratch s;
  fs::copy(fs::path(VORN_SOURCE_DIR) / "examples" / "nacl", s.work, fs::copy_options::recursive);
  // Names in the blocks are fixed fields, here of 80 characters, and the used length is kept
  // beside them. Both have to be set together.
  vorn::file.StructureName = vorn::tofield((s.work / "nacl").string(), 80);
  vorn::file.StructureNameLen = vorn::idel(vorn::file.StructureName);
  // A length of 80 would mean a full field, in which a long scratch path may have lost its end;
  // the read would then fail for a reason unrelated to the example.
  ASSERT_LT(vorn::file.StructureNameLen, 80);
  vorn::resetunits();
  vorn::worksp.InstallDir = vorn::tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
  // Tells the reader that the .m50 exists. It is set after resetunits so that the reset cannot
  // undo it.
  vorn::units.ExistM(3) = 1;
  vorn::consolecapturestart();
  vorn::iom50(0, 0);
  std::string out = vorn::consolecapturestop();
  EXPECT_EQ(vorn::units.ErrFlag, 0) << out;
  EXPECT_EQ(vorn::units.M50Lack, 0) << out;
  EXPECT_EQ(vorn::symm.SpaceGroupNumber, 225);
  EXPECT_EQ(vorn::atomy.NAtFormula, 2);
  // f', f'' at Mo Ka: International Tables Vol. C, Table 4.2.6.8 (Na 0.036, 0.025; Cl 0.148,
  // 0.159); the file carries Sasaki's values, within 0.02 of these.
  EXPECT_NEAR(vorn::atomy.FFra(1, 1), 0.036f, 0.02f);
  EXPECT_NEAR(vorn::atomy.FFia(1, 1), 0.025f, 0.02f);
  EXPECT_NEAR(vorn::atomy.FFra(2, 1), 0.148f, 0.02f);
  EXPECT_NEAR(vorn::atomy.FFia(2, 1), 0.159f, 0.02f);
  // The blocks keep their contents after the test, so the name of the scratch structure is blanked
  // before another test can pick it up.
  vorn::file.StructureName = std::string(80, ' ');
  vorn::file.StructureNameLen = 0;
  vorn::resetunits();
  vorn::resetworksp();
}

TEST(FrameBatch, MenuPaths) {
  vorn::resetmenutree();
  vorn::setmenutexts();
  struct Case {
    const char* record;
    bool ok;
    int kind, menu, item;
  } cases[] = {
      {"run->refine", true, 3, 4, 0},
      {"Run->Dist", true, 3, 7, 0},
      {"Tools->About Vorn2000", true, 5, 12, 0},
      {"file->structure->open", true, 1, 4, 1},
      {"File->Structure->Lock", true, 1, 4, 6},
      {"Edit/View->Editing of m50 file", true, 2, 4, 0},
      {"  Tools -> Transformations -> go to subgroup structure", true, 5, 2, 4},
      {"Foo->Bar", false, 0, 0, 0},
      {"Run", false, 0, 0, 0},
      {"Run->CtrlR", false, 0, 0, 0},
      {"File->Structure->Nothing", false, 0, 0, 0},
      {"Run->", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    int k = -1, m = -1, i = -1;
    EXPECT_EQ(vorn::batchcommand(c.record, k, m, i), c.ok);
    // After a refused record the three numbers are not looked at, so the zeros in those cases
    // carry no demand.
    if (c.ok) {
      EXPECT_EQ(k, c.kind);
      EXPECT_EQ(m, c.menu);
      EXPECT_EQ(i, c.item);
    }
  }
}

// Lines (title, line) and sublines (title, line, subline) that must be greyed or not.
struct Grey {
  int t, l, k;
  bool on;
};

void expectgreying(const std::vector<Grey>& items) {
  for (const Grey& g : items) {
    SCOPED_TRACE(std::to_string(g.t) + "," + std::to_string(g.l) + "," + std::to_string(g.k));
    // The blocks are indexed from the innermost level outwards, the reverse of Grey: {1, 4, 5} is
    // read as SubOn(5, 4, 1), and {5, 12, 0} as LineOn(12, 5).
    if (g.k == 0) EXPECT_EQ(vorn::menutree.LineOn(g.l, g.t), g.on ? 1 : 0);
    else EXPECT_EQ(vorn::menutree.SubOn(g.k, g.l, g.t), g.on ? 1 : 0);
  }
}

TEST(FrameMenu, GreyingWithoutStructure) {
  vorn::resetunits();
  vorn::file.StructureName = std::string(80, ' ');
  vorn::file.StructureNameLen = 0;
  vorn::resetmenutree();
  vorn::setmenutexts();
  vorn::setmenuflags();
  std::vector<Grey> items = {{1, 1, 0, true}, {1, 4, 0, true}, {1, 6, 0, true}, {1, 3, 0, false},
                             {5, 1, 0, false}, {4, 7, 0, false}, {4, 8, 0, false}, {1, 4, 1, true},
                             {1, 4, 5, true}, {3, 4, 0, true}, {5, 12, 0, true}};
  for (int l = 2; l <= 11; ++l) items.push_back({2, l, 0, false});
  expectgreying(items);
  EXPECT_EQ(vorn::menutree.NLines(2), 11);
  EXPECT_EQ(vorn::menutree.NSub(4, 1), 6);
}

TEST(FrameMenu, GreyingOfALockedStructure) {
  Scratch s;
  for (const char* e : {".m40", ".m41", ".m50", ".m91", ".s40"}) s.write(s.work / (std::string("K") + e), "x\n");
  vorn::file.StructureName = vorn::tofield((s.work / "K").string(), 80);
  vorn::file.StructureNameLen = vorn::idel(vorn::file.StructureName);
  vorn::resetunits();
  // Set after resetunits and before setmenuflags, so that the greying below comes from the lock
  // and not from files taken as missing.
  for (int i : {1, 2, 3, 4}) vorn::units.ExistM(i) = 1;
  vorn::units.StructureLocked = 1;
  vorn::resetmenutree();
  vorn::setmenutexts();
  vorn::setmenuflags();
  EXPECT_EQ(vorn::usedpart(vorn::menutree.SubText(6, 4, 1)), "Un%lock");
  expectgreying({{1, 2, 0, false}, {1, 5, 0, false}, {2, 2, 0, false}, {2, 3, 0, false},
                 {2, 4, 0, false}, {2, 5, 0, false}, {5, 1, 0, false}, {5, 5, 0, false},
                 {1, 4, 4, false}, {5, 2, 1, false}, {5, 2, 2, false}, {1, 4, 6, true},
                 {5, 2, 3, true}, {1, 3, 0, true}});
  // The menu does not follow the flag by itself: the texts and the greying have to be set again
  // after the lock changes.
  vorn::units.StructureLocked = 0;
  vorn::setmenutexts();
  vorn::setmenuflags();
  EXPECT_EQ(vorn::usedpart(vorn::menutree.SubText(6, 4, 1)), "%Lock");
  // These four were greyed above with the same files present, so the lock alone was the cause.
  expectgreying({{2, 2, 0, true}, {5, 1, 0, true}, {1, 4, 4, true}, {5, 2, 1, true}});
  vorn::resetunits();
  vorn::file.StructureName = std::string(80, ' ');
  vorn::file.StructureNameLen = 0;
}

TEST(FrameMenu, PowderAndMolecules) {
  vorn::resetunits();
  vorn::baskeys.PowderData = 1;
  vorn::molecp.NMolec = 20;
  for (int i = 1; i <= 20; ++i) vorn::molecp.MolName(i) = vorn::tofield("Mol" + std::to_string(i), 8);
  vorn::resetmenutree();
  vorn::setmenutexts();
  vorn::setmenuflags();
  EXPECT_EQ(vorn::usedpart(vorn::menutree.MenuText(10, 3)), "S%olution Expo");
  EXPECT_EQ(vorn::usedpart(vorn::menutree.MenuText(11, 3)), "Solution Expo200%4");
  EXPECT_EQ(vorn::usedpart(vorn::menutree.MenuText(5, 2)), "Editing of m%92 file");
  EXPECT_EQ(vorn::usedpart(vorn::menutree.MenuText(3, 4)), "P%hase fractions");
  EXPECT_EQ(vorn::usedpart(vorn::menutree.SubText(1, 7, 4)), "Atomic part");
  // "Atomic part" takes the first subline, so molecule n stands at n + 1 and Mol13 at 14. With 14
  // sublines in all, 13 of the 20 molecules are listed and the rest are left out.
  EXPECT_EQ(vorn::usedpart(vorn::menutree.SubText(14, 7, 4)), "Mol13");
  EXPECT_EQ(vorn::menutree.NSub(7, 4), 14);
  expectgreying({{3, 1, 0, false}, {5, 8, 0, false}, {5, 4, 0, true}, {4, 6, 0, true}, {4, 8, 0, true}});
  // A batch path still finds the Run lines by their first word.
  int k = 0, m = 0, i = 0;
  EXPECT_TRUE(vorn::batchcommand("Run->Solution", k, m, i));
  EXPECT_EQ(m, 10);
  vorn::baskeys.PowderData = 0;
  vorn::molecp.NMolec = 0;
  vorn::resetmenutree();
}

TEST(FrameGuards, RunLines) {
  struct Case {
    int line, existm50, lack, atoms;
    bool passes;
    const char* text;
  } cases[] = {
      {5, 1, 10, 0, true, ""},  // Fourier needs .m50 only
      {7, 1, 10, 0, false, "the M50 file doesn't contain full information"},
      {4, 1, 10, 0, true, ""},  // Refine without atoms tolerates missing atom types
      {4, 1, 10, 2, false, "to run this program"},
      {4, 1, 100, 0, false, "doesn't contain full information"},
      {7, 0, 0, 0, false, "the M50 file doesn't exist"},
      {2, 0, 11110, 0, true, ""},
      {10, 0, 0, 0, true, ""},
      {10, 0, 10, 0, false, "doesn't contain full information"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The guard reads these from the global blocks, so each case sets all three and nothing
    // carries over from the case before.
    vorn::units.ExistM(3) = c.existm50;
    vorn::units.M50Lack = c.lack;
    vorn::cm4.NAtAll = c.atoms;
    vorn::consolecapturestart();
    vorn::consolesetinput("");
    bool ok = vorn::runguard(c.line);
    std::string out = vorn::consolecapturestop();
    EXPECT_EQ(ok, c.passes);
    if (*c.text) EXPECT_NE(out.find(c.text), std::string::npos) << out;
    else EXPECT_EQ(out, "");
  }
  vorn::resetunits();
  vorn::cm4.NAtAll = 0;
}

TEST(FrameStamp, RecordUnitsMeasuredInTheTemporaryDirectory) {
  Scratch s;
  vorn::worksp.InstallDir = vorn::tofield(s.inst.string() + "/", 256);
  vorn::worksp.TmpDir = vorn::tofield((s.inst / "tmp").string() + "/", 256);
  // Cleared first, so that the 4 expected below must come from the call.
  vorn::framestate.RecUnitFormatted = vorn::framestate.RecUnitUnformatted = 0;
  int ich = -1;
  vorn::testdatafiles(ich);
  EXPECT_EQ(ich, 0);
  // Record lengths count bytes here, so both units are 4 per 4-byte word.
  EXPECT_EQ(vorn::framestate.RecUnitFormatted, 4);
  EXPECT_EQ(vorn::framestate.RecUnitUnformatted, 4);
  // The measurement may write to the temporary directory but must leave nothing there.
  EXPECT_TRUE(fs::is_empty(s.inst / "tmp"));
  // An unwritable temporary directory keeps the value 4 silently.
  vorn::worksp.TmpDir = vorn::tofield((s.inst / "missing").string() + "/", 256);
  vorn::consolecapturestart();
  vorn::testdatafiles(ich);
  EXPECT_EQ(vorn::consolecapturestop(), "");
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(vorn::framestate.RecUnitFormatted, 4);
  vorn::resetworksp();
  vorn::resetframestate();
}

TEST(FrameStamp, FirstLines) {
  struct Case {
    // A line passes when it begins with the full stamp, closing marks included; what follows does
    // not matter. A fourth # in front shifts the stamp and fails, as do another date and missing
    // closing marks.
    const char* line;
    bool passes;
  } cases[] = {
      {"### Version : 08/11/2007 ###", true},
      {"### Version : 08/11/2007 ### anything after", true},
      {"### Version : 08/11/2007 ###\t", true},
      {"### Version : 01/01/2001 ###", false},
      {"### Version : 08/11/2007", false},
      {"###", false},
      {"", false},
      {"#### Version : 08/11/2007 ###", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(vorn::datafilestamped(c.line), c.passes);
  }
}

// One slot of each kind is marked as in use; testuzavreni must clear them at both levels, and
// DeveloperLevel decides just whether it reports them.
TEST(FrameSlots, LeftInUseAreFreed) {
  vorn::quest.QuestOpened(3) = 1;
  vorn::but.ButtonState(7) = 2;
  vorn::selw.SelwState(200) = 4;
  for (int level : {0, 1}) {
    SCOPED_TRACE(level);
    vorn::framestate.DeveloperLevel = level;
    vorn::consolecapturestart();
    vorn::consolesetinput("");
    vorn::testuzavreni();
    std::string out = vorn::consolecapturestop();
    EXPECT_EQ(vorn::quest.QuestOpened(3), 0);
    EXPECT_EQ(vorn::but.ButtonState(7), 0);
    EXPECT_EQ(vorn::selw.SelwState(200), 0);
    if (level == 1) {
      EXPECT_NE(out.find("Quest  3 zustal otevren"), std::string::npos) << out;
      EXPECT_NE(out.find("Button  7 zustal otevren"), std::string::npos) << out;
      EXPECT_NE(out.find("Selw 200 zustal otevren"), std::string::npos) << out;
    } else {
      EXPECT_EQ(out, "");
    }
    // The call has just cleared the slots, so they are marked again for the next level. After the
    // last round they are left marked, which is why testuzavreni is called once more after the
    // loop.
    vorn::quest.QuestOpened(3) = 1;
    vorn::but.ButtonState(7) = 2;
    vorn::selw.SelwState(200) = 4;
  }
  vorn::testuzavreni();
  vorn::resetframestate();
}

TEST(FrameConstants, ParameterGroupOffsets) {
  vorn::setmodkon();
  const int atom[] = {84, 152, 217, 409, 793, 1433, 2393, 3737, 5529, 5530};
  const int mol[] = {28, 93, 285, 477, 861, 1245, 1821, 1822};
  // These offsets do not rise steadily: the eighth is 81 and the ninth 66, so the table must not
  // be searched as if it were sorted.
  const int pwd[] = {1, 4, 40, 42, 48, 57, 61, 81, 66, 93};
  // The groups in the block count from 1 and the expected arrays from 0, hence i - 1; the printed
  // i is the block's own index.
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(vorn::modkon.AtGroup(i), atom[i - 1]) << i;
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(vorn::modkon.MolGroup(i), mol[i - 1]) << i;
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(vorn::modkon.PwdGroup(i), pwd[i - 1]) << i;
}

}  // namespace
