// A scratch directory for the basic-data tests: blocks reset, messages captured, the
// structure "s" made current, and a table reader standing in for the one of the
// form-factor family until it is in the library.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/const.h"
#include "crystal/molec.h"
#include "files/m50/iom50.h"
#include "files/m40/label.h"
#include "files/m50/m50calls.h"
#include "files/m50/meze.h"
#include "files/reflfiles/pwdc.h"
#include "platform/blocks/baskeys.h"
#include "platform/messages/console.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/title.h"
#include "platform/blocks/units.h"
#include "scratchfolder.h"

namespace m50test {

inline void writebytes(const std::string& name, const std::string& bytes) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f << bytes;
}

inline std::string readbytes(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline std::string fixture(const std::string& name) {
  return readbytes(std::string(VORN_TEST_DATA) + "/m50/" + name);
}

void resetmodel();

class M50Test : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The structure "s" with this .m50 text.
  void use(const std::string& text);
  void usefixture(const std::string& name) { use(fixture(name)); }
  // Reads s.m50 (after resetting the model); returns the messages shown.
  std::string read();
  // Writes s.m50 and returns its bytes.
  std::string write();
  std::string messages() {
    std::string m = vorn::consolecapturestop();
    vorn::consolecapturestart();
    return m;
  }
  std::string dir_;
  scratchtest::ScratchFolder scratch_;
  std::filesystem::path old_;
};

}  // namespace m50test
