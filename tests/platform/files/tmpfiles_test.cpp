/*
 * Follows temporary files from naming to deletion: a free name is built in the folder
 * worksp.TmpDir, names or patterns are registered in the numbered slots of tmpfiles, and a final
 * pass deletes what the slots name. The slots and the folder are shared state, and the slot counts
 * below assume a table that starts empty. Names are kept in blank-padded fields, so usedpart()
 * trims them before they are compared or extended.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/files_scratch.h"
#include "platform/files/createtmpfile.h"
#include "platform/files/deleteallfiles.h"
#include "platform/files/fetmpfiles.h"
#include "platform/strings/fieldtext.h"

using namespace vorn;
using filestest::present;
using filestest::writebytes;

namespace {

class TmpFiles : public filestest::ScratchTest {
 protected:
  // The base SetUp comes first because dir_ is used right after it, and the relative mkdir must
  // land in that same directory. The folder ends in a slash since file names are appended to it
  // directly.
  void SetUp() override {
    ScratchTest::SetUp();
    mkdir("tmp", 0755);
    worksp.TmpDir = tofield(dir_ + "/tmp/", 256);
    tmp_ = dir_ + "/tmp/";
  }
  std::string tmp_;
};

std::string numbered(const std::string& stem, int k, const char* ext) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04d", k);
  return stem + buf + ext;
}

// Slots count from 1, and a blank one is free.
int usedslots() {
  int n = 0;
  for (int k = 1; k <= MaxTmpFiles; ++k) n += usedpart(tmpfiles.TmpFileName(k)).empty() ? 0 : 1;
  return n;
}

}  // namespace

// A number is free when no file of that name and extension exists, so 0000.bmp is still available
// while 0000.tmp is taken. The name argument goes in as a stem and comes back as a full path,
// which is why it is set again before each call.
TEST_F(TmpFiles, CreateTakesTheFirstFreeNumber) {
  std::string name = "vqst";
  int len = 0;
  createtmpfile(name, len, 0);
  EXPECT_EQ(name, tmp_ + "vqst0000.tmp");
  EXPECT_EQ(len, static_cast<int>(name.size()));
  EXPECT_FALSE(present(name));  // named, not created
  writebytes(name, "");         // an empty file is taken too
  name = "vqst";
  createtmpfile(name, len, 0);
  EXPECT_EQ(name, tmp_ + "vqst0001.tmp");
  name = "vqst   ";
  createtmpfile(name, len, 1);
  EXPECT_EQ(name, tmp_ + "vqst0000.bmp");

  struct Case {
    int present;
    int expected;
  } cases[] = {{10, 10}, {1000, 1000}};
  // The second row rewrites the first ten files and adds the rest, so 0000 to 0999 are taken and
  // 1000 is next.
  for (const Case& c : cases) {
    for (int k = 0; k < c.present; ++k) writebytes(numbered(tmp_ + "vmnu", k, ".tmp"), "");
    name = "vmnu";
    createtmpfile(name, len, 0);
    EXPECT_EQ(name, numbered(tmp_ + "vmnu", c.expected, ".tmp"));
  }
}

// The stem loses its trailing blanks and gets the number without leading zeros, folder or
// extension.
TEST_F(TmpFiles, CreateTmpFileNameAppendsPlainDigits) {
  struct Case {
    int n;
    const char* expected;
  } cases[] = {{3, "vcmd3"}, {12, "vcmd12"}, {0, "vcmd0"}, {9999, "vcmd9999"}};
  for (const Case& c : cases) {
    std::string name = "vcmd     ";
    createtmpfilename(name, c.n);
    EXPECT_EQ(name, c.expected);
  }
}

TEST_F(TmpFiles, RegistrySlots) {
  fetmpfilesadd("a.tmp");
  fetmpfilesadd("b.tmp");
  fetmpfilesadd("a.tmp");  // twice: two slots
  EXPECT_EQ(usedslots(), 3);
  fetmpfilesclear("A.TMP   ");  // case and trailing blanks do not matter
  EXPECT_EQ(usedslots(), 2);
  EXPECT_TRUE(usedpart(tmpfiles.TmpFileName(1)).empty());
  EXPECT_EQ(usedpart(tmpfiles.TmpFileName(3)), "a.tmp");  // the second registration stays
  fetmpfilesadd("c.tmp");                                  // the freed slot is reused first
  EXPECT_EQ(usedpart(tmpfiles.TmpFileName(1)), "c.tmp");
  fetmpfilesclear("nothing.tmp");
  EXPECT_EQ(usedslots(), 3);

  // Of 101 names the last finds no slot and is dropped, so the table stays at 100.
  resettmpfiles();
  for (int k = 1; k <= 101; ++k) fetmpfilesadd("f" + std::to_string(k));
  EXPECT_EQ(usedslots(), 100);
  EXPECT_EQ(usedpart(tmpfiles.TmpFileName(100)), "f100");
  writebytes("f100", "x");
  writebytes("f101", "x");
  fetmpfilesdelete();
  EXPECT_FALSE(present("f100"));
  EXPECT_TRUE(present("f101"));  // not registered: left behind
  EXPECT_EQ(usedslots(), 100);   // slots are not blanked
}

TEST_F(TmpFiles, DeleteByNameAndByPattern) {
  writebytes(tmp_ + "vqst0000.bmp", "x");
  writebytes(tmp_ + "VMNU0003.BMP", "x");
  writebytes(tmp_ + "vqst0000.tmp", "x");
  writebytes("plain.tmp", "x");
  // Without the trim, the padding of the field would stand between the folder and the pattern.
  fetmpfilesadd(std::string(usedpart(worksp.TmpDir)) + "*.bmp");
  fetmpfilesadd("plain.tmp");
  fetmpfilesdelete();
  EXPECT_FALSE(present(tmp_ + "vqst0000.bmp"));
  EXPECT_FALSE(present(tmp_ + "VMNU0003.BMP"));  // matched ignoring case, deleted by its name
  EXPECT_TRUE(present(tmp_ + "vqst0000.tmp"));
  EXPECT_FALSE(present("plain.tmp"));
  // The slots still hold their entries, so this pass looks for files that are already gone.
  fetmpfilesdelete();  // a second call is harmless
}

TEST_F(TmpFiles, DeleteAllFilesKeepsTheCurrentDirectory) {
  writebytes("a.l51", "x");
  writebytes("b.l51", "x");
  writebytes("a.m40", "x");
  mkdir("sub.l51", 0755);
  const auto before = std::filesystem::current_path();
  deleteallfiles("./*.l51");  // a directory part beginning with "." is matched as a whole
  EXPECT_TRUE(present("a.l51"));
  // The question mark stands for one character and case is ignored, so a.l51 and b.l51 go while
  // sub.l51 doesn't match.
  deleteallfiles("?.L51");
  EXPECT_FALSE(present("a.l51"));
  EXPECT_FALSE(present("b.l51"));
  EXPECT_TRUE(present("a.m40"));
  EXPECT_TRUE(present("sub.l51"));
  deleteallfiles(dir_ + "/*");
  EXPECT_FALSE(present("a.m40"));
  EXPECT_EQ(std::filesystem::current_path(), before);
}
