// A scratch installation directory for the tests of the data-file readers: the blocks reset,
// the console captured, and data files placed under "source/data/".
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "platform/blocks/baskeys.h"
#include "platform/messages/console.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "scratchfolder.h"

namespace atomdatatest {

inline std::string readtext(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void writetext(const std::string& name, const std::string& text) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f << text;
}

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.make("vornatomdata").string();
    ASSERT_FALSE(dir_.empty());
    std::filesystem::create_directories(dir_ + "/source/data");
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    vorn::unitcloseall();
    vorn::resetunits();
    vorn::resetbaskeys();
    vorn::resetworksp();
    vorn::resetfile();
    vorn::resetmetrics();
    vorn::resetatomy();
    vorn::resetcabs();
    vorn::worksp.InstallDir = dir_ + "/";
    vorn::worksp.InstallDir.resize(256, ' ');
    vorn::consolesetinput("");
    vorn::consolecapturestart();
  }
  void TearDown() override {
    vorn::consolecapturestop();
    vorn::consoleclearinput();
    vorn::unitcloseall();
    std::filesystem::current_path(old_);
    scratch_.remove();
  }
  // A data file of the installation from a text.
  void install(const std::string& name, const std::string& text) {
    writetext(dir_ + "/source/data/" + name, text);
  }
  // A fixture of tests/data/atomdata, or a file of the repository's own data.
  void installfixture(const std::string& name, const std::string& as) {
    install(as, readtext(std::string(VORN_TEST_DATA) + "/atomdata/" + name));
  }
  void installshipped(const std::string& name) {
    install(name, readtext(std::string(VORN_SOURCE_DIR) + "/source/data/" + name));
  }
  // What went to the console since the last call.
  std::string console() {
    std::string out = vorn::consolecapturestop();
    vorn::consolecapturestart();
    return out;
  }
  // No unit of the free range is left open.
  bool unitsclosed() {
    for (int u = 10; u <= 39; ++u)
      if (vorn::unitopened(u)) return false;
    return true;
  }
  std::string dir_;
  scratchtest::ScratchFolder scratch_;
  std::filesystem::path old_;
};

}  // namespace atomdatatest
