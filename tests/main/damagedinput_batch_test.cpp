// Damaged structure and outside files run through batch commands of the program: each ends
// with an error naming the file, within a time limit, and leaves every file as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "runprogram.h"

namespace fs = std::filesystem;

namespace {

// The files of dir by name with their bytes.
std::map<std::string, std::string> contents(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) out[e.path().filename().string()] = testrun::slurp(e.path());
  return out;
}

bool structurefile(const std::string& name) {
  static const char* const exts[] = {".m40", ".m41", ".m50", ".m90", ".m91", ".m92", ".m94", ".m95"};
  for (const char* e : exts)
    if (name.size() > 4 && name.compare(name.size() - 4, 4, e) == 0) return true;
  return false;
}

// runprogram with a limit: -1 when the program had to be killed, 128 when it did not exit.
int runlimited(const fs::path& work, const fs::path& inst, const fs::path& log, int seconds) {
  int status = 0;
  const pid_t pid = fork();
  if (pid == 0) {
    // A process group of its own, so a hang can be ended with everything it started.
    setpgid(0, 0);
    _exit(testrun::runprogram(work, inst, {"@cmds", "s"}, log));
  }
  const pid_t child = pid;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    const pid_t r = waitpid(child, &status, WNOHANG);
    if (r == child) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    if (std::chrono::steady_clock::now() > until) {
      kill(-child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

struct Case {
  const char* folder;
  const char* named;  // the file the error names ("" when the batch road cannot reach the reader)
};

TEST(DamagedInputBatch, EachEndsWithAnErrorAndChangesNoFile) {
  const Case cases[] = {
      {"crash-calc145-m91-short-record", "s.m91"},
      {"crash-restorephase-m40-cut-atom", "s.m40"},
      {"lost-m40-nul-refine", "s.m40"},
      {"lost-m41-byteflip-refine", "s.m41"},
      {"damaged-m50-radtype-refine", "s.m50"},
      {"damaged-m50-kovrex-1e308", "s.ctl"},
      {"shelx-hkl-nul-old-m95-kept", "s.hkl"},
      // The kind and the file are given by the command file's records.
      {"hang-em9filterpass-inf", "s.hkl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const testrun::Scratch scratch("vorn_damaged_", {"atoms.dat", "spgroup.dat"});
    fs::copy(fs::path(VORN_TEST_DATA) / "fuzz" / c.folder, scratch.work, fs::copy_options::recursive);
    for (const auto& e : fs::directory_iterator(scratch.work))
      fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    const auto before = contents(scratch.work);
    const fs::path log = scratch.top / "out.txt";
    const int status = runlimited(scratch.work, scratch.inst, log, 60);
    const std::string output = testrun::slurp(log);
    ASSERT_NE(status, -1) << "no end within the limit\n" << output;
    EXPECT_EQ(status, 1) << output;
    EXPECT_EQ(output.find("Regular end"), std::string::npos) << output;
    if (*c.named != 0) {
      EXPECT_NE(output.find(c.named), std::string::npos) << output;
      EXPECT_TRUE(output.find("ERROR") != std::string::npos || output.find("Error") != std::string::npos) << output;
    }
    const auto after = contents(scratch.work);
    for (const auto& [name, bytes] : before)
      if (structurefile(name)) {
        ASSERT_TRUE(after.count(name)) << name << " removed\n" << output;
        EXPECT_TRUE(after.at(name) == bytes) << name << " changed\n" << output;
      }
    for (const auto& [name, bytes] : after)
      if (structurefile(name)) {
        EXPECT_TRUE(before.count(name)) << name << " made\n" << output;
      }
  }
}

}  // namespace
