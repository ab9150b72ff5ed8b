// File -> Reflection file -> Import on a powder structure run from a batch command file whose
// records choose the format and the file of the pattern.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "runprogram.h"

namespace fs = std::filesystem;

using testrun::slurp;

TEST(PwdImportBatch, FormatAndFileFromTheCommandFile) {
  struct Case {
    const char* what;
    const char* records;
    int status;
    bool imported;
    const char* text;
  };
  const Case cases[] = {
      {"GSAS", "GSAS = on\nFile name = pattern.gda\nOk\n", 0, true, " Specify input reflection file: File name = pattern.gda\n"},
      {"a label the dialog lacks", "Format = GSAS\nFile name = pattern.gda\nOk\n", 1, false,
       " Warning - the record \"Format = GSAS\" matches nothing open\n"},
  };
  const fs::path data = fs::path(VORN_TEST_DATA) / "powder";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const testrun::Scratch s("vorn_pwdimportbatch_", {"spgroup.dat"});
    for (const char* e : {"m40", "m41"}) fs::copy_file(data / "lebail" / (std::string("nacl_pwd.") + e), s.work / (std::string("p.") + e));
    fs::copy_file(data / "lebail/nacl_ka1.m50", s.work / "p.m50");
    fs::copy_file(data / "lebail/nacl_ka1.m92", s.work / "p.m92");
    fs::copy_file(data / "pattern.gda", s.work / "pattern.gda");
    const std::string before = slurp(s.work / "p.m92");
    std::ofstream(s.work / "cmds") << "File->Reflection file->Import file(s) from various sources\n" << c.records;
    const fs::path log = s.top / "out.txt";
    const int status = testrun::runprogram(s.work, s.inst, {"@cmds", "p"}, log);
    const std::string out = slurp(log);
    EXPECT_EQ(status, c.status) << out;
    EXPECT_NE(out.find(c.text), std::string::npos) << out;
    const std::string m92 = slurp(s.work / "p.m92");
    if (!c.imported) {
      EXPECT_EQ(m92, before);
      continue;
    }
    // The 100 points of the GSAS file from 10 degrees in steps of 0.02, then the end mark.
    EXPECT_EQ(std::count(m92.begin(), m92.end(), '\n'), 101) << m92.substr(0, 200);
    EXPECT_EQ(m92.rfind(" 10.00  200.0000", 0), 0u) << m92.substr(0, 200);
    EXPECT_NE(m92.find("\n 10.02  199.0000"), std::string::npos);
  }
}
