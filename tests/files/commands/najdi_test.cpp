/*
 * Looks up blocks of a fixed command file by keyword and checks which one is chosen when the
 * structure has one phase or two. The result is seen in the shared title block and in the position
 * where the command unit is left. SetUp opens the file, and each lookup rewinds it first, so the
 * order of lookups does not matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/files_scratch.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "files/commands/najdi.h"

using namespace vorn;

namespace {

class Najdi : public filestest::ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    ASSERT_EQ(unitopen(units.CommandUnit, VORN_TEST_DATA "/files/commands.l51", UnitForm::Formatted,
                       "old"),
              UnitOk);
  }
  void twophases(int kphase) {
    metrics.NPhase = 2;
    metrics.KPhase = kphase;
    metrics.PhaseName(1) = tofield("Phase1", 8);
    metrics.PhaseName(2) = tofield("PHASE2", 8);
  }
  // Finds the block from the start of the file; the title, or "-" when not found.
  std::string find(const char* keyword) {
    unitrewind(units.CommandUnit);
    int ich = -1;
    najdi(keyword, ich);
    // A failed lookup must also leave the title blank. It is returned as "-", because an empty
    // string means a block found with a blank title.
    if (ich == 0) return usedpart(title.BlockTitle).empty() ? "-" : "title not blank";
    EXPECT_EQ(ich, 1);
    EXPECT_EQ(title.BlockTitle.size(), 80u);
    return std::string(usedpart(title.BlockTitle));
  }
};

}  // namespace

TEST_F(Najdi, PhaseRulesForTwoPhases) {
  twophases(2);
  EXPECT_EQ(find("fourier"), "Fourier of the second phase");
  EXPECT_EQ(find("REFINE"), "Refinement of all phases");
  twophases(1);
  EXPECT_EQ(find("Fourier"), "Fourier of the first phase");
  EXPECT_EQ(find("refine"), "Refinement of all phases");
  EXPECT_EQ(find("contour"), "-");
}

TEST_F(Najdi, OnePhaseTakesTheFirstBlockAndLeavesTheFileAfterItsTitle) {
  // The phase number plays no part here: the block of the second phase is taken because it stands
  // first.
  EXPECT_EQ(find("fourier"), "Fourier of the second phase");
  std::string next;
  unitreadrecord(units.CommandUnit, next);
  EXPECT_EQ(next, "  maptype 6");
  // The keyword line is the last line: found, with a blank title.
  EXPECT_EQ(find("dist"), "");
}
