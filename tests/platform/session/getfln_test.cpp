/*
 * Hands command lines to getfln and checks what it leaves behind in global state: installation
 * directory, structure name, current directory, and the debug and batch flags. setcommandline has
 * to come before getfln, which takes its words from there. The last test covers fechdir, which
 * changes the directory and probes it for writing.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/fechdir.h"
#include "platform/strings/fieldtext.h"
#include "platform/session/getfln.h"
#include "platform/window_scratch.h"

using namespace vorn;
using windowtest::writetext;

namespace {

class CommandLine : public windowtest::WindowTest {};

std::string cwd() { return std::filesystem::current_path().string(); }

}  // namespace

// The last extension is cut, so Struct.A1.m40 gives Struct.A1, but a leading dot starts no
// extension. Words that are no switch are joined by a blank into one name, so "x.m40 y.m40"
// becomes "x.m40 y". Switches are found in any position and in capitals or small letters.
TEST_F(CommandLine, SwitchesPathsAndBaseNames) {
  const std::string work = dir_ + "/work";
  std::filesystem::create_directories(dir_ + "/data");
  writetext(work + "/cmds.txt", "File->Quit\n");
  struct Case {
    std::string line;
    std::string install;  // after getfln
    std::string base;
    std::string dir;      // current directory afterwards
    bool debug, batch;
  } cases[] = {
      {"-vorndir \"/opt/x y\" " + dir_ + "/data/Struct.A1.m40", "/opt/x y/", "Struct.A1", dir_ + "/data", false, false},
      {"-DEBUG struct.m40", "", "struct", work, true, false},
      {"@cmds.txt", "", "", work, false, true},
      {"my struct.m40 -debug", "", "my struct", work, true, false},
      {"'" + dir_ + "/data/two words.m50' -VorNDir /i//", "/i/", "two words", dir_ + "/data", false, false},
      {".hidden", "", ".hidden", work, false, false},
      {".hidden.m40", "", ".hidden", work, false, false},
      {"a..m40", "", "a", work, false, false},
      {"noext @cmds.txt", "", "noext", work, false, true},
      {"x.m40 y.m40", "", "x.m40 y", work, false, false},
      {"", "", "", work, false, false},
  };
  for (const auto& c : cases) {
    // An earlier case may have moved to the data directory, and cmds.txt is found relative to
    // work.
    std::filesystem::current_path(work);
    unitcloseall();
    setcommandline(c.line);
    getfln();
    // Blank is expected even right after a case that set a directory, so getfln must not keep
    // values of the run before.
    EXPECT_EQ(std::string(usedpart(worksp.InstallDir)), c.install) << c.line;
    EXPECT_EQ(std::string(usedpart(file.StructureName)), c.base) << c.line;
    EXPECT_EQ(file.StructureNameLen, static_cast<int>(c.base.size())) << c.line;
    EXPECT_EQ(cwd(), c.dir) << c.line;
    EXPECT_EQ(baskeys.DebugTrace, c.debug) << c.line;
    EXPECT_EQ(baskeys.BatchMode, c.batch) << c.line;
    if (c.batch) {
      EXPECT_EQ(std::string(usedpart(baskeys.BatchFile)), "cmds.txt");
      EXPECT_GT(baskeys.BatchUnit, 0);
      EXPECT_TRUE(unitopened(baskeys.BatchUnit));
    }
  }
}

TEST_F(CommandLine, ArgumentsWithBlanksStayOneWord) {
  std::filesystem::create_directories(dir_ + "/my data");
  std::string path = dir_ + "/my data/Struct.m40";
  // The first element is the program's name and is not taken as a structure. The path needs no
  // quotes here, because the borders between arguments are already known.
  const char* argv[] = {"vorn2000", "-vorndir", "/opt/inst", path.c_str()};
  setcommandline(4, argv);
  getfln();
  EXPECT_EQ(std::string(usedpart(worksp.InstallDir)), "/opt/inst/");
  EXPECT_EQ(std::string(usedpart(file.StructureName)), "Struct");
  EXPECT_EQ(cwd(), dir_ + "/my data");
}

TEST_F(CommandLine, ChangingDirectoryTestsWriting) {
  const std::string target = dir_ + "/data";
  std::filesystem::create_directories(target);
  // A blank name succeeds without moving; together with the missing directory, which gives 1, it
  // leaves the run in work.
  EXPECT_EQ(fechdir("   "), 0);
  EXPECT_EQ(fechdir(dir_ + "/missing"), 1);
  EXPECT_EQ(cwd(), dir_ + "/work");
  // The probe takes the first free name and leaves nothing behind; an empty xy00 stays.
  writetext(target + "/xy00", "");
  EXPECT_EQ(fechdir(target), 0);
  EXPECT_EQ(cwd(), target);
  EXPECT_TRUE(std::filesystem::exists(target + "/xy00"));
  EXPECT_FALSE(std::filesystem::exists(target + "/xy01"));
  // Occupies the 51 names xy00 to xy50, which leaves the probe no free name, and the result is -1.
  for (int i = 0; i <= 50; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "xy%02d", i);
    writetext(target + "/" + name, "x");
  }
  EXPECT_EQ(fechdir(target), -1);
}
