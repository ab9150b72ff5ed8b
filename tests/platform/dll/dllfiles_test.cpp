/*
 * Runs the binary reader, the read-only flag and the directory listing on real files of a scratch
 * directory. The tests make files by relative names and reach the same directory as "." or through
 * dir_.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/files_scratch.h"
#include "platform/dll/dlldirlist.h"
#include "platform/dll/dlllogicaldrives.h"
#include "platform/files/febinaryfile.h"
#include "platform/files/fereadonly.h"

using namespace vorn;
using filestest::writebytes;

namespace {
class DllFiles : public filestest::ScratchTest {};
}  // namespace

TEST_F(DllFiles, BinaryFilesReadByteWise) {
  // The length 7 must be given, because the literal alone would end at its zero byte.
  writebytes("b.bin", std::string("ab\0\r\ncd", 7));
  // Trailing blanks are padding and not part of the file name.
  int h = feopenbinaryfile("b.bin   ");
  ASSERT_GE(h, 1);
  char buf[16];
  EXPECT_EQ(fereadbinaryfile(h, buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), std::string("ab\0\r", 4));
  // Four of the seven bytes are gone, so a request for 16 gives 3; the next gives 0 for the end,
  // while -1 means failure.
  EXPECT_EQ(fereadbinaryfile(h, buf, 16), 3);
  EXPECT_EQ(fereadbinaryfile(h, buf, 16), 0);
  EXPECT_EQ(feclosebinaryfile(h), 0);
  EXPECT_EQ(feclosebinaryfile(h), -1);  // a handle is closed once
  EXPECT_EQ(fereadbinaryfile(h, buf, 1), -1);
  EXPECT_LT(feopenbinaryfile("missing.bin"), 1);
  EXPECT_LT(feopenbinaryfile("."), 1);
}

TEST_F(DllFiles, ReadOnlyFollowsTheWriteBits) {
  writebytes("r.txt", "x");
  chmod("r.txt", 0444);
  EXPECT_TRUE(fereadonly("r.txt"));
  feresetreadonly("r.txt");
  EXPECT_FALSE(fereadonly("r.txt"));
  // The owner's write bit is enough to make the file writable here.
  chmod("r.txt", 0640);
  EXPECT_FALSE(fereadonly("r.txt"));
  EXPECT_FALSE(fereadonly("missing.txt"));
}

TEST_F(DllFiles, DirectoryListsByKindInOrder) {
  writebytes("b.m40", "x");
  writebytes("A.M50", "x");
  writebytes("with blank", "x");
  mkdir("zdir", 0755);
  mkdir("adir", 0755);
  EXPECT_EQ(DllDirCount(".", 'F'), 3);
  EXPECT_EQ(DllDirCount(dir_, 'D'), 2);
  std::string names[3];
  EXPECT_EQ(DllDirList(".", 'F', names, 3), 3);
  EXPECT_EQ(names[0], "A.M50");
  EXPECT_EQ(names[1], "b.m40");
  EXPECT_EQ(names[2], "with blank");
  // The room of 1 cuts the list after "adir", although two directories exist.
  EXPECT_EQ(DllDirList(dir_ + "/", 'D', names, 1), 1);
  EXPECT_EQ(names[0], "adir");
  EXPECT_EQ(DllDirCount("missing", 'F'), 0);
  EXPECT_EQ(DllGetLogicalDrives(), 0);
}
