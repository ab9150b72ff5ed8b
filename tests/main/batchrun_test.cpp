// The exit status of batch runs: 0 only when every command ran without an Error and every record
// of the command file was taken; a record passed over is named on the console.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>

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

// The files under a folder with their sizes and times of change.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> files(const fs::path& top) {
  std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> out;
  for (const auto& e : fs::recursive_directory_iterator(top))
    out[e.path().string()] = {e.is_regular_file() ? e.file_size() : 0, e.last_write_time()};
  return out;
}

// Sets an environment variable (nullptr: unsets it) for the object's life.
struct Environment {
  std::string name, old;
  bool had;
  Environment(const char* n, const char* value) : name(n), had(std::getenv(n) != nullptr) {
    if (had) old = std::getenv(n);
    if (value != nullptr) setenv(n, value, 1);
    else unsetenv(n);
  }
  ~Environment() {
    if (had) setenv(name.c_str(), old.c_str(), 1);
    else unsetenv(name.c_str());
  }
};

// A refinement and the distances in batch, by a user with a home, from a read-only installation
// without tmp/: nothing is written there, the temporary files go to a folder of the run's own
// under $TMPDIR, which is gone at the end. (As root the modes do not hold: the listing before
// and after tells.)
TEST(BatchRun, ReadOnlyInstallationIsLeftAsItWas) {
  testrun::Scratch s("vorn_batchrun_");
  fs::remove_all(s.inst / "tmp");
  const fs::path data(VORN_TEST_DATA);
  {
    std::ifstream m50(data / "fourier/p21c/s.m50");
    std::ofstream out(s.work / "s.m50");
    out << m50.rdbuf() << std::string(79, '*') << "\nrefine\ntitle\ncycles 2\nend\n";
  }
  fs::copy_file(data / "fourier/p21c/s.m40", s.work / "s.m40");
  fs::copy_file(data / "refine/refine_p21c.m91", s.work / "s.m91");
  std::ofstream(s.work / "run.cmd") << "Run->Refine\nRun->Dist\n";
  for (const auto& e : fs::recursive_directory_iterator(s.inst))
    fs::permissions(e.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  fs::permissions(s.inst, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const auto before = files(s.inst);
  const fs::path systmp = s.top / "systmp";
  fs::create_directories(systmp);
  fs::create_directories(s.top / "home");
  int status = 0;
  {
    const Environment tmp("TMPDIR", systmp.c_str());
    status = testrun::runprogram(s.work, s.inst, {"@run.cmd", "s"}, s.top / "out.txt", s.top / "home");
  }
  fs::permissions(s.inst, fs::perms::owner_write, fs::perm_options::add);
  const std::string out = testrun::slurp(s.top / "out.txt");
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("Regular end of RODIVA program"), std::string::npos) << out;
  EXPECT_NE(out.find("Regular end of DIST program"), std::string::npos) << out;
  EXPECT_EQ(out.find("temporary directory"), std::string::npos) << out;
  const auto after = files(s.inst);
  for (const auto& [name, stamp] : after)
    EXPECT_TRUE(before.count(name) == 1 && before.at(name) == stamp) << name << " written";
  EXPECT_EQ(after.size(), before.size());
  EXPECT_FALSE(fs::exists(s.inst / "tmp"));
  EXPECT_TRUE(fs::is_empty(systmp)) << out;
}

}  // namespace
