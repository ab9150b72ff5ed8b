// The R factors of a cycle on prepared sums: the records of .l79 at their columns, the summary
// records, the window lines and the history of Rw.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/commands/keywordtables.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/infow.h"
#include "platform/blocks/units.h"
#include "refine/commands/nactirefine.h"
#include "refine/refine.h"
#include "refine/pass/rfact.h"
#include "refine/listing/rfactorwrite.h"
#include "refine/solve/zmena.h"
#include "refine/model_scratch.h"
#include "scratchfolder.h"

using namespace vorn;

namespace {

class RfactorTest : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  scratchtest::ScratchFolder scratch_;

  // The shared blocks are reset before any value is set. Those set at the end reappear in the
  // expected records: cycle 2, 97 parameters, the 3 of the last column and both goodness-of-fit
  // values.
  void SetUp() override {
    modeltest::resetall();
    defaultrefine();
    resetrfact();
    resetzmeny();
    resetinfow();
    dir = scratch_.make("rfac");
    unitopen(79, (dir / "s.l79").string(), UnitForm::Formatted, "unknown");
    unitopen(89, (dir / "s_refine.tmp").string(), UnitForm::Formatted, "unknown");
    klicer.ICycle = 2;
    npcom.NParPhase(1) = 97;
    npcom.NSkipBad = 3;
    npcom.GOFAll = 1.25f;
    npcom.GOFObs = 1.5f;
  }
  void TearDown() override {
    unitcloseall();
    scratch_.remove();
  }

  // The sums give round percentages: R(obs) = 12.5/250 = 5, Rw(obs) = sqrt(9/900) = 10, R(all) =
  // 30/300 = 10, Rw(all) = sqrt(25/1600) = 12.5. Without observed reflections the R(obs)
  // denominator is zero too.
  static void fill(int c, int nobs, int nall) {
    Rfact& r = rfact;
    r.NObs(c) = nobs;
    r.NAll(c) = nall;
    r.RNumObs(c) = 12.5;
    r.RDenObs(c) = nobs > 0 ? 250. : 0.;
    r.WRNumObs(c) = 9.;
    r.WRDenObs(c) = 900.;
    r.RNumAll(c) = 30.;
    r.RDenAll(c) = 300.;
    r.WRNumAll(c) = 25.;
    r.WRDenAll(c) = 1600.;
  }

  std::vector<std::string> lines(const char* name) {
    // The units are still open, so buffered records must reach the files before they are read
    // here.
    unitflushall();
    std::vector<std::string> out;
    std::ifstream f(dir / name);
    for (std::string l; std::getline(f, l);) out.push_back(l);
    return out;
  }

  std::vector<std::string> window() const {
    std::vector<std::string> out;
    for (int k = 1; k <= infow.NInfo; ++k) out.emplace_back(usedpart(infow.TextInfo(k)));
    return out;
  }
};

TEST_F(RfactorTest, OrdinaryStructure) {
  // 1520 reflections over 97 parameters give the 15.67 of the first record, and 1520 - 1233 the
  // 287 of the window line.
  fill(1, 1233, 1520);
  zmeny.Largest = -0.75f;
  zmeny.Sum = 0.125f;
  rfactorwrite();
  const auto l79 = lines("s.l79");
  ASSERT_EQ(l79.size(), 21u);
  EXPECT_EQ(l79[0], "rfactors 1:   2     5.00   10.00   10.00   12.50  1233  1520   97   15.67     3");
  EXPECT_EQ(l79[1], "rfactors 2:   2  ------- ------- ------- -------     0     0");
  EXPECT_EQ(l79[20], "rfactors21:   2  ------- ------- ------- -------     0     0");
  const auto smr = lines("s_refine.tmp");
  ASSERT_EQ(smr.size(), 3u);
  EXPECT_EQ(smr[0], "rfactors1:   0.0500  0.1000  0.1000  0.1250   1233   1520     97");
  EXPECT_EQ(smr[1], "gof:    1.25   1.50");
  EXPECT_EQ(smr[2], "shifts:    0.7500   0.1250");
  const std::vector<std::string> expected = {
      "Overall R factors : [1520=1233+287/97], Damping factor:   1.0000",
      "S(obs) =  1.50 S(all)  =  1.25",
      "R(obs) =  5.00 Rw(obs) = 10.00 R(all) = 10.00 Rw(all) = 12.50",
      "Last Rw(all):"};
  EXPECT_EQ(window(), expected);
  // The window's history line is still empty in this first call, because it shows the values of
  // earlier calls; the new one is kept for the next.
  EXPECT_FLOAT_EQ(rfact.RwLast, 12.5f);
  EXPECT_EQ(rfact.NRwHistory, 1);
  // The weighted sums are left as their roots.
  EXPECT_DOUBLE_EQ(rfact.WRNumAll(1), 5.);
}

TEST_F(RfactorTest, SatellitesUnobservedAndEmptyClasses) {
  // Class 1 is the overall one, class 2 the main reflections, and class n from 3 on the satellites
  // of order n - 2, so 12 means order 10.
  modeltest::setdim(4);
  fill(1, 10, 20);
  fill(2, 0, 5);   // all unobserved
  fill(12, 4, 4);  // satellites of order 10
  // A count without a denominator is a case of its own: the columns for all reflections show inf,
  // while the observed ones, with a count of zero, show dashes.
  rfact.RDenAll(3) = 0.;
  rfact.NAll(3) = 2;  // reflections, but no |Fo|
  cmdref.IntValue(RefKeyDynam) = 2;
  cmdref.RealValue(RefMarqLam) = 0.001f;
  rfactorwrite();
  const auto l79 = lines("s.l79");
  EXPECT_EQ(l79[1], "rfactors 2:   2  ------- -------   10.00   12.50     0     5");
  EXPECT_EQ(l79[11], "rfactors12:   2     5.00   10.00   10.00   12.50     4     4");
  const auto smr = lines("s_refine.tmp");
  ASSERT_EQ(smr.size(), 4u);
  EXPECT_EQ(smr[1], "rfactors12:   0.0500  0.1000  0.1000  0.1250");
  const auto w = window();
  ASSERT_GE(w.size(), 9u);
  EXPECT_EQ(w[0], "Overall R factors : [20=10+10/97], Fudge factor:   0.0010");
  EXPECT_EQ(w[4], "R factors for main reflections : [5=0+5]");
  EXPECT_EQ(w[5], "R(obs) =  ---- Rw(obs) =  ---- R(all) = 10.00 Rw(all) = 12.50");
  EXPECT_EQ(w[6], "R factors for satellites of order 1 : [2=0+2]");
  EXPECT_EQ(w[7], "R(obs) =  ---- Rw(obs) =  ---- R(all) =   inf Rw(all) =   inf");
  EXPECT_EQ(w[8], "R factors for satellites of order10 : [4=4+0]");
}

TEST_F(RfactorTest, HistoryKeepsEightValues) {
  for (int call = 1; call <= 9; ++call) {
    resetinfow();
    // The sums are filled anew for each call because rfactorwrite() leaves roots in the weighted
    // ones.
    fill(1, 10, 10);
    rfact.WRNumAll(1) = static_cast<double>(call * call);  // Rw(all) = call * 2.5
    rfactorwrite();
  }
  EXPECT_EQ(rfact.NRwHistory, 8);
  // Nine calls give 2.5 to 22.5; the first value drops out and 5 to 22.5 remain. The window of the
  // ninth call lists the eight values before it, 2.5 to 20.
  EXPECT_FLOAT_EQ(rfact.RwHistory(1), 5.f);
  EXPECT_FLOAT_EQ(rfact.RwHistory(8), 22.5f);
  EXPECT_EQ(window()[3], "Last Rw(all):  2.50  5.00  7.50 10.00 12.50 15.00 17.50 20.00");
}

TEST_F(RfactorTest, CalculationOnlyAndGroups) {
  // With zero cycles the shifts are written as zero whatever zmeny holds, and the summary has no
  // gof record.
  cmdref.IntValue(RefCycles) = 0;
  fill(1, 10, 20);
  zmeny.Largest = 3.f;
  zmeny.Sum = 2.f;
  // Group 4 gets an observed count but no observed sums, so its record shows dashes and a count of
  // 0. For all reflections, 1/10 gives 10 percent and sqrt(1/16) gives 25.
  rfact.GNObs(4) = 3;
  rfact.GNAll(4) = 6;
  rfact.GRNumAll(4) = 1.;
  rfact.GRDenAll(4) = 10.;
  rfact.GWRNumAll(4) = 1.;
  rfact.GWRDenAll(4) = 16.;
  rfactorwrite();
  const auto l79 = lines("s.l79");
  ASSERT_EQ(l79.size(), 22u);
  EXPECT_EQ(l79[21], "pfactors 4:   2  ------- -------   10.00   25.00     0     6");
  const auto smr = lines("s_refine.tmp");
  ASSERT_EQ(smr.size(), 2u);
  EXPECT_EQ(smr[1], "shifts:    0.0000   0.0000");
}

}  // namespace
