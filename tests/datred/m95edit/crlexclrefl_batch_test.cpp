// File -> Reflection file -> Exclude reflections from m95 from a batch command file: the
// dialog is reached and ends with .m95 as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runprogram.h"

namespace fs = std::filesystem;

namespace {

TEST(ExcludeBatch, DialogLeavesM95AsItWas) {
  const testrun::Scratch s("vorn_exclbatch_", {"spgroup.dat"});
  fs::copy_file(fs::path(VORN_TEST_DATA) / "datred/p21c.m50", s.work / "s.m50");
  std::ofstream(s.work / "s.m40") << "    0    0    0    0\n";
  // One record of two lines behind a head block. The text is kept in a string because the file is
  // compared with it byte by byte at the end.
  const std::string m95 =
      "import_report_begin\nfrom s.dat\nimport_report_end\n"
      "     1   1   0   0  10.00  20.00  30.00  12.00   0.100000E+03   0.500000E+01     0.000 1 1\n"
      "   0.100000E+01   0.100000E+01  0.1000  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000\n";
  std::ofstream(s.work / "s.m95") << m95;
  std::ofstream(s.work / "s.m94") << "difcode 2 corrlp 1 corrabs 0\nnref95 1 nref96 0\nndim 3 unitsnumb 1\n"
                                     "radtype 1 lambda 0.71073\nend\n";
  // The first line walks the menu to the dialog and the second presses Ok. No range is given and
  // Apply is not pressed, so there is nothing to change.
  std::ofstream(s.work / "cmds") << "File->Reflection file->Exclude reflections from m95\nOk\n";
  const fs::path log = s.top / "out.txt";
  const int status = testrun::runprogram(s.work, s.inst, {"@cmds", "s"}, log);
  const std::string out = testrun::slurp(log);
  // The output is checked before the status, and each check prints the whole log, so a failure
  // shows how far the commands got.
  EXPECT_EQ(out.find("is not built yet"), std::string::npos) << out;
  EXPECT_EQ(out.find("Warning - the record"), std::string::npos) << out;
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(testrun::slurp(s.work / "s.m95"), m95);
  // No s.z96 or s.z97 may stay behind, even though the dialog was left with Ok.
  EXPECT_FALSE(fs::exists(s.work / "s.z96"));
  EXPECT_FALSE(fs::exists(s.work / "s.z97"));
}

}  // namespace
