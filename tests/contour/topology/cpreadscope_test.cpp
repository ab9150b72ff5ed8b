// The box of the critical-point search from the scope of the "fourier" block, the dialog
// taken with Enter: the independent part of a 10 A P 1 cell, the border, a central point
// smaller than one step, and a centre atom that the structure does not hold.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "contour/topology/cpreadscope.h"
#include "editm50/editm50.h"
#include "files/reset/vornreset.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/quest.h"
#include "scratchstructure.h"

using namespace vorn;
using namespace dialogtest;
namespace fs = std::filesystem;

namespace {

// Each structure is written to a scratch directory, read by the program itself, and the dialog is
// driven by keys queued beforehand.
class CpReadScope : public scratchtest::ScratchDir<DialogTest> {
 protected:
  CpReadScope() : ScratchDir(1400) {}
  // Dialogs still open are removed from the last one down before the base class cleans up. The
  // table test also calls this between rows, so it has to leave a state from which SetUp can start
  // again.
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    ScratchDir::TearDown();
  }
  // The pm1 atoms in a 10 A cubic P 1 cell with the given "fourier" block lines.
  void structure(const std::string& fourier) {
    const fs::path from = fs::path(VORN_TEST_DATA) / "contour" / "pm1";
    fs::copy_file(from / "pm1.m40", dir_ / "cube.m40", fs::copy_options::overwrite_existing);
    std::ifstream in(from / "pm1.m50");
    std::ofstream out(dir_ / "cube.m50");
    // The 10 A edge turns a step of 0.5 A into 0.05 of the cell. With P1 and no "centro" line the
    // independent part is the whole cell, 0 to 1.
    for (std::string l; std::getline(in, l);) {
      if (l.rfind("cell", 0) == 0) l = "cell 10 10 10 90 90 90";
      if (l.rfind("spgroup", 0) == 0) l = "spgroup P1 1 1";
      if (l == "centro") continue;
      out << l << "\n";
    }
    // "end" follows the block text directly, so a non-empty fourier argument must finish with a
    // newline.
    out << "fourier\nbox of the search\n" << fourier << "end\n";
    // Closed here so that buffered lines are on disk before vornreset reads the file.
    out.close();
    installem50services();
    worksp.InstallDir = tofield(std::string(VORN_TEST_DATA) + "/install/", 256);
    worksp.TmpDir = tofield(dir_.string() + "/", 256);
    units.ErrFlag = 0;
    file.StructureName = tofield("cube", 80);
    file.StructureNameLen = 4;
    vornreset();
    ASSERT_EQ(units.ErrFlag, 0) << console();
    console();
  }
};

}  // namespace

TEST_F(CpReadScope, Table) {
  struct Case {
    const char* what;
    const char* block;
    // Limits and steps are cell fractions, while scope and step in the block are in A. Around the
    // centre 0.5 0.25 0.1, scope 0.2 1 3 gives y 0.2 to 0.3 and z -0.05 to 0.25; x is narrower
    // than the step 0.5, so it shrinks to the single value 0.5 with dx 1.
    float xmin[3], xmax[3], dx[3];
    int ierr;
    // Null where a box is expected; otherwise the text to find in the console, and the box fields
    // stay unused.
    const char* message;
  } cases[] = {
      {"independent part", "  step 0.5\n  addbord 0\n", {0, 0, 0}, {1, 1, 1}, {0.05f, 0.05f, 0.05f}, 0, nullptr},
      {"independent part with the default border, step 0.3 (33 points)", "  step 0.3\n",
       {-1.f / 33, -1.f / 33, -1.f / 33}, {1 + 1.f / 33, 1 + 1.f / 33, 1 + 1.f / 33}, {1.f / 33, 1.f / 33, 1.f / 33}, 0, nullptr},
      {"explicit limits, border cleared", "  xlim 0.1 0.4 0.1\n  ylim 0 0.5 0.25\n  zlim 0.2 0.3 0.05\n  addbord 1\n",
       {0.1f, 0, 0.2f}, {0.4f, 0.5f, 0.3f}, {0.1f, 0.25f, 0.05f}, 0, nullptr},
      {"central point within one step", "  center 0.5 0.25 0.1\n  scope 0.2 1 3\n  step 0.5\n",
       {0.5f, 0.2f, -0.05f}, {0.5f, 0.3f, 0.25f}, {1.f, 0.05f, 0.05f}, 0, nullptr},
      {"central atom", "  center O1\n  scope 1 1 1\n  step 0.5\n",
       {0.2f, 0.075f, 0.325f}, {0.3f, 0.175f, 0.425f}, {0.05f, 0.05f, 0.05f}, 0, nullptr},
      // the dialog itself refuses a name it does not know, and Esc follows
      {"unknown central atom", "  center Xx9\n  scope 1 1 1\n  step 0.5\n", {}, {}, {}, 1,
       "Xx9 doesn't define any atom"},
      {"wrong symmetry part", "  center O1#s7\n  scope 1 1 1\n  step 0.5\n", {}, {}, {}, 1,
       "atom O1#s7 isn't correct"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    structure(c.block);
    key(KeyEnter);
    // No row expects -9, or -1 for ierr, so an output left unset fails its check.
    float xmin[3] = {-9, -9, -9}, xmax[3] = {-9, -9, -9}, dx[3] = {-9, -9, -9};
    int ierr = -1;
    cpreadscope(xmin, xmax, dx, ierr);
    const std::string out = console();
    EXPECT_EQ(ierr, c.ierr) << out;
    // Holds for the refused rows too: they report through ierr alone.
    EXPECT_EQ(units.ErrFlag, 0);
    if (c.message) {
      EXPECT_NE(out.find(c.message), std::string::npos) << out;
      if (std::string(c.message).rfind("atom", 0) == 0) {
        EXPECT_NE(out.find("The part of the volume to be mapped isn't defined"), std::string::npos) << out;
      }
      continue;
    }
    for (int i = 0; i < 3; ++i) {
      // The tolerance still tells a step of 1/33 (0.0303) from the 0.03 asked for.
      EXPECT_NEAR(xmin[i], c.xmin[i], 1e-5f) << i;
      EXPECT_NEAR(xmax[i], c.xmax[i], 1e-5f) << i;
      EXPECT_NEAR(dx[i], c.dx[i], 1e-5f) << i;
    }
  }
}
