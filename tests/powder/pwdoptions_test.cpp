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

#include "crystal/atomy.h"
#include "crystal/keys.h"
#include "crystal/phaseswitch.h"
#include "editm50/em50pages_scratch.h"
#include "files/iom40.h"
#include "files/iom50.h"
#include "files/m50_scratch.h"
#include "files/m50calls.h"
#include "files/pwdc.h"
#include "files/setbasic.h"
#include "platform/fieldtext.h"
#include "platform/file.h"
#include "platform/kart.h"
#include "platform/metrics.h"
#include "platform/modul.h"
#include "platform/units.h"
#include "platform/updownc.h"
#include "platform/worksp.h"
#include "toolkit/fequestedw.h"
#include "toolkit/questionrewritefile.h"

using namespace vorn;
using namespace dialogtest;
using namespace pagetest;
namespace fs = std::filesystem;

namespace {

std::string bytes(const std::string& f) { return m50test::readbytes(f); }
std::string lebail(const std::string& name) { return std::string(VORN_TEST_DATA) + "/powder/lebail/" + name; }

// Clicks the tab of the card's page titled TITLE.
void tab(const std::string& title) {
  for (int p = 1; p <= kart.KartPages; ++p)
    if (usedpart(kart.KartTitle(p)) == title) {
      press(kart.KartTabXMin(p), kart.KartTabXMax(p), kart.KartTabYMin(p), kart.KartTabYMax(p));
      return;
    }
  ADD_FAILURE() << "no page " << title;
}
// The real shown in the current page's window labelled LABEL.
float shown(const std::string& label) {
  const int i = findedw(label);
  return i > 0 ? edwrealquest(1, i - edw.EdwFr + 1) : -999.f;
}
// The key box right of the parameter window labelled LABEL (made just after it).
int keybox(const std::string& label) {
  const int e = findedw(label);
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
  const int a = dir > 0 ? edw.EdwUp(e) : edw.EdwDown(e);
  click(updownc.UpDownXMin(a), updownc.UpDownXMax(a), updownc.UpDownYMin(a), updownc.UpDownYMax(a));
}
int pkey(int start, int i, int phase = 1) { return keys.Key(pwdparameterkey(start, i, phase)); }

// The card is 13 lines high: a canvas of 200 units.
class PwdOptions : public DialogTest {
 protected:
  PwdOptions() : DialogTest(2000) {}
  void SetUp() override {
    DialogTest::SetUp();
    steps.clear();
    nextstep = 0;
    char tmpl[] = "/tmp/vornpwdoptXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    old_ = fs::current_path();
    fs::current_path(dir_);
    const int graphics = baskeys.GraphicsOn;
    m50test::resetmodel();
    baskeys.GraphicsOn = graphics;
    resetkart();
    m50calls.setcoreval = nullptr;
    rewritehooks.iom50 = iom50;
    rewritehooks.iom40 = iom40;
    worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
    file.StructureName = tofield("s", 80);
    file.StructureNameLen = 1;
  }
  void TearDown() override {
    resetkart();
    resetrewritehooks();
    resetm50calls();
    pwdc.SkipSideFile = 0;
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    fs::current_path(old_);
    fs::remove_all(dir_);
    DialogTest::TearDown();
  }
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
    iom40(1, 0);
    ASSERT_EQ(units.ErrFlag, 0);
    iom40(0, 0);
  }
  int run() {
    then();
    int ich = -1;
    pwdoptions(ich);
    EXPECT_EQ(kart.KartPages, 0);
    return ich;
  }
  // The caller's steps after a cancelled dialog.
  void cancelled() {
    std::remove("s.l41");
    std::remove(skipfrtosidefile().c_str());
    pwdc.SkipSideFile = 0;
  }
  std::string dir_;
  fs::path old_;
};

TEST_F(PwdOptions, RadiationPage) {
  struct Case {
    const char* what;
    const char* lam1;  // typed into "Wave length #1", "" untouched
    bool doublet, neutrons;
    float lam2, ratio, lambda;  // shown after the doublet box; stored mean
    int nalpha, lptype, tube;
  };
  // Mean wave lengths by hand: (1.54051 + 0.497 * 1.54433) / 1.497.
  const Case cases[] = {
      {"Cu doublet", "1.54051", true, false, 1.54433f, 0.497f, 1.5417782f, 2, 1, 5},
      {"no tube", "1.6", true, false, 1.6f, 0.5f, 1.6f, 2, 1, 0},
      {"Mo single line", "0.70926", false, false, 0.f, 0.f, 0.70926f, 1, 1, 6},
      {"neutrons", "", false, true, 0.f, 0.f, 1.540562f, 1, 3, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nacl();
    static const Case* cur;
    cur = &c;
    steps = {[] {
               EXPECT_EQ(kart.KartPage, 1);
               EXPECT_EQ(boxstate("Pe%rpendicular setting"), 2);
               EXPECT_EQ(edwstate("Monochromator an%gle"), 1);
               EXPECT_EQ(edwstate("Wave length #%2"), 4);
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
               if (cur->neutrons) {
                 for (const char* b : {"Pe%rpendicular setting", "%Parallel setting", "P%olarized beam",
                                       "alpha1/alpha2 %doublet"})
                   EXPECT_EQ(boxstate(b), 4) << b;
                 EXPECT_EQ(edwstate("Monochromator an%gle"), 4);
                 EXPECT_EQ(but.ButtonState(findbutton("%Targets")), 4);
               }
               key(KeyEnter);
             }};
    nextstep = 0;
    EXPECT_EQ(run(), 0) << console();
    EXPECT_EQ(atomy.Radiation, c.neutrons ? 2 : 1);
    EXPECT_EQ(atomy.LpFactor, c.lptype);
    EXPECT_EQ(atomy.NAlpha(1), c.nalpha);
    EXPECT_NEAR(atomy.LamAve, c.lambda, 2e-6f);
    EXPECT_NEAR(atomy.Lambda(1), c.lambda, 2e-6f);
    EXPECT_EQ(atomy.LamType, c.tube);
    if (c.doublet) {
      EXPECT_NEAR(atomy.KAlpha2, c.lam2, 1e-6f);
      EXPECT_NEAR(atomy.KAlphaRatio, c.ratio, 1e-6f);
    }
    cancelled();
  }
}

// Back from neutrons to X-rays the types get their tables in steps, every point of them.
TEST_F(PwdOptions, BackToXraysReadsTheWholeSteppedTable) {
  nacl();
  atomy.Radiation = 2;
  atomy.LpFactor = 3;
  const int kp = metrics.KPhase;
  for (int t = 1; t <= atomy.NAtFormula; ++t)
    for (int i = 1; i <= FFStepPoints; ++i) atomy.FFBasic(i, t, kp) = -1.f;
  steps = {[] {
    EXPECT_EQ(boxstate("Pe%rpendicular setting"), 4);
    clickbox("%X-rays");
    key(KeyEnter);
  }};
  EXPECT_EQ(run(), 0) << console();
  EXPECT_EQ(atomy.Radiation, 1);
  EXPECT_EQ(atomy.FFType, -FFStepPoints);
  ASSERT_EQ(atomy.NAtFormula, 2);
  // The table of atoms.dat, read here word by word.
  std::ifstream in(std::string(VORN_SOURCE_DIR) + "/source/data/atoms.dat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (int t = 1; t <= 2; ++t) {
    const std::string type(usedpart(atomy.AtTypeFull(t, kp)));
    SCOPED_TRACE(type);
    const std::size_t block = all.find("\n" + type + "\n");
    ASSERT_NE(block, std::string::npos);
    const std::size_t at = all.find("\nXray_form_factor_in_steps", block);
    ASSERT_NE(at, std::string::npos);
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

TEST_F(PwdOptions, ProfilePage) {
  nacl();
  const int kp = metrics.KPhase;
  for (int i : {4, 5}) keys.Key(pwdparameterkey(pwdc.ILorentzPwd, i, kp)) = 1;
  pwdc.LorentzPar(4, kp) = 0.3f;
  save();
  steps = {[] {
             tab("Profile");
             then();
           },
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
  EXPECT_FLOAT_EQ(pwdc.LorentzPar(4, kp), 0.f);
  EXPECT_EQ(pkey(pwdc.ILorentzPwd, 4), 0);
  // The particle broadening switched on with LXe at 0 keeps it refinable.
  EXPECT_FLOAT_EQ(pwdc.LorentzPar(2, kp), 0.001f);
  EXPECT_EQ(pwdc.ProfFunPhase(kp), 3);
  cancelled();

  // Gauss hides the Lorentzian rows.
  save();
  steps = {[] {
             tab("Profile");
             then();
           },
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
  nextstep = 0;
  EXPECT_EQ(run(), 0) << console();
  EXPECT_EQ(pwdc.ProfFun, 1);
}

TEST_F(PwdOptions, AsymmetryPage) {
  nacl();
  steps = {[] {
             tab("Asymmetry");
             then();
           },
           [] {
             EXPECT_EQ(edwstate("asym1"), 4);
             EXPECT_EQ(edwstate("N%umber of terms"), 4);
             clickbox("%Berar-Baldinozzi");
             then();
           },
           [] {
             for (const char* r : {"asym1", "asym2", "asym3", "asym4"}) {
               EXPECT_EQ(edwstate(r), 1) << r;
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
  for (int i = 3; i <= 6; ++i) {
    EXPECT_EQ(pwdc.AsymPar(i, kp), 0.f) << i;
    EXPECT_EQ(pkey(pwdc.IAsymPwd, i), 0) << i;
  }
  iom40(1, 0);
  EXPECT_NE(bytes("s.m41").find("asymm 202"), std::string::npos) << bytes("s.m41");
  cancelled();

  // Axial divergence: its two rows, then back to Simpson's one.
  steps = {[] {
             tab("Asymmetry");
             then();
           },
           [] {
             clickbox("by %divergence");
             then();
           },
           [] {
             EXPECT_EQ(edwstate("N%umber of terms"), 4);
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
  EXPECT_EQ(pwdc.AsymPar(2, kp), 0.f);
}

}  // namespace
