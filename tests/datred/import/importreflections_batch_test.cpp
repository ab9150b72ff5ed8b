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
