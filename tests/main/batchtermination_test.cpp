// SIGTERM sent to a batch run while it refines: the run ends as a failed one at the next record
// it takes, with the structure's files as the last command left them and no lock.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "runprogram.h"

namespace fs = std::filesystem;

namespace {

void write(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// The 30-atom P2_1/c structure refined over 20 cycles, as often as the command file says.
void refinement(const testrun::Scratch& s, int runs) {
  const std::string from = std::string(VORN_TEST_DATA) + "/refine/whole/p21c/";
  fs::copy_file(from + "s.m50", s.work / "s.m50");
  fs::copy_file(from + "start.m40", s.work / "s.m40");
  fs::copy_file(from + "s.m91", s.work / "s.m91");
  write(s.work / "s.m50", testrun::slurp(from + "s.m50") + std::string(79, '*') +
                              "\nrefine\ntitle\ncycles 20\nfsquare 1 weight 0\nend\n");
  std::string commands;
  for (int k = 0; k < runs; ++k) commands += "Run->Refine\n";
  write(s.work / "job.cmd", commands);
}

pid_t start(const testrun::Scratch& s) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(s.work.c_str()) != 0) _exit(127);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open((s.top / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    setenv("VORNDIR", s.inst.c_str(), 1);
    testrun::ownuserfolders(s.inst);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    execl(VORN_PROGRAM, VORN_PROGRAM, "@job.cmd", "s", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

}  // namespace

TEST(BatchTermination, SigtermEndsTheRunAsAFailureWithTheFilesOfTheLastCommand) {
  // What one whole refinement leaves, for the files of a run stopped after it.
  testrun::Scratch once("vorn_batchterm_");
  refinement(once, 1);
  ASSERT_EQ(testrun::runprogram(once.work, once.inst, {"@job.cmd", "s"}, once.top / "out.txt"), 0)
      << testrun::slurp(once.top / "out.txt");
  const std::string refined = testrun::slurp(once.work / "s.m40");

  testrun::Scratch s("vorn_batchterm_");
  refinement(s, 40);
  const std::string before = testrun::slurp(s.work / "s.m40");
  const pid_t pid = start(s);
  // Signalled while the first refinement runs (its first cycle on the console).
  const auto t0 = std::chrono::steady_clock::now();
  while (testrun::slurp(s.top / "out.txt").find("Cycle :") == std::string::npos &&
         std::chrono::steady_clock::now() - t0 < std::chrono::seconds(30))
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  const std::string console = testrun::slurp(s.top / "out.txt");
  ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself\n" << console;
  EXPECT_EQ(WEXITSTATUS(status), 1) << console;
  const std::size_t said = console.find("ended by the signal SIGTERM");
  ASSERT_NE(said, std::string::npos) << console;
  // Nothing after the signal: no end question of a refinement, no further command.
  EXPECT_EQ(console.find("Regular end", said), std::string::npos) << console;
  // One refinement at most ran whole (the signal came during the first or just after it): the
  // model is the start's or the refined one, never a cut file.
  const std::string m40 = testrun::slurp(s.work / "s.m40");
  EXPECT_TRUE(m40 == before || m40 == refined) << m40;
  // No lock left behind.
  EXPECT_EQ(testrun::slurp(s.work / "s.usd").find("opened"), std::string::npos) << testrun::slurp(s.work / "s.usd");
}
