// A scratch directory made current for one test, and small file helpers for the file tests.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/blocks/baskeys.h"
#include "platform/messages/console.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/infow.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/nactic.h"
#include "platform/blocks/title.h"
#include "platform/blocks/tmpfiles.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "scratchfolder.h"

namespace filestest {

inline void writebytes(const std::string& name, const std::string& bytes) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f << bytes;
}

inline std::string readbytes(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline bool present(const std::string& name) {
  struct stat st;
  return lstat(name.c_str(), &st) == 0;
}

// Every test starts in an empty directory with the blocks reset and Enter scripted.
class ScratchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.make("vornfiles").string();
    ASSERT_FALSE(dir_.empty());
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    vorn::unitcloseall();
    vorn::resetunits();
    vorn::resetfile();
    vorn::resettmpfiles();
    vorn::resetinfow();
    vorn::resetnactic();
    vorn::resettitle();
    vorn::resetmetrics();
    vorn::resetbaskeys();
    vorn::resetworksp();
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
  // What went to the console since the last call.
  std::string console() {
    std::string out = vorn::consolecapturestop();
    vorn::consolecapturestart();
    return out;
  }
  std::string dir_;
  scratchtest::ScratchFolder scratch_;
  std::filesystem::path old_;
};

}  // namespace filestest
