// The XD import run from a batch command file by the program itself: the dialog takes the
// names it proposes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runprogram.h"

namespace fs = std::filesystem;

using testrun::slurp;

TEST(XdBatch, MenuCommandWritesTheStructureFiles) {
  const testrun::Scratch scratch("vorn_xdbatch_", {"atoms.dat", "wavef.dat", "spgroup.dat"});
  const fs::path &top = scratch.top, &inst = scratch.inst, &work = scratch.work;
  const fs::path data = fs::path(VORN_TEST_DATA) / "xd";
  fs::copy_file(data / "xd.mas", work / "xd.mas");
  fs::copy_file(data / "xd_v2.inp", work / "xd.inp");
  fs::copy_file(data / "xd.hkl", work / "xd.hkl");
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before the program is started.
  std::ofstream(work / "cmds") << "File->Import structure from->XD\n";
  const fs::path log = top / "out.txt";
  // The program gets the command file as "@cmds" and the structure name as "s", from which the s.*
  // names of the files checked below follow.
  const int status = testrun::runprogram(work, inst, {"@cmds", "s"}, log);
  const std::string output = slurp(log);
  EXPECT_NE(status, 128) << output;
  EXPECT_NE(output.find("Specify XD files: Ok"), std::string::npos) << output;
  // The texts must agree byte for byte, so column widths and line ends count as well.
  EXPECT_EQ(slurp(work / "s.cvf"), slurp(data / "expected.cvf")) << output;
  const std::string m50 = slurp(work / "s.m50");
  EXPECT_NE(m50.find("urea like test"), std::string::npos) << m50;
  // The 91 reflections of xd.hkl, the same number that the whole import in zxd_test.cpp expects.
  EXPECT_NE(m50.find("noofref 91\n"), std::string::npos) << m50;
  EXPECT_NE(m50.find("\ndensities\nallowcvf\n"), std::string::npos) << m50;
  EXPECT_NE(m50.find("unitsnumb 4\n"), std::string::npos) << m50;
  EXPECT_NE(m50.find("spgroup P21/c 14"), std::string::npos) << m50;
  const std::string m40 = slurp(work / "s.m40");
  // The first number is the atom type, C being 1 and O 3, and the last the multipole order after
  // the blocks are cut: C1 keeps 6, while O1 is down to 3.
  EXPECT_NE(m40.find("C1        1  2  6"), std::string::npos) << m40;
  EXPECT_NE(m40.find("O1        3  2  3"), std::string::npos) << m40;
  // Automatic keys off, so that the keys of the key table stay.
  EXPECT_NE(m50.find("\nrefine\n"), std::string::npos) << m50;
  EXPECT_NE(m50.find("\nautkeys 0\n"), std::string::npos) << m50;
  EXPECT_TRUE(fs::exists(work / "s.m94"));
  EXPECT_TRUE(fs::exists(work / "s.m95"));
}
