/*
 * Runs the calls that edit, compare, copy, move, delete and replace whole files, and judges them
 * by the exact bytes left on disk. Each test writes its own input files into the scratch
 * directory, makes a call and reads the result back by name. Failures are read from units.ErrFlag
 * or the captured console text, and leftovers are looked for as scratch files or units still open.
 * The order inside a test matters, since later calls often work on the file the earlier ones left.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/files_scratch.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/files/openfile.h"
#include "platform/files/wholefiles.h"

using namespace vorn;
using filestest::present;
using filestest::readbytes;
using filestest::writebytes;

namespace {

class WholeFiles : public filestest::ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    // The name is a field padded with blanks to 80 characters, and its used length of 3 is set
    // apart. The rewrite test looks for a leftover scratch file under this name, abc_fwork.tmp.
    file.StructureName = tofield("abc", 80);
    file.StructureNameLen = 3;
  }
};

const std::string five = "l1\nl2\nl3\nl4\nl5\n";

}  // namespace

TEST_F(WholeFiles, RewriteReplacesTheRangeByTheNewLines) {
  writebytes("f.txt", five);
  // Three forms of the same kind of line: bare, padded to 256 characters and with a few blanks
  // behind. All must reach the file without trailing blanks.
  const std::string lines[3] = {"n1", tofield("n2", 256), "n3   "};
  rewritelinesonfile("f.txt", 2, 2, lines, 3);
  EXPECT_EQ(readbytes("f.txt"), "l1\nn1\nn2\nn3\nl3\nl4\nl5\n");
  EXPECT_FALSE(present("abc_fwork.tmp"));
  rewritelinesonfile("f.txt", 2, 4, lines, 1);
  EXPECT_EQ(readbytes("f.txt"), "l1\nn1\nl3\nl4\nl5\n");
  // Past the end and with from > to nothing is written in place of the lines.
  rewritelinesonfile("f.txt", 9, 9, lines, 3);
  rewritelinesonfile("f.txt", 3, 2, lines, 3);
  EXPECT_EQ(readbytes("f.txt"), "l1\nn1\nl3\nl4\nl5\n");
}

TEST_F(WholeFiles, DeleteLines) {
  writebytes("three.txt", "a\n  b\nc\n");
  // The range starts behind the last of three lines. The indented second line would also show
  // whether leading blanks are lost.
  deletelinesfromfile("three.txt", 4, 9);
  EXPECT_EQ(readbytes("three.txt"), "a\n  b\nc\n");  // byte-identical
  writebytes("f.txt", five);
  deletelinesfromfile("f.txt", 2, 3);
  EXPECT_EQ(readbytes("f.txt"), "l1\nl4\nl5\n");
  deletelinesfromfile("f.txt", 1, 1);
  EXPECT_EQ(readbytes("f.txt"), "l4\nl5\n");
}

TEST_F(WholeFiles, LineEditsKeepLongLinesWholeAndFailOnMissingFile) {
  // At 300 characters the line is longer than the 256 of the padded field used above, so a cut to
  // that width would show.
  const std::string longline(300, 'x');
  writebytes("f.txt", "a\n" + longline + "\nc\n");
  deletelinesfromfile("f.txt", 1, 1);
  EXPECT_EQ(readbytes("f.txt"), longline + "\nc\n");
  deletelinesfromfile("missing.txt", 1, 1);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_FALSE(present("missing.txt"));
  EXPECT_NE(console().find("cannot be opened as an old file"), std::string::npos);
}

TEST_F(WholeFiles, FileDiffIgnoresTrailingBlankLinesOnly) {
  writebytes("base.txt", "one\ntwo\n");
  writebytes("blanks.txt", "one\ntwo\n\n   \n\n");
  writebytes("more.txt", "one\ntwo\n\nthree\n");
  writebytes("other.txt", "one\nTwo\n");
  // Blanks at the end of a line and a carriage return before the line feed do not count as a
  // difference.
  writebytes("spaced.txt", "one   \ntwo\r\n");
  struct Case {
    const char* a;
    const char* b;
    bool differ;
  } cases[] = {
      {"base.txt", "blanks.txt", false}, {"blanks.txt", "base.txt", false},
      {"base.txt", "more.txt", true},    {"more.txt", "base.txt", true},
      {"base.txt", "other.txt", true},   {"base.txt", "spaced.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    EXPECT_EQ(filediff(c.a, c.b), c.differ);
    EXPECT_EQ(units.ErrFlag, 0);
  }
  // The first file is missing: it is created empty and compared as such.
  EXPECT_TRUE(filediff("missing.txt", "base.txt"));
  EXPECT_EQ(units.ErrFlag, 0);
  // Neither file has been written, so nothing stands against nothing and they count as equal.
  EXPECT_FALSE(filediff("missing2.txt", "blanksonly.txt"));
  EXPECT_FALSE(unitopened(10));
  EXPECT_FALSE(unitopened(11));
}

TEST_F(WholeFiles, AppendFileWritesAfterTheLeadingNonBlankLines) {
  writebytes("f.txt", "l1\nl2\n\nold4\nold5\n");
  // Old text after the first blank line is given up: l1 and l2 stay, old4 and old5 go. The
  // all-blank entry is written as an empty line.
  const std::string lines[2] = {"new a", "   "};
  appendfile("f.txt", lines, 2);
  EXPECT_EQ(readbytes("f.txt"), "l1\nl2\nnew a\n\n");
  appendfile("fresh.txt", lines, 1);
  EXPECT_EQ(readbytes("fresh.txt"), "new a\n");
}

TEST_F(WholeFiles, CopyMoveAndDelete) {
  writebytes("src.txt", "contents\n");
  // The target is longer than the source, so an overwrite that did not shorten it would leave a
  // tail of the old text.
  writebytes("dst.txt", "older and longer contents\n");
  copyfile("src.txt", "dst.txt");
  EXPECT_EQ(readbytes("dst.txt"), "contents\n");
  EXPECT_FALSE(present("dst.txt.tmp"));
  copyfile("missing.txt", "dst.txt");  // a failing copy leaves the target alone
  EXPECT_EQ(readbytes("dst.txt"), "contents\n");

  writebytes("dst.txt", "to be replaced\n");
  movefile("src.txt", "dst.txt", 1);  // no graphics: no question
  EXPECT_EQ(readbytes("dst.txt"), "contents\n");
  EXPECT_FALSE(present("src.txt"));
  movefile("dst.txt", "dst.txt", 0);  // onto itself: nothing is lost
  EXPECT_EQ(readbytes("dst.txt"), "contents\n");

  // The file is still open on unit 30 when it is deleted; the deletion has to release the unit as
  // well as the name.
  openfile(30, "dst.txt", "formatted", "old");
  deletefile("dst.txt");
  EXPECT_FALSE(unitopened(30));
  EXPECT_FALSE(present("dst.txt"));
  deletefile("dst.txt");  // missing: nothing happens
  mkdir("adir", 0755);
  deletefile("adir");
  EXPECT_TRUE(present("adir"));
}

// A copy that would change nothing is dropped and the file stays as it stands; any difference
// of bytes, permissions or kind puts the copy in place.
TEST_F(WholeFiles, ReplaceFileLeavesAnEqualFileStanding) {
  // lstat looks at the name itself, so for a symbolic link this is the link's own inode and not
  // that of the file it points to.
  auto inode = [](const char* n) {
    struct stat st;
    return lstat(n, &st) == 0 ? st.st_ino : 0;
  };
  struct Case {
    const char* what;
    std::string old, fresh;
    mode_t oldmode;
    bool link, standing;
    bool second = false;  // the file has a second name
  };
  // Larger than a piece of the comparison, differing only in its last byte.
  const std::string big(200000, 'x'), bigother = big.substr(0, big.size() - 1) + "y";
  const Case cases[] = {
      {"same bytes", "a 1\nb 2\n", "a 1\nb 2\n", 0644, false, true},
      {"same large file", big, big, 0644, false, true},
      {"large file, last byte differs", big, bigother, 0644, false, false},
      {"one byte differs", "a 1\nb 2\n", "a 1\nb 3\n", 0644, false, false},
      {"longer", "a 1\n", "a 1\nb 2\n", 0644, false, false},
      {"other permissions", "a 1\n", "a 1\n", 0600, false, false},
      {"a link to the same bytes", "a 1\n", "a 1\n", 0644, true, false},
      {"a second name of the file", "a 1\n", "a 1\n", 0644, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both names are cleared before each row. A link left from an earlier row would send the next
    // write into the file behind it.
    std::remove("t.m40");
    std::remove("real");
    writebytes(c.link ? "real" : "t.m40", c.old);
    if (c.link) symlink("real", "t.m40");
    if (c.second) link("t.m40", "real");
    // chmod follows links, so the mode is set on the real file. Setting it outright also keeps the
    // umask from deciding the outcome.
    chmod(c.link ? "real" : "t.m40", c.oldmode);
    writebytes("t.m40.tmp", c.fresh);
    chmod("t.m40.tmp", 0644);
    // Taken while the copy still exists beside the old file, so the two have different inodes and
    // a rename cannot go unnoticed.
    const auto before = inode("t.m40");
    ASSERT_TRUE(replacefile("t.m40.tmp", "t.m40"));
    EXPECT_FALSE(present("t.m40.tmp"));
    EXPECT_EQ(readbytes("t.m40"), c.fresh);
    // The bytes are equal to the fresh ones either way; only the inode tells whether the old file
    // stood or the copy took its place.
    EXPECT_EQ(inode("t.m40") == before, c.standing);
    // The other name keeps the old file.
    if (c.second) {
      EXPECT_NE(inode("real"), inode("t.m40"));
    }
  }
  // A copy that cannot be renamed gives false.
  EXPECT_FALSE(replacefile("missing.tmp", "t.m40"));
}
