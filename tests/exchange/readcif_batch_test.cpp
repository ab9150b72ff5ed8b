// The CIF import run from a batch command file by the program itself.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runprogram.h"

namespace fs = std::filesystem;

using testrun::slurp;

// The command line names only the command file and the structure s, so cmds and s.cif must lie in
// the work directory before the program starts. The cell, the symmetry block and the atom are
// searched as parts of .m50 and .m40, so other records of those files do not matter to the test.
TEST(CifBatch, MenuCommandWritesTheStructureFiles) {
  const testrun::Scratch scratch("vorn_cifbatch_", {"cif.dat", "cif_alias.dat", "atoms.dat", "spgroup.dat"});
  const fs::path &top = scratch.top, &inst = scratch.inst, &work = scratch.work;
  std::ofstream(work / "cmds") << "File->Import structure from->CIF\n";
  fs::copy_file(fs::path(VORN_TEST_DATA) / "cif/structures/10.cif", work / "s.cif");
  const fs::path log = top / "out.txt";
  const int status = testrun::runprogram(work, inst, {"@cmds", "s"}, log);
  const std::string output = slurp(log);
  // Any status but 128 passes here; the files read next decide the result.
  EXPECT_NE(status, 128) << output;
  const std::string m50 = slurp(work / "s.m50");
  EXPECT_NE(m50.find("cell 7.0106 9.1138 11.9181 90 109 90"), std::string::npos) << m50 << output;
  EXPECT_NE(m50.find("\ncentro\nlattice C\nsymmetry x y z\nsymmetry -x y 1/2-z\nunitsnumb 8\n"), std::string::npos) << m50;
  const std::string m40 = slurp(work / "s.m40");
  EXPECT_NE(m40.find("Fe1"), std::string::npos) << m40 << output;
  EXPECT_NE(m40.find("0.849249"), std::string::npos) << m40;
}
