// The Atom form factors page driven by scripted events: a typed name read from the atom data,
// insert and delete keeping the data of the other types, the limits of the list, the neutron
// state switching the multipole model off, and the colour menu left without a choice.
#include "editm50/em50formfactors.h"

#include <gtest/gtest.h>

#include <cmath>

#include "crystal/model/atomy.h"
#include "editm50/em50pages_scratch.h"
#include "editm50/em50readallformfactors.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/updownc.h"
#include "platform/blocks/units.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/layout_scratch.h"

using namespace vorn;
using namespace dialogtest;
using namespace pagetest;

namespace {

class FormFactorsPage : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    resetatomy();
    resetmetrics();
    resetmodul();
    resetem50formfactors();
    worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
    baskeys.MultipoleModel = 0;
    atomy.Radiation = 1;
    atomy.LamType = 5;
    atomy.LamAve = 1.5418f;
    atomy.FFType = -62;
    types({"O", "Na", "Cl"});
  }
  void TearDown() override {
    baskeys.MultipoleModel = 0;
    PageTest::TearDown();
  }
  static void types(std::initializer_list<const char*> names) {
    atomy.NAtFormula = 0;
    for (const char* n : names) {
      const int t = ++atomy.NAtFormula;
      atomy.AtTypeFull(t, 1) = tofield(n, 7);
      atomy.AtTypeName(t, 1) = tofield(n, 2);
    }
    em50readallformfactors();
  }
  int run() { return runpage(em50formfactorsmake, nullptr, em50formfactorscheck, em50formfactorsupdate); }
  static int buttonstate(const std::string& label) {
    const int i = findbutton(label);
    return i > 0 ? but.ButtonState(i) : 0;
  }
};

TEST_F(FormFactorsPage, TypedNameIsReadFromTheAtomData) {
  steps = {[] {
    retype("%Type", "fe3+");
    clickedw("%Weight");
    key(KeyEnter);
  }};
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(usedpart(atomy.AtTypeFull(1, 1)), "Fe3+");
  EXPECT_EQ(usedpart(atomy.AtTypeName(1, 1)), "Fe");
  EXPECT_NEAR(atomy.AtWeight(1, 1), 55.845f, 1e-3f);
  // Bond-search limit r + max(r, r_C) + 0.4: covalent radii Fe 1.32, C 0.73 (Cordero 2008).
  EXPECT_NEAR(atomy.AtRadius(1, 1), 3.04f, 1e-4f);
  EXPECT_EQ(usedpart(atomy.AtColor(1, 1)), "Red");
  EXPECT_NEAR(atomy.FFra(1, 1), -1.13f, 0.03f);  // Fe at Cu K-alpha
  // The table of the new name: f(0) of Fe3+ is 23.
  EXPECT_NEAR(atomy.FFBasic(1, 1, 1), 23.f, 0.05f);
  EXPECT_NEAR(atomy.AtWeight(2, 1), 22.99f, 0.01f);
}

TEST_F(FormFactorsPage, InsertAndDeleteKeepTheOthers) {
  const float na = atomy.AtWeight(2, 1), cl = atomy.AtWeight(3, 1);
  const float clf = atomy.FFra(3, 1);
  steps = {[] {
             pressbutton("In%sert new");  // after O: a blank type 2
             then();
           },
           [] {
             EXPECT_EQ(em50ffc.CurAtType, 2);
             EXPECT_EQ(atomy.NAtFormula, 4);
             EXPECT_EQ(usedpart(edwstringquest(em50ffc.EdwTypeName)), "");
             retype("%Type", "s");
             clickedw("%Weight");
             then();
           },
           [] {
             // Back to type 1 and delete it: the others move down.
             retype("%#", "1");
             clickedw("%Weight");
             pressbutton("%Delete");
             then();
           },
           [] { key(KeyEnter); }};
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(atomy.NAtFormula, 3);
  EXPECT_EQ(usedpart(atomy.AtTypeFull(1, 1)), "S");
  EXPECT_NEAR(atomy.AtWeight(1, 1), 32.06f, 0.01f);
  EXPECT_EQ(usedpart(atomy.AtTypeFull(2, 1)), "Na");
  EXPECT_EQ(atomy.AtWeight(2, 1), na);
  EXPECT_EQ(usedpart(atomy.AtTypeFull(3, 1)), "Cl");
  EXPECT_EQ(atomy.AtWeight(3, 1), cl);
  EXPECT_EQ(atomy.FFra(3, 1), clf);
  EXPECT_EQ(usedpart(atomy.AtTypeFull(4, 1)), "");
}

TEST_F(FormFactorsPage, ListLimits) {
  types({"O"});
  steps = {[] {
    EXPECT_EQ(buttonstate("%Delete"), 3);
    EXPECT_EQ(buttonstate("In%sert new"), 1);
    key(KeyEnter);
  }};
  run();
  std::initializer_list<const char*> twenty = {"C", "N", "O", "F", "Na", "Mg", "Al", "Si", "P", "S",
                                               "Cl", "K", "Ca", "Ti", "V", "Cr", "Mn", "Fe", "Co", "Ni"};
  types(twenty);
  nextstep = 0;
  steps = {[] {
    EXPECT_EQ(buttonstate("In%sert new"), 3);
    pressbutton("In%sert new");
    key(KeyEnter);
  }};
  run();
  EXPECT_EQ(atomy.NAtFormula, 20);
}

TEST_F(FormFactorsPage, NeutronsSwitchTheMultipoleModelOff) {
  static int multishown = -1;
  steps = {[] {
             clickbox("%Multipole refinement");
             then();
           },
           [] {
             EXPECT_EQ(baskeys.MultipoleModel, 1);
             EXPECT_EQ(atomy.FFType, 121);
             EXPECT_EQ(edwstate("%N-Slater"), 1);
             EXPECT_EQ(boxstate("from IT Vol.C 6.1.1.%1-6.1.1.3"), 4);
             // The Radiation page chose neutrons.
             atomy.Radiation = 2;
             em50formfactorsrefresh(2);
             EXPECT_EQ(baskeys.MultipoleModel, 0);
             EXPECT_EQ(edwstate("b%coh"), 1);
             EXPECT_EQ(edwstate("f%'"), 4);
             EXPECT_EQ(boxstate("%Multipole refinement"), 4);
             EXPECT_NEAR(edwrealquest(1, em50ffc.EdwBCoh), 3.63f, 0.01f);  // Na
             atomy.Radiation = 1;
             em50formfactorsrefresh(2);
             multishown = boxstate("%Multipole refinement");
             EXPECT_EQ(edwstate("%N-Slater"), 4);
             EXPECT_EQ(boxstate("from IT Vol.C 6.1.1.1-6.1.1.3 - equidistant step 0.05"), 2);
             key(KeyEnter);
           }};
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(multishown, 1);  // shown, unchecked
  EXPECT_EQ(baskeys.MultipoleModel, 0);
  // A modulated structure never shows the box.
  modul.NDimI = 1;
  nextstep = 0;
  steps = {[] {
    EXPECT_EQ(boxstate("%Multipole refinement"), 4);
    key(KeyEnter);
  }};
  run();
}

// The colour menu opens on the colour of the type: Esc keeps it, Enter takes the line shown.
TEST_F(FormFactorsPage, ColourMenuOpensOnTheColourAndEscKeepsIt) {
  colors.NColorNames = 3;
  colors.ColorNames(1) = tofield("Green", 15);
  colors.ColorNames(2) = tofield("Red", 15);
  colors.ColorNames(3) = tofield("Blue", 15);
  auto arrow = [] {
    // The arrow at the right end of the colour field.
    const int e = findedw("%Color");
    for (int a = updownc.UpDownFr; a <= updownc.UpDownMax; ++a)
      if (std::fabs(updownc.UpDownYMin(a) - edw.EdwYMin(e)) < 2.f && updownc.UpDownXMin(a) >= edw.EdwXMax(e) - 1.f)
        dialogtest::click(updownc.UpDownXMin(a), updownc.UpDownXMax(a), updownc.UpDownYMin(a), updownc.UpDownYMax(a));
  };
  // Oxygen, the first type, is Red by the atom data.
  static std::string afteresc;
  afteresc.clear();
  steps = {[&] {
             arrow();
             key(KeyEsc);  // the menu
             then();
           },
           [&] {
             afteresc = usedpart(atomy.AtColor(1, 1));
             arrow();
             key(KeyDown);  // from the line of Red to Blue
             key(KeyEnter);
             then();
           },
           [] { key(KeyEnter); }};
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(afteresc, "Red");
  EXPECT_EQ(usedpart(atomy.AtColor(1, 1)), "Blue");
}

}  // namespace

// Every label whole and clear of the boxes, with X-rays and with neutrons.
TEST_F(FormFactorsPage, LabelsAndBoxesFitTheirPlaces) {
  for (int radiation : {1, 2}) {
    SCOPED_TRACE(radiation);
    atomy.Radiation = radiation;
    steps = {[] {
      EXPECT_EQ(layouttest::layoutfaults(quest.QuestLast), std::vector<std::string>{});
      key(KeyEsc);
    }};
    nextstep = 0;
    run();
  }
}
