// The cycles of a run in the damping mode with a stand-in solution: a pass that got worse is
// stepped back from the saved structure and solved again with a smaller damping factor.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "crystal/model/cm4.h"
#include "files/commands/keywordtables.h"
#include "files/reset/vornreset.h"
#include "platform/messages/console.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "platform/blocks/worksp.h"
#include "refine/commands/nactirefine.h"
#include "refine/pass/normalmatrix.h"
#include "refine/refine.h"
#include "refine/run/refinerun.h"
#include "refine/pass/rfact.h"
#include "refine/run/runhooks.h"
#include "runprogram.h"

using namespace vorn;
namespace fs = std::filesystem;

namespace {

// What the stand-in solution saw.
struct Seen {
  std::vector<int> cycles;       // ICycle at each solution
  std::vector<float> backdamp;   // "damp" at each solution from the saved equations
  std::vector<float> rw;         // RwLast at each R-factor report
  std::string saved;             // the first record of .l75 as the driver read it back
  bool worseagain = false;       // every solution from the saved equations moves C1 further
  bool scaletoolarge = false;    // the first solution finds the scale change too large
} seen;

void moveatom() {
  cm4.AtX(1, 1) += 0.2f;
  cm4.AtX(2, 1) -= 0.15f;
}

// Keeps the structure as the solution would, then moves C1 far off in the first cycle only,
// so that the next pass is worse.
void inver(int&) {
  seen.cycles.push_back(klicer.ICycle);
  copyfile("s.m40", "s.l40");
  copyfile("s.m50", "s.l50");
  ASSERT_EQ(unitopen(75, "s.l75", UnitForm::Unformatted, "unknown"), UnitOk);
  const float first[3] = {1.f, 2.f, 3.f}, second[2] = {4.f, 5.f};
  unitwritebinary(75, first, sizeof first);
  unitwritebinary(75, second, sizeof second);
  unitclose(75);
  if (seen.cycles.size() != 1) return;
  if (seen.scaletoolarge) npcom.ScaleChangeTooLarge = 1;
  else moveatom();
}

void inverbackdamp(int&) {
  seen.backdamp.push_back(cmdref.RealValue(RefDamp));
  seen.saved = savedequations.record;
  if (seen.worseagain) moveatom();
}

void rfactorwrite() {
  seen.rw.push_back(rfact.RwLast);
  if (rfact.NRwHistory >= 8) rfact.NRwHistory = 7;
  rfact.RwHistory(++rfact.NRwHistory) = rfact.RwLast;
}

// Runs the fixture with the stand-in solution in the scratch s; the console output.
std::string runwith(const testrun::Scratch& s, const Seen& how, const std::string& block) {
  {
    std::ofstream m50(s.work / "s.m50");
    m50 << testrun::slurp(std::string(VORN_TEST_DATA) + "/fourier/p21c/s.m50") << std::string(79, '*')
        << "\nrefine\ntitle\n" << block << "end\n";
  }
  fs::copy_file(std::string(VORN_TEST_DATA) + "/fourier/p21c/s.m40", s.work / "s.m40");
  fs::copy_file(std::string(VORN_TEST_DATA) + "/refine/refine_p21c.m91", s.work / "s.m91");
  fs::current_path(s.work);
  consolesetinput("");
  consolecapturestart();
  worksp.InstallDir = tofield(s.inst.string() + "/", 256);
  file.StructureName = tofield("s", 80);
  file.StructureNameLen = 1;
  resetunits();
  vornreset();
  EXPECT_EQ(units.ErrFlag, 0);
  seen = how;
  runhooks.inver = inver;
  runhooks.inverbackdamp = inverbackdamp;
  runhooks.rfactorwrite = rfactorwrite;
  // The overviews read what a real solution writes: the stand-in run has none.
  runhooks.pisrfac = [] { unitclose(79); };
  runhooks.piszmeny = [](const std::string&, int&, int) {};
  int mode = 0;
  refine(mode);
  const std::string out = consolecapturestop();
  consoleclearinput();
  resetrunhooks();
  return out;
}

// A scratch installation and the working directory of the run, put back afterwards.
class RefineDamping : public ::testing::Test {
 protected:
  RefineDamping() : s_("vorn_refdamp_"), old_(fs::current_path()) {}
  void TearDown() override {
    normeq.NThreads = 1;  // the run sets the threads of its passes
    unitcloseall();
    resetmessagehooks();
    resetfile();
    resetworksp();
    fs::current_path(old_);
  }
  std::string run(const Seen& how, const std::string& block = "cycles 2 keydynam 1 reddynam 2 toldynam 0 ncdynam 0\n") {
    return runwith(s_, how, block);
  }
  testrun::Scratch s_;
  fs::path old_;
};

TEST_F(RefineDamping, StepBackAfterAWorsePass) {
  const std::string out = run(Seen{});
  EXPECT_EQ(units.ErrFlag, 0) << out;
  // Cycle 0 solved; the pass of cycle 1 is worse, so cycle 0 is solved again from its saved
  // equations with damping 1/2 and cycle 1 passed once more (the worse pass is not reported);
  // cycle 2 is the final pass.
  EXPECT_EQ(seen.cycles, (std::vector<int>{0, 1}));
  ASSERT_EQ(seen.backdamp.size(), 1u);
  EXPECT_FLOAT_EQ(seen.backdamp[0], 0.5f);
  EXPECT_EQ(seen.saved.size(), 12u);
  ASSERT_EQ(seen.rw.size(), 3u);
  EXPECT_GT(seen.rw[0], 0.f);
  EXPECT_FLOAT_EQ(seen.rw[1], seen.rw[0]);
  EXPECT_FLOAT_EQ(seen.rw[2], seen.rw[0]);
  EXPECT_EQ(rfact.NStepBack, 0);
  // The model was read back from the saved structure: C1 is where it was; the saved
  // equations are gone.
  EXPECT_NEAR(cm4.AtX(1, 1), 0.13f, 1e-6);
  EXPECT_NEAR(cm4.AtX(2, 1), 0.27f, 1e-6);
  EXPECT_EQ(testrun::slurp("s.m40"), testrun::slurp("s.l40"));
  EXPECT_FALSE(fs::exists("s.l75"));
}

TEST_F(RefineDamping, ElevenRejectedPassesStopTheRun) {
  Seen how;
  how.worseagain = true;
  const std::string out = run(how);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(out.find("the dynamical method did not converge in 10 steps"), std::string::npos) << out;
  // Ten solutions from the saved equations, each with half the damping of the one before.
  ASSERT_EQ(seen.backdamp.size(), 10u);
  EXPECT_FLOAT_EQ(seen.backdamp[9], 1.f / 1024.f);
  EXPECT_FALSE(fs::exists("s_refine.tmp"));
  EXPECT_FALSE(fs::exists("s.l75"));
}

TEST_F(RefineDamping, TooLargeScaleChangeRepeatsTheFirstCycle) {
  Seen how;
  how.scaletoolarge = true;
  const std::string out = run(how);
  EXPECT_EQ(units.ErrFlag, 0) << out;
  EXPECT_EQ(seen.cycles, (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(rfact.NRepeat, 1);
  EXPECT_TRUE(seen.backdamp.empty());
}

TEST_F(RefineDamping, DampingRelaxesAfterConvergingCycles) {
  // After the step back (damping 1/2) two accepted cycles in a row bring the damping back.
  const std::string out = run(Seen{}, "cycles 4 keydynam 1 reddynam 2 toldynam 0 ncdynam 1\n");
  EXPECT_EQ(units.ErrFlag, 0) << out;
  ASSERT_EQ(seen.backdamp.size(), 1u);
  EXPECT_FLOAT_EQ(seen.backdamp[0], 0.5f);
  EXPECT_FLOAT_EQ(cmdref.RealValue(RefDamp), 1.f);
  EXPECT_FLOAT_EQ(rfact.DampCurrent, 1.f);
}

}  // namespace
