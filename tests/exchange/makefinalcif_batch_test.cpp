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

// A summary without the data-reduction section raises "Do you want to continue anyhow?" (preset
// No): a "Yes" record after the menu path answers it; where nothing asks, the "Yes" is named.
TEST(CifOutputBatch, TheQuestionOfAnIncompleteSummaryAnsweredByTheCommandFile) {
  testrun::Scratch s("vorn_cifyes_", {"cif.dat", "cif_alias.dat", "atoms.dat", "spgroup.dat", "cif_references.dat", "absor.dat"});
  fs::copy_file(fs::path(VORN_TEST_DATA) / "cif/structures/09.cif", s.work / "s.cif");
  std::ofstream(s.work / "import.cmd") << "File->Import structure from->CIF\n";
  const fs::path log = s.top / "out.txt";
  testrun::runprogram(s.work, s.inst, {"@import.cmd", "s"}, log);
  ASSERT_TRUE(fs::exists(s.work / "s.m40")) << slurp(log);
  fs::rename(s.work / "s.cif", s.work / "source.cif");
  const std::string datred = "datred\nnumber90: 2345\nthmin/max: 2.10 27.50\nend\n";
  const std::string rest = "makem91\nnumber91: 1234 987\nend\n"
                           "refine\nF(000): 212.0\nabsorption: 1 0.95 0.801 0.902\n"
                           "rfactors1: 0.0345 0.0812 0.0456 0.0901 987 1234 87\ngof: 1.05 1.07\nend\n"
                           "fourier\nrhomax/min: 0.35 -0.41\nend\n"
                           "dist\ndistance: Fe1 O1 2.8235 0.0012 . 2_655\nend\n";
  struct Case {
    const char* what;
    bool complete;  // the summary has its data-reduction section
    const char* records;
    bool written;
    int status;
    const char* text;
  };
  const Case cases[] = {
      {"Yes continues", false, "Yes\n", true, 0, " Answer: Yes (the record \"Yes\")\n"},
      {"without a record the preset No", false, "", false, 0, " Press enter to continue"},
      {"No", false, "no\n", false, 0, " Answer: No (the record \"no\")\n"},
      {"a Yes that nothing asks for", true, "Yes\n", true, 1,
       " Warning - the record \"Yes\" is left over\n           \"File->Export structure to->CIF\" did not take it\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(s.work / "s.cif");
    std::ofstream(s.work / "s.smr") << (c.complete ? datred : std::string()) << rest;
    std::ofstream(s.work / "export.cmd") << "File->Export structure to->CIF\n" << c.records;
    const int status = testrun::runprogram(s.work, s.inst, {"@export.cmd", "s"}, log);
    const std::string output = slurp(log);
    EXPECT_EQ(status, c.status) << output;
    EXPECT_EQ(output.find("DATRED") != std::string::npos, !c.complete) << output;
    EXPECT_NE(output.find(c.text), std::string::npos) << output;
    const std::string cif = slurp(s.work / "s.cif");
    EXPECT_EQ(!cif.empty(), c.written) << output;
    if (!c.written) continue;
    EXPECT_NE(cif.find("\n_refine_ls_R_factor_gt                   0.0345\n"), std::string::npos);
    // The reflection count of the data reduction comes only from its section.
    EXPECT_EQ(cif.find("2345") != std::string::npos, c.complete);
  }
}
