// Tools->Phases: a new phase takes its fraction from the others, a deleted phase takes its
// atoms and per-phase data with it and the later phases move down, a sixth phase is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/model/scal.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/reset/resetstructureblocks.h"
#include "main/componentslots.h"
#include "main/createnewphase.h"
#include "platform/messages/console.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "scratchfolder.h"

using namespace vorn;
namespace fs = std::filesystem;

namespace {

// Reads the file in binary, so two results compare equal only if the bytes do. A file that cannot
// be opened gives an empty string.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Kept at namespace scope so that the captureless lambda put into the editor slot can count in it.
int editorcalls = 0;

// Each test works on a copy of the structure "three" in a scratch folder that is also the current
// directory, so files are found by bare name and the test data stay unchanged.
class Phases : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.make("vornphases");
    ASSERT_FALSE(dir_.empty());
    old_ = fs::current_path();
    fs::current_path(dir_);
    for (const char* ext : {".m50", ".m40"})
      fs::copy_file(fs::path(VORN_TEST_DATA) / "main/three" / (std::string("three") + ext), dir_ / (std::string("three") + ext));
    unitcloseall();
    resetstructureblocks();
    worksp.InstallDir = std::string(VORN_SOURCE_DIR) + "/";
    worksp.InstallDir.resize(256, ' ');
    resetcomponentslots();
    editorcalls = 0;
    // The slot is filled after the reset; a call of the .m50 editor then only adds to the counter.
    componentslots.editm50 = [] { ++editorcalls; };
    consolesetinput("");
    consolecapturestart();
    load();
  }
  void TearDown() override {
    consolecapturestop();
    consoleclearinput();
    unitcloseall();
    resetcomponentslots();
    // The old directory is restored first, so the scratch folder is no longer the current one when
    // it is removed.
    fs::current_path(old_);
    scratch_.remove();
  }
  void load() {
    // The name is a blank-padded field of 80 characters; its used length, 5 for "three", is kept
    // apart and must match it.
    file.StructureName = tofield("three", 80);
    file.StructureNameLen = 5;
    units.ExistM(3) = 1;
    units.ErrFlag = 0;
    iom50(0, 0);
    // The message is evaluated only on failure, so a good read leaves the console capture running.
    ASSERT_EQ(units.ErrFlag, 0) << consolecapturestop();
    iom40(0, 0);
    ASSERT_EQ(units.ErrFlag, 0) << consolecapturestop();
  }
  fs::path dir_, old_;
  scratchtest::ScratchFolder scratch_;
};

TEST_F(Phases, NewPhaseTakesOnePercent) {
  // Drops the three phases loaded by SetUp; the test sets up a single phase by hand.
  resetstructureblocks();
  metrics.NPhase = 1;
  metrics.KPhase = metrics.KPhaseBasic = 1;
  scal.TwVol(1) = 1.f;
  scal.Scale(1) = 2.f;
  createnewphase();
  EXPECT_EQ(metrics.NPhase, 2);
  EXPECT_EQ(metrics.KPhase, 2);
  EXPECT_EQ(units.M50Lack, 11100);
  EXPECT_FLOAT_EQ(scal.TwVol(1), 0.99f);
  EXPECT_FLOAT_EQ(scal.TwVol(2), 0.01f);
  // Scale is divided by the 0.99 left to phase 1, so scale times fraction stays 2: 2.0202 x 0.99.
  EXPECT_FLOAT_EQ(scal.Scale(1), 2.f / 0.99f);
  EXPECT_EQ(editorcalls, 1);
}

TEST_F(Phases, SixthPhaseIsRefused) {
  metrics.NPhase = 5;
  for (int p = 1; p <= 5; ++p) scal.TwVol(p) = 0.2f;
  scal.Scale(1) = 1.f;
  // Taken before the call, since the refusal must leave both files as they were.
  const std::string m50 = slurp("three.m50"), m40 = slurp("three.m40");
  createnewphase();
  EXPECT_EQ(metrics.NPhase, 5);
  for (int p = 1; p <= 5; ++p) EXPECT_FLOAT_EQ(scal.TwVol(p), 0.2f);
  EXPECT_FLOAT_EQ(scal.Scale(1), 1.f);
  EXPECT_EQ(editorcalls, 0);
  EXPECT_NE(consolecapturestop().find("maximal number of phases"), std::string::npos);
  // Reading the message ended the capture; a new one is started for TearDown to stop.
  consolecapturestart();
  EXPECT_EQ(slurp("three.m50"), m50);
  EXPECT_EQ(slurp("three.m40"), m40);
}

TEST_F(Phases, DeletingMovesTheLaterPhasesDown) {
  ASSERT_EQ(metrics.NPhase, 3);
  ASSERT_EQ(cm4.NAtInd, 3);
  scal.TwVol(1) = 0.5f;
  scal.TwVol(2) = 0.3f;
  scal.TwVol(3) = 0.2f;
  // The basic phase lies behind the deleted one, so its number must drop from 3 to 2 with it.
  metrics.KPhaseBasic = 3;
  deletephasebatch(2);
  ASSERT_EQ(units.ErrFlag, 0) << consolecapturestop();
  EXPECT_EQ(metrics.KPhaseBasic, 2);
  // What the files now hold.
  resetstructureblocks();
  // Memory was cleared just before, so the values below can come only from the files.
  load();
  ASSERT_EQ(metrics.NPhase, 2);
  EXPECT_EQ(usedpart(metrics.PhaseName(1)), "one");
  EXPECT_EQ(usedpart(metrics.PhaseName(2)), "three");
  // NSymm has no phase index; phase 2 has to be made current before it is read.
  restorephase(2);
  EXPECT_FLOAT_EQ(metrics.CellDir(1, 1, 2), 3.1f);
  EXPECT_FLOAT_EQ(metrics.CellDir(5, 1, 2), 95.f);
  EXPECT_EQ(symm.NSymm, 2);
  EXPECT_EQ(usedpart(atomy.AtTypeName(1, 2)), "Fe");
  ASSERT_EQ(cm4.NAtInd, 2);
  EXPECT_EQ(usedpart(cm4.Atom(1)), "Si1");
  EXPECT_EQ(usedpart(cm4.Atom(2)), "Fe3");
  EXPECT_FLOAT_EQ(cm4.AtX(1, 2), 0.3f);
  // The moved phase keeps its 0.2 and is not rescaled to 0.2 / 0.7 = 0.286.
  EXPECT_NEAR(scal.TwVol(2), 0.2f, 1e-5f);
}

// Phase 2 and its atom O2 must keep their places, as no phase follows the deleted one.
TEST_F(Phases, DeletingTheLastPhaseMovesNothing) {
  deletephasebatch(3);
  ASSERT_EQ(units.ErrFlag, 0) << consolecapturestop();
  resetstructureblocks();
  load();
  ASSERT_EQ(metrics.NPhase, 2);
  EXPECT_EQ(usedpart(metrics.PhaseName(2)), "two");
  ASSERT_EQ(cm4.NAtInd, 2);
  EXPECT_EQ(usedpart(cm4.Atom(2)), "O2");
}

}  // namespace
