// A scratch directory holding the small P-1 structure of tests/data/contour with a given
// "contour" block, read as the main program reads it, with the console captured.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "contour/contour.h"
#include "editm50/editm50.h"
#include "files/vornreset.h"
#include "platform/colors.h"
#include "platform/console.h"
#include "platform/file.h"
#include "platform/fieldtext.h"
#include "platform/fileunits.h"
#include "platform/units.h"
#include "platform/worksp.h"
#include "runprogram.h"

namespace contourtest {

namespace fs = std::filesystem;

inline std::string readtext(const fs::path& p) { return testrun::slurp(p); }

using testrun::lines;

class ContourScratch : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vorncontourXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    old_ = fs::current_path();
    fs::current_path(dir_);
    vorn::unitcloseall();
    vorn::installem50services();
    vorn::worksp.InstallDir = vorn::tofield(std::string(VORN_TEST_DATA) + "/install/", 256);
    vorn::worksp.TmpDir = vorn::tofield(dir_.string() + "/", 256);
    vorn::consolecapturestart();
  }
  void TearDown() override {
    vorn::unitcloseall();
    vorn::units.StructureLocked = 0;
    vorn::consolecapturestop();
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  // The fixture with block (whole lines of the "contour" block, "end" included) after its
  // basic data, read as before a command.
  void use(const std::string& block) {
    const fs::path from = fs::path(VORN_TEST_DATA) / "contour" / "pm1";
    fs::copy_file(from / "pm1.m40", dir_ / "pm1.m40", fs::copy_options::overwrite_existing);
    std::ofstream(dir_ / "pm1.m50", std::ios::binary) << readtext(from / "pm1.m50") << block;
    vorn::units.ErrFlag = 0;
    vorn::file.StructureName = vorn::tofield("pm1", 80);
    vorn::file.StructureNameLen = 3;
    vorn::vornreset();
    vorn::units.ErrFlag = 0;
    vorn::resetcontour();
    const char* names[5] = {"Black", "White", "Gray", "LightGray", "Red"};
    for (int i = 1; i <= 5; ++i) vorn::colors.ColorNames(i) = vorn::tofield(names[i - 1], 15);
    vorn::colors.NColorNames = 5;
    messages();
  }
  std::string file(const std::string& ext) { return readtext(dir_ / ("pm1" + ext)); }
  std::string messages() {
    std::string m = vorn::consolecapturestop();
    vorn::consolecapturestart();
    return m;
  }
  fs::path dir_, old_;
};

}  // namespace contourtest
