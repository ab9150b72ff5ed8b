// The modulated structure with one molecule of the test data as "s" in a scratch directory, read
// as the editor reads it (basic data, then the atoms), with a dialog canvas.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>

#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "platform/blocks/units.h"
#include "scratchstructure.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/quest.h"

namespace em40test {

class MoleculeOnFile : public scratchtest::ScratchStructure<dialogtest::DialogTest> {
 protected:
  MoleculeOnFile() : ScratchStructure(2000) {}
  void SetUp() override {
    ScratchStructure::SetUp();
    if (HasFatalFailure()) return;
    const std::filesystem::path data(VORN_TEST_DATA);
    std::filesystem::copy_file(data / "m50" / "modulated.m50", dir_ / "s.m50");
    std::filesystem::copy_file(data / "m40" / "molecule.m40", dir_ / "s.m40");
    readstructure("s");
    vorn::iom50(0, 0);
    ASSERT_EQ(vorn::units.ErrFlag, 0);
    vorn::iom40only(0, 0);
    ASSERT_EQ(vorn::units.ErrFlag, 0);
  }
  void TearDown() override {
    while (vorn::quest.QuestLast > 0) vorn::fequestremove(vorn::quest.QuestLast);
    ScratchStructure::TearDown();
  }
};

}  // namespace em40test
