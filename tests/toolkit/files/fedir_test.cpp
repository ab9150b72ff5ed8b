// The directory and structure lists of the file manager, and the cancel offer of long listings.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "toolkit/dialogs_scratch.h"
#include "platform/blocks/baskeys.h"
#include "platform/kit/clock.h"
#include "platform/dll/dllmessages.h"
#include "platform/files/fegetcurrentdir.h"
#include "platform/strings/fieldtext.h"
#include "platform/files_scratch.h"
#include "platform/blocks/tmpfiles.h"
#include "toolkit/files/fedir.h"
#include "toolkit/files/fedirchecktime.h"

using namespace vorn;
using filestest::present;
using filestest::readbytes;
using filestest::writebytes;

namespace {

// The listed directory is data; the two list files and tmp lie beside it, so that neither the
// lists nor work files turn up in the listing.
class DirLists : public filestest::ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    mkdir("tmp", 0755);
    worksp.TmpDir = tofield(dir_ + "/tmp/", 256);
    mkdir("data", 0755);
    ASSERT_EQ(chdir("data"), 0);
    for (const char* f : {"a.m40", "a.m50", "a.l51", "b.hkl", "c.tmp", "readme", "x.y.m40", "B.M40"})
      writebytes(f, "x\n");
    mkdir("sub", 0755);
    mkdir("Sub Two", 0755);
    // Called after chdir, so that the stored current directory agrees with the real one.
    fegetcurrentdir();
  }
  void TearDown() override {
    // No work file or registration is left behind.
    for (int k = 1; k <= MaxTmpFiles; ++k) EXPECT_EQ(usedpart(tmpfiles.TmpFileName(k)), "") << k;
    ScratchTest::TearDown();
  }
  std::string d() { return dir_ + "/d.lst"; }
  std::string f() { return dir_ + "/f.lst"; }
};

// Names sort by byte value, capitals first. The files of a make one line; a has both m40 and m50
// and gets 31, b has only hkl and gets 95. Only the last extension goes, so x.y.m40 gives "x.y",
// and c.tmp gives no line.
TEST_F(DirLists, StructuresOncePerBaseNameWithTheirColours) {
  fedir(d(), f(), "*", 1);
  EXPECT_EQ(readbytes(d()), ".\n..\nSub Two\nsub\n");
  EXPECT_EQ(readbytes(f()), "B\na #$color   31\nb #$color   95\nreadme\nx.y\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir_ + "/tmp"));
}

// Mode 0 keeps full names, c.tmp among them. Case is ignored in matching but kept in the output
// and the order.
TEST_F(DirLists, FilesByMaskIgnoringCaseWithTheirOwnNames) {
  struct Case {
    const char* mask;
    const char* files;
  } cases[] = {
      {"*.M40", "B.M40\na.m40\nx.y.m40\n"},
      {"*.m40", "B.M40\na.m40\nx.y.m40\n"},
      {"?.m5*", "a.m50\n"},
      {"*", "B.M40\na.l51\na.m40\na.m50\nb.hkl\nc.tmp\nreadme\nx.y.m40\n"},
      {"*.cif", ""},
  };
  for (const Case& c : cases) {
    fedir(d(), f(), c.mask, 0);
    EXPECT_EQ(readbytes(f()), c.files) << c.mask;
  }
}

TEST_F(DirLists, EmptyDataFileCountsAsMissing) {
  writebytes("e.m50", "");
  writebytes("e.col", "x\n");
  fedir(d(), f(), "*", 1);
  // The leading line feed ties the match to a whole line; it is there because B sorts before e.
  EXPECT_NE(readbytes(f()).find("\ne #$color   95\n"), std::string::npos) << readbytes(f());
  EXPECT_TRUE(present("e.m50"));  // counted as missing, and kept
}

TEST_F(DirLists, RootHasNoParentLine) {
  ASSERT_EQ(chdir("/"), 0);
  fegetcurrentdir();
  // A mask that matches nothing keeps the file list empty whatever the root holds.
  fedir(d(), f(), "*.no-such-kind", 0);
  const std::string dirs = readbytes(d());
  EXPECT_EQ(dirs.substr(0, 2), ".\n");
  EXPECT_EQ(dirs.find("\n..\n"), std::string::npos);
  EXPECT_EQ(readbytes(f()), "");
  // Leaves the root, so that TearDown starts from the scratch directory.
  ASSERT_EQ(chdir(dir_.c_str()), 0);
}

class CheckTime : public dialogtest::DialogTest {};

// The clock is advanced by hand, so nothing really waits. At 2900 the offer is not yet open; at
// 3100 it is, and the Esc queued earlier brings up the question.
TEST_F(CheckTime, EscOffersToCancelOnceTheListingIsSlow) {
  const int t0 = fegetsystemtime();
  int started = 0, cancel = 0;
  clockadvance(2900);
  dialogtest::key(KeyEsc);
  fedirchecktime(started, t0, cancel);
  EXPECT_EQ(started, 0);  // nothing looked at yet: the Esc stays queued
  clockadvance(200);
  dialogtest::key(KeyEnter);  // the question's default: No
  fedirchecktime(started, t0, cancel);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(cancel, 0);
  // STARTED is already 1, so this Esc is seen without more waiting; Tab then moves from No to Yes.
  dialogtest::key(KeyEsc);
  dialogtest::key(KeyTab);
  dialogtest::key(KeyEnter);
  fedirchecktime(started, t0, cancel);
  EXPECT_EQ(cancel, 1);
}

}  // namespace
