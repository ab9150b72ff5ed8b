// Count records of the structure-parameter file: parts, phases, molecules and the limits.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "crystal/model/cm4.h"
#include "crystal/model/comp.h"
#include "crystal/model/molecp.h"
#include "crystal/model/phaseswitch.h"
#include "files/m40/m40counts.h"
#include "platform/messages/console.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/units.h"
#include "scratchfolder.h"

using namespace vorn;

namespace {

// Each test sets the number of phases and parts, then reads or writes the count records through
// m40counts, where 0 as first argument reads and 1 writes. A record gives the atoms and molecules
// of a phase, part by part, and is followed by one line of atoms and positions for each of its
// molecules. The counts end up in cm4 and molecp, as totals, per phase and per part. phases must
// be called before read, because it resets the blocks and the file itself does not say how many
// phases or parts to expect.
class M40CountsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.make("vorn_m40n_").string();
    ASSERT_FALSE(dir_.empty());
    name_ = dir_ + "/n.m40";
    unitcloseall();
    consolesetinput("");
    consolecapturestart();
  }
  void TearDown() override {
    consolecapturestop();
    consoleclearinput();
    unitcloseall();
    scratch_.remove();
  }
  // nphase phases, each of ncomp parts.
  void phases(int nphase, int ncomp) {
    // The reset is done here and not in SetUp, so that each case of a loop starts with empty
    // counts and no error flag.
    resetunits();
    resetmetrics();
    resetcomp();
    resetcm4();
    resetmolecp();
    metrics.NPhase = nphase;
    // The number of parts is set for all phases before phase 1 is made current.
    for (int p = 1; p <= nphase; ++p) comp.NCompPhase(p) = ncomp;
    restorephase(1);
  }
  void read(const std::string& text) {
    {
      // The inner block closes the stream, so the text is on disk when the unit opens the file.
      std::ofstream f(name_, std::ios::binary | std::ios::trunc);
      f << text;
    }
    ASSERT_EQ(unitopen(units.M40Unit, name_, UnitForm::Formatted, "old"), UnitOk);
    m40counts(0, 0);
    unitclose(units.M40Unit);
  }
  std::string write() {
    EXPECT_EQ(unitopen(units.M40Unit, name_, UnitForm::Formatted, "replace"), UnitOk);
    m40counts(1, 0);
    unitclose(units.M40Unit);
    std::ifstream f(name_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  std::string dir_, name_;
  scratchtest::ScratchFolder scratch_;
};

TEST_F(M40CountsTest, TwoPhasesWithThreeAndNoMolecules) {
  const std::string text =
      "    2    3    0    0\n"
      "    4    1\n"
      "    2    2\n"
      "    1    3\n"
      "    1    0    1    1\n";
  phases(2, 1);
  read(text);
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(metrics.KPhase, 1);
  EXPECT_EQ(cm4.NAtInd, 3);
  EXPECT_EQ(molecp.NMolec, 3);
  // NAtInd is the total of 2 + 1 = 3 atoms, while NAtIndLen covers only the current phase, here
  // phase 1 with 2.
  EXPECT_EQ(cm4.NAtIndLen, 2);
  EXPECT_EQ(molecp.NMolecLen, 3);
  EXPECT_EQ(molecp.NMolAt(2), 2);
  EXPECT_EQ(molecp.NMolPos(3), 3);
  EXPECT_EQ(cm4.NAtIndLenPhase(2), 1);
  // The starting values are offsets, the number of entries before the phase: two atoms and three
  // molecules precede phase 2. They hold even for a phase without molecules.
  EXPECT_EQ(cm4.NAtIndFrPhase(2), 2);
  EXPECT_EQ(molecp.NMolecFrPhase(2), 3);
  EXPECT_EQ(molecp.NMolecLenPhase(2), 0);
  EXPECT_EQ(cm4.AdpInBPhase(2), 1);
  EXPECT_EQ(molecp.MolAxialAnglesPhase(2), 1);
  EXPECT_EQ(write(), text);
  // Writing goes through both phases and must come back to the one that was current.
  EXPECT_EQ(metrics.KPhase, 1);
}

TEST_F(M40CountsTest, CompositePartsAreSummed) {
  phases(1, 2);
  // The record holds a pair for each part, 1 atom and 0 molecules, then 2 and 1, followed by the
  // two flags 1 and 0. The one molecule line belongs to part 2.
  read("    1    0    2    1    1    0\n    5    2\n");
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(cm4.NAtIndPart(2), 2);
  EXPECT_EQ(molecp.NMolecPart(2), 1);
  EXPECT_EQ(cm4.NAtInd, 3);
  EXPECT_EQ(molecp.NMolec, 1);
  EXPECT_EQ(molecp.NMolAt(1), 5);
  EXPECT_EQ(cm4.AdpInB, 1);
}

TEST_F(M40CountsTest, DamagedAndOverLimit) {
  struct Case {
    const char* text;
    int nphase;
    const char* message;  // nullptr: a read error left to the caller
  } cases[] = {
      {"  501    0    0    0\n", 1, "the number of atoms 501 exceeds the limit 500"},
      {"  300    0    0    0\n  201    0    0    0\n", 2, "the number of atoms 501 exceeds the limit 500"},
      {"    0   21    0    0\n", 1, "the number of rigid body parts 21 exceeds the limit 20"},
      {"    2    3    0    0\n    4    1\n", 1, nullptr},
      {"    2    0    0    0\n", 2, nullptr},
      {"    x    0    0    0\n", 1, nullptr},
      // Negative counts of atoms, molecules, molecule atoms or positions are damage.
      {"   -1    0    0    0\n", 1, nullptr},
      {"    0   -1    0    0\n", 1, nullptr},
      {"    2    1    0    0\n    2   -2\n", 1, nullptr},
      {"    2    1    0    0\n   -2    1\n", 1, nullptr},
  };
  // The limit applies to the sum over phases: 300 and 201 atoms each fit, but together they make
  // 501. Two other cases end too early, one with a single line for three molecules and one with a
  // single record for two phases.
  for (const Case& c : cases) {
    phases(c.nphase, 1);
    // Stopping and starting the capture discards the messages of the previous case.
    consolecapturestop();
    consolecapturestart();
    read(c.text);
    EXPECT_EQ(units.ErrFlag, 1) << c.text;
    const std::string shown = consolecapturestop();
    consolecapturestart();
    if (c.message) {
      EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
    } else {
      // A damaged record sets the error flag only, and must not be reported as a limit that was
      // exceeded.
      EXPECT_EQ(shown.find("exceeds"), std::string::npos) << shown;
    }
  }
}

}  // namespace
