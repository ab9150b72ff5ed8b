// The phase switch with the powder items and the "Uiso" label that this library installs.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/molec.h"
#include "crystal/model/phaseswitch.h"
#include "files/m40/label.h"
#include "files/reflfiles/pwdc.h"
#include "files/m50_scratch.h"
#include "platform/strings/fieldtext.h"

using namespace vorn;

namespace {

// Items 18 to 24 of the switch: the powder profile settings, "prefsum" real.
struct PowderItems {
  int proffun, strain, asymm, nasympar, prefor;
  float prefsum, cutoff;
};

// Copies the live pwdc globals by value, in the member order of PowderItems, so a snapshot stays
// as it was when another phase is loaded later.
PowderItems current() {
  return {pwdc.ProfFun, pwdc.Strain, pwdc.Asymm, pwdc.NAsymPar, pwdc.PrefOr, pwdc.PrefSum, pwdc.Cutoff};
}

TEST(PhaseSwitchFiles, PowderItemsAndRandomValuesOverFivePhases) {
  m50test::resetmodel();
  std::mt19937 gen(2026);
  std::uniform_int_distribution<int> small(0, 9);
  std::uniform_real_distribution<float> real(0.f, 10.f);
  PowderItems want[MaxPhase + 1];
  int ndim[MaxPhase + 1], nsymm[MaxPhase + 1], adp[MaxPhase + 1];
  for (int p = 1; p <= MaxPhase; ++p) {
    // savephase() takes no phase number, so KPhase must name the phase before the values are
    // stored.
    metrics.KPhase = p;
    pwdc.ProfFun = small(gen);
    pwdc.Strain = small(gen);
    pwdc.Asymm = small(gen);
    pwdc.NAsymPar = small(gen);
    pwdc.PrefOr = small(gen);
    pwdc.PrefSum = p == 3 ? 2.5f : real(gen);
    pwdc.Cutoff = real(gen);
    // Gives a dimension from 3 to 6: a drawn 9 becomes 3 + 9 % 4 = 4.
    modul.NDim = 3 + small(gen) % 4;
    symm.NSymm = small(gen) + 1;
    cm4.AdpInB = small(gen) % 2;
    want[p] = current();
    ndim[p] = modul.NDim;
    nsymm[p] = symm.NSymm;
    adp[p] = cm4.AdpInB;
    savephase();
  }
  // Starts away from phase 5, the last one stored, and comes back to phase 3 after phase 4, so a
  // restore that damages the stored copy would show.
  for (int p : {2, 5, 1, 3, 4, 3}) {
    SCOPED_TRACE(p);
    restorephase(p);
    const PowderItems got = current();
    EXPECT_EQ(got.proffun, want[p].proffun);
    EXPECT_EQ(got.strain, want[p].strain);
    EXPECT_EQ(got.asymm, want[p].asymm);
    EXPECT_EQ(got.nasympar, want[p].nasympar);
    EXPECT_EQ(got.prefor, want[p].prefor);
    EXPECT_FLOAT_EQ(got.prefsum, want[p].prefsum);  // 2.5 stays 2.5
    EXPECT_FLOAT_EQ(got.cutoff, want[p].cutoff);
    EXPECT_EQ(modul.NDim, ndim[p]);
    // The storing loop never sets NDimI, so the restore has to bring it in line with NDim:
    // dimension 5 gives 2.
    EXPECT_EQ(modul.NDimI, ndim[p] - 3);
    EXPECT_EQ(symm.NSymm, nsymm[p]);
    EXPECT_EQ(usedpart(label.ParLabel(8)), adp[p] == 0 ? "Uiso" : "Biso");
  }
}

TEST(PhaseSwitchFiles, RestoreReloadsSwitchKeeps) {
  m50test::resetmodel();
  metrics.KPhase = 1;
  pwdc.PrefSum = 3.f;
  savephase();
  pwdc.PrefSum = 7.f;
  // The stored value goes from 3 to 7 here while the live one stays 7; the later 9 is never
  // stored, so restoring gives 7.
  switchphase(1);  // stores and does not load
  EXPECT_FLOAT_EQ(pwdc.PrefSum, 7.f);
  pwdc.PrefSum = 9.f;
  restorephase(1);  // loads, discarding the unsaved change
  EXPECT_FLOAT_EQ(pwdc.PrefSum, 7.f);
}

}  // namespace
