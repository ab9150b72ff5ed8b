// The export of the structure to SHELX run from a batch command file by the program itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runprogram.h"

namespace fs = std::filesystem;

using testrun::slurp;

TEST(ExportBatch, ShelxMenuCommandWritesTheInstructionFile) {
  const testrun::Scratch scratch("vorn_exportbatch_", {"atoms.dat", "spgroup.dat"});
  const fs::path& work = scratch.work;
  const fs::path log = scratch.top / "out.txt";
  const std::string ins = slurp(fs::path(VORN_TEST_DATA) / "shelx" / "r05.ins");
  std::ofstream(work / "s.ins") << ins;
  std::ofstream(work / "cmds") << "File->Import structure from->SHELX\n";
  ASSERT_EQ(testrun::runprogram(work, scratch.inst, {"@cmds", "s"}, log), 0) << slurp(log);
  fs::remove(work / "s.ins");
  // The file manager proposes the structure's name; without reflections nothing else is written.
  std::ofstream(work / "cmds") << "File->Export structure to->SHELX\n";
  EXPECT_EQ(testrun::runprogram(work, scratch.inst, {"@cmds", "s"}, log), 0) << slurp(log);
  EXPECT_EQ(slurp(work / "s.ins"), slurp(fs::path(VORN_TEST_DATA) / "export" / "shelx" / "r05.ins")) << slurp(log);
  EXPECT_FALSE(fs::exists(work / "s.ins.tmp"));
}
