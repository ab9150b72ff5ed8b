// A scratch directory for the tests of the refinement-file maker: the blocks reset, the
// console captured with an empty input (every question takes its default), the structure "s"
// made current.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/const.h"
#include "crystal/molec.h"
#include "datred/editm9.h"
#include "datred/em9filterpass.h"
#include "files/iom50.h"
#include "files/m50calls.h"
#include "files/m94info.h"
#include "files/m95refl.h"
#include "files/meze.h"
#include "files/prfr.h"
#include "platform/baskeys.h"
#include "platform/console.h"
#include "platform/file.h"
#include "platform/fileunits.h"
#include "platform/infow.h"
#include "platform/title.h"
#include "platform/units.h"

namespace datredtest {

inline std::string readbytes(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void writebytes(const std::string& name, const std::string& bytes) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f << bytes;
}

inline std::string fixture(const std::string& name) {
  return readbytes(std::string(VORN_TEST_DATA) + "/" + name);
}

inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

class DatredTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vorndatredXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    vorn::unitcloseall();
    using namespace vorn;
    resetunits();
    resetbaskeys();
    resetfile();
    resettitle();
    resetmetrics();
    resetmodul();
    resetsymm();
    resetcomp();
    resetcommen();
    resetatomy();
    resetcabs();
    resettwin();
    resetscal();
    resetwaves();
    resetcm4();
    resetmolecp();
    resetmeze();
    resetformc();
    resetinfow();
    resetm94info();
    resetm95refl();
    resetprfr();
    resetem9basic();
    resetem9ave();
    resetem9pass();
    m50calls.setcoreval = nullptr;
    m50calls.realfromatomfile = nullptr;
    m50calls.stringfromatomfile = nullptr;
    file.StructureName = "s" + std::string(79, ' ');
    file.StructureNameLen = 1;
    consolesetinput("");
    consolecapturestart();
  }
  void TearDown() override {
    vorn::consolecapturestop();
    vorn::consoleclearinput();
    vorn::unitcloseall();
    vorn::resetm50calls();
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  // s.m50 with this text, read; the messages of the reading.
  std::string readm50(const std::string& text) {
    writebytes("s.m50", text);
    vorn::units.ExistM(3) = 1;
    vorn::units.ErrFlag = 0;
    vorn::iom50(0, 0);
    return messages();
  }
  std::string messages() {
    std::string m = vorn::consolecapturestop();
    vorn::consolecapturestart();
    return m;
  }
  std::string dir_;
  std::filesystem::path old_;
};

}  // namespace datredtest
