// A scratch directory as the working directory of a test, with the test installation and the
// basic-data services, and a structure of tests/data copied into it and read as the main
// program reads it before a command.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "editm50/editm50.h"
#include "files/reset/vornreset.h"
#include "platform/messages/console.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "runprogram.h"
#include "scratchdir.h"

namespace scratchtest {

namespace fs = std::filesystem;

inline std::string readtext(const fs::path& p) { return testrun::slurp(p); }

// Basic data with the lines of its last dist block replaced by block (as they are when block
// is empty).
inline std::string withdist(std::string m50, const std::string& block) {
  if (!block.empty()) m50 = m50.substr(0, m50.rfind("dist\n")) + "dist\n\n" + block + "end\n";
  return m50;
}

// name.m40 and name.m50 of the directory from copied into to, the dist block of the basic data
// replaced by distblock when given.
inline void copystructure(const fs::path& from, const fs::path& to, const std::string& name,
                          const std::string& distblock = "") {
  fs::copy_file(from / (name + ".m40"), to / (name + ".m40"), fs::copy_options::overwrite_existing);
  std::ofstream(to / (name + ".m50"), std::ios::binary) << withdist(readtext(from / (name + ".m50")), distblock);
}

// The structure name of the working directory read as the main program reads it before a
// command.
inline void readstructure(const std::string& name) {
  vorn::units.ErrFlag = 0;
  vorn::file.StructureName = vorn::tofield(name, 80);
  vorn::file.StructureNameLen = static_cast<int>(name.size());
  vorn::vornreset();
  vorn::units.ErrFlag = 0;
}

// The scratch directory with the test installation and the basic-data services, for a
// structure read as before a command.
template <class Base = ::testing::Test>
class ScratchStructure : public ScratchDir<Base> {
 protected:
  using ScratchDir<Base>::ScratchDir;
  using ScratchDir<Base>::dir_;
  void SetUp() override {
    ScratchDir<Base>::SetUp();
    if (this->HasFatalFailure()) return;
    vorn::installem50services();
    vorn::worksp.InstallDir = vorn::tofield(std::string(VORN_TEST_DATA) + "/install/", 256);
    vorn::worksp.TmpDir = vorn::tofield(dir_.string() + "/", 256);
  }
  // The structure name of the scratch directory read as the main program reads it.
  void readstructure(const std::string& name) {
    name_ = name;
    scratchtest::readstructure(name);
  }
  // The structure's file with this extension.
  std::string file(const std::string& ext) { return readtext(dir_ / (name_ + ext)); }
  // What the console wrote since the capture started or was last read; the capture goes on.
  std::string messages() {
    std::string m = vorn::consolecapturestop();
    vorn::consolecapturestart();
    return m;
  }
  std::string name_;
};

}  // namespace scratchtest
