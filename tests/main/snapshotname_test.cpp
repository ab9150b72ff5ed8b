#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "main/snapshotname.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/worksp.h"
#include "scratchfolder.h"

using namespace vorn;

namespace {

// Two runs sharing a temporary folder name their snapshots before either writes one: the
// names differ, so neither compares its structure with the other's copy.
TEST(SnapshotName, RunsSharingTheFolderGetDifferentNames) {
  const scratchtest::ScratchFolder scratch("vorn_snapshot");
  const std::string dir = scratch.string() + "/";
  worksp.TmpDir = tofield(dir, 256);
  int pipefd[2];
  ASSERT_EQ(pipe(pipefd), 0);
  const pid_t child = fork();
  if (child == 0) {
    std::string field;
    snapshotname(field, "vm40");
    const std::string name(usedpart(field));
    _exit(write(pipefd[1], name.data(), name.size()) == static_cast<ssize_t>(name.size()) ? 0 : 1);
  }
  close(pipefd[1]);
  char buf[512] = {};
  const ssize_t n = read(pipefd[0], buf, sizeof buf - 1);
  close(pipefd[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_GT(n, 0);
  const std::string other(buf, static_cast<size_t>(n));
  std::string field;
  snapshotname(field, "vm40");
  const std::string mine(usedpart(field));
  EXPECT_NE(mine, other);
  EXPECT_EQ(mine, dir + "vm40" + std::to_string(getpid()) + "0000.tmp");
  // A file left by an earlier run of the same number is passed over.
  std::FILE* f = std::fopen(mine.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  snapshotname(field, "vm40");
  EXPECT_EQ(std::string(usedpart(field)), dir + "vm40" + std::to_string(getpid()) + "0001.tmp");
}

}  // namespace
