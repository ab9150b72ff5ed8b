// The TLS listing made from a batch command file by the program itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runprogram.h"

namespace fs = std::filesystem;

using testrun::slurp;

TEST(TlsBatch, MenuCommandWritesTheListing) {
  const testrun::Scratch scratch("vorn_tlsbatch_", {"atoms.dat", "spgroup.dat"});
  const fs::path& work = scratch.work;
  const fs::path log = scratch.top / "out.txt";
  const fs::path data = fs::path(VORN_TEST_DATA) / "tls";
  fs::copy_file(data / "mono.m50", work / "s.m50");
  fs::copy_file(data / "tls.m40", work / "s.m40");
  std::ofstream(work / "cmds") << "Tools->Special tools->Transform TLS\n";
  // The dialog ends with its preselection: the orthonormal base and radians.
  ASSERT_EQ(testrun::runprogram(work, scratch.inst, {"@cmds", "s"}, log), 0) << slurp(log);
  EXPECT_EQ(slurp(work / "s.tls"), slurp(data / "mono.tls")) << slurp(log);
  EXPECT_FALSE(fs::exists(work / "s.tls.tmp"));
  EXPECT_EQ(slurp(work / "s.m40"), slurp(data / "tls.m40"));
  const std::string shown = slurp(log);
  EXPECT_NE(shown.find("The results are saved in the file : s.tls"), std::string::npos) << shown;
}
