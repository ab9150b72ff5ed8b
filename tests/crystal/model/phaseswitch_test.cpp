// Switching phases: the per-phase copies of the scalar quantities.
#include <gtest/gtest.h>

#include <string>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/molec.h"
#include "crystal/model/phaseswitch.h"

using namespace vorn;

namespace {

// The hooks installed in SetUp write here. Those lambdas capture nothing, so what they record has
// to live outside the fixture object.
char adpletter = ' ';
int savedphase = 0, loadedphase = 0;

class PhaseSwitch : public ::testing::Test {
 protected:
  void SetUp() override {
    resetsymm();
    resetmodul();
    resetmetrics();
    resetcomp();
    resetcabs();
    resetatomy();
    resetcm4();
    resetmolecp();
    resetcommen();
    // Has to come before the three hook assignments below, which it would otherwise undo.
    resetphaseswitchhooks();
    adpletter = ' ';
    savedphase = loadedphase = 0;
    phaseswitchhooks.adplabel = [](char c) { adpletter = c; };
    phaseswitchhooks.save = [](int p) { savedphase = p; };
    phaseswitchhooks.load = [](int p) { loadedphase = p; };
  }
  // The hooks are shared by the whole test program, so they are put back before another test can
  // switch phases.
  void TearDown() override { resetphaseswitchhooks(); }
};

// Distinct values for every current quantity of phase p.
void setcurrent(int p) {
  // For p = 1 to 5 this gives 4, 5, 6, 3, 4. NDimQ and NDimI are not set here, yet expectcurrent
  // wants them to match NDim, so they have to follow from the restore.
  modul.NDim = 3 + p % 4;
  symm.NSymm = 10 * p + 1;
  symm.ICentro = p % 2 + 1;
  symm.NLattVec = p + 1;
  // With a one-digit p the text is 60 characters long, and the formula below is 80. A larger p
  // would change these widths.
  symm.GroupSymbol = "G" + std::to_string(p) + std::string(58, ' ');
  symm.LatticeSymbol = "C" + std::to_string(p) + "  ";
  comp.NComp = p % 3 + 1;
  cabs.Formula = "Fe" + std::to_string(p) + std::string(77, ' ');
  cabs.NUnits = 4 * p;
  symm.SpaceGroupNumber = 100 + p;
  symm.CrSystem = p;
  symm.CrSystemAxis = p % 3 + 1;
  // Multiples of 2.5 this small are exact in float, so expectcurrent can compare with EXPECT_EQ.
  symm.SymmMultiplier = 2.5f * static_cast<float>(p);
  atomy.NAtFormula = p + 2;
  atomy.FFType = -9 * p;
  atomy.RefOfAnom = p % 2;
  cabs.NFormula = p + 3;
  cm4.NAtIndLen = 20 + p;
  cm4.NAtMolLen = 30 + p;
  cm4.NAtIndFr = 40 + p;
  cm4.NAtMolFr = 500 + p;
  cm4.NAtPosFr = 60 + p;
  molecp.NMolecFr = 70 + p;
  for (int k = 1; k <= 3; ++k) {
    cm4.NAtIndPart(k) = 100 * p + k;
    molecp.NMolecPart(k) = 200 * p + k;
  }
  molecp.NMolecLen = p + 5;
  cm4.AdpInB = p % 2;
  molecp.MolAxialAngles = p + 6;
  commen.ICommen = p % 2;
  commen.NCommenGen = p + 7;
  cm4.NWaveMax = p + 8;
}

void expectcurrent(int p) {
  SCOPED_TRACE(p);
  EXPECT_EQ(modul.NDim, 3 + p % 4);
  EXPECT_EQ(modul.NDimQ, modul.NDim * modul.NDim);
  EXPECT_EQ(modul.NDimI, modul.NDim - 3);
  EXPECT_EQ(symm.NSymm, 10 * p + 1);
  EXPECT_EQ(symm.ICentro, p % 2 + 1);
  EXPECT_EQ(symm.NLattVec, p + 1);
  EXPECT_EQ(symm.GroupSymbol, "G" + std::to_string(p) + std::string(58, ' '));
  EXPECT_EQ(symm.LatticeSymbol, "C" + std::to_string(p) + "  ");
  EXPECT_EQ(comp.NComp, p % 3 + 1);
  EXPECT_EQ(cabs.Formula, "Fe" + std::to_string(p) + std::string(77, ' '));
  EXPECT_EQ(cabs.NUnits, 4 * p);
  EXPECT_EQ(symm.SpaceGroupNumber, 100 + p);
  EXPECT_EQ(symm.CrSystem, p);
  EXPECT_EQ(symm.CrSystemAxis, p % 3 + 1);
  EXPECT_EQ(symm.SymmMultiplier, 2.5f * static_cast<float>(p));
  EXPECT_EQ(atomy.NAtFormula, p + 2);
  EXPECT_EQ(atomy.FFType, -9 * p);
  EXPECT_EQ(atomy.RefOfAnom, p % 2);
  EXPECT_EQ(cabs.NFormula, p + 3);
  EXPECT_EQ(cm4.NAtIndLen, 20 + p);
  EXPECT_EQ(cm4.NAtMolLen, 30 + p);
  EXPECT_EQ(cm4.NAtIndFr, 40 + p);
  EXPECT_EQ(cm4.NAtMolFr, 500 + p);
  EXPECT_EQ(cm4.NAtPosFr, 60 + p);
  EXPECT_EQ(molecp.NMolecFr, 70 + p);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(cm4.NAtIndPart(k), 100 * p + k);
    EXPECT_EQ(molecp.NMolecPart(k), 200 * p + k);
  }
  EXPECT_EQ(molecp.NMolecLen, p + 5);
  EXPECT_EQ(cm4.AdpInB, p % 2);
  EXPECT_EQ(molecp.MolAxialAngles, p + 6);
  EXPECT_EQ(commen.ICommen, p % 2);
  EXPECT_EQ(commen.NCommenGen, p + 7);
  EXPECT_EQ(cm4.NWaveMax, p + 8);
  // setcurrent leaves KPhase alone, so this shows that the restore or switch itself made p the
  // current phase.
  EXPECT_EQ(metrics.KPhase, p);
}

TEST_F(PhaseSwitch, EveryQuantityTravelsWithItsPhase) {
  // All five phases are saved before the first is restored, so a quantity whose copies shared
  // storage would come back with the values of phase 5.
  for (int p = 1; p <= 5; ++p) {
    metrics.KPhase = p;
    setcurrent(p);
    savephase();
    EXPECT_EQ(savedphase, p);
  }
  // Out of order, so no result can depend on the phases following each other. The repeated 3
  // restores the phase that is already current.
  for (int p : {2, 5, 1, 4, 3, 3}) {
    restorephase(p);
    expectcurrent(p);
    EXPECT_EQ(loadedphase, p);
  }
  // switchphase stores the current values before it loads the other phase.
  restorephase(2);
  // Changed only in the current value. It can be found again in phase 2 only if switchphase(4)
  // stored it on the way out.
  symm.NSymm = 999;
  switchphase(4);
  expectcurrent(4);
  restorephase(2);
  EXPECT_EQ(symm.NSymm, 999);
}

TEST_F(PhaseSwitch, RestoreOfTheCurrentPhaseDiscardsSwitchKeeps) {
  metrics.KPhase = 1;
  setcurrent(1);
  savephase();
  symm.NSymm = 77;
  switchphase(1);  // stores, does not load
  EXPECT_EQ(symm.NSymm, 77);
  symm.NSymm = 55;
  restorephase(1);  // loads, the unsaved 55 is lost
  EXPECT_EQ(symm.NSymm, 77);
}

TEST_F(PhaseSwitch, NoPhaseCurrentStoresNothing) {
  metrics.KPhase = 1;
  setcurrent(1);
  savephase();
  metrics.KPhase = 0;
  setcurrent(3);
  // A mark that is no phase number: if the save hook ran at all, it would be replaced by the
  // number passed to it.
  savedphase = -1;
  savephase();
  EXPECT_EQ(savedphase, -1);
  switchphase(1);  // only loads
  // The current values were those of phase 3, so getting phase 1 back also shows that they did not
  // overwrite its copy.
  expectcurrent(1);
}

TEST_F(PhaseSwitch, LabelLetterFollowsTheAdpKind) {
  metrics.KPhase = 1;
  cm4.AdpInB = 1;
  savephase();
  metrics.KPhase = 2;
  cm4.AdpInB = 0;
  savephase();
  // The phases differ only in AdpInB, 1 giving B and 0 giving U.
  restorephase(1);
  EXPECT_EQ(adpletter, 'B');
  restorephase(2);
  EXPECT_EQ(adpletter, 'U');
}

TEST_F(PhaseSwitch, FreshStructureSwitchesCleanly) {
  // Nothing has been saved, so the values come from the per-phase copies as the resets in SetUp
  // leave them.
  for (int p = 1; p <= 5; ++p) {
    restorephase(p);
    EXPECT_EQ(symm.NSymm, 0);
    EXPECT_EQ(symm.ICentro, 2);
    EXPECT_EQ(symm.NLattVec, 1);
    EXPECT_EQ(symm.LatticeSymbol, "P   ");
    EXPECT_EQ(modul.NDim, 3);
    EXPECT_EQ(comp.NComp, 1);
  }
}

}  // namespace
