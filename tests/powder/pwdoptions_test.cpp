// The powder options dialog driven by scripted events on the NaCl powder structure: what each
// page opens, closes and resets, what Ok stores in the blocks and keys, and that Esc or an
// untouched Ok leave the structure's files as they were.
#include "powder/pwdoptions.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "crystal/model/atomy.h"
#include "crystal/model/commen.h"
#include "crystal/model/symm.h"
#include "crystal/model/keys.h"
#include "crystal/model/phaseswitch.h"
#include "editm50/em50pages_scratch.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/m50_scratch.h"
#include "files/m50/m50calls.h"
#include "files/reflfiles/pwdc.h"
#include "files/m50/setbasic.h"
#include "main/componentslots.h"
#include "powder/installpowder.h"
#include "refine/powder/pwdhooks.h"
#include "powder/pwdcopypowderpar.h"
#include "powder/pwdresetpowderpar.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/blocks/kart.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"
#include "platform/blocks/updownc.h"
#include "platform/blocks/worksp.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/files/questionrewritefile.h"
#include "scratchfolder.h"

using namespace vorn;
using namespace dialogtest;
using namespace pagetest;
namespace fs = std::filesystem;

namespace {

std::string bytes(const std::string& f) { return m50test::readbytes(f); }
std::string lebail(const std::string& name) { return std::string(VORN_TEST_DATA) + "/powder/lebail/" + name; }

// Clicks the tab of the card's page titled TITLE.
void tab(const std::string& title) {
  // Page numbers start at 1. The title is compared with its label, and the press lands inside the
  // rectangle that kart holds for that page's tab.
  for (int p = 1; p <= kart.KartPages; ++p)
    if (usedpart(kart.KartTitle(p)) == title) {
      press(kart.KartTabXMin(p), kart.KartTabXMax(p), kart.KartTabYMin(p), kart.KartTabYMax(p));
      return;
    }
  // A missing title is recorded without stopping the step, so the steps that follow still get
  // queued and the dialog still receives its closing key.
  ADD_FAILURE() << "no page " << title;
}
// The real shown in the current page's window labelled LABEL.
float shown(const std::string& label) {
  // findedw gives an index over all edit windows, while edwrealquest counts from the first window
  // of the current page. With EdwFr = 21, window 23 is asked for as number 3. The -999 for a
  // missing label makes a later comparison with a real value fail.
  const int i = findedw(label);
  return i > 0 ? edwrealquest(1, i - edw.EdwFr + 1) : -999.f;
}
// The key box right of the parameter window labelled LABEL (made just after it).
int keybox(const std::string& label) {
  // The key box has no label of its own, so it is found by position: its left edge lies 37 units
  // right of the window's left edge and the two vertical centres agree to within 0.6. If the
  // layout of the dialog changes, this offset must change with it.
  const int e = findedw(label);
  // A missing window gives 0, the same result as a missing box, so callers must test for it before
  // using the number as an index.
  if (e < 1) return 0;
  for (int i = cross.CrwFr; i <= cross.CrwMax; ++i)
    if (std::fabs(cross.CrwXMin(i) - (edw.EdwXMin(e) + 37.f)) < 0.6f &&
        std::fabs((cross.CrwYMin(i) + cross.CrwYMax(i)) / 2 - (edw.EdwYMin(e) + edw.EdwYMax(e)) / 2) < 0.6f)
      return i;
  ADD_FAILURE() << "no key box at " << label;
  return 0;
}
void clickkey(const std::string& label) {
  const int i = keybox(label);
  if (i > 0) click(cross.CrwXMin(i), cross.CrwXMax(i), cross.CrwYMin(i), cross.CrwYMax(i));
}
// Presses the up (dir 1) or down arrow of the number field labelled LABEL.
void step(const std::string& label, int dir) {
  const int e = findedw(label);
  if (e < 1) return;
  // The window holds the indices of its two arrows in updownc. Those give the rectangle to click,
  // so the field changes by whatever step the dialog gave it.
  const int a = dir > 0 ? edw.EdwUp(e) : edw.EdwDown(e);
  click(updownc.UpDownXMin(a), updownc.UpDownXMax(a), updownc.UpDownYMin(a), updownc.UpDownYMax(a));
}
// The text of the current page's window labelled LABEL.
std::string text(const std::string& label) {
  const int i = findedw(label);
  return i > 0 ? std::string(usedpart(edw.EdwText(i))) : "";
}
// A step that opens the page titled TITLE, and one that clicks the box labelled LABEL.
std::function<void()> totab(const char* title) {
  // The title is captured as a pointer and read later, when the step runs, so it must outlive this
  // call; the tests pass string literals. The closing then() queues the following step, which is
  // why these helpers stand before another step in the lists and not at the end.
  return [title] {
    tab(title);
    then();
  };
}
std::function<void()> toclick(const char* label) {
  return [label] {
    clickbox(label);
    then();
  };
}
// Reads the refinement key of parameter i in the block that begins at start. The phase defaults to
// 1, the one phase of the NaCl structure.
int pkey(int start, int i, int phase = 1) { return keys.Key(pwdparameterkey(start, i, phase)); }

// The card is 13 lines high: a canvas of 200 units.
class PwdOptions : public DialogTest {
 protected:
  PwdOptions() : DialogTest(2000) {}
  // Builds a blank model in a scratch folder that becomes the working directory, so names such as
  // "s.m41" in the tests are relative to it. The steps are cleared here too, because they are
  // shared and would otherwise carry over from the test before.
  void SetUp() override {
    DialogTest::SetUp();
    steps.clear();
    nextstep = 0;
    dir_ = scratch_.make("vornpwdopt").string();
    ASSERT_FALSE(dir_.empty());
    old_ = fs::current_path();
    fs::current_path(dir_);
    // GraphicsOn is carried across resetmodel, so the value left by DialogTest::SetUp still holds
    // when the dialog is opened.
    const int graphics = baskeys.GraphicsOn;
    m50test::resetmodel();
    baskeys.GraphicsOn = graphics;
    resetkart();
    m50calls.setcoreval = nullptr;
    // The real readers and writers are connected, so that the dialog code works on the s.* files
    // of the scratch folder.
    rewritehooks.iom50 = iom50;
    rewritehooks.iom40 = iom40;
    worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
    file.StructureName = tofield("s", 80);
    file.StructureNameLen = 1;
  }
  // Also cleans up after a test that stopped half way: dialogs still open are removed, last one
  // first, and the hooks go back. The working directory is restored before the scratch folder is
  // deleted, as some platforms refuse to delete the current directory.
  void TearDown() override {
    resetkart();
    resetrewritehooks();
    resetm50calls();
    pwdc.SkipSideFile = 0;
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    fs::current_path(old_);
    scratch_.remove();
    DialogTest::TearDown();
  }
  // Sets the file flags from what is on disk, in the fixed order of ext. After nacl() with its
  // profile they are 1 1 1 0 1 0 0 for .m40 .m41 .m50 .m91 .m92 .m94 .m95; after nacl(false) the
  // fifth is 0 as well. It must run again whenever files were added.
  void existing() {
    static const char* const ext[] = {".m40", ".m41", ".m50", ".m91", ".m92", ".m94", ".m95"};
    for (int i = 1; i <= 7; ++i) units.ExistM(i) = fs::exists(std::string("s") + ext[i - 1]) ? 1 : 0;
  }
  // The NaCl structure (with its profile unless told otherwise) read as the main program reads it.
  void nacl(bool profile = true) {
    fs::copy_file(lebail("nacl_ka1.m50"), "s.m50", fs::copy_options::overwrite_existing);
    for (const char* e : {"m40", "m41"})
      fs::copy_file(lebail(std::string("nacl_pwd.") + e), std::string("s.") + e, fs::copy_options::overwrite_existing);
    if (profile) fs::copy_file(lebail("nacl_ka1.m92"), "s.m92", fs::copy_options::overwrite_existing);
    open();
  }
  // Refreshes the file flags, then reads .m50 before .m40. A failed ASSERT in a helper like this
  // returns from the helper and not from the test, so the test body goes on after it with the
  // failure recorded.
  void open() {
    existing();
    units.ErrFlag = 0;
    iom50(0, 0);
    ASSERT_EQ(units.ErrFlag, 0);
    iom40(0, 0);
    ASSERT_EQ(units.ErrFlag, 0);
  }
  // The model in memory, changed by the test, becomes the structure's .m40/.m41.
  void save() {
    // Writing and then reading back means that later checks compare with values that have passed
    // through the files, in the form the dialog will read them.
    iom40(1, 0);
    ASSERT_EQ(units.ErrFlag, 0);
    iom40(0, 0);
  }
  // Queues the first step before opening the dialog, because pwdoptions returns only after a step
  // has closed it. The result is 0 after Ok and not 0 after Esc; it starts at -1 so that a call
  // which never sets it cannot pass for an Ok. nextstep must be 0 on entry, so a test that runs
  // twice resets it in between.
  int run() {
    then();
    int ich = -1;
    pwdoptions(ich);
    EXPECT_EQ(kart.KartPages, 0);
    return ich;
  }
  // The caller's steps after a cancelled dialog.
  void cancelled() {
    // Tests also call this after an Ok, between two runs, so that the second dialog starts without
    // the side files and the flag of the first.
    std::remove("s.l41");
    std::remove(skipfrtosidefile().c_str());
    pwdc.SkipSideFile = 0;
  }
  std::string dir_;
  scratchtest::ScratchFolder scratch_;
  fs::path old_;
};

// One row of the table: what to type and click on the first page, then what the page must show and
// what must be stored.
struct RadiationCase {
  const char* what;
  const char* lam1;  // typed into "Wave length #1", "" untouched
  bool doublet, neutrons;
  float lam2, ratio, lambda;  // shown after the doublet box; stored mean
  // Expected NAlpha(1), LpFactor and LamType. The tube is 0 when the wave length matches none, as
  // for 1.6, and is 5 near the Cu line and 6 near the Mo line.
  int nalpha, lptype, tube;
};
// GoogleTest calls this to name the parameter in its messages; without it a plain struct is
// printed as raw bytes.
void PrintTo(const RadiationCase& c, std::ostream* os) { *os << c.what; }

// WithParamInterface adds the parameter alone. TestWithParam would bring a second ::testing::Test
// base, which PwdOptions already inherits through DialogTest.
class RadiationPage : public PwdOptions, public ::testing::WithParamInterface<RadiationCase> {};

TEST_P(RadiationPage, StoresTheRadiation) {
  const RadiationCase& c = GetParam();
  nacl();
  // A static can be used by lambdas without a capture. It is assigned in a separate statement
  // because an initializer would run just once, leaving the later cases with the first case's
  // parameter.
  static const RadiationCase* cur;
  cur = &c;
  steps = {[] {
             EXPECT_EQ(kart.KartPage, 1);
             // In these checks a box state of 2 means on, 1 off and 4 closed. For edit windows 1
             // means open, 4 closed and 0 that the page has no such window.
             EXPECT_EQ(boxstate("Pe%rpendicular setting"), 2);
             EXPECT_EQ(edwstate("Monochromator an%gle"), 1);
             EXPECT_EQ(edwstate("Wave length #%2"), 4);
             // The wave length must be typed before the doublet box is clicked, since the box
             // fills the second line and the ratio from it: 1.54051 is recognised as Cu and gives
             // 1.54433 and 0.497, while 1.6 fits no tube and gives 1.6 again with 0.5.
             if (*cur->lam1) retype("Wave length #%1", cur->lam1);
             if (cur->doublet) clickbox("alpha1/alpha2 %doublet");
             if (cur->neutrons) clickbox("%Neutrons");
             then();
           },
           [] {
             if (cur->doublet) {
               EXPECT_EQ(edwstate("Wave length #%2"), 1);
               EXPECT_NEAR(shown("Wave length #%2"), cur->lam2, 1e-6f);
               EXPECT_NEAR(shown("%I(alpha2)/I(alpha1)"), cur->ratio, 1e-6f);
             }
             // Neutrons close everything that belongs to an X-ray source: the monochromator
             // settings, the polarization, the doublet and the anode menu.
             if (cur->neutrons) {
               for (const char* b : {"Pe%rpendicular setting", "%Parallel setting", "P%olarized beam",
                                     "alpha1/alpha2 %doublet"})
                 EXPECT_EQ(boxstate(b), 4) << b;
               EXPECT_EQ(edwstate("Monochromator an%gle"), 4);
               EXPECT_EQ(but.ButtonState(findbutton("%Targets")), 4);
             }
             key(KeyEnter);
           }};
  EXPECT_EQ(run(), 0) << console();
  EXPECT_EQ(atomy.Radiation, c.neutrons ? 2 : 1);
  EXPECT_EQ(atomy.LpFactor, c.lptype);
  EXPECT_EQ(atomy.NAlpha(1), c.nalpha);
  // The stored wave length is the mean weighted by intensity. For 1.6 with the ratio 0.5 it is
  // (1.6 + 0.5 * 1.6) / 1.5 = 1.6; a single line keeps its own value.
  EXPECT_NEAR(atomy.LamAve, c.lambda, 2e-6f);
  EXPECT_NEAR(atomy.Lambda(1), c.lambda, 2e-6f);
  EXPECT_EQ(atomy.LamType, c.tube);
  // For single lines lam2 and ratio are fillers of 0 in the table, so they are compared just for
  // the doublets.
  if (c.doublet) {
    EXPECT_NEAR(atomy.KAlpha2, c.lam2, 1e-6f);
    EXPECT_NEAR(atomy.KAlphaRatio, c.ratio, 1e-6f);
  }
  cancelled();
}

// Mean wave lengths by hand: (1.54051 + 0.497 * 1.54433) / 1.497. The structure's 1.540562 lies
// within 0.0001 of the Cu line.
INSTANTIATE_TEST_SUITE_P(Cases, RadiationPage,
                         ::testing::Values(RadiationCase{"Cu doublet", "1.54051", true, false, 1.54433f, 0.497f,
                                                         1.5417782f, 2, 1, 5},
                                           RadiationCase{"no tube", "1.6", true, false, 1.6f, 0.5f, 1.6f, 2, 1, 0},
                                           RadiationCase{"Mo single line", "0.70926", false, false, 0.f, 0.f,
                                                         0.70926f, 1, 1, 6},
                                           RadiationCase{"neutrons", "", false, true, 0.f, 0.f, 1.540562f, 1, 3,
                                                         5}));

// Back from neutrons to X-rays the types get their tables in steps, every point of them.
TEST_F(PwdOptions, BackToXraysReadsTheWholeSteppedTable) {
  nacl();
  atomy.Radiation = 2;
  atomy.LpFactor = 3;
  const int kp = metrics.KPhase;
  // Each point is set to -1 beforehand, so a table that is loaded in part leaves a value that
  // cannot match atoms.dat.
  for (int t = 1; t <= atomy.NAtFormula; ++t)
    for (int i = 1; i <= FFStepPoints; ++i) atomy.FFBasic(i, t, kp) = -1.f;
  steps = {[] {
    EXPECT_EQ(boxstate("Pe%rpendicular setting"), 4);
    clickbox("%X-rays");
    key(KeyEnter);
  }};
  EXPECT_EQ(run(), 0) << console();
  EXPECT_EQ(atomy.Radiation, 1);
  // A negative FFType marks a table in steps, and its size is the number of points.
  EXPECT_EQ(atomy.FFType, -FFStepPoints);
  ASSERT_EQ(atomy.NAtFormula, 2);
  // The table of atoms.dat, read here word by word.
  std::ifstream in(std::string(VORN_SOURCE_DIR) + "/source/data/atoms.dat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (int t = 1; t <= 2; ++t) {
    const std::string type(usedpart(atomy.AtTypeFull(t, kp)));
    SCOPED_TRACE(type);
    // The newlines on both sides make the type match a whole line, so "Na" is not found inside a
    // longer name that begins with it.
    const std::size_t block = all.find("\n" + type + "\n");
    ASSERT_NE(block, std::string::npos);
    const std::size_t at = all.find("\nXray_form_factor_in_steps", block);
    ASSERT_NE(at, std::string::npos);
    // at points to the newline before the heading. Searching from at + 1 therefore finds the end
    // of the heading line, and the numbers are read from there.
    std::istringstream words(all.substr(all.find('\n', at + 1)));
    for (int i = 1; i <= FFStepPoints; ++i) {
      float v = 0.f;
      words >> v;
      EXPECT_FLOAT_EQ(atomy.FFBasic(i, t, kp), v) << i;
    }
    // f at sin(theta)/lambda 0 of the neutral atom is its number of electrons.
    EXPECT_NEAR(atomy.FFBasic(1, t, kp), type == "Na" ? 11.f : 17.f, 0.01f);
  }
}

}  // namespace

namespace {

// Goes through the profile functions in one dialog, Gauss to Lorentz to pseudo-Voigt with the
// tensor method and particle broadening, then opens a second dialog to return to Gauss. Rows that
// a choice closes must lose both value and key, and rows that it opens must get a usable start.
TEST_F(PwdOptions, ProfilePage) {
  nacl();
  const int kp = metrics.KPhase;
  // Parameters 4 and 5 are the LYe and Dzeta rows, both closed under the Gauss profile of the
  // fixture. They get keys, and LYe the value 0.3, so that the test can see them being cleared.
  for (int i : {4, 5}) keys.Key(pwdparameterkey(pwdc.ILorentzPwd, i, kp)) = 1;
  pwdc.LorentzPar(4, kp) = 0.3f;
  save();
  steps = {totab("Profile"),
           [] {
             EXPECT_EQ(edwstate("GU"), 1);
             for (const char* r : {"LX", "LXe", "LY", "LYe", "Dzeta"}) EXPECT_EQ(edwstate(r), 4) << r;
             EXPECT_EQ(but.ButtonState(findbutton("%Edit tensor parameters")), 4);
             clickbox("%Lorentz");
             then();
           },
           [] {
             for (const char* r : {"GU", "GV", "GW", "GP", "LXe", "LYe", "Dzeta"}) EXPECT_EQ(edwstate(r), 4) << r;
             for (const char* r : {"LX", "LY"}) EXPECT_EQ(edwstate(r), 1) << r;
             clickbox("Pseudo-%Voigt");
             clickbox("%Tensor method");
             then();
           },
           [] {
             EXPECT_EQ(edwstate("GU"), 1);
             EXPECT_EQ(edwstate("LYe"), 4);
             EXPECT_EQ(edwstate("Dzeta"), 1);
             // Opening Dzeta gives it 0.5 as its start with the key off, although the file had
             // that key set.
             EXPECT_FLOAT_EQ(shown("Dzeta"), 0.5f);
             EXPECT_FALSE(cross.CrwOn(keybox("Dzeta")));
             EXPECT_EQ(but.ButtonState(findbutton("%Edit tensor parameters")), 1);
             clickbox("ANISOTROPIC PARTICLE BROADENING");
             then();
           },
           [] {
             EXPECT_EQ(edwstate("LXe"), 1);
             EXPECT_EQ(edwstate("%Broadering direction"), 1);
             key(KeyEnter);
           }};
  EXPECT_EQ(run(), 0) << console();
  EXPECT_EQ(pwdc.ProfFun, 3);
  EXPECT_EQ(pwdc.Strain, 2);
  EXPECT_FLOAT_EQ(pwdc.LorentzPar(5, kp), 0.5f);
  EXPECT_EQ(pkey(pwdc.ILorentzPwd, 5), 0);
  // The tensor method closes LYe, so its 0.3 and its key are gone after Ok.
  EXPECT_FLOAT_EQ(pwdc.LorentzPar(4, kp), 0.f);
  EXPECT_EQ(pkey(pwdc.ILorentzPwd, 4), 0);
  // The particle broadening switched on with LXe at 0 keeps it refinable.
  EXPECT_FLOAT_EQ(pwdc.LorentzPar(2, kp), 0.001f);
  EXPECT_EQ(pwdc.ProfFunPhase(kp), 3);
  cancelled();

  // Gauss hides the Lorentzian rows.
  save();
  // The model was saved with function 3, so this dialog opens with the Lorentzian rows already
  // available.
  steps = {totab("Profile"),
           [] {
             EXPECT_EQ(edwstate("LX"), 1);
             EXPECT_EQ(edwstate("Dzeta"), 1);
             clickbox("%Gauss");
             then();
           },
           [] {
             for (const char* r : {"LX", "LXe", "LY", "LYe", "Dzeta"}) EXPECT_EQ(edwstate(r), 4) << r;
             EXPECT_EQ(edwstate("GW"), 1);
             key(KeyEnter);
           }};
  // nextstep counts the steps taken, so it has to return to 0 before a new list of steps can start
  // from its beginning.
  nextstep = 0;
  EXPECT_EQ(run(), 0) << console();
  EXPECT_EQ(pwdc.ProfFun, 1);
}

// Follows the number of terms through the asymmetry functions: Berar-Baldinozzi starts with 4
// terms and the arrows change it by 2, so one step up gives 6 and two steps down give 2. Terms
// that drop out must end at 0 with their keys cleared.
TEST_F(PwdOptions, AsymmetryPage) {
  nacl();
  steps = {totab("Asymmetry"),
           [] {
             EXPECT_EQ(edwstate("asym1"), 4);
             EXPECT_EQ(edwstate("N%umber of terms"), 4);
             clickbox("%Berar-Baldinozzi");
             then();
           },
           [] {
             for (const char* r : {"asym1", "asym2", "asym3", "asym4"}) {
               EXPECT_EQ(edwstate(r), 1) << r;
               // New terms start at 0.001 and not at 0, here and for the terms added by the arrow.
               EXPECT_FLOAT_EQ(shown(r), 0.001f) << r;
             }
             EXPECT_EQ(edwstate("asym5"), 4);
             EXPECT_EQ(edwintquest(1, findedw("N%umber of terms") - edw.EdwFr + 1), 4);
             step("N%umber of terms", 1);
             then();
           },
           [] {
             EXPECT_EQ(edwstate("asym6"), 1);
             EXPECT_FLOAT_EQ(shown("asym6"), 0.001f);
             EXPECT_EQ(edwstate("asym7"), 4);
             // Keys are set on two terms that are about to be removed, while asym2 gets a value
             // that must survive because it is still in use after the steps down.
             clickkey("asym3");
             clickkey("asym5");
             retype("asym2", "0.25");
             step("N%umber of terms", -1);
             step("N%umber of terms", -1);
             then();
           },
           [] {
             for (const char* r : {"asym3", "asym4", "asym5", "asym6"}) EXPECT_EQ(edwstate(r), 4) << r;
             key(KeyEnter);
           }};
  EXPECT_EQ(run(), 0) << console();
  const int kp = metrics.KPhase;
  EXPECT_EQ(pwdc.Asymm, 2);
  EXPECT_EQ(pwdc.NAsymPar, 2);
  EXPECT_FLOAT_EQ(pwdc.AsymPar(1, kp), 0.001f);
  EXPECT_FLOAT_EQ(pwdc.AsymPar(2, kp), 0.25f);
  // Terms 5 and 6 went with the step from 6 to 4 and terms 3 and 4 with the step from 4 to 2; the
  // keys clicked on asym3 and asym5 went with them.
  for (int i = 3; i <= 6; ++i) {
    EXPECT_EQ(pwdc.AsymPar(i, kp), 0.f) << i;
    EXPECT_EQ(pkey(pwdc.IAsymPwd, i), 0) << i;
  }
  iom40(1, 0);
  EXPECT_NE(bytes("s.m41").find("asymm 202"), std::string::npos) << bytes("s.m41");
  cancelled();

  // Axial divergence: its two rows, then back to Simpson's one.
  steps = {totab("Asymmetry"),
           toclick("by %divergence"),
           [] {
             EXPECT_EQ(edwstate("N%umber of terms"), 4);
             // The 0.25 stored for the second term is not carried over: choosing another function
             // starts its own terms at 0.001.
             for (const char* r : {"S/L", "H/L"}) EXPECT_FLOAT_EQ(shown(r), 0.001f) << r;
             EXPECT_EQ(edwstate("asym3"), 4);
             clickbox("%Simpson");
             then();
           },
           [] {
             EXPECT_EQ(edwstate("asym1"), 1);
             EXPECT_FLOAT_EQ(shown("asym1"), 0.001f);
             EXPECT_EQ(edwstate("asym2"), 4);
             key(KeyEnter);
           }};
  nextstep = 0;
  EXPECT_EQ(run(), 0) << console();
  EXPECT_EQ(pwdc.Asymm, 1);
  EXPECT_EQ(pwdc.NAsymPar, 1);
  EXPECT_FLOAT_EQ(pwdc.AsymPar(1, kp), 0.001f);
  // Simpson's function has a single term, so the H/L value is cleared instead of staying hidden in
  // the second place.
  EXPECT_EQ(pwdc.AsymPar(2, kp), 0.f);
}

}  // namespace

namespace {

// Just answers yes or no for the current page and records no failure, so that a test can also
// assert that a button is absent.
bool hasbutton(const std::string& label) {
  for (int i = but.ButtonFr; i <= but.ButtonMax; ++i)
    if (usedpart(but.ButtonText(i)) == label) return true;
  return false;
}
bool hasbox(const std::string& label) {
  for (int i = cross.CrwFr; i <= cross.CrwMax; ++i)
    if (usedpart(cross.CrwText(i)) == label) return true;
  return false;
}

// Checks that choosing a correction on the sample page replaces whatever the file held for it by
// the start values of that correction, and that another choice replaces them again.
TEST_F(PwdOptions, SamplePage) {
  nacl();
  const int kp = metrics.KPhase;
  // A direction and a second parameter are planted while no preferred orientation is chosen.
  // Picking March-Dollase must replace them by 0 0 1 and 0.
  pwdc.DirPref(1, kp) = 1.f;
  pwdc.DirPref(3, kp) = 0.f;
  pwdc.PrefPar(2, kp) = 0.7f;
  save();
  steps = {totab("Sample"),
           [] {
             EXPECT_EQ(edwstate("pref1"), 4);
             EXPECT_EQ(edwstate("Direction"), 4);
             EXPECT_EQ(boxstate("Average over equivalents"), 4);
             EXPECT_EQ(edwstate("rough1"), 4);
             EXPECT_FLOAT_EQ(shown("m%i*r"), 0.f);
             clickbox("%March-Dollase");
             clickbox("Symmetrical %reflection");
             clickbox("%Pitschke, Hermannn & Matter");
             then();
           },
           [] {
             EXPECT_FLOAT_EQ(shown("pref1"), 1.1f);
             EXPECT_FLOAT_EQ(shown("pref2"), 0.f);
             EXPECT_EQ(text("Direction"), "0 0 1");
             EXPECT_EQ(boxstate("Average over equivalents"), 2);
             // The choice of reflection renames the window from m*r to m*t and starts it at 1. The
             // search for the label comes first, so a window that was not renamed gives -1 and
             // fails the check.
             EXPECT_EQ(findedw("m%i*t") > 0 ? shown("m%i*t") : -1.f, 1.f);
             for (const char* r : {"rough1", "rough2"}) EXPECT_FLOAT_EQ(shown(r), 0.1f) << r;
             clickbox("%Sasa-Uda");
             then();
           },
           [] {
             // Sasa-Uda starts its first parameter at 0 where March-Dollase had 1.1; the direction
             // stays at 0 0 1.
             EXPECT_FLOAT_EQ(shown("pref1"), 0.f);
             EXPECT_EQ(text("Direction"), "0 0 1");
             key(KeyEnter);
           }};
  EXPECT_EQ(run(), 0) << console();
  EXPECT_EQ(pwdc.PrefOr, 2);
  EXPECT_FLOAT_EQ(pwdc.PrefPar(1, kp), 0.f);
  EXPECT_FLOAT_EQ(pwdc.PrefPar(2, kp), 0.f);
  EXPECT_FLOAT_EQ(pwdc.DirPref(3, kp), 1.f);
  EXPECT_FLOAT_EQ(pwdc.PrefSum, 1.f);
  EXPECT_EQ(pwdc.AbsorType, 3);
  EXPECT_FLOAT_EQ(pwdc.Mir, 1.f);
  EXPECT_EQ(pwdc.RoughType, 1);
  EXPECT_FLOAT_EQ(pwdc.RoughPar(2), 0.1f);
  cancelled();

  // From reflection with a large mu.r back to the cylinder: the value 0 and the label of r.
  pwdc.Mir = 150.f;
  save();
  steps = {totab("Sample"),
           [] {
             EXPECT_FLOAT_EQ(shown("m%i*t"), 150.f);
             clickbox("%Cylindrical sample");
             then();
           },
           [] {
             EXPECT_FLOAT_EQ(shown("m%i*r"), 0.f);
             key(KeyEnter);
           }};
  nextstep = 0;
  EXPECT_EQ(run(), 0) << console();
  EXPECT_EQ(pwdc.AbsorType, 1);
  EXPECT_FLOAT_EQ(pwdc.Mir, 0.f);
}

// Lowering the number of background terms clears the dropped ones at once, and raising it again
// does not bring them back. The first run goes 5, 3, 0, 3 and ends with zeros; the second goes
// from 5 to 3 and keeps the first three.
TEST_F(PwdOptions, FewerBackgroundTermsAreZeroedWithTheirKeys) {
  nacl();
  pwdc.BckgNum = 5;
  for (int i = 1; i <= 5; ++i) {
    pwdc.BckgPar(i) = 10.f * i;
    keys.Key(pwdparameterkey(pwdc.IBackgPwd, i, 1)) = 1;
  }
  save();
  steps = {totab("Corrections"),
           [] {
             EXPECT_TRUE(hasbutton("%Import manual background"));
             // The box is closed here because there is no manual background yet; the import button
             // beside it is what opens it.
             EXPECT_EQ(boxstate("Use %manual background"), 4);
             EXPECT_EQ(but.ButtonState(findbutton("%Edit background")), 1);
             retype("N%umber of terms", "3");
             clickbox("%Chebyshev polynomials");
             then();
           },
           [] {
             // The new count is already in pwdc while the dialog is still open: edits on this page
             // do not wait for Ok.
             EXPECT_EQ(pwdc.BckgNum, 3);
             retype("N%umber of terms", "0");
             // Tab leaves the field, so that the count 0 has been taken up before the next step
             // looks at the edit button.
             key(KeyTab);
             then();
           },
           [] {
             EXPECT_EQ(but.ButtonState(findbutton("%Edit background")), 4);
             retype("N%umber of terms", "3");
             key(KeyEnter);
           }};
  EXPECT_EQ(run(), 0) << console();
  EXPECT_EQ(pwdc.BckgNum, 3);
  EXPECT_EQ(pwdc.BckgType, 2);
  for (int i = 1; i <= 5; ++i) {
    // Terms 1..3 were zeroed by the step to 0 and are not given back by the step up.
    EXPECT_EQ(pwdc.BckgPar(i), 0.f) << i;
    EXPECT_EQ(pkey(pwdc.IBackgPwd, i), 0) << i;
  }
  cancelled();

  // From 5 to 3 only terms 4 and 5 go.
  pwdc.BckgNum = 5;
  for (int i = 1; i <= 5; ++i) {
    pwdc.BckgPar(i) = 10.f * i;
    keys.Key(pwdparameterkey(pwdc.IBackgPwd, i, 1)) = 1;
  }
  save();
  steps = {totab("Corrections"),
           [] {
             retype("N%umber of terms", "3");
             key(KeyEnter);
           }};
  nextstep = 0;
  EXPECT_EQ(run(), 0) << console();
  for (int i = 1; i <= 5; ++i) {
    // Terms 1 to 3 keep 10, 20 and 30 with their keys, and terms 4 and 5 go from 40 and 50 to 0
    // with keys 0.
    EXPECT_EQ(pwdc.BckgPar(i), i <= 3 ? 10.f * i : 0.f) << i;
    EXPECT_EQ(pkey(pwdc.IBackgPwd, i), i <= 3 ? 1 : 0) << i;
  }
}

TEST_F(PwdOptions, WithoutProfileNoManualBackground) {
  // Without s.m92 the flag for the profile is 0. The two manual background controls are then not
  // made at all, which is why the checks ask for presence and not for a closed state; excluded
  // regions can still be defined.
  nacl(false);
  steps = {totab("Corrections"),
           [] {
             EXPECT_FALSE(hasbutton("%Import manual background"));
             EXPECT_FALSE(hasbox("Use %manual background"));
             EXPECT_TRUE(hasbutton("%Define excluded regions"));
             key(KeyEnter);
           }};
  EXPECT_EQ(run(), 0) << console();
}

// Esc after edits on three pages, then the caller's steps: the files as they were. An Ok on
// the untouched dialog of a March-Dollase phase rewrites the same .m41.
TEST_F(PwdOptions, EscAndAnUntouchedOkLeaveTheFiles) {
  nacl();
  pwdc.PrefOr = 1;
  pwdc.PrefSum = 2.f;
  pwdc.PrefPar(1, 1) = 1.1f;
  pwdc.NSkip = 1;
  pwdc.SkipLow(1) = 30.f;
  pwdc.SkipHigh(1) = 31.5f;
  save();
  // .m50 is written once before the bytes are taken, as save() does for .m40 and .m41. All three
  // references thus come from the same writers as the files compared later, and the layout of the
  // fixtures plays no part.
  iom50(1, 0);
  const std::string m40 = bytes("s.m40"), m41 = bytes("s.m41"), m50 = bytes("s.m50");
  // The side file must be absent before the dialog opens, otherwise finding it in the first step
  // would prove nothing.
  ASSERT_FALSE(fs::exists(skipfrtosidefile()));
  steps = {[] {
             // The excluded region went to the side file as the dialog read .m41.
             EXPECT_NE(bytes(skipfrtosidefile()).find("skipfrto"), std::string::npos);
             clickbox("%Neutrons");
             tab("Profile");
             then();
           },
           [] {
             clickbox("%Lorentz");
             tab("Asymmetry");
             then();
           },
           [] {
             clickbox("%Berar-Baldinozzi");
             tab("Sample");
             then();
           },
           [] {
             clickbox("N%one");
             key(KeyEsc);
           }};
  EXPECT_NE(run(), 0);
  cancelled();
  EXPECT_EQ(bytes("s.m40"), m40);
  EXPECT_EQ(bytes("s.m41"), m41);
  EXPECT_EQ(bytes("s.m50"), m50);
  EXPECT_FALSE(fs::exists("s.l41"));
  EXPECT_FALSE(fs::exists(skipfrtosidefile()));

  // The files are read again so that the second half starts from them and not from what the
  // cancelled dialog left in memory.
  open();
  steps = {[] { key(KeyEnter); }};
  nextstep = 0;
  EXPECT_EQ(run(), 0) << console();
  // The flag goes back to 0 before the files are written. The excluded region from 30 to 31.5 must
  // stand in .m41 again, or the bytes would differ.
  pwdc.SkipSideFile = 0;
  EXPECT_FLOAT_EQ(pwdc.PrefSum, 2.f);
  iom40(1, 0);
  iom50(1, 0);
  EXPECT_EQ(bytes("s.m41"), m41);
  EXPECT_EQ(bytes("s.m40"), m40);
  EXPECT_EQ(bytes("s.m50"), m50);
}

}  // namespace

namespace {

// Two phases of a powder structure, each with two modulation vectors; atoms in phase 1 only.
const std::string TwoPhases =
    "title two modulated phases\nlambda 1.54056 radtype 1 lpfactor 1 monangle 0\npowder\n"
    "phase first\nndim 5 ncomp 1\ncell 5.43 5.43 5.43 90 90 90\nqi 0.1 0 0\nqi 0 0.2 0\n"
    "spgroup P1 1 1\nlattice P\nsymmetry x1 x2 x3 x4 x5\nunitsnumb 1\n"
    "atom Si\natweight 28.0855 atradius 1.17\nf' 0 f\" 0\nformtab -9\n"
    "6.2915 2.4386 3.0353 32.3337 1.9891 0.6785 1.5410 81.6937 1.1407\n"
    "phase second\nndim 5 ncomp 1\ncell 4.2 4.3 4.4 90 91 90\nqi 0.3 0 0\nqi 0 0 0.4\n"
    "spgroup P1 1 1\nlattice P\nsymmetry x1 x2 x3 x4 x5\nunitsnumb 1\n"
    "atom Si\natweight 28.0855 atradius 1.17\nf' 0 f\" 0\nformtab -9\n"
    "6.2915 2.4386 3.0353 32.3337 1.9891 0.6785 1.5410 81.6937 1.1407\nend\n";

class PwdOptionsTwoPhases : public PwdOptions {
 protected:
  // The structure with its default model and powder parameters written as .m40/.m41.
  void twophases() {
    // At first just .m50 exists, so the model has no file to come from. setbasicm40 puts defaults
    // in memory, iom40(1, 0) writes them, and open() reads the complete set as for the other
    // structures.
    m50test::writebytes("s.m50", TwoPhases);
    existing();
    iom50(0, 0);
    ASSERT_EQ(units.ErrFlag, 0) << console();
    ASSERT_EQ(metrics.NPhase, 2);
    ASSERT_EQ(modul.NDimI, 2);
    baskeys.PowderData = 1;
    setbasicm40(0);
    iom40(1, 0);
    ASSERT_EQ(units.ErrFlag, 0) << console();
    open();
  }
};

TEST_F(PwdOptionsTwoPhases, CellPageOfTheSecondPhase) {
  twophases();
  // KPhaseBasic selects the phase that the dialog edits, and KPhase must equal it afterwards. The
  // edits below must reach phase 2 and leave phase 1 alone.
  metrics.KPhaseBasic = 2;
  static std::string title;
  steps = {[] {
             // The card's own window has the number just before that of its first page, and it
             // carries the title with the name of the phase.
             title = quest.QuestTitle(kart.KartFirstId - 1);
             tab("Cell");
             then();
           },
           [] {
             // With two modulation vectors the labels give the component first and the vector
             // second: q32 is the third component of the second vector, 0.4 in the structure. The
             // short label q1 belongs to structures with one vector, so it is absent here.
             for (const char* q : {"q11", "q21", "q31", "q12", "q22", "q32"}) EXPECT_EQ(edwstate(q), 1) << q;
             EXPECT_EQ(edwstate("q1"), 0);
             EXPECT_FLOAT_EQ(shown("q11"), 0.3f);
             EXPECT_FLOAT_EQ(shown("q32"), 0.4f);
             EXPECT_FLOAT_EQ(shown("c"), 4.4f);
             EXPECT_EQ(edwstate("%m(max)"), 1);
             EXPECT_EQ(edwstate("%p(max)"), 1);
             // There is one index window per modulation vector, so with two vectors the third
             // window does not exist.
             EXPECT_EQ(edwstate("%n(max)"), 0);
             // No atoms in the phase: no satellite box; no centre of symmetry: the Friedel box.
             EXPECT_FALSE(hasbox("Use only satellites corresponding to existing modulation waves"));
             EXPECT_TRUE(hasbox("Skip Friedel pairs"));
             retype("a", "4.25");
             clickkey("a");
             clickkey("gamma");
             clickkey("q22");
             retype("%p(max)", "2");
             key(KeyEnter);
           }};
  EXPECT_EQ(run(), 0) << console();
  EXPECT_EQ(title, "Powder options for phase : second");
  EXPECT_EQ(metrics.KPhase, 2);
  EXPECT_FLOAT_EQ(pwdc.PwdCell(1, 2), 4.25f);
  EXPECT_FLOAT_EQ(pwdc.PwdCell(1, 1), 5.43f);
  EXPECT_EQ(pwdc.MaxSat(2, 2), 2);
  // The six cell keys of phase 2 run from a to gamma. The clicks set the first and the last, and
  // the same six of phase 1 stay 0.
  for (int k = 26642; k <= 26647; ++k) EXPECT_EQ(keys.Key(k), k == 26642 || k == 26647 ? 1 : 0) << k;
  for (int k = 26542; k <= 26547; ++k) EXPECT_EQ(keys.Key(k), 0) << k;
  // The vector components are numbered through: q22 is component 2 of vector 2, after the 3 of
  // vector 1, hence 3 + 2 = 5.
  EXPECT_EQ(keys.Key(pwdparameterkey(pwdc.IQuPwd, 5, 2)), 1);
  EXPECT_EQ(keys.Key(pwdparameterkey(pwdc.IQuPwd, 5, 1)), 0);
  cancelled();
}

// One modulation vector, atoms, no centre of symmetry: mod31 of the distance tests as a
// powder structure in P1.
TEST_F(PwdOptions, SatelliteBoxClosesTheIndexWindows) {
  {
    std::istringstream in(bytes(std::string(VORN_TEST_DATA) + "/dist/mod31/mod31.m50"));
    std::ofstream m50("s.m50");
    std::string line;
    while (std::getline(in, line)) {
      // Leaving this line out removes the centre of symmetry, without which the dialog has no box
      // for Friedel pairs. The powder line is put in right after the wave length.
      if (line == "symmetry -x1 -x2 -x3 -x4") continue;
      m50 << line << '\n';
      if (line.rfind("lambda", 0) == 0) m50 << "powder\n";
    }
  }
  fs::copy_file(std::string(VORN_TEST_DATA) + "/dist/mod31/mod31.m40", "s.m40");
  existing();
  iom50(0, 0);
  ASSERT_EQ(units.ErrFlag, 0) << console();
  // There is no .m41 for this structure. The atoms come from .m40, the powder parameters from
  // setbasicm41, and save() then writes both files for the dialog to read.
  iom40only(0, 0);
  setbasicm41();
  restorephase(1);
  save();
  steps = {totab("Cell"),
           [] {
             for (const char* q : {"q1", "q2", "q3"}) EXPECT_EQ(edwstate(q), 1) << q;
             EXPECT_FLOAT_EQ(shown("q3"), 0.37f);
             EXPECT_EQ(edwstate("%m(max)"), 1);
             EXPECT_EQ(edwstate("%p(max)"), 0);
             clickbox("Use only satellites corresponding to existing modulation waves");
             then();
           },
           [] {
             EXPECT_EQ(edwstate("%m(max)"), 4);
             clickbox("Use only satellites corresponding to existing modulation waves");
             then();
           },
           [] {
             EXPECT_EQ(edwstate("%m(max)"), 1);
             retype("%m(max)", "3");
             clickbox("Skip Friedel pairs");
             then();
           },
           [] {
             // A typed value stays when a box is clicked elsewhere.
             EXPECT_EQ(text("%m(max)"), "3");
             key(KeyEnter);
           }};
  EXPECT_EQ(run(), 0) << console();
  // The box was clicked twice, so it ends off, and the typed limit of 3 counts.
  EXPECT_FALSE(pwdc.SatFrMod(1));
  EXPECT_TRUE(pwdc.SkipFrDl(1));
  EXPECT_EQ(pwdc.MaxSat(1, 1), 3);
  cancelled();
}

// Copying between phases, straight and through the dialog.
TEST_F(PwdOptionsTwoPhases, CopyingProfileParameters) {
  twophases();
  // Gives both phases recognisable values. The working variables belong to one phase at a time,
  // hence restorephase before and savephase after changing them; the arrays with a phase index are
  // written directly. GaussPar becomes 11 to 14 in phase 1 and 21 to 24 in phase 2, and Cutoff 7
  // and 8.
  auto perturb = [] {
    for (int p = 1; p <= 2; ++p) {
      restorephase(p);
      pwdc.ProfFun = 3;
      pwdc.Strain = 1;
      pwdc.Asymm = 2;
      pwdc.NAsymPar = 4;
      pwdc.PrefOr = 1;
      pwdc.PrefSum = 1.f;
      pwdc.Cutoff = 6.f + static_cast<float>(p);
      savephase();
      for (int i = 1; i <= 4; ++i) pwdc.GaussPar(i, p) = 10.f * p + i;
      for (int i = 1; i <= 5; ++i) pwdc.LorentzPar(i, p) = 20.f * p + i;
      for (int i = 1; i <= 6; ++i) pwdc.PwdCell(i, p) = 100.f * p + i;
      pwdc.PwdQ(1, 1, p) = 0.77f;
    }
    restorephase(1);
  };
  perturb();
  // Source 0 stands for the defaults.
  pwdcopypowderpar(0, 2);
  EXPECT_EQ(metrics.KPhase, 2);
  EXPECT_EQ(pwdc.ProfFunPhase(2), 1);
  EXPECT_EQ(pwdc.StrainPhase(2), 0);
  EXPECT_EQ(pwdc.AsymmPhase(2), 0);
  EXPECT_EQ(pwdc.NAsymParPhase(2), 0);
  EXPECT_EQ(pwdc.PrefOrPhase(2), 0);
  EXPECT_FLOAT_EQ(pwdc.PrefSumPhase(2), 2.f);
  EXPECT_FLOAT_EQ(pwdc.CutoffPhase(2), 8.f);
  const float gauss[4] = {0.f, 0.f, 5.f, 0.f};
  for (int i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(pwdc.GaussPar(i, 2), gauss[i - 1]) << i;
  // The default cell is the phase's own cell from .m50 and not a fixed one: 4.2 in place of the
  // planted 201 for a.
  const float cell[6] = {4.2f, 4.3f, 4.4f, 90.f, 91.f, 90.f};
  for (int i = 1; i <= 6; ++i) EXPECT_FLOAT_EQ(pwdc.PwdCell(i, 2), cell[i - 1]) << i;
  EXPECT_FLOAT_EQ(pwdc.PwdQ(1, 1, 2), 0.3f);
  EXPECT_FLOAT_EQ(pwdc.PwdQ(3, 2, 2), 0.4f);
  // Phase 1 untouched.
  EXPECT_EQ(pwdc.ProfFunPhase(1), 3);
  EXPECT_FLOAT_EQ(pwdc.PwdCell(1, 1), 101.f);

  // The first copy has overwritten phase 2, so the planted values are set again before copying
  // from phase 1.
  perturb();
  pwdcopypowderpar(1, 2);
  EXPECT_FLOAT_EQ(pwdc.CutoffPhase(2), 7.f);
  for (int i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(pwdc.GaussPar(i, 2), 10.f + i) << i;
  for (int i = 1; i <= 5; ++i) EXPECT_FLOAT_EQ(pwdc.LorentzPar(i, 2), 20.f + i) << i;
  // The cell is not copied between phases: phase 2 keeps its 201 and does not take the 101 of
  // phase 1.
  EXPECT_FLOAT_EQ(pwdc.PwdCell(1, 2), 201.f);
  EXPECT_EQ(pwdc.StrainPhase(2), 1);
  EXPECT_EQ(pwdc.PrefOrPhase(2), 1);
  EXPECT_FLOAT_EQ(pwdc.PwdQ(1, 1, 2), 0.77f);

  // The dialog: "=>" off while source and target agree; Esc drops the copies made in it.
  open();
  const std::string m41 = bytes("s.m41");
  // Changed in memory and not in the files, so that finding 1 here after Esc proves that the model
  // was read back.
  pwdc.ProfFunPhase(1) = 3;
  static int samestate, copystate;
  samestate = copystate = 0;
  steps = {[] {
             copystate = but.ButtonState(findbutton("=>"));
             // Source: the menu's second line, the second phase.
             const int a = updownc.UpDownFr;
             // The first arrow of the page opens the source menu, which starts on its first line:
             // one KeyDown reaches the second phase, and two, in the next step, reach "Default".
             click(updownc.UpDownXMin(a), updownc.UpDownXMax(a), updownc.UpDownYMin(a), updownc.UpDownYMax(a));
             key(KeyDown);
             key(KeyEnter);
             then();
           },
           [] {
             samestate = but.ButtonState(findbutton("=>"));
             // Source "Default", then the copy.
             const int a = updownc.UpDownFr;
             click(updownc.UpDownXMin(a), updownc.UpDownXMax(a), updownc.UpDownYMin(a), updownc.UpDownYMax(a));
             key(KeyDown);
             key(KeyDown);
             key(KeyEnter);
             pressbutton("=>");
             then();
           },
           [] {
             EXPECT_EQ(text("Source"), "Default");
             EXPECT_EQ(text("Target"), "second");
             // The copy acts on memory at once, before the dialog is closed; dropping it is the
             // work of Esc.
             EXPECT_EQ(pwdc.GaussPar(3, 2), 5.f);
             key(KeyEsc);
           }};
  nextstep = 0;
  then();
  pwdresetpowderpar();
  EXPECT_EQ(copystate, 1);
  EXPECT_EQ(samestate, 3);
  EXPECT_EQ(bytes("s.m41"), m41);
  // Memory read back from the files.
  EXPECT_FLOAT_EQ(pwdc.GaussPar(3, 2), 5.f);
  EXPECT_EQ(pwdc.ProfFunPhase(1), 1);
  EXPECT_EQ(quest.QuestLast, 0);

  // Ok keeps the copy of phase 1 into phase 2 in the files.
  restorephase(1);
  // Cutoff belongs to the working variables, so savephase is needed to put the 4.5 into phase 1
  // before the dialog copies it.
  pwdc.Cutoff = 4.5f;
  savephase();
  steps = {[] {
    pressbutton("=>");
    key(KeyEnter);
  }};
  nextstep = 0;
  then();
  pwdresetpowderpar();
  EXPECT_FLOAT_EQ(pwdc.CutoffPhase(2), 4.5f);
  EXPECT_NE(bytes("s.m41"), m41);
  // Reading the files again shows that the copy was written and is not just still in memory.
  open();
  EXPECT_FLOAT_EQ(pwdc.CutoffPhase(2), 4.5f);
}

TEST_F(PwdOptions, OnePhaseHasNoCopyDialog) {
  nacl();
  // The key is bait: a dialog would consume it, so an unchanged number of queued events shows that
  // none was opened. dllscriptreset then drops it, so that it cannot reach the next test.
  key(KeyEsc);
  const int queued = dllscriptpending();
  pwdresetpowderpar();
  EXPECT_EQ(dllscriptpending(), queued);
  EXPECT_EQ(quest.QuestLast, 0);
  dllscriptreset();
}

}  // namespace

namespace {

TEST_F(PwdOptions, TargetsMenuFillsTheLines) {
  nacl();
  // The doublet is switched on first, so that the windows for the second line and the ratio are
  // open when the menu fills them.
  steps = {toclick("alpha1/alpha2 %doublet"),
           [] {
             pressbutton("%Targets");
             for (int k = 0; k < 5; ++k) key(KeyDown);  // the sixth anode, Mo
             key(KeyEnter);
             then();
           },
           [] {
             EXPECT_NEAR(shown("Wave length #%1"), 0.70926f, 1e-6f);
             EXPECT_NEAR(shown("Wave length #%2"), 0.713543f, 1e-6f);
             EXPECT_NEAR(shown("%I(alpha2)/I(alpha1)"), 0.499f, 1e-6f);
             key(KeyEnter);
           }};
  EXPECT_EQ(run(), 0) << console();
  EXPECT_EQ(atomy.LamType, 6);
  // By hand this is (0.70926 + 0.356058) / 1.499 = 0.710686.
  EXPECT_NEAR(atomy.LamAve, (0.70926f + 0.499f * 0.713543f) / 1.499f, 1e-6f);
  // The new line's f' of Na and Cl (the Mo column of atoms.dat).
  ASSERT_EQ(usedpart(atomy.AtTypeName(1, 1)), "Na");
  // The dispersion corrections depend on the wave length, so choosing another anode has to replace
  // them for the atom types as well.
  EXPECT_FLOAT_EQ(atomy.FFra(1, 1), 0.0370f);
  EXPECT_FLOAT_EQ(atomy.FFra(2, 1), 0.1491f);
}

}  // namespace

namespace {

// The structure editor reaches the dialog through the main program's slot.
TEST_F(PwdOptions, ReachedThroughTheSlot) {
  nacl();
  resetcomponentslots();
  // ich starts at the opposite of what is expected, 0 before the empty slot and 1 before the
  // filled one, so each call has to set it.
  int ich = 0;
  callpwdoptions(ich);
  EXPECT_EQ(ich, 1);
  EXPECT_NE(console().find("\"pwdoptions\" is not built yet"), std::string::npos);
  EXPECT_EQ(quest.QuestLast, 0);
  installpowder();
  steps = {[] {
    EXPECT_EQ(kart.KartPages, 6);
    key(KeyEnter);
  }};
  then();
  ich = 1;
  callpwdoptions(ich);
  EXPECT_EQ(ich, 0);
  // One step taken shows that the dialog really opened and was closed by its key.
  EXPECT_EQ(nextstep, 1u);
  // The slot and the hooks are global and would stay installed for later tests.
  resetcomponentslots();
  resetpwdhooks();
}

}  // namespace

namespace {

TEST_F(PwdOptions, ImportedManualBackgroundIsUsed) {
  nacl();
  // Three points under the structure's name, which is the name the file dialog proposes, so that
  // Enter alone accepts it. The import opens the box, switches it on and must count 3 points.
  m50test::writebytes("s.gbg", "   1     10.000    190.000\n   2     11.000    175.500\n   3     12.000    160.250\n");
  steps = {totab("Corrections"),
           [] {
             EXPECT_EQ(boxstate("Use %manual background"), 4);
             pressbutton("%Import manual background");
             key(KeyEnter);  // the file dialog, with the proposed s.gbg
             then();
           },
           [] {
             EXPECT_EQ(boxstate("Use %manual background"), 2);
             key(KeyEnter);
           }};
  EXPECT_EQ(run(), 0) << console();
  EXPECT_EQ(pwdc.NManBckg, 3);
  EXPECT_EQ(pwdc.ManBckg, 1);
}

}  // namespace

namespace {

// A model that does not read gives no dialog and a cancel, so that nothing is written.
TEST_F(PwdOptions, NoDialogAfterAFailedRead) {
  nacl();
  std::string m41 = bytes("s.m41");
  // The replacement has the same length, so the layout of .m41 stays and just the value of proffun
  // becomes unreadable.
  m41.replace(m41.find("proffun 1"), 9, "proffun x");
  m50test::writebytes("s.m41", m41);
  key(KeyEnter);
  const int queued = dllscriptpending();
  // Starts as an Ok, so the failed read has to turn it into a cancel. The queued Enter must still
  // be pending afterwards, as no dialog was there to take it.
  int ich = 0;
  pwdoptions(ich);
  EXPECT_NE(ich, 0);
  EXPECT_GT(units.ErrFlag, 0);
  EXPECT_EQ(dllscriptpending(), queued);
  EXPECT_EQ(kart.KartPages, 0);
  dllscriptreset();
  console();
}

// The two radios are X-rays and neutrons: electrons stay electrons through an untouched Ok.
TEST_F(PwdOptions, ElectronsStayWithoutAChoice) {
  nacl();
  atomy.Radiation = 3;
  // Kept to show that an Ok without a choice of radiation does not fill in new dispersion values.
  const float fp = atomy.FFra(1, 1);
  steps = {[] {
    EXPECT_EQ(boxstate("%X-rays"), 1);
    EXPECT_EQ(boxstate("%Neutrons"), 1);
    key(KeyEnter);
  }};
  EXPECT_EQ(run(), 0) << console();
  EXPECT_EQ(atomy.Radiation, 3);
  EXPECT_EQ(atomy.FFra(1, 1), fp);
}

}  // namespace

namespace {

// A commensurate structure: the supercell symmetry of the dialog goes when it ends, the wave
// length typed on the Basic page stays after Ok and goes after Esc.
TEST_F(PwdOptions, CommensurateStructureKeepsTheBasicPage) {
  // The structure is commensurate, for which the dialog works with supercell symmetry. The number
  // of operations is taken before, and must be the same after an Ok as after an Esc.
  for (const char* e : {"m40", "m41", "m50"})
    fs::copy_file(std::string(VORN_TEST_DATA) + "/main/compwd/compwd." + e, std::string("s.") + e,
                  fs::copy_options::overwrite_existing);
  open();
  ASSERT_GT(commen.ICommen, 0);
  const int nsymm = symm.NSymm;
  for (int ok : {1, 0}) {
    SCOPED_TRACE(ok);
    nextstep = 0;
    // The second step captures ok by value, since it runs later from the stored list.
    steps = {[] { retype("Wave length #%1", "1.54051"); then(); },
             [ok] { key(ok ? KeyEnter : KeyEsc); }};
    EXPECT_EQ(run(), ok ? 0 : 1) << console();
    EXPECT_FLOAT_EQ(atomy.KAlpha1, ok ? 1.54051f : 0.71073f);
    EXPECT_EQ(symm.NSymm, nsymm);
    if (!ok) cancelled();
    // Puts back the wave length of the file, so that the Esc pass starts from 0.71073 and not from
    // the 1.54051 kept by the Ok pass.
    atomy.KAlpha1 = 0.71073f;
  }
}

}  // namespace
