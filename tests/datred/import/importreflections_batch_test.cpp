// File -> Reflection file -> Import run from a batch command file whose records choose the kind
// and the name of the reflection file in the import dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runprogram.h"

namespace fs = std::filesystem;

using testrun::slurp;

namespace {

// The kind and the number of reflections of the first file of an import report.
void reportline(const std::string& m95, int& kind, int& nrefl) {
  std::istringstream in(m95);
  std::string line;
  kind = nrefl = -1;
  std::getline(in, line);  // import_report_begin
  std::getline(in, line);  // the file name
  std::getline(in, line);
  std::istringstream(line) >> kind;
  while (std::getline(in, line) && line.find("import_report_end") == std::string::npos) {
    std::istringstream r(line);
    std::string word;
    if (r >> word && line.find('(') == std::string::npos && word.find('.') == std::string::npos) nrefl = std::stoi(word);
  }
}

TEST(ImportReflectionsBatch, KindAndNameFromTheCommandFile) {
  struct Case {
    const char* what;
    const char* records;
    int status;
    int kind;  // in the report of .m95
    const char* text;
  };
  const Case cases[] = {
      {"SHELX on I", "SHELX on I = on\nReflection file = refl.hkl\nOk\n", 0, 3,
       " Specify input reflection file: Reflection file = refl.hkl\n"},
      {"SHELX on F, without Ok", "s%helx on f = ON\n  reflection file  = refl.hkl\n", 0, 2,
       " Specify input reflection file: SHELX on F = ON\n"},
      {"a label the dialog lacks", "SHELX on I = on\nKind = 2\nReflection file = refl.hkl\nOk\n", 1, 3,
       " Warning - the record \"Kind = 2\" matches nothing open\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const testrun::Scratch s("vorn_importbatch_", {"spgroup.dat"});
    fs::copy_file(fs::path(VORN_TEST_DATA) / "datred/p21c.m50", s.work / "s.m50");
    std::ofstream(s.work / "s.m40") << "    0    0    0    0\n";
    std::ofstream(s.work / "s.m91") << " 999\n";
    // Two reflections as intensities with their sigmas; as F they are squared on import.
    std::ofstream(s.work / "refl.hkl") << "   1   0   0   12.34    0.56\n   0   1   1    5.00    0.50\n"
                                          "   0   0   0    0.00    0.00\n";
    std::ofstream(s.work / "cmds") << "File->Reflection file->Import file(s) from various sources\n" << c.records;
    const fs::path log = s.top / "out.txt";
    const int status = testrun::runprogram(s.work, s.inst, {"@cmds", "s"}, log);
    const std::string out = slurp(log);
    EXPECT_EQ(status, c.status) << out;
    EXPECT_NE(out.find(c.text), std::string::npos) << out;
    const std::string m95 = slurp(s.work / "s.m95");
    ASSERT_EQ(m95.rfind("import_report_begin\nrefl.hkl\n", 0), 0u) << out;
    int kind = 0, nrefl = 0;
    reportline(m95, kind, nrefl);
    EXPECT_EQ(kind, c.kind) << m95;
    EXPECT_EQ(nrefl, 2) << m95;
    // The default answers go on to the refinement file.
    EXPECT_NE(slurp(s.work / "s.smr").find("makem91"), std::string::npos) << out;
  }
}

}  // namespace

namespace {

// The published cu3182 CIF (SHELXL, P2(1)2(1)2(1), 92 sites), then its Fo^2 list as HKLF 4 by the
// reflection import: the import sets the scale of the model, whose zero-cycle R(all) is the one
// cctbx computes from the same model and data (tools/ref/zerocycle_cu3182.py), within 0.005.
TEST(ImportReflectionsBatch, ModelOfNoRefinementStartsOnTheScaleOfItsReflections) {
  testrun::Scratch s("vorn_importscale_", {"cif.dat", "cif_alias.dat", "atoms.dat", "spgroup.dat"});
  const fs::path data = fs::path(VORN_TEST_DATA) / "cif" / "cu3182";
  fs::copy_file(data / "cu3182sup1.cif", s.work / "s.cif");
  fs::copy_file(data / "cu3182.hkl", s.work / "data.hkl");
  std::ofstream(s.work / "import.cmd") << "File->Import structure from->CIF\n"
                                          "File->Reflection file->Import file(s) from various sources\n"
                                          "Single crystal data = on\nOk\nSHELX on I = on\nReflection file = data.hkl\nOk\n";
  const fs::path log = s.top / "out.txt";
  ASSERT_EQ(testrun::runprogram(s.work, s.inst, {"@import.cmd", "s"}, log), 0) << slurp(log);
  EXPECT_NE(slurp(log).find(" the scale of s set to "), std::string::npos) << slurp(log);
  EXPECT_FALSE(fs::exists(s.work / "s.ref"));
  EXPECT_FALSE(fs::exists(s.work / "s.s40"));
  // A run of no cycle on F^2 from the model as imported.
  std::string m50 = slurp(s.work / "s.m50");
  const std::size_t title = m50.find('\n', m50.find("\nrefine\n") + 8);
  ASSERT_NE(title, std::string::npos);
  std::ofstream(s.work / "s.m50") << m50.insert(title + 1, "fsquare 1 unstab 1 cycles 0\n");
  std::ofstream(s.work / "refine.cmd") << "Run->Refine\n";
  ASSERT_EQ(testrun::runprogram(s.work, s.inst, {"@refine.cmd", "s"}, log), 0) << slurp(log);
  const std::string out = slurp(log);
  const std::size_t at = out.find("R(all) =");
  ASSERT_NE(at, std::string::npos) << out;
  double rall = -1.;
  std::istringstream ref(slurp(fs::path(VORN_TEST_DATA) / "ref" / "zerocycle_cu3182.txt"));
  for (std::string line; std::getline(ref, line);) {
    std::istringstream w(line);
    std::string fit;
    double k = 0., sc = 0., rgt = 0.;
    if (w >> fit && fit == "F2_sigma_all") w >> k >> sc >> rgt >> rall;
  }
  ASSERT_GT(rall, 0.);
  EXPECT_NEAR(std::stod(out.substr(at + 8, 7)), 100. * rall, 0.5) << out.substr(at);  // per cent
}

}  // namespace
