// The command line: the usage, the version, an unknown option, no argument without a display,
// and a batch run on a structure that has no files; each run as the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "main/commandline.h"
#include "runprogram.h"

namespace fs = std::filesystem;

namespace {

// Each row of the first table starts the program in a scratch folder and compares its exit status
// and log with the expected ones. The other two tests call commandlineoptions and
// commandsmakestructure directly, without starting the program. All the rows share one small set
// of files, in which nacl has .m40 and .m50, refl has just an .m95, and nacll and fresh have
// nothing.
TEST(CommandLine, EachFormEndsWithItsTextAndStatus) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> shown;  // each must be in the output
    bool files;                      // the run may write files in the work folder
  } cases[] = {
      {{"--help"}, 0, {"Usage: vorn2000 [@COMMANDS] [STRUCTURE]", "VORNDIR", "VORN_THREADS", "display", "batch mode"}, false},
      {{"-h"}, 0, {"Usage: vorn2000"}, false},
      {{"nacl", "--help"}, 0, {"Usage: vorn2000"}, false},
      {{"--version"}, 0, {"vorn2000 version 08/11/2007"}, false},
      {{"-x"}, 2, {"Error - unknown option \"-x\"", "Usage: vorn2000"}, false},
      {{"@run.cmd", "nacl", "--verbose"}, 2, {"Error - unknown option \"--verbose\"", "Usage: vorn2000"}, false},
      {{}, 2, {"needs a command file", "Usage: vorn2000"}, false},
      {{"nacll"}, 1, {"Error - the structure \"nacll\" has no files in", "nacll.m40, .m50", "no command file is named"}, false},
      {{"@run.cmd", "refl"}, 0, {"Version : 08/11/2007"}, true},  // a structure of reflections only
      {{"@run.cmd", "nacll"}, 1, {"Error - the structure \"nacll\"", "no command of run.cmd makes one"}, false},
      {{"@import.cmd", "fresh"}, 1, {"Define the input SHELX file"}, true},
      {{"@run.cmd", "nacl"}, 0, {"Version : 08/11/2007"}, true},
  };
  for (const auto& c : cases) {
    // Made anew for every row, so that files left by one run cannot change the count or the
    // outcome of the next.
    testrun::Scratch s("vorn_commandline_", {"spgroup.dat"});
    const fs::path nacl = fs::path(VORN_SOURCE_DIR) / "examples/nacl";
    fs::copy_file(nacl / "nacl.m40", s.work / "nacl.m40");
    fs::copy_file(nacl / "nacl.m50", s.work / "nacl.m50");
    std::ofstream(s.work / "run.cmd") << "Tools->About Vorn2000\n";
    std::ofstream(s.work / "refl.m95") << "";
    std::ofstream(s.work / "import.cmd") << "File -> Import structure from -> SHELX\n";
    const fs::path log = s.top / "log";
    std::string label;
    for (const auto& a : c.args) label += a + " ";
    EXPECT_EQ(testrun::runprogram(s.work, s.inst, c.args, log), c.status) << label << testrun::slurp(log);
    const std::string out = testrun::slurp(log);
    for (const auto& t : c.shown) EXPECT_NE(out.find(t), std::string::npos) << label << "lacks " << t << "\n" << out;
    // Five files are laid out above: nacl.m40, nacl.m50, run.cmd, refl.m95 and import.cmd. The log
    // goes to s.top, so it does not add to the count.
    if (!c.files) {
      int n = 0;
      for ([[maybe_unused]] const auto& e : fs::directory_iterator(s.work)) ++n;
      EXPECT_EQ(n, 5) << label << "wrote files";
    }
  }
}

TEST(CommandLine, WithADisplayNoArgumentGoesOn) {
  const char* argv[] = {"vorn2000", nullptr};
  std::ostringstream out, err;
  // The value -1 lies apart from the exit statuses 0, 1 and 2 of the table above: the program is
  // to go on, and nothing may be printed.
  EXPECT_EQ(vorn::commandlineoptions(1, argv, false, out, err), -1);
  EXPECT_EQ(out.str() + err.str(), "");
}

TEST(CommandLine, CommandsThatMakeAStructure) {
  // The rows fix how a command is recognised: letter case and blanks around the arrows do not
  // matter, and it may follow other commands. The same words to the right of an equals sign are a
  // value, so they do not count.
  struct Case {
    const char* text;
    bool makes;
  } cases[] = {
      {"File->Import structure from->CIF\nSelect input CIF file = a.cif\n", true},
      {"file -> import structure from -> shelx\n", true},
      {"Run->Dist\nFile->Reflection file->Import file(s) from various sources\n", true},
      {"File->Structure->Open\n", true},
      {"Run->EditM50\n", true},
      {"s.hkl\nRun->Datred\nXDS = on\n", true},
      {"Run->Dist\nRun->Refine\n", false},
      {"Select input CIF file = File->Import structure from->CIF\n", false},
      {"", false},
  };
  const fs::path f = fs::temp_directory_path() / "vorn_commandline_test.cmd";
  for (const auto& c : cases) {
    // The unnamed stream closes at the end of this statement, so the text is on disk before it is
    // read; opening it also empties the file of the previous row.
    std::ofstream(f) << c.text;
    EXPECT_EQ(vorn::commandsmakestructure(f.string()), c.makes) << c.text;
  }
  fs::remove(f);
  // A command file that does not exist gives false, like an empty one.
  EXPECT_FALSE(vorn::commandsmakestructure("/nonexistent/none.cmd"));
}

}  // namespace
