// The basic-data editor driven by scripted events: the completion of a fresh import from
// .m94 before the card, Esc writing nothing, the metric check of Ok, the reflection-file
// question asked after a change of the centring and not after one of the origin, the
// waves cleared when the modulation is dropped, the close box with and without an edit, the
// batch run from the main menu, and every basic-data file of the tests through Ok.
#include "editm50/editm50.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "crystal/model/cm4.h"
#include "crystal/model/comp.h"
#include "crystal/symmetry/ctisym.h"
#include "crystal/model/phaseswitch.h"
#include "editm50/em50pages_scratch.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/m50_scratch.h"
#include "files/m50/m50calls.h"
#include "main/componentslots.h"
#include "platform/dll/dllmessages.h"
#include "platform/window/feevent.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/blocks/infow.h"
#include "platform/blocks/kart.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "runprogram.h"
#include "toolkit/files/questionrewritefile.h"

using namespace vorn;
using namespace dialogtest;
using namespace pagetest;
namespace fs = std::filesystem;

namespace {

std::string bytes(const std::string& f) { return m50test::readbytes(f); }

const std::string p21 =
    "title p21\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\ncell 7.1 8.2 9.3 90 105 90\n"
    "spgroup P1211 4 1\nlattice P\nsymmetry x y z\nsymmetry -x y+1/2 -z\nunitsnumb 2\nchemform C\n"
    "atom C\natweight 12 atradius 0.77 color Black\nf' 0 f\" 0\nformtab -9\n"
    "   2.310000  20.843901   1.020000  10.207500   1.588600   0.568700   0.865000\n"
    "  51.651199   0.215600\nend\n";

class EditM50 : public PageTest {
 protected:
  explicit EditM50(int height = 1600, bool coarse = false) : PageTest(height, coarse) {}
  void SetUp() override {
    PageTest::SetUp();
    dir_ = scratch_.make("vorneditm50").string();
    ASSERT_FALSE(dir_.empty());
    old_ = fs::current_path();
    fs::current_path(dir_);
    const int graphics = baskeys.GraphicsOn;
    m50test::resetmodel();
    baskeys.GraphicsOn = graphics;
    m50calls.setcoreval = nullptr;
    m50calls.realfromatomfile = nullptr;
    m50calls.stringfromatomfile = nullptr;
    rewritehooks.iom50 = iom50;
    rewritehooks.iom40 = iom40;
    worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
    file.StructureName = tofield("s", 80);
    file.StructureNameLen = 1;
    installem50services();
  }
  void TearDown() override {
    resetrewritehooks();
    resetm50calls();
    resetcomponentslots();
    fs::current_path(old_);
    scratch_.remove();
    PageTest::TearDown();
  }
  // The structure's files as the main program finds them.
  void existing() {
    static const char* const ext[] = {".m40", ".m41", ".m50", ".m91", ".m92", ".m94", ".m95"};
    for (int i = 1; i <= 7; ++i) units.ExistM(i) = fs::exists(std::string("s") + ext[i - 1]) ? 1 : 0;
  }
  // The structure with this .m50 read as the main program reads it.
  void open(const std::string& m50) {
    m50test::writebytes("s.m50", m50);
    existing();
    units.ErrFlag = 0;
    iom50(0, 0);
    ASSERT_EQ(units.ErrFlag, 0);
    if (units.ExistM(1) != 0) iom40(0, 0);
    units.ErrFlag = 0;
  }
  void run() {
    then();
    editm50();
  }
  std::string dir_;
  scratchtest::ScratchFolder scratch_;
  fs::path old_;
};

TEST_F(EditM50, FreshImportIsCompletedBeforeTheCardAndEscWritesNothing) {
  m50test::writebytes("s.m94", bytes(std::string(VORN_TEST_DATA) + "/m41/fourdim.m94"));
  existing();
  units.M50Lack = 11100;
  static std::string seen;
  seen.clear();
  steps = {[] {
    seen = bytes("s.m50");
    EXPECT_EQ(kart.KartPage, 1);
    key(KeyEsc);
  }};
  run();
  ASSERT_FALSE(seen.empty());
  EXPECT_NE(seen.find("cell"), std::string::npos) << seen;
  for (const char* v : {"5.1", "6.2", "7.3", "95.5", "0.25", "0.5"}) EXPECT_NE(seen.find(v), std::string::npos) << v << seen;
  EXPECT_NE(seen.find("ndim 4"), std::string::npos) << seen;
  // Esc: the file stays as it was before the card, and no .m40 is made.
  EXPECT_EQ(bytes("s.m50"), seen);
  EXPECT_FALSE(fs::exists("s.m40"));
  EXPECT_NEAR(metrics.CellDir(5, 1, 1), 95.5f, 1e-4f);
  EXPECT_NEAR(modul.QVec(1, 1, 1, 1), 0.25f, 1e-6f);
}

TEST_F(EditM50, EscLeavesTheFilesAlone) {
  m50test::writebytes("s.m40", bytes(std::string(VORN_TEST_DATA) + "/dist/p21c/p21c.m40"));
  open(bytes(std::string(VORN_TEST_DATA) + "/dist/p21c/p21c.m50"));
  const std::string m50 = bytes("s.m50"), m40 = bytes("s.m40");
  steps = {[] { key(KeyEsc); }};
  run();
  EXPECT_EQ(bytes("s.m50"), m50);
  EXPECT_EQ(bytes("s.m40"), m40);
}

// The card on the coarse canvas, where no pixel is looked at.
class EditM50Coarse : public EditM50 {
 protected:
  EditM50Coarse() : EditM50(1600, true) {}
};

// The close box inside the card: with an edit it asks before its Esc drops the edit, and No
// keeps the card with the edit for Ok; without an edit it leaves at once as Esc.
TEST_F(EditM50Coarse, CloseBoxWithAnEditAsksAndNoKeepsTheEdit) {
  struct Case {
    const char* what;
    bool edit;
    bool yes;  // the answer: avoid the changes
    bool asked, written;
  };
  const Case cases[] = {
      {"edited title, No", true, false, true, true},
      {"edited title, Yes", true, true, true, false},
      {"nothing edited", false, false, false, false},
  };
  setcloserequestslot([] { return true; });
  static const Case* current;
  static bool asked;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dllscriptreset();
    open(p21);
    const std::string m50 = bytes("s.m50");
    current = &c;
    asked = false;
    nextstep = 0;
    steps = {[] {
               if (current->edit) retype("%Title", "edited title");
               dllscriptclose();
               then();
             },
             [] {
               // The question, when there is one: its Yes and No, No preselected.
               asked = findbutton("Yes") > 0 && findbutton("No") > 0;
               if (current->yes) key(KeyLeft);
               key(KeyEnter);
               then();
             },
             [] {
               key(KeyEnter);  // Ok of the card
               then();
             },
             [] { pressbutton("Yes"); }};  // .m50 rewritten
    run();
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(kart.KartPages, 0);
    const std::string now = bytes("s.m50");
    if (c.written) {
      EXPECT_NE(now.find("title edited title"), std::string::npos) << now;
      EXPECT_EQ(usedpart(title.StructureTitle), "edited title");
    } else {
      EXPECT_EQ(now, m50);
      EXPECT_EQ(usedpart(title.StructureTitle), "p21");
    }
  }
  setcloserequestslot(nullptr);
}

TEST_F(EditM50, OperatorsThatBreakTheMetricAreRefused) {
  // P4 with a != b.
  std::string tetragonal = p21;
  tetragonal.replace(tetragonal.find("cell 7.1 8.2 9.3 90 105 90"), 26, "cell 7.1 8.2 9.3 90 90 90");
  tetragonal.replace(tetragonal.find("spgroup P1211 4 1"), 17, "spgroup P4 75 1");
  tetragonal.replace(tetragonal.find("symmetry -x y+1/2 -z"), 20,
                     "symmetry -y x z\nsymmetry -x -y z\nsymmetry y -x z");
  open(tetragonal);
  ASSERT_EQ(symm.NSymm, 4);
  const std::string m50 = bytes("s.m50");
  steps = {[] {
             key(KeyEnter);  // Ok
             then();
           },
           [] { key(KeyEsc); }};
  console();
  run();
  const std::string out = console();
  EXPECT_NE(out.find("Cell parameters and/or modulation vectors are not"), std::string::npos) << out;
  EXPECT_NE(out.find("consistent with symmetry, please make corrections"), std::string::npos) << out;
  EXPECT_EQ(bytes("s.m50"), m50);
  EXPECT_FALSE(fs::exists("s.m40"));
}

// The card ends with Ok after CHANGE ran on the model; whether the question of the
// reflection file followed, and what it said.
struct Question {
  bool asked = false;
  std::string line1, line2;
};
Question question;
void (*change)() = nullptr;

TEST_F(EditM50, CentringChangeAsksToRecreateTheReflectionFileOriginShiftDoesNot) {
  struct Case {
    const char* what;
    void (*change)();
    bool asked;
  };
  const Case cases[] = {
      {"origin shift", [] {
         // (1/4, 0, 1/4) shifted: the screw axis moves, rotations and conditions stay.
         symm.SymmTrans(1, 2, 1, 1) = 0.5f;
         symm.SymmTrans(3, 2, 1, 1) = 0.5f;
         codesym(&symm.SymmRot(1, 2, 1, 1), &symm.SymmTrans(1, 2, 1, 1), &symm.SymmText(1, 2, 1, 1), 0, SymmTextLen);
       }, false},
      {"C centring", [] {
         // P21 becomes C2 (1/2, 1/2, 0): new conditions h + k = 2n.
         symm.NLattVec = 2;
         symm.CentrVec(1, 2, 1, 1) = 0.5f;
         symm.CentrVec(2, 2, 1, 1) = 0.5f;
         symm.CentrVec(3, 2, 1, 1) = 0.f;
         symm.LatticeSymbol = tofield("C", LatticeSymbolLen);
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty script: a step left queued by the last one (its
    // question not asked) must not run inside this card.
    dllscriptreset();
    m50test::writebytes("s.m95", "x\n");
    m50test::writebytes("s.m91", "x\n");
    open(p21);
    infow.NInfo = 0;
    infow.TextInfo.fill(std::string(75, ' '));
    question = Question{};
    change = c.change;
    nextstep = 0;
    steps = {[] {
               change();
               savephase();
               key(KeyEnter);  // Ok
               then();
             },
             [] {
               // The question whether .m50 is rewritten: yes.
               pressbutton("Yes");
               then();
             },
             [] {
               question.asked = true;
               question.line1 = std::string(usedpart(infow.TextInfo(1)));
               question.line2 = std::string(usedpart(infow.TextInfo(2)));
               pressbutton("No");
             }};
    run();
    EXPECT_EQ(question.asked, c.asked);
    if (c.asked) {
      EXPECT_EQ(question.line1, "The program has detected a change of the symmetry which call for");
      EXPECT_EQ(question.line2, "re-creation of the reflection file.");
    }
    EXPECT_TRUE(fs::exists("s.m40"));
    EXPECT_EQ(symm.NLattVec, c.asked ? 2 : 1);
    fs::remove("s.m40");
  }
}

// A modulated structure made three-dimensional on the Cell page loses its waves and its
// composite parts, in memory and in the files read back.
TEST_F(EditM50, DroppingTheModulationClearsTheWaves) {
  const std::string dir = std::string(VORN_TEST_DATA) + "/dist/mod31/";
  m50test::writebytes("s.m40", bytes(dir + "mod31.m40"));
  open(bytes(dir + "mod31.m50"));
  ASSERT_EQ(modul.NDimI, 1);
  int waves = 0;
  for (int i = 1; i <= cm4.NAtAll; ++i)
    for (int k = 1; k <= MaxModKind; ++k) waves += cm4.NWave(i, k);
  ASSERT_GT(waves, 0);  // the fixture has waves to lose
  steps = {[] {
             retype("%Dimension", "3");
             then();
           },
           [] {
             key(KeyEnter);  // leaves the field: its check
             then();
           },
           [] {
             key(KeyEnter);  // Ok
             then();
           },
           [] {
             // The question whether the files are rewritten: yes.
             pressbutton("Yes");
             then();
           }};
  run();
  EXPECT_EQ(modul.NDimI, 0);
  EXPECT_EQ(comp.NComp, 1);
  ASSERT_GT(cm4.NAtAll, 0);
  for (int i = 1; i <= cm4.NAtAll; ++i)
    for (int k = 1; k <= MaxModKind; ++k) {
      EXPECT_EQ(cm4.NWave(i, k), 0) << "atom " << i << " kind " << k;
      EXPECT_EQ(cm4.ModFun(i, k), 0) << "atom " << i << " kind " << k;
    }
  const std::string m50 = bytes("s.m50");
  EXPECT_EQ(m50.find("ndim"), std::string::npos) << m50;
  EXPECT_EQ(m50.find("qi "), std::string::npos) << m50;
  // Both files read back as a three-dimensional structure with the same atoms.
  const int natoms = cm4.NAtAll;
  units.ErrFlag = 0;
  iom50(0, 0);
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(modul.NDim, 3);
  iom40(0, 0);
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(cm4.NAtAll, natoms);
  EXPECT_EQ(comp.NComp, 1);
  for (int i = 1; i <= cm4.NAtAll; ++i)
    for (int k = 1; k <= MaxModKind; ++k) EXPECT_EQ(cm4.NWave(i, k), 0) << "atom " << i << " kind " << k;
}

TEST_F(EditM50, BatchRunMakesTheBasicDataFromDataReduction) {
  testrun::Scratch s("vorn_editm50_");
  std::string m94 = bytes(std::string(VORN_TEST_DATA) + "/m41/fourdim.m94");
  m94.erase(m94.find("spgroup"), m94.find('\n', m94.find("spgroup")) - m94.find("spgroup") + 1);
  m50test::writebytes((s.work / "s.m94").string(), m94);
  m50test::writebytes((s.work / "s.m95").string(), bytes(std::string(VORN_TEST_DATA) + "/m41/ndim4.m95"));
  m50test::writebytes((s.work / "cmds.txt").string(), "Run->EditM50\n");
  const fs::path log = s.top / "out.txt";
  testrun::runprogram(s.work, s.inst, {"@cmds.txt", "s"}, log);
  const std::string out = bytes(log.string());
  const std::string m50 = bytes((s.work / "s.m50").string());
  ASSERT_FALSE(m50.empty()) << out.substr(0, 3000);
  EXPECT_NE(m50.find("cell"), std::string::npos) << m50;
  for (const char* v : {"5.1", "6.2", "7.3", "95.5", "0.25"}) EXPECT_NE(m50.find(v), std::string::npos) << v << m50;
  EXPECT_NE(m50.find("symmetry x1 x2 x3 x4"), std::string::npos) << m50;
  EXPECT_EQ(m50.find("symmetry -"), std::string::npos) << m50;
}

}  // namespace

namespace {

bool onsymmetry = false;

// On a canvas of the main window's 4:3 shape, where the whole card with its tabs lies.
class EditM50Card : public EditM50 {
 protected:
  explicit EditM50Card(bool coarse = false) : EditM50(2095, coarse) {}
  // The card brought to its Symmetry page by a press on its tab, then Enter (Ok); whether the
  // page was in front.
  bool symmetrythenok() {
    onsymmetry = false;
    nextstep = 0;
    steps = {[] {
               for (int p = 1; p <= kart.KartPages; ++p)
                 if (usedpart(kart.KartTitle(p)) == "Symmetry")
                   press(kart.KartTabXMin(p), kart.KartTabXMax(p), kart.KartTabYMin(p), kart.KartTabYMax(p));
               then();
             },
             [] {
               onsymmetry = kart.KartId == em50basic.PageSymmetry;
               key(KeyEnter);  // a refused Ok ends as Esc when no event follows
             }};
    run();
    return onsymmetry;
  }
};

// The composite fixtures, and one of them with the bracket written as for a non-triclinic
// group: the card brought to its Symmetry page and left by Ok ends as Ok and keeps its group,
// while a triclinic group with a special bracket is refused.
TEST_F(EditM50Card, CompositeGroupsThroughTheSymmetryPageAndOk) {
  struct Case {
    const char* file;
    const char* symbol;  // replaces the file's when given
    bool ok;
  } cases[] = {{"/dist/comp2/comp2.m50", nullptr, true},
               {"/main/comp2c/comp2c.m50", nullptr, true},
               {"/main/comp2c/comp2c.m50", "P1(00g)0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + (c.symbol != nullptr ? c.symbol : ""));
    for (const char* e : {"s.m40", "s.m41", "s.m50"}) std::remove(e);
    std::string m50 = bytes(std::string(VORN_TEST_DATA) + c.file);
    if (c.symbol != nullptr) m50.replace(m50.find("P1(abg)0"), 8, c.symbol);
    open(m50);
    console();
    const int group = symm.SpaceGroupNumber;
    EXPECT_TRUE(symmetrythenok());
    const std::string out = console();
    EXPECT_EQ(kart.KartPages, 0);
    if (c.ok) {
      EXPECT_EQ(out.find("Error"), std::string::npos) << out;
      EXPECT_EQ(symm.SpaceGroupNumber, group);
    } else {
      EXPECT_NE(out.find("the modulation vector or its symbol is incorrect"), std::string::npos) << out;
    }
  }
}

}  // namespace

namespace {

// Every basic-data file of the tests, in groups of folders of tests/data: the card brought to
// its Symmetry page and left by Ok ends as Ok (no Error, the card gone) and keeps its group.
const std::vector<std::vector<std::string>> FixtureGroups = {
    {"dist"},
    {"m50", "approximant"},
    {"main", "editm40", "datred"},
    {"refine", "powder"},
    {"contour", "fourier", "memexport"},
    {"diffractometer", "generquest", "rivavo", "tls"},
};
// The damaged inputs of the reading and fuzz tests.
const std::vector<std::string> DamagedFolders = {"fuzz"};

std::string topfolder(const fs::path& f) {
  return fs::relative(f, VORN_TEST_DATA).begin()->string();
}

std::vector<fs::path> m50fixtures() {
  std::vector<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(VORN_TEST_DATA))
    if (e.is_regular_file() && e.path().extension() == ".m50") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(EditM50Fixtures, EveryFolderIsInAGroupOrDamaged) {
  for (const fs::path& f : m50fixtures()) {
    const std::string top = topfolder(f);
    bool found = std::find(DamagedFolders.begin(), DamagedFolders.end(), top) != DamagedFolders.end();
    for (const auto& g : FixtureGroups) found = found || std::find(g.begin(), g.end(), top) != g.end();
    EXPECT_TRUE(found) << f;
  }
}

// No pixel is looked at: the coarse canvas, a quarter of the drawing.
class EditM50EveryFixture : public EditM50Card, public ::testing::WithParamInterface<std::size_t> {
 protected:
  EditM50EveryFixture() : EditM50Card(true) {}
};

TEST_P(EditM50EveryFixture, ThroughItsSymmetryPageClosesWithOk) {
  const auto& folders = FixtureGroups[GetParam()];
  int opened = 0;
  for (const fs::path& f : m50fixtures()) {
    if (std::find(folders.begin(), folders.end(), topfolder(f)) == folders.end()) continue;
    SCOPED_TRACE(f.string());
    ++opened;
    for (const char* e : {"s.m40", "s.m41", "s.m50", "s.m90", "s.m95"}) std::remove(e);
    open(bytes(f.string()));
    const int group = symm.SpaceGroupNumber;
    console();
    EXPECT_TRUE(symmetrythenok());
    const std::string out = console();
    EXPECT_EQ(kart.KartPages, 0);
    EXPECT_EQ(out.find("Error"), std::string::npos) << out;
    EXPECT_EQ(symm.SpaceGroupNumber, group);
  }
  EXPECT_GT(opened, 0);
}

INSTANTIATE_TEST_SUITE_P(Folders, EditM50EveryFixture, ::testing::Range<std::size_t>(0, FixtureGroups.size()),
                         [](const ::testing::TestParamInfo<std::size_t>& i) {
                           std::string name;
                           for (const std::string& f : FixtureGroups[i.param]) name += (name.empty() ? "" : "_") + f;
                           return name;
                         });

}  // namespace
