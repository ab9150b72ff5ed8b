// The Radiation page driven by scripted events: the anode of a single line and of a doublet,
// the anode menu, the neutron state, density and absorption of NaCl against xraylib values,
// the refused Z, the formula counted from the model's atoms, and the default Z.
#include "editm50/em50radiation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/model/cm4.h"
#include "editm50/em50pages_scratch.h"
#include "files/reflfiles/m94info.h"
#include "platform/blocks/but.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/infow.h"
#include "crystal/model/metrics.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/layout_scratch.h"

using namespace vorn;
using namespace dialogtest;
using namespace pagetest;

namespace {

// Fixture for the Radiation page. SetUp fills the model blocks, a test changes a few of their
// values and puts its events into steps, and run() then opens the page and returns its result. The
// lambdas in steps act while the page is open, so what they check is the live dialogue. What the
// tests check after run() is what the page wrote back to atomy and cabs.
class Radiation : public PageTest {
 protected:
  // The resets come before the assignments, since the blocks are global and would otherwise carry
  // values from one test into the next. The start is an X-ray beam with one line of wave length 1,
  // a value the tests can see being replaced.
  void SetUp() override {
    PageTest::SetUp();
    resetatomy();
    resetcabs();
    resetcm4();
    resetsymm();
    resetmetrics();
    resetm94info();
    resetunits();
    // The install directory is the source tree, so the page works with the shipped data tables and
    // not with scratch ones.
    worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
    atomy.Radiation = 1;
    atomy.LpFactor = 1;
    atomy.NRad = 1;
    atomy.NAlpha(1) = 1;
    atomy.KAlpha1 = atomy.LamAve = 1.f;
    atomy.MonAngle = 13.f;
    symm.NSymm = 4;
    symm.ICentro = 1;
    symm.NLattVec = 2;
    cabs.Formula = std::string(80, ' ');
    cabs.NUnits = 4;
  }
  int run() { return runpage(em50radiationmake, em50radiationrefresh, em50radiationcheck, em50radiationupdate); }
  // Static, so that the steps, which capture nothing, can call it. A label that is not found gives
  // 0 and not an index into the block, so a check for state 4 then fails plainly.
  static int buttonstate(const std::string& label) {
    const int i = findbutton(label);
    return i > 0 ? but.ButtonState(i) : 0;
  }
};

TEST_F(Radiation, AnodeOfASingleLineAndOfADoublet) {
  // The page opens with the wave length 1 from SetUp. The new value must be recognised as an anode
  // line, and as a single line it is also the average.
  steps = {[] {
    retype("Wave length #%1", "1.54051");
    key(KeyEnter);
  }};
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(atomy.LamType, 5);
  EXPECT_FLOAT_EQ(atomy.LamAve, 1.54051f);
  EXPECT_EQ(atomy.NAlpha(1), 1);
  EXPECT_FLOAT_EQ(atomy.Lambda(1), 1.54051f);
  // The doublet box opens the second line and the ratio of the anode of the first line.
  atomy.KAlpha1 = 1.54051f;
  steps = {[] {
             clickbox("alpha1/alpha2 %doublet");
             then();
           },
           [] {
             EXPECT_EQ(edwstate("Wave length #%2"), 1);
             // findedw gives the place in the whole edw block, while edwrealquest wants the number
             // within the dialogue counted from 1. Subtracting EdwFr and adding 1 turns one into
             // the other.
             EXPECT_NEAR(edwrealquest(1, findedw("Wave length #%2") - edw.EdwFr + 1), 1.54433f, 1e-6f);
             EXPECT_NEAR(edwrealquest(1, findedw("%I(alpha2)/I(alpha1)") - edw.EdwFr + 1), 0.497f, 1e-6f);
             key(KeyEnter);
           }};
  // A new script starts from its first step only when nextstep is put back to 0, which each
  // further run in the same test needs.
  nextstep = 0;
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(atomy.NAlpha(1), 2);
  // The average is weighted by the intensities: (1.54051 + 1.54433 x 0.497) / 1.497 = 1.54178.
  EXPECT_NEAR(atomy.LamAve, (1.54051f + 1.54433f * 0.497f) / 1.497f, 1e-6f);
  EXPECT_EQ(atomy.LamType, 5);
  // The doublet typed in by hand.
  atomy.KAlpha1 = 1.f;
  // Starting as a doublet keeps the second wave length and the ratio open for typing. The start
  // values 1, 1.1 and 0.5 differ from the typed ones, so LamType 5 has to come from the typing.
  atomy.NAlpha(1) = 2;
  atomy.KAlpha2 = 1.1f;
  atomy.KAlphaRatio = 0.5f;
  steps = {[] {
    retype("Wave length #%1", "1.54051");
    retype("Wave length #%2", "1.54433");
    retype("%I(alpha2)/I(alpha1)", "0.497");
    key(KeyEnter);
  }};
  nextstep = 0;
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(atomy.LamType, 5);
  EXPECT_EQ(atomy.NAlpha(1), 2);
}

TEST_F(Radiation, TargetsMenuSetsTheAnodeLines) {
  atomy.NAlpha(1) = 2;
  atomy.KAlpha2 = 1.1f;
  atomy.KAlphaRatio = 0.5f;
  // The five Down keys and the first Enter are meant for the menu that the button opens. The Enter
  // of the second step closes the page itself. All three start values must be overwritten by the
  // chosen anode.
  steps = {[] {
             pressbutton("%Targets");
             for (int k = 0; k < 5; ++k) key(KeyDown);
             key(KeyEnter);
             then();
           },
           [] { key(KeyEnter); }};
  EXPECT_EQ(run(), 0);
  EXPECT_FLOAT_EQ(atomy.KAlpha1, 0.70926f);
  EXPECT_FLOAT_EQ(atomy.KAlpha2, 0.713543f);
  EXPECT_FLOAT_EQ(atomy.KAlphaRatio, 0.499f);
  EXPECT_EQ(atomy.LamType, 6);
}

TEST_F(Radiation, NeutronsHideTheXrayItems) {
  atomy.NAlpha(1) = 2;
  atomy.KAlpha2 = 1.1f;
  atomy.KAlphaRatio = 0.5f;
  steps = {[] {
             // State 2 is a radio that is on, here the one belonging to LpFactor 1; state 1 is an
             // edit line open for typing, and 4 is an item that is closed.
             EXPECT_EQ(boxstate("Pe%rpendicular setting"), 2);
             EXPECT_EQ(edwstate("Monochomator an%gle"), 1);
             clickbox("%Neutrons");
             then();
           },
           [] {
             for (const char* b : {"Pe%rpendicular setting", "%Parallel setting", "P%olarized beam",
                                   "alpha1/alpha2 %doublet"})
               EXPECT_EQ(boxstate(b), 4) << b;
             EXPECT_EQ(edwstate("Monochomator an%gle"), 4);
             EXPECT_EQ(edwstate("Wave length #%2"), 4);
             EXPECT_EQ(buttonstate("%Targets"), 4);
             // Back to X-rays: the radios with the polarised beam on, the doublet stays closed.
             clickbox("%X-rays");
             then();
           },
           [] {
             // Choosing neutrons has moved the factor to 3, and the way back to X-rays does not
             // restore the 1 of the start. That is why the polarised beam is now the radio that is
             // on.
             EXPECT_EQ(boxstate("P%olarized beam"), 2);
             EXPECT_EQ(boxstate("alpha1/alpha2 %doublet"), 4);
             EXPECT_EQ(buttonstate("%Targets"), 4);
             clickbox("%Neutrons");
             key(KeyEnter);
           }};
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(atomy.Radiation, 2);
  EXPECT_EQ(atomy.LpFactor, 3);
  // The choice must reach the first entries of RadType and LpFactorRad as well as the single
  // values. The doublet of the start is also reduced to one line.
  EXPECT_EQ(atomy.RadType(1), 2);
  EXPECT_EQ(atomy.LpFactorRad(1), 3);
  EXPECT_EQ(atomy.NAlpha(1), 1);
}

TEST_F(Radiation, DensityAndAbsorptionOfNaCl) {
  float w = 0.f, density = 0.f, mu = 0.f;
  std::ifstream(std::string(VORN_TEST_DATA) + "/ref/radiation_nacl.txt") >> w >> density >> mu;
  // mu is the last of the three numbers read, so a positive value shows that the reference file
  // was found and read to its end.
  ASSERT_GT(mu, 0.f);
  // The cubic cell has a volume of about 179.4, and the Z of 4 from SetUp goes with it.
  metrics.CellVolume(1, 1) = 5.6402f * 5.6402f * 5.6402f;
  // The doublet of Mo: with a single line the page shows no anode while it is open.
  atomy.NAlpha(1) = 2;
  atomy.KAlpha1 = 0.70926f;
  atomy.KAlpha2 = 0.713543f;
  atomy.KAlphaRatio = 0.499f;
  atomy.LamAve = 0.71073f;
  cabs.Formula = tofield("Na Cl", 80);
  steps = {[] {
             pressbutton("%Calculate density");
             then();
           },
           [] { key(KeyEsc); }};
  run();
  ASSERT_EQ(infow.NInfo, 3);
  std::vector<std::string> lines;
  for (int i = 1; i <= 3; ++i) lines.emplace_back(usedpart(infow.TextInfo(i)));
  EXPECT_EQ(lines[0].rfind("Molecular weight : ", 0), 0u) << lines[0];
  // The offsets 19, 20 and 37 are the lengths of the three headings checked just before, so stof
  // starts at the number and stops at the unit behind it. The tolerance is one per cent of the
  // reference.
  EXPECT_NEAR(std::stof(lines[0].substr(19)), w, 0.01f * w);
  EXPECT_EQ(lines[1].rfind("Calculated density =", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find(" g.cm**(-3)"), std::string::npos);
  EXPECT_NEAR(std::stof(lines[1].substr(20)), density, 0.01f * density);
  EXPECT_EQ(lines[2].rfind("Absorption coefficient mi(Mo-Kalfa) =", 0), 0u) << lines[2];
  EXPECT_NEAR(std::stof(lines[2].substr(37)), mu, 0.01f * mu);
  EXPECT_NE(lines[2].find(" mm**-1"), std::string::npos);
  EXPECT_NE(console().find("INFORMATION"), std::string::npos);
  // Z = 0 and a cell without volume: the error, nothing computed.
  for (int pass = 0; pass < 2; ++pass) {
    // The three lines of the first calculation would still be counted here, so the count is
    // cleared to show that the failing runs add none.
    infow.NInfo = 0;
    if (pass == 1) metrics.CellVolume(1, 1) = 0.f;
    steps = {[] {
               // The step captures nothing and tells the passes apart by the global volume. Pass 0
               // has a good volume and Z = 0; pass 1 has no volume and types a valid 4, so just
               // one condition fails in each.
               retype("Formula %units", metrics.CellVolume(1, 1) > 0.f ? "0" : "4");
               pressbutton("%Calculate density");
               then();
             },
             [] { key(KeyEsc); }};
    nextstep = 0;
    run();
    const std::string out = console();
    EXPECT_EQ(infow.NInfo, 0) << pass;
    EXPECT_NE(out.find(pass == 0 ? "the number of formula units must be at least 1"
                                 : "the cell volume is not defined yet"),
              std::string::npos)
        << out;
  }
}

TEST_F(Radiation, FormulaFromTheModelAndTheDefaultZ) {
  // P-1 with two centring vectors: M = 2 x 2 x 1 = 4; Z = 2 gives the factor 2.
  symm.NSymm = 1;
  symm.ICentro = 1;
  metrics.CellVolume(1, 1) = 100.f;
  cabs.Formula = tofield("Na S O4", 80);
  cabs.NUnits = 2;
  atomy.NAtFormula = 3;
  const char* const names[3] = {"Na", "S", "O"};
  for (int t = 1; t <= 3; ++t) {
    atomy.AtTypeName(t, 1) = tofield(names[t - 1], 2);
    atomy.AtWeight(t, 1) = 10.f * static_cast<float>(t);
  }
  // Na on a general position, S at half occupancy, O twice at full occupancy.
  const float occ[4] = {1.f, 0.5f, 1.f, 1.f};
  const int type[4] = {1, 2, 3, 3};
  cm4.NAtInd = 4;
  for (int i = 1; i <= 4; ++i) {
    cm4.Ai(i) = occ[i - 1];
    cm4.AtType(i) = type[i - 1];
    cm4.AtPhase(i) = cm4.AtPart(i) = 1;
  }
  symm.NLattVec = 2;
  steps = {[] {
             pressbutton("For%mula from M40");
             then();
           },
           [] {
             pressbutton("Yes");  // to the update of the formula
             then();
           },
           [] { key(KeyEnter); }};
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(usedpart(infow.TextInfo(1)), "Formula from M40 : Na2 S O4");
  EXPECT_EQ(usedpart(cabs.Formula), "Na2 S O4");
  // Z 0 shows the multiplicity of the general position.
  cabs.NUnits = 0;
  symm.NSymm = 4;
  steps = {[] { key(KeyEnter); }};
  nextstep = 0;
  run();
  EXPECT_EQ(cabs.NUnits, 16);
  cabs.NUnits = 0;
  // Without operators the product would be 0, and the page must still give at least 1. The script
  // of the run before is used again.
  symm.NSymm = 0;
  nextstep = 0;
  run();
  EXPECT_EQ(cabs.NUnits, 1);
}

}  // namespace

// Every label whole and clear of the boxes, with the doublet's lines open and with neutrons.
TEST_F(Radiation, LabelsAndBoxesFitTheirPlaces) {
  // A known anode line, so that the doublet box has values to open the second line with.
  atomy.KAlpha1 = 1.54051f;
  steps = {[] {
             // Comparing with an empty list makes a failure print the faults found, not just their
             // number.
             EXPECT_EQ(layouttest::layoutfaults(quest.QuestLast), std::vector<std::string>{});
             clickbox("alpha1/alpha2 %doublet");
             then();
           },
           [] {
             EXPECT_EQ(edwstate("Wave length #%2"), 1);
             EXPECT_EQ(layouttest::layoutfaults(quest.QuestLast), std::vector<std::string>{});
             clickbox("%Neutrons");
             then();
           },
           [] {
             EXPECT_EQ(layouttest::layoutfaults(quest.QuestLast), std::vector<std::string>{});
             key(KeyEsc);
           }};
  run();
}
