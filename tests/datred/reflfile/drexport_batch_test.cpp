// File -> Export structure to -> SHELX from a batch command file on a structure with .m94 and
// .m95 and no basic data: the reflections of .m95 go to s.hkl as tools/ref/shelx_export_numpy.py
// wrote them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runprogram.h"

namespace fs = std::filesystem;

namespace {

TEST(ShelxExportBatch, WritesTheReferenceFile) {
  const testrun::Scratch s("vorn_hklbatch_", {"spgroup.dat"});
  fs::copy_file(fs::path(VORN_TEST_DATA) / "datred/shelxexp3.m95", s.work / "s.m95");
  std::ofstream(s.work / "s.m94") << "difcode 2 corrlp 1 corrabs 0\nnref95 15 nref96 0\nndim 3 unitsnumb 1\n"
                                     "radtype 1 lambda 0.71073\ntrmat\n 1 0 0\n 0 1 0\n 0 0 1\nend\n";
  std::ofstream(s.work / "cmds") << "File->Export structure to->SHELX\n";
  const fs::path log = s.top / "out.txt";
  const int status = testrun::runprogram(s.work, s.inst, {"@cmds", "s"}, log);
  const std::string out = testrun::slurp(log);
  EXPECT_EQ(out.find("is not built yet"), std::string::npos) << out;
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(testrun::slurp(s.work / "s.hkl"), testrun::slurp(fs::path(VORN_TEST_DATA) / "datred/shelxexp3.hkl")) << out;
  EXPECT_FALSE(fs::exists(s.work / "s.hkl.tmp"));
}

}  // namespace
