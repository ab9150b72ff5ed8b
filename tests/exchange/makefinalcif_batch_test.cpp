// The full CIF written from a batch command file by the program itself: a structure imported
// from a CIF, its summary of five components, and the CIF read back by
// tools/ref/cif_readback.py (the golden file and its verdict).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cifverdict.h"
#include "runprogram.h"

namespace fs = std::filesystem;

using testrun::slurp;

TEST(CifOutputBatch, FullCifFromTheMenuWithFiveSummarySections) {
  testrun::Scratch s("vorn_cifout_", {"cif.dat", "cif_alias.dat", "atoms.dat", "spgroup.dat", "cif_references.dat", "absor.dat"});
  fs::copy_file(fs::path(VORN_TEST_DATA) / "cif/structures/09.cif", s.work / "s.cif");
  std::ofstream(s.work / "import.cmd") << "File->Import structure from->CIF\n";
  const fs::path log = s.top / "out.txt";
  testrun::runprogram(s.work, s.inst, {"@import.cmd", "s"}, log);
  ASSERT_TRUE(fs::exists(s.work / "s.m40")) << slurp(log);
  // The export's file dialog offers s.cif; the imported file is moved away so that no
  // rewrite question (answered No in batch) stops the run.
  fs::rename(s.work / "s.cif", s.work / "source.cif");
  std::ofstream(s.work / "s.smr") << "datred\nnumber90: 2345\nthmin/max: 2.10 27.50\nend\n"
                                     "makem91\nnumber91: 1234 987\nend\n"
                                     "refine\nF(000): 212.0\nabsorption: 1 0.95 0.801 0.902\n"
                                     "rfactors1: 0.0345 0.0812 0.0456 0.0901 987 1234 87\ngof: 1.05 1.07\nend\n"
                                     "fourier\nrhomax/min: 0.35 -0.41\nend\n"
                                     "dist\ndistance: Fe1 O1 2.8235 0.0012 . 2_655\nend\n";
  std::ofstream(s.work / "export.cmd") << "File->Export structure to->CIF\n";
  testrun::runprogram(s.work, s.inst, {"@export.cmd", "s"}, log);
  const std::string output = slurp(log);
  const std::string cif = slurp(s.work / "s.cif");
  ASSERT_FALSE(cif.empty()) << output;
  EXPECT_EQ(output.find("is not present or complete"), std::string::npos) << output;
  EXPECT_NE(cif.find("\n_exptl_absorpt_correction_type           sphere\n"), std::string::npos);
  EXPECT_NE(cif.find("\n_refine_ls_R_factor_gt                   0.0345\n"), std::string::npos);
  const std::string golden = std::string(VORN_TEST_DATA) + "/cifout/full_batch_09.cif";
  if (std::getenv("VORN_WRITE_GOLDEN") != nullptr) std::ofstream(golden, std::ios::binary) << cif;
  EXPECT_EQ(cif, slurp(golden));
  EXPECT_TRUE(importtest::verdictok("full_batch_09.cif", slurp(golden))) << "not checked by tools/ref/cif_readback.py";
}
