// The exit status of batch runs: 0 only when every command ran without an Error and every record
// of the command file was taken; a record passed over is named on the console.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runprogram.h"

namespace fs = std::filesystem;

namespace {

TEST(BatchRun, ExitStatusOverCommandFiles) {
  struct Case {
    const char* what;
    const char* commands;  // nullptr: the command file is missing
    bool nacl;          // run on the NaCl example, else on a structure with only .m40
    int status;
    const char* text;   // expected on the console, "" nothing in particular
    const char* after;  // expected after text (the run went on), "" nothing
  };
  const Case cases[] = {
      {"all good", "Tools->About Vorn2000\nRun->Dist\n", true, 0, "Regular end of DIST program", ""},
      {"blank records between", "\n  \nTools->About Vorn2000\n\n", true, 0, "Version : 08/11/2007", ""},
      {"mistyped line", "Run->Refin\nTools->About Vorn2000\n", true, 1,
       " Warning - the record \"Run->Refin\" matches no menu command\n"
       "           the nearest menu paths are \"Run->Refine\", ", "Version : 08/11/2007"},
      {"mistyped title", "Rnu->Dist\nTools->About Vorn2000\n", true, 1,
       " Warning - the record \"Rnu->Dist\" matches no menu command\n"
       "           the nearest menu paths are \"Run->Dist\", ", "Version : 08/11/2007"},
      {"mistyped subline", "File->Structure->Opn\n", true, 1,
       " Warning - the record \"File->Structure->Opn\" matches no menu command\n"
       "           the nearest menu paths are \"File->Structure->Open\", ", ""},
      {"a command ending in an Error", "Run->Dist\n", false, 1, "Error - the M50 file doesn't exist", ""},
      {"a record left over", "Tools->About Vorn2000\nYes\nRun->Dist\n", true, 1,
       " Warning - the record \"Yes\" is left over\n           \"Tools->About Vorn2000\" did not take it\n",
       "Regular end of DIST program"},
      {"a record before any command", "Yes\nTools->About Vorn2000\n", true, 1,
       " Warning - the record \"Yes\" follows no menu command\n", "Version : 08/11/2007"},
      {"records after a skipped path", "Run->Refin\nOk\n", true, 1,
       " Warning - the record \"Ok\" follows no menu command\n", ""},
      {"no command file", nullptr, true, 1, "cannot be opened as an old file, it doesn't exist", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testrun::Scratch s("vorn_batchrun_", {"spgroup.dat"});
    if (c.nacl) fs::copy(fs::path(VORN_SOURCE_DIR) / "examples" / "nacl", s.work, fs::copy_options::recursive);
    else std::ofstream(s.work / "s.m40") << "    0    0    0    0\n";
    if (c.commands != nullptr) std::ofstream(s.work / "run.cmd") << c.commands;
    const fs::path log = s.top / "out.txt";
    const int status = testrun::runprogram(s.work, s.inst, {"@run.cmd", c.nacl ? "nacl" : "s"}, log);
    const std::string out = testrun::slurp(log);
    EXPECT_EQ(status, c.status) << out;
    const std::size_t at = out.find(c.text);
    EXPECT_NE(at, std::string::npos) << out;
    if (*c.after) {
      EXPECT_NE(out.find(c.after, at), std::string::npos) << out;
    }
    if (c.status == 0) {
      EXPECT_EQ(out.find("Warning - the record"), std::string::npos) << out;
    }
  }
}

}  // namespace
