// The tables for publication made from a batch command file by the program itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runprogram.h"

namespace fs = std::filesystem;

using testrun::slurp;

TEST(TablesBatch, MenuCommandWritesTheTables) {
  const testrun::Scratch scratch("vorn_tablesbatch_", {"atoms.dat", "spgroup.dat"});
  const fs::path& work = scratch.work;
  const fs::path log = scratch.top / "out.txt";
  const fs::path data = fs::path(VORN_TEST_DATA);
  fs::copy_file(data / "m50" / "modulated.m50", work / "s.m50");
  fs::copy_file(data / "m40" / "modulated.m40", work / "s.m40");
  // A modulated distance has three pairs of value and s.u.: average, minimum and maximum. In the
  // code 3_565 the digits after the underscore are cell shifts with 5 as zero, so operator 3 is
  // moved by +1 along y, which gives the footnote x,1-y,-z.
  std::ofstream(work / "s.smr") << "distance: Ni1 O1 2.001 0.002 1.95 0.003 2.07 0.004 . 3_565\n";
  std::ofstream(work / "cmds") << "Tools->Special tools->Tables for publication\n";
  ASSERT_EQ(testrun::runprogram(work, scratch.inst, {"@cmds", "s"}, log), 0) << slurp(log);
  EXPECT_EQ(slurp(work / "s.tba"), slurp(data / "tables" / "modulated.tba")) << slurp(log);
  EXPECT_EQ(slurp(work / "s.tbd"), "Ni1-O1^i^;2.001(2);1.950(3);2.070(4)\n\n(i)                 x,1-y,-z\n");
  EXPECT_FALSE(fs::exists(work / "s.tbm"));
  // The atomic tables end up together in s.tba, so another extension starting with .ta, or a .tmp
  // file, would be a working file left in the user's directory.
  for (const auto& e : fs::directory_iterator(work)) {
    const std::string ext = e.path().extension().string();
    EXPECT_TRUE(ext.rfind(".ta", 0) != 0 || ext == ".tba") << e.path();
    EXPECT_NE(ext, ".tmp") << e.path();
  }
  const std::string shown = slurp(log);
  EXPECT_NE(shown.find("Tables of atomic parameters saved to:    s.tba"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Distances and angles to:                 s.tbd"), std::string::npos) << shown;
}
