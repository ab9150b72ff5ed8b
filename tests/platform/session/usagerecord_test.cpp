/*
 * Checks the .usd record, one line that says whether a structure is opened and locked, and the
 * cleanup that removes a structure's work files. The readers structureopened and
 * getstructurelocked accept loose input, while changeusdfile writes a fixed form of two words in
 * small letters. deletepomfiles takes the structure from the global file.StructureName and its
 * length, so the tests set both before calling it. Splitting and shortening of structure names is
 * tested at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files_scratch.h"
#include "platform/session/deletepomfiles.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/files/structurenames.h"
#include "platform/session/usagerecord.h"

using namespace vorn;
using filestest::present;
using filestest::readbytes;
using filestest::writebytes;

namespace {

class UsageRecord : public filestest::ScratchTest {
 protected:
  // The base class goes first, since st.m50 belongs in the scratch directory. That file makes "st"
  // an existing structure, without which no record would be written.
  void SetUp() override {
    ScratchTest::SetUp();
    writebytes("st.m50", "cell 1 1 1 90 90 90\n");
  }
};

}  // namespace

// The two words may come in either order and in capitals, and a word that is not there counts as
// false. Only the first line is looked at: 79 blanks and a newline just fit into the 80 bytes, so
// the words on the second line are ignored.
TEST_F(UsageRecord, ReadersAreLenient) {
  struct Case {
    std::string record;
    bool opened;
    bool locked;
  } cases[] = {
      {"LOCKED opened\r\n", true, true},
      {"opened unlocked\n", true, false},
      {"closed   locked extra words\n", false, true},
      {"unlockedandmore opened\n", true, false},  // cut to 10 characters: "unlockedan"
      {"lockedxxxxxx opened\n", true, false},     // "lockedxxxx" is not "locked"
      {std::string(100, 'x'), false, false},      // no line end in the first 80 bytes
      {std::string(79, ' ') + "\nopened locked\n", false, false},
      {"\tlocked\topened\r", true, true},  // TAB separates words
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    writebytes("st.usd", c.record);
    EXPECT_EQ(structureopened("st"), c.opened);
    EXPECT_EQ(getstructurelocked("st"), c.locked);
  }
  writebytes("st.usd", "");
  EXPECT_FALSE(structureopened("st"));
  EXPECT_TRUE(present("st.usd"));  // empty counts as missing, and is kept
  EXPECT_FALSE(getstructurelocked("none"));
}

TEST_F(UsageRecord, ChangeRewritesTheRecordThroughACopy) {
  changeusdfile("st", "closed", "*");  // no record yet: starts from opened, unlocked
  EXPECT_EQ(readbytes("st.usd"), "closed unlocked\n");
  // A star keeps the word already in the record. So does a word that is not known, like the x in
  // the next change.
  changeusdfile("st", "*", "locked");
  EXPECT_EQ(readbytes("st.usd"), "closed locked\n");
  changeusdfile("st", "OPENED", "x");
  EXPECT_EQ(readbytes("st.usd"), "opened locked\n");
  changeusdfile("st", "*", "UNLOCKED");
  EXPECT_EQ(readbytes("st.usd"), "opened unlocked\n");
  EXPECT_FALSE(present("st.usd.tmp"));

  writebytes("st.usd", "Locked\r\n");  // no open word: kept as the readers see it
  changeusdfile("st", "*", "*");
  EXPECT_EQ(readbytes("st.usd"), "closed locked\n");

  // Without a line end in its first 80 bytes the record cannot be read, and the change then leaves
  // the file byte for byte as it was.
  const std::string unreadable(100, 'y');
  writebytes("st.usd", unreadable);
  changeusdfile("st", "opened", "unlocked");
  EXPECT_EQ(readbytes("st.usd"), unreadable);
}

TEST_F(UsageRecord, NoRecordForAStructureWithoutItsMainFiles) {
  writebytes("empty.m40", "");
  writebytes("empty.m91", "");
  // Contents in .m41 alone do not make a structure.
  writebytes("empty.m41", "x\n");
  changeusdfile("empty", "opened", "*");
  EXPECT_FALSE(present("empty.usd"));
  EXPECT_TRUE(present("empty.m40"));  // empty files count as missing and are kept
  EXPECT_FALSE(structureexists("empty"));
  EXPECT_FALSE(structureexists("   "));
  changeusdfile("", "opened", "*");
  EXPECT_FALSE(present(".usd"));
  // One main file with contents is enough: .m91 here, and .m50 for "st", whose trailing blanks are
  // ignored.
  writebytes("ref.m91", "1 0 0\n");
  EXPECT_TRUE(structureexists("ref"));
  EXPECT_TRUE(structureexists("st  "));
}

// Work files are listings with exactly two digits after .l, and .tmp files whose name begins with
// the structure's, with or without an underscore. So st.l05 and stx.tmp go, while st.l5 and
// st_x.tmp.keep stay. For .tmp files capitals make no difference.
TEST_F(UsageRecord, DeletePomFilesRemovesTheWorkFilesOnly) {
  file.StructureName = tofield("st", 80);
  file.StructureNameLen = 2;
  for (const char* n : {"st.l00", "st.l05", "st.l99", "st.l5", "st_x.tmp", "ST_refine.TMP",
                        "st.tmp", "stx.tmp", "other.tmp", "st.m40", "st_x.tmp.keep"})
    writebytes(n, "x\n");
  // This copy does not carry the structure's name; it is found through units.M40CopyName.
  writebytes("copy40", "x");
  units.M40CopyName = tofield("copy40", 256);
  writebytes("st.usd", "opened locked\n");
  deletepomfiles();
  for (const char* gone : {"st.l00", "st.l05", "st.l99", "st_x.tmp", "ST_refine.TMP", "st.tmp",
                           "stx.tmp", "copy40"})
    EXPECT_FALSE(present(gone)) << gone;
  for (const char* kept : {"st.l5", "other.tmp", "st.m40", "st_x.tmp.keep", "st.m50"})
    EXPECT_TRUE(present(kept)) << kept;
  // The cleanup also marks the structure as closed, but the lock is kept.
  EXPECT_EQ(readbytes("st.usd"), "closed locked\n");
}

// A structure in another directory: its work files go, and a listing open on a unit is closed
// and deleted; what only looks like a work file stays.
TEST_F(UsageRecord, DeletePomFilesInTheStructuresDirectory) {
  // Directories whose names fit the patterns; they have to survive.
  std::filesystem::create_directories("sub/st.l03");
  std::filesystem::create_directories("sub/st_d.tmp");
  for (const char* n : {"sub/st.l00", "sub/st.l42", "sub/ST.L01", "sub/st.l4x", "sub/st_a.tmp", "sub/st.m40",
                        "st.l00", "st_a.tmp"})
    writebytes(n, "x\n");
  // The link is deleted, not what it points to: sub/st.m40 is among the files that stay.
  std::filesystem::create_symlink("st.m40", "sub/st_link.tmp");
  ASSERT_EQ(unitopen(77, "sub/st.l07", UnitForm::Formatted, "unknown"), UnitOk);
  file.StructureName = tofield("sub/st", 80);
  file.StructureNameLen = 6;
  deletepomfiles();
  EXPECT_FALSE(unitopened(77));
  for (const char* gone : {"sub/st.l00", "sub/st.l42", "sub/st.l07", "sub/st_a.tmp", "sub/st_link.tmp"})
    EXPECT_FALSE(present(gone)) << gone;
  // Unlike the .tmp names, listings are matched with their exact letters, so ST.L01 stays. The
  // last two lie outside the structure's directory.
  for (const char* kept : {"sub/ST.L01", "sub/st.l4x", "sub/st.m40", "sub/st.l03", "sub/st_d.tmp", "st.l00",
                           "st_a.tmp"})
    EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
}

// The star is an ordinary character of the name; read as a wildcard it would also take st_x.tmp.
TEST_F(UsageRecord, DeletePomFilesTakesTheBaseNameLiterally) {
  file.StructureName = tofield("s*", 80);
  file.StructureNameLen = 2;
  writebytes("st_x.tmp", "x");
  writebytes("s*_x.tmp", "x");
  deletepomfiles();
  EXPECT_TRUE(present("st_x.tmp"));
  EXPECT_FALSE(present("s*_x.tmp"));

  // Without a structure nothing of the directory is touched.
  resetfile();
  // With an empty base name this file would fit the listing pattern.
  writebytes(".l05", "x");
  deletepomfiles();
  EXPECT_TRUE(present("st_x.tmp"));
  EXPECT_TRUE(present(".l05"));
}

TEST(StructureNames, SplitAndShorten) {
  resetbaskeys();
  std::string dir = "old contents", name;
  // The directory keeps its closing slash, and old contents of the result are replaced, also by
  // nothing when the name has no directory.
  extractdirectory("/data/run1/abc", dir);
  extractfilename("/data/run1/abc   ", name);
  EXPECT_EQ(dir, "/data/run1/");
  EXPECT_EQ(name, "abc");
  extractdirectory("abc", dir);
  extractfilename("abc", name);
  EXPECT_EQ(dir, "");
  EXPECT_EQ(name, "abc");
  extractfilename("dir/", name);
  EXPECT_EQ(name, "");

  const std::string fifty = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
  std::string s;
  // Mode 1 keeps the end and mode 2 the beginning. Three dots and 37 characters fill the 40, so of
  // the 50 characters the first 13 are dropped here.
  fecutname(fifty, s, 40, 1);
  EXPECT_EQ(s, "..." + fifty.substr(13));
  fecutname(fifty, s, 40, 2);
  EXPECT_EQ(s, fifty.substr(0, 37) + "...");
  // Trailing blanks do not count towards the length, so these 40 characters fit and stay whole.
  fecutname(fifty.substr(0, 40) + "    ", s, 40, 1);
  EXPECT_EQ(s, fifty.substr(0, 40));
}
