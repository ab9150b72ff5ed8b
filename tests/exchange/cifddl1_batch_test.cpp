// The CIFs of tests/data/cif/ddl1 imported and exported again by the program itself from a
// batch command file; tools/ref/cif_readback.py reads each export with gemmi and finds the
// cell, the operators and the sites of the file it came from (golden file and verdict).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cifverdict.h"
#include "runprogram.h"

namespace fs = std::filesystem;

using testrun::slurp;

TEST(CifDdl1Batch, ExportsReadBackInGemmi) {
  for (int n = 1; n <= 7; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "%02d", n);
    SCOPED_TRACE(name);
    // The first site of the file names the one distance of the summary.
    std::string first = slurp(fs::path(VORN_TEST_DATA) / "cif/ddl1" / (std::string(name) + ".ref"));
    first = first.substr(first.find("\nsite ") + 6);
    first = first.substr(0, first.find(' '));
    testrun::Scratch s("vorn_cifddl1_",
                       {"cif.dat", "cif_alias.dat", "atoms.dat", "spgroup.dat", "cif_references.dat", "absor.dat"});
    fs::copy_file(fs::path(VORN_TEST_DATA) / "cif/ddl1" / (std::string(name) + ".cif"), s.work / "s.cif");
    std::ofstream(s.work / "import.cmd") << "File->Import structure from->CIF\n";
    const fs::path log = s.top / "out.txt";
    testrun::runprogram(s.work, s.inst, {"@import.cmd", "s"}, log);
    ASSERT_TRUE(fs::exists(s.work / "s.m40")) << slurp(log);
    fs::rename(s.work / "s.cif", s.work / "source.cif");
    // A summary of the five components, so that the export asks nothing.
    std::ofstream(s.work / "s.smr") << "datred\nnumber90: 2345\nend\nmakem91\nnumber91: 1234 987\nend\n"
                                       "refine\nrfactors1: 0.0345 0.0812 0.0456 0.0901 987 1234 87\nend\n"
                                       "fourier\nrhomax/min: 0.35 -0.41\nend\ndist\ndistance: "
                                    << first << " " << first << " 3.0 0.001 . 2_555\nend\n";
    std::ofstream(s.work / "export.cmd") << "File->Export structure to->CIF\n";
    testrun::runprogram(s.work, s.inst, {"@export.cmd", "s"}, log);
    const std::string cif = slurp(s.work / "s.cif");
    ASSERT_FALSE(cif.empty()) << slurp(log);
    const std::string file = "ddl1_" + std::string(name) + ".cif";
    const std::string golden = std::string(VORN_TEST_DATA) + "/cifout/" + file;
    if (std::getenv("VORN_WRITE_GOLDEN") != nullptr) std::ofstream(golden, std::ios::binary) << cif;
    EXPECT_EQ(cif, slurp(golden));
    EXPECT_TRUE(importtest::verdictok(file, slurp(golden))) << "not checked by tools/ref/cif_readback.py";
  }
}
