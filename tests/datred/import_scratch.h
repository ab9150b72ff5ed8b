// A scratch structure "s" for the data-collection import, on the exact off-screen canvas so
// that the forms and questions can be answered by scripted presses.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "datred/import/ctirefbranches.h"
#include "datred/corrections/gauss.h"
#include "datred/goniometer/kumaconst.h"
#include "datred_scratch.h"
#include "files/m50/iom50.h"
#include "files/m50/m50calls.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/ormat.h"
#include "files/reflfiles/plochy.h"
#include "files/reflfiles/prfr.h"
#include "files/reflfiles/zakladd.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/infow.h"
#include "platform/blocks/units.h"
#include "toolkit/dialogs_scratch.h"
#include "scratchfolder.h"

namespace importtest {

namespace fs = std::filesystem;

// These blocks are global and outlive a test, so the fixture clears them both before and after
// each one. A new block used by the import has to be added here, or its values pass on to the next
// test.
inline void resetdatred() {
  vorn::resetzakladd();
  vorn::resetm94info();
  vorn::resetm95refl();
  vorn::resetprfr();
  vorn::resetplochy();
  vorn::resetormat();
  vorn::resetgauss();
  vorn::resetkumaconst();
  vorn::resetkumapdreader();
  vorn::resetinfow();
}

class ImportTest : public dialogtest::DialogTest {
 protected:
  ImportTest() : DialogTest(2400) {}
  void SetUp() override {
    vorn::unitcloseall();
    m50test::resetmodel();
    resetdatred();
    DialogTest::SetUp();
    dir_ = scratch_.make("vornnacti").string();
    ASSERT_FALSE(dir_.empty());
    // The old working folder is kept because the tests use bare names such as "s.m95", which have
    // to resolve inside the scratch folder.
    old_ = fs::current_path();
    fs::current_path(dir_);
    vorn::m50calls.setcoreval = nullptr;
    vorn::m50calls.realfromatomfile = nullptr;
    vorn::m50calls.stringfromatomfile = nullptr;
    // The name is a field padded with blanks to 80 characters, and its used length is kept
    // separately. The two must agree: "s" goes with 1.
    vorn::file.StructureName = vorn::tofield("s", 80);
    vorn::file.StructureNameLen = 1;
  }
  void TearDown() override {
    // The order matters: the units are closed and the old folder is current again before the
    // scratch folder is removed, since some systems refuse to delete open files or the current
    // folder.
    vorn::unitcloseall();
    vorn::resetm50calls();
    fs::current_path(old_);
    scratch_.remove();
    DialogTest::TearDown();
    m50test::resetmodel();
    resetdatred();
  }
  // s.m50 with this text, read.
  void usem50(const std::string& text) {
    datredtest::writebytes("s.m50", text);
    // ExistM(3) stands for .m50, which has just been written. ErrFlag is cleared so that a caller
    // can test it afterwards for the result of this read alone.
    vorn::units.ExistM(3) = 1;
    vorn::units.ErrFlag = 0;
    vorn::iom50(0, 0);
  }
  std::string dir_;
  scratchtest::ScratchFolder scratch_;
  fs::path old_;
};

}  // namespace importtest
