// The SHELX import run from a batch command file by the program itself.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runprogram.h"

namespace fs = std::filesystem;

using testrun::slurp;

TEST(ShelxBatch, MenuCommandWritesTheStructureFiles) {
  const testrun::Scratch scratch("vorn_shelxbatch_", {"atoms.dat"});
  const fs::path &top = scratch.top, &inst = scratch.inst, &work = scratch.work;
  std::ofstream(work / "cmds") << "File->Import structure from->SHELX\n";
  std::ofstream(work / "s.ins") << "TITL batch\nCELL 1.5418 5 6 7 90 90 90\nLATT -1\nSYMM -X,-Y,Z\n"
                                   "SFAC C O\nUNIT 4 4\nFVAR 1.0\nC1 1 0.1 0.2 0.3 11.0 0.02\n"
                                   "O1 2 0.0 0.0 0.4 10.5 0.03\nHKLF 4\nEND\n";
  std::ofstream(work / "s.hkl") << "   1   0   0   12.34    0.56\n   0   1   1    5.00    0.00\n"
                                   "   0   0   0    0.00    0.00\n";
  const fs::path log = top / "out.txt";
  const int status = testrun::runprogram(work, inst, {"@cmds", "s"}, log);
  const std::string output = slurp(log);
  EXPECT_NE(status, 128) << output;
  // Made by the final export from .m95: two classes of one member, ordered by l.
  EXPECT_EQ(slurp(work / "s.m91"),
            "   1   0   0    123.4      5.6 1 0 1  0.0000\n"
            "   0   1   1     50.0      7.1 1 0 1  0.0000\n"
            " 999\n")
      << output;
  const std::string m50 = slurp(work / "s.m50");
  EXPECT_NE(m50.find("title batch"), std::string::npos) << m50;
  EXPECT_NE(m50.find("noofref 2\n"), std::string::npos) << m50;
  EXPECT_NE(slurp(work / "s.smr").find("makem91"), std::string::npos);
  EXPECT_NE(m50.find("nalpha 2 kalpha1 1.54051 kalpha2 1.54433"), std::string::npos) << m50;
  EXPECT_NE(m50.find("symmetry -x -y z"), std::string::npos);
  const std::string m40 = slurp(work / "s.m40");
  EXPECT_NE(m40.find("O1        2  1     0.500000 0.000000 0.000000 0.400000"), std::string::npos) << m40;
  EXPECT_TRUE(fs::exists(work / "s.m94"));
  EXPECT_EQ(slurp(work / "s.m95").substr(0, 20), "import_report_begin\n");
}
