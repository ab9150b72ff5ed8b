// The commands block of the structure-parameter file: reading, its errors and writing back.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "crystal/model/ortho.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/model/scal.h"
#include "crystal/model/waves.h"
#include "files/m40/m40commands.h"
#include "files/m50/setbasic.h"
#include "platform/messages/console.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"
#include "scratchfolder.h"

using namespace vorn;

namespace {

// Each test puts a text into a scratch file, opens it on units.M40Unit and runs m40commandsread or
// m40commandswrite against the shared blocks metrics, modul, ortho, scal, waves and units. Results
// are checked in those blocks, in the returned code, in the captured console text or in the bytes
// of the rewritten file. SetUp resets the blocks, because they are global and would otherwise
// carry values from one test to the next. read leaves the unit open, so a test that reads several
// texts closes it in between, while write closes it itself.
class M40CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.make("vorn_m40c_").string();
    ASSERT_FALSE(dir_.empty());
    name_ = dir_ + "/c.m40";
    unitcloseall();
    resetunits();
    resetmetrics();
    resetmodul();
    resetortho();
    resetscal();
    resetwaves();
    phases(1, 4);
    consolesetinput("");
    consolecapturestart();
  }
  void TearDown() override {
    consolecapturestop();
    consoleclearinput();
    // Units are closed before the folder goes, since some platforms refuse to delete a file that
    // is still open.
    unitcloseall();
    scratch_.remove();
  }
  // nphase phases of dimension ndim with the default waves.
  void phases(int nphase, int ndim) {
    metrics.NPhase = nphase;
    for (int p = 1; p <= nphase; ++p) {
      modul.NDimPhase(p) = ndim;
      // By default wave w is w times the first modulation vector. The other components are not
      // touched here, so a test with two vectors sets them itself.
      for (int w = 1; w <= 32; ++w) waves.KWave(1, w, p) = w;
    }
    // Phase 1 becomes the current phase only after the values of every phase are in place.
    restorephase(1);
  }
  int read(const std::string& text) {
    {
      // The stream lives in its own block so that its destructor flushes and closes the file
      // before the unit opens it.
      std::ofstream f(name_, std::ios::binary | std::ios::trunc);
      f << text;
    }
    // EXPECT is used because the fatal ASSERT macros of GoogleTest need a function returning void.
    EXPECT_EQ(unitopen(units.M40Unit, name_, UnitForm::Formatted, "old"), UnitOk);
    return m40commandsread(0);
  }
  std::string write() {
    // A preceding read leaves the unit open on the same file, which is now to be replaced.
    unitclose(units.M40Unit);
    EXPECT_EQ(unitopen(units.M40Unit, name_, UnitForm::Formatted, "replace"), UnitOk);
    m40commandswrite();
    unitclose(units.M40Unit);
    std::ifstream f(name_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  std::string messages() {
    // Stopping the capture hands over the text so far. Starting it again makes the next call
    // return only newer messages.
    std::string m = consolecapturestop();
    consolecapturestart();
    return m;
  }
  std::string dir_, name_;
  scratchtest::ScratchFolder scratch_;
};

// The digits belong to functions 2 to 65, as the first function is in use without a digit. Here 63
// ones switch on functions 2 to 64 and the final 0 switches off 65, which gives 1 + 63 = 64 used.
// The wave line differs from the default, where wave 3 would have the value 3, so it must be
// written back.
const std::string Canonical =
    "commands\n"
    "maxsc 12\n"
    "ortho O1        0.500000  0.250000\n" +
    std::string(63, '1') + "0   -1.000\n" +
    "wave     3    2\n"
    "end\n";

TEST_F(M40CommandsTest, CanonicalBlockReadsAndWritesBack) {
  EXPECT_EQ(read(Canonical), M40CommandsRead);
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(scal.MaxSc, 12);
  ASSERT_EQ(ortho.NOrtho, 1);
  EXPECT_EQ(ortho.OrthoName(1).substr(0, 3), "O1 ");
  EXPECT_FLOAT_EQ(ortho.OrthoDelta(1), 0.5f);
  EXPECT_FLOAT_EQ(ortho.OrthoX40(1), 0.25f);
  EXPECT_EQ(ortho.OrthoUse(1, 1), 1);
  EXPECT_EQ(ortho.OrthoUse(64, 1), 1);
  EXPECT_EQ(ortho.OrthoUse(65, 1), 0);
  EXPECT_FLOAT_EQ(ortho.OrthoLimit(1), 64.f);
  EXPECT_FLOAT_EQ(ortho.OrthoEps(1), -1.f);
  EXPECT_EQ(waves.KWave(1, 3, 1), 2);
  EXPECT_EQ(write(), Canonical);
}

TEST_F(M40CommandsTest, FirstLineOtherThanCommandsRewinds) {
  EXPECT_EQ(read("    1    0    0    0\n"), M40CommandsRead);
  // A file without the block counts as a successful read. The count record must still be the next
  // one, or the reader that follows would lose it.
  std::string line;
  ASSERT_EQ(unitreadrecord(units.M40Unit, line), UnitOk);
  EXPECT_EQ(line, "    1    0    0    0");
  EXPECT_EQ(scal.MaxSc, 6);
}

TEST_F(M40CommandsTest, OrthoSelections) {
  // Six digits more than the 64 that are taken.
  const std::string zeros = std::string(70, '0') + "\n";
  struct Case {
    const char* after;  // lines after the ortho line, before "end"
    int used;           // functions used
    float eps;
    int maxsc;
  } cases[] = {
      {"", 65, -1.f, 6},                          // no selection line: all functions
      {"1110\n", 4, -1.f, 6},                     // short: the missing ones switched off
      {"11 0.5\n", 3, 0.5f, 6},                   // the value after the digits
      {"0\n1111 3\n", 1, 3.f, 6},                 // a later line gives only the value
      {"1110\nmaxsc 8\n", 4, -1.f, 8},           // a command after a selection keeps it
      {"maxsc 8\n", 65, 2.f, 8},                  // not digits: the next command
      {zeros.c_str(), 1, -1.f, 6},  // no more than 64 functions taken
  };
  for (const Case& c : cases) {
    // Without the resets each case would add a function set to the previous ones, and MaxSc would
    // keep an earlier value instead of the default 6.
    resetortho();
    resetscal();
    EXPECT_EQ(read(std::string("commands\nOrtho o1 0.5 0.25\n") + c.after + "END\n"), M40CommandsRead) << c.after;
    ASSERT_EQ(ortho.NOrtho, 1);
    EXPECT_EQ(ortho.OrthoName(1).substr(0, 2), "O1");
    // The limit counts the first function too: "1110" switches on 2, 3 and 4 and leaves out the
    // rest, which makes 4, and "11 0.5" gives 3.
    EXPECT_FLOAT_EQ(ortho.OrthoLimit(1), static_cast<float>(c.used)) << c.after;
    EXPECT_FLOAT_EQ(ortho.OrthoEps(1), c.eps) << c.after;
    EXPECT_EQ(scal.MaxSc, c.maxsc);
    unitclose(units.M40Unit);
  }
}

TEST_F(M40CommandsTest, MaxScIsCappedAndKeywordsIgnoreCase) {
  EXPECT_EQ(read("COMMANDS\nMAXSC 800\nend\n"), M40CommandsRead);
  // The excess is cut without an error: 800 becomes 500 and the read still succeeds.
  EXPECT_EQ(scal.MaxSc, 500);
  // A value above 99 is written in three columns.
  EXPECT_EQ(write(), "commands\nmaxsc 500\nend\n");
}

TEST_F(M40CommandsTest, RefusedCommands) {
  std::string many = "commands\n";
  // The list of 41 ortho commands is one too long to be accepted, and must end in the syntax
  // message.
  for (int i = 0; i < 41; ++i) many += "ortho o" + std::to_string(i) + " 0.5 0.5\n";
  struct Case {
    std::string text;
    int nphase;
    const char* message;
  } cases[] = {
      {"commands\nfrob 1\nend\n", 1, "syntactic error in the following command on M40"},
      {"commands\nmaxsc x\nend\n", 1, "syntactic error in the following command on M40"},
      {"commands\northo o1 0.5\nend\n", 1, "syntactic error in the following command on M40"},
      {"commands\nwave 2 x\nend\n", 1, "syntactic error in the following command on M40"},
      {"commands\nwave 1 1\nend\n", 1, "the basic modulation vector(s) cannot be changed"},
      {"commands\nwave 33 1\nend\n", 1, "the maximum number of waves is 32"},
      {"commands\nwave 3 6 1\nend\n", 2, " incorrect phase specification"},
      {many + "end\n", 1, "syntactic error in the following command on M40"},
  };
  // With several phases the number after the wave is the phase, so "wave 3 6 1" asks for phase 6
  // of two. In dimension 4 wave 1 is the basic vector itself and stays fixed.
  for (const Case& c : cases) {
    resetunits();
    resetortho();
    phases(c.nphase, 4);
    // Drops text left by the previous case, which could otherwise satisfy the search for the
    // message.
    messages();
    EXPECT_EQ(read(c.text), M40CommandsError) << c.text;
    EXPECT_EQ(units.ErrFlag, 1);
    EXPECT_NE(messages().find(c.message), std::string::npos) << c.text;
    // A refused command must not leave another phase current.
    EXPECT_EQ(metrics.KPhase, 1);
    unitclose(units.M40Unit);
  }
}

TEST_F(M40CommandsTest, FileEndingInsideTheBlock) {
  // The file ends at once, after a complete command, and after a selection line. Each gives the
  // code for an early end, not the one for a bad command.
  for (const char* text : {"", "commands\nmaxsc 8\n", "commands\northo o1 0.5 0.5\n111\n"}) {
    EXPECT_EQ(read(text), M40CommandsEnded) << text;
    unitclose(units.M40Unit);
  }
}

TEST_F(M40CommandsTest, WhenTheBlockIsWritten) {
  scal.MaxSc = 5;
  EXPECT_EQ(write(), "");  // a smaller scale vector alone needs no block
  scal.MaxSc = 6;
  phases(2, 4);
  metrics.KPhase = 1;
  // The writer is started with phase 2 current, to show further down that it returns there after
  // going through the phases.
  restorephase(2);
  // Wave 2 of phase 2 becomes 3 instead of 2. The line holds wave, phase and value, and the phase
  // stands there only when there are several.
  waves.KWave(1, 2, 2) = 3;
  EXPECT_EQ(write(), "commands\nwave     2    2    3\nend\n");
  EXPECT_EQ(metrics.KPhase, 2);
  // (3+2): the first two waves are the basic vectors, the rest zero.
  phases(1, 5);
  // phases filled the first component with w for every wave, which is not the default for two
  // vectors, so all components are cleared first.
  for (int w = 1; w <= 32; ++w)
    for (int j = 1; j <= 3; ++j) waves.KWave(j, w, 1) = 0;
  waves.KWave(1, 1, 1) = 1;
  waves.KWave(2, 2, 1) = 1;
  EXPECT_EQ(write(), "");
  // Wave 3 is now the sum of the two vectors, (1, 1), and is the only one that needs a line.
  waves.KWave(1, 3, 1) = 1;
  waves.KWave(2, 3, 1) = 1;
  EXPECT_EQ(write(), "commands\nwave     3    1    1\nend\n");
  EXPECT_EQ(read("commands\nwave 3 1 1\nend\n"), M40CommandsRead);
  EXPECT_EQ(waves.KWave(2, 3, 1), 1);
}

}  // namespace
