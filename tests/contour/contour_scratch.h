// A scratch directory holding the small P-1 structure of tests/data/contour with a given
// "contour" block, read as the main program reads it, with the console captured.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "contour/contour.h"
#include "platform/blocks/colors.h"
#include "platform/messages/console.h"
#include "platform/blocks/units.h"
#include "runprogram.h"
#include "scratchstructure.h"

namespace contourtest {

namespace fs = std::filesystem;

using scratchtest::readtext;
using testrun::lines;

class ContourScratch : public scratchtest::ScratchStructure<> {
 protected:
  void SetUp() override {
    ScratchStructure::SetUp();
    name_ = "pm1";
    vorn::consolecapturestart();
  }
  void TearDown() override {
    vorn::units.StructureLocked = 0;
    vorn::consolecapturestop();
    ScratchStructure::TearDown();
  }
  // The fixture with block (whole lines of the "contour" block, "end" included) after its
  // basic data, read as before a command.
  void use(const std::string& block) {
    const fs::path from = fs::path(VORN_TEST_DATA) / "contour" / "pm1";
    fs::copy_file(from / "pm1.m40", dir_ / "pm1.m40", fs::copy_options::overwrite_existing);
    std::ofstream(dir_ / "pm1.m50", std::ios::binary) << readtext(from / "pm1.m50") << block;
    readstructure("pm1");
    vorn::resetcontour();
    const char* names[5] = {"Black", "White", "Gray", "LightGray", "Red"};
    for (int i = 1; i <= 5; ++i) vorn::colors.ColorNames(i) = vorn::tofield(names[i - 1], 15);
    vorn::colors.NColorNames = 5;
    messages();
  }
};

}  // namespace contourtest
