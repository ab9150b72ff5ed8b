// A structure "s" in a scratch directory for the Parameters menu and its dialogs: the files
// read into the model, rewritten once by the program, and the main loop's copies of .m40 and
// .m50 made from them, as the main loop makes them before a command.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "editm50/editm50.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/reset/vornreset.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "scratchstructure.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/quest.h"

namespace em40partest {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
inline void spit(const fs::path& p, const std::string& text) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << text;
}
inline std::string fixture(const std::string& name) { return slurp(fs::path(VORN_TEST_DATA) / name); }

// The P2_1/c basic data of the Fourier fixtures (atom types C and O) and its two atoms.
inline std::string p21cm50() { return fixture("fourier/p21c/s.m50"); }
inline std::string p21cm40() { return fixture("fourier/p21c/s.m40"); }

// The same basic data with NTWIN twin domains (the twin matrices are twofold axes).
inline std::string twinnedm50(int ntwin) {
  std::string t = p21cm50();
  std::string twin = "twin " + std::to_string(ntwin) + "\n";
  for (int d = 2; d <= ntwin; ++d) twin += d % 2 == 0 ? "-1 0 0\n0 1 0\n0 0 -1\n" : "1 0 0\n0 -1 0\n0 0 -1\n";
  const std::size_t at = t.find("unitsnumb");
  t.insert(t.find('\n', at) + 1, twin);
  return t;
}

class ParameterFiles : public scratchtest::ScratchStructure<dialogtest::DialogTest> {
 protected:
  ParameterFiles() : ScratchStructure(2000) {}
  void TearDown() override {
    while (vorn::quest.QuestLast > 0) vorn::fequestremove(vorn::quest.QuestLast);
    ScratchStructure::TearDown();
  }
  // The structure with these files, read, written once and copied as the main loop copies it.
  void structure(const std::string& m50, const std::string& m40) {
    spit(dir_ / "s.m50", m50);
    spit(dir_ / "s.m40", m40);
    vorn::file.StructureName = vorn::tofield("s", 80);
    vorn::file.StructureNameLen = 1;
    vorn::vornreset();
    read();
    vorn::iom50(1, 0);
    vorn::iom40(1, 0);
    ASSERT_EQ(vorn::units.ErrFlag, 0) << console();
    vorn::units.M40CopyName = vorn::tofield((dir_ / "vm40").string(), 256);
    vorn::units.M50CopyName = vorn::tofield((dir_ / "vm50").string(), 256);
    fs::copy_file(dir_ / "s.m40", dir_ / "vm40");
    fs::copy_file(dir_ / "s.m50", dir_ / "vm50");
  }
  void read() {
    vorn::units.ErrFlag = 0;
    vorn::iom50(0, 0);
    ASSERT_EQ(vorn::units.ErrFlag, 0) << console();
    vorn::iom40(0, 0);
    ASSERT_EQ(vorn::units.ErrFlag, 0) << console();
  }
  std::string file(const std::string& name) { return slurp(dir_ / name); }
  bool exists(const std::string& name) { return fs::exists(dir_ / name); }
};

}  // namespace em40partest
