// A scratch structure "s" for the data-collection import, on the exact off-screen canvas so
// that the forms and questions can be answered by scripted presses.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "datred/ctirefbranches.h"
#include "datred/gauss.h"
#include "datred/kumaconst.h"
#include "datred_scratch.h"
#include "files/iom50.h"
#include "files/m50calls.h"
#include "files/m94info.h"
#include "files/m95refl.h"
#include "files/ormat.h"
#include "files/plochy.h"
#include "files/prfr.h"
#include "files/zakladd.h"
#include "platform/fieldtext.h"
#include "platform/file.h"
#include "platform/fileunits.h"
#include "platform/infow.h"
#include "platform/units.h"
#include "toolkit/dialogs_scratch.h"

namespace importtest {

namespace fs = std::filesystem;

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
    char tmpl[] = "/tmp/vornnactiXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    old_ = fs::current_path();
    fs::current_path(dir_);
    vorn::m50calls.setcoreval = nullptr;
    vorn::m50calls.realfromatomfile = nullptr;
    vorn::m50calls.stringfromatomfile = nullptr;
    vorn::file.StructureName = vorn::tofield("s", 80);
    vorn::file.StructureNameLen = 1;
  }
  void TearDown() override {
    vorn::unitcloseall();
    vorn::resetm50calls();
    fs::current_path(old_);
    fs::remove_all(dir_);
    DialogTest::TearDown();
    m50test::resetmodel();
    resetdatred();
  }
  // s.m50 with this text, read.
  void usem50(const std::string& text) {
    datredtest::writebytes("s.m50", text);
    vorn::units.ExistM(3) = 1;
    vorn::units.ErrFlag = 0;
    vorn::iom50(0, 0);
  }
  std::string dir_;
  fs::path old_;
};

}  // namespace importtest
