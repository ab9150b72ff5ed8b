// The powder R values of a phase read back from a reflection list of two phases (a 3D phase
// beside a modulated one): the class sums and Bragg sums of each phase from its own records,
// worked out here from the records, the Fo/Fc list by "print" with the index columns the phase
// has, and the limits of the control listings at eighths.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "crystal/model/comp.h"
#include "crystal/model/phaseswitch.h"
#include "files/commands/keywordtables.h"
#include "files/m50/meze.h"
#include "platform/blocks/baskeys.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "refine/pass/listformats.h"
#include "refine/commands/nactirefine.h"
#include "refine/powder/refcalcrvalpwd.h"
#include "refine/refine.h"
#include "refine/pass/rfact.h"
#include "refine/sf/sfcalc.h"
#include "refine/refloop_scratch.h"

using namespace vorn;
using refloopscratch::lines;

namespace {

struct Rec {
  int ih[4];
  float fo, fc, sig;
  bool unobs, bad;
  float snl;
  int phase;
};

class RefCalcRValPwdTest : public refloopscratch::PassTest {
 protected:
  void SetUp() override {
    PassTest::SetUp();
    resetmetrics();
    resetmodul();
    resetsymm();
    resetcomp();
    resetrfact();
    resetmeze();
    resetklicer();
    resetunits();
    defaultrefine();
    baskeys.PowderData = 1;
    metrics.NPhase = 2;
    metrics.PhaseName(1) = "Si";
    metrics.PhaseName(2) = "Modul";
    modul.NDimMax = 4;
    modul.NDimPhase(1) = 3;
    modul.NDimPhase(2) = 4;
    for (int p = 1; p <= 2; ++p) {
      symm.NSymmPhase(p) = 1;
      symm.NLattVecPhase(p) = 1;
      symm.ICentroPhase(p) = 1;
      comp.NCompPhase(p) = 1;
      for (int k = 1; k <= 3; ++k) metrics.CellDir(k, 1, p) = 5.f;
      for (int k = 4; k <= 6; ++k) metrics.CellDir(k, 1, p) = 90.f;
    }
    modul.QVec(3, 1, 1, 2) = 0.3f;
    restorephase(1);
    setlistformats();
  }
  void TearDown() override {
    modul.NDimMax = 3;  // resetmodul leaves it
    PassTest::TearDown();
  }

  // The records: phase 1 with 12 reflections (2 unobserved, 1 bad), phase 2 with 4 (two
  // satellites).
  std::vector<Rec> records() const {
    std::vector<Rec> r;
    for (int i = 1; i <= 12; ++i)
      r.push_back({{i, 0, 0, 0}, 10.f + float(i), 10.5f + float(i) * 0.9f, 0.5f, i == 3 || i == 7, i == 5,
                   0.05f * float(i), 1});
    r.push_back({{1, 0, 0, 0}, 20.f, 19.f, 1.f, false, false, 0.1f, 2});
    r.push_back({{1, 0, 0, 1}, 5.f, 6.f, 1.f, false, true, 0.12f, 2});
    r.push_back({{0, 1, 0, -1}, 4.f, 3.f, 1.f, false, false, 0.15f, 2});
    r.push_back({{0, 0, 2, 0}, 30.f, 31.f, 2.f, false, false, 0.2f, 2});
    return r;
  }

  void writelist(const std::vector<Rec>& recs) {
    rfact.LnPwdList = 77;
    unitopen(77, "run.l99", UnitForm::Formatted, "unknown");
    int n = 0;
    for (const Rec& r : recs) {
      const float d = r.fo - r.fc;
      const std::string f1 = r.unobs ? "*" : " ", f2 = r.bad ? "#" : " ";
      unitwrite(77, form.FormatB,
                {recarr(r.ih, 4), r.fo, r.fc, 1.f, 2.f, d, r.sig, d / r.sig, ++n, f1, f2, r.snl, 1.f, r.phase});
    }
  }
};

TEST_F(RefCalcRValPwdTest, SumsOfEachPhaseFromItsOwnRecords) {
  const std::vector<Rec> recs = records();
  writelist(recs);
  units.ListingUnit = 60;
  unitopen(60, "run.ref", UnitForm::Formatted, "unknown");
  for (int phase = 1; phase <= 2; ++phase) {
    int status = -1;
    refcalcrvalpwd(phase, status);
    EXPECT_EQ(status, 0);
    double bragg[8] = {}, num = 0., den = 0.;
    int nall = 0, nobs = 0;
    for (const Rec& r : recs) {
      if (r.phase != phase) continue;
      const double wi = r.unobs ? 1. / (2. * r.sig * r.sig) : 1. / std::pow(2. * r.fo * r.sig, 2);
      const double io = double(r.fo) * r.fo, di = io - double(r.fc) * r.fc;
      const double add[4] = {std::fabs(di), io, wi * di * di, wi * io * io};
      for (int k = 0; k < 4; ++k) {
        bragg[4 + k] += add[k];
        if (!r.unobs) bragg[k] += add[k];
      }
      num += std::fabs(r.fo - r.fc);
      den += r.fo;
      ++nall;
      if (!r.unobs) ++nobs;
    }
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(rfact.PwdBragg(k + 1), bragg[k], 1e-4 * bragg[k]) << phase << " " << k;
    EXPECT_EQ(rfact.NAll(1), nall);
    EXPECT_EQ(rfact.NObs(1), nobs);
    EXPECT_NEAR(rfact.RNumAll(1) / rfact.RDenAll(1), num / den, 1e-5);
  }
  // The modulated phase counts main reflections and first-order satellites apart.
  EXPECT_EQ(rfact.NAll(2), 2);
  EXPECT_EQ(rfact.NAll(3), 2);
  unitclose(60);
}

TEST_F(RefCalcRValPwdTest, ListedLinesFollowPrint) {
  const std::vector<Rec> recs = records();
  struct Case {
    int print;
    bool closing;
    int phase;
    int lines;  // list lines after the header
  } cases[] = {
      {1, false, 1, 12}, {-1, false, 1, 1}, {-2, false, 1, 0}, {-2, true, 1, 1}, {0, true, 1, 0}, {1, true, 2, 4},
  };
  for (const Case& c : cases) {
    writelist(recs);
    units.ListingUnit = 60;
    std::filesystem::remove("run.ref");
    unitopen(60, "run.ref", UnitForm::Formatted, "unknown");
    cmdref.IntValue(RefPrint) = c.print;
    klicer.ICycle = c.closing ? 3 : 0;
    klicer.LastCycle = c.closing ? 1 : 0;
    int status = 0;
    refcalcrvalpwd(c.phase, status);
    unitclose(60);
    unitclose(77);
    std::vector<std::string> listed;
    bool header = false, titled = false;
    for (const std::string& l : lines("run.ref")) {
      if (l.find(c.closing ? "Fo/Fc list after last cycle - " : "Fo/Fc list before first cycle - ") !=
          std::string::npos)
        titled = true;
      if (l.rfind("   h   k   l", 0) == 0) {
        header = true;
        // The 3D phase's header leaves out the column of m.
        EXPECT_EQ(l.rfind("   h   k   l   m", 0) == 0, c.phase == 2) << l;
        continue;
      }
      if (header && !l.empty() && l.find_first_not_of(' ') != std::string::npos) listed.push_back(l);
    }
    EXPECT_EQ(static_cast<int>(listed.size()), c.lines) << "print " << c.print << " phase " << c.phase;
    EXPECT_EQ(titled, c.lines > 0);
    for (const std::string& l : listed) {
      if (c.print < 0) {
        EXPECT_NE(l.find('#'), std::string::npos) << l;
      }
      // Fo in the first f10.4 after the indices the phase has.
      const size_t at = 4 * static_cast<size_t>(c.phase == 2 ? 4 : 3);
      EXPECT_GT(std::stod(l.substr(at, 10)), 3.9) << l;
    }
  }
}

TEST_F(RefCalcRValPwdTest, StatisticsLimitsAtEighths) {
  // Phase 1 has 10 observed reflections: no limits; one more observed gives eleven.
  std::vector<Rec> recs = records();
  klicer.StatListing = 1;
  meze.SLimits.fill(-1.f);
  writelist(recs);
  int status = 0;
  refcalcrvalpwd(1, status);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(meze.SLimits(i), -1.f);
  recs[2].unobs = false;
  writelist(recs);
  units.ListingUnit = 60;
  std::filesystem::remove("run.ref");
  unitopen(60, "run.ref", UnitForm::Formatted, "unknown");
  refcalcrvalpwd(1, status);
  unitclose(60);
  // The control listing of the phase with these limits, and the 11 observed ones counted.
  bool titled = false, counted = false;
  for (const std::string& l : lines("run.ref")) {
    titled = titled || l.find("Statistics as a function of sin(th)/lambda") != std::string::npos;
    counted = counted || (l.find("final check") == std::string::npos && l.find("together") != std::string::npos);
  }
  EXPECT_TRUE(titled);
  EXPECT_TRUE(counted);
  // Observed sin(th)/lambda 0.05 i for i = 1..12 without 7: n 11, k = round(1.375 j).
  std::vector<float> s;
  for (int i = 1; i <= 12; ++i)
    if (i != 7) s.push_back(0.05f * float(i));
  const int k[7] = {1, 3, 4, 6, 7, 8, 10};  // round half away from zero of 1.375, 2.75, ...
  for (int j = 0; j < 7; ++j)
    EXPECT_NEAR(meze.SLimits(j + 1), 0.5f * (s[size_t(k[j] - 1)] + s[size_t(k[j])]), 1e-6f) << j;
  EXPECT_NEAR(meze.SLimits(8), 0.6f + 1e-6f, 1e-6f);
  EXPECT_NEAR(klicer.StatLimit(8), 22.f + 0.1f, 1e-4f);
}

}  // namespace
