/*
 * Opens real files in a scratch directory through the layer above the numbered units and checks
 * three results together: the console message, units.ErrFlag and whether the unit is open
 * afterwards. Each console() call is expected to give just the text printed since the previous
 * one, so a test that compares messages reads them after each failing open. Two helpers make that
 * text comparable, one by undoing line wraps and one by building the expected message with its
 * folder and prompt. The later tests cover the choice of unit numbers, existence checks, appending
 * and direct-access maps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/files_scratch.h"
#include "platform/files/existfile.h"
#include "platform/files/fileunits.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"

using namespace vorn;
using filestest::present;
using filestest::readbytes;
using filestest::writebytes;

namespace {

class OpenFile : public filestest::ScratchTest {};

const std::string prompt = " Press enter to continue \n";

// The console text with the lines of its messages joined where they wrap.
std::string joined(std::string text) {
  // The deeper indent must go first. Its text starts with the shallower one, so in the other order
  // a wrap with 11 blanks would become one blank plus the two left over.
  for (const std::string& indent : {"\n" + std::string(11, ' '), "\n" + std::string(9, ' ')})
    for (std::size_t at; (at = text.find(indent)) != std::string::npos;) text.replace(at, indent.size(), " ");
  return text;
}

// The message of a file that failed, with the folder it was looked for in: the current one.
std::string errorbox(const std::string& name, const std::string& reason, const char* kind = "Error",
                     const std::string& folder = "") {
  // Only the current directory goes through canonical(), which throws for a path that doesn't
  // exist. The folder is appended afterwards, so a message about a missing folder can still be
  // built.
  return " " + std::string(kind) + " - the file \"" + name + "\" " + reason + ", in the folder " +
         (folder.empty() ? std::filesystem::canonical(".") : std::filesystem::canonical(".") / folder).string() + "\n" + prompt;
}

// A binary work file as the unit layer writes it: one framed record of two words.
void writeframed(const std::string& name) {
  // The length 16 is given because the bytes contain NULs, at which a plain literal would be cut.
  // The payload length 8 stands before and after the words 1 and 2.
  writebytes(name, std::string("\x08\0\0\0\x01\0\0\0\x02\0\0\0\x08\0\0\0", 16));
}

}  // namespace

TEST_F(OpenFile, EmptyOldFileIsReportedEmptyAndIsKept) {
  writebytes("empty.m40", "");
  openfile(40, "empty.m40", "formatted", "old");
  EXPECT_EQ(joined(console()), errorbox("empty.m40", "is empty"));
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_TRUE(present("empty.m40"));
  EXPECT_FALSE(unitopened(40));
}

// The rows that open come after rows that failed, so their ErrFlag of 0 also shows that a
// successful open clears the flag left by an earlier failure.
TEST_F(OpenFile, FailuresInTheirCheckOrder) {
  writebytes("text.dat", "a text line\n");
  writeframed("work.bin");
  // The blank after \x03 ends the escape; a "b" directly behind it would be read as another hex
  // digit.
  writebytes("odd.bin", "\x01\x02\x03 bytes");  // neither text nor framed: kind unknown
  struct Case {
    int unit;
    const char* name;
    const char* form;
    const char* status;
    const char* reason;  // nullptr: opens
  } cases[] = {
      {41, "text.dat", "formatted", "new", "cannot be opened as a new file, it already exists"},
      {41, "none.dat", "formatted", "old", "cannot be opened as an old file, it doesn't exist"},
      {41, "text.dat", "formatted", "OLD", "the incorrect open parameter \"status\" : OLD"},
      {41, "text.dat", "FORMATTED", "old", "the incorrect open parameter \"form\" : FORMATTED"},
      // The status is checked before the form.
      {41, "text.dat", "binary", "new", "cannot be opened as a new file, it already exists"},
      {41, "work.bin", "formatted", "old", "attempt to open unformatted file as formatted"},
      {41, "text.dat", "unformatted", "old", "attempt to open formatted file as unformatted"},
      {-1, "text.dat", "formatted", "old", "couldn't be opened"},
      {41, "odd.bin", "formatted", "old", nullptr},
      {41, "odd.bin", "unformatted", "old", nullptr},
      {41, "work.bin", "unformatted", "old", nullptr},
      {41, "fresh.dat", "formatted", "unknown", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.form + " " + c.status);
    openfile(c.unit, c.name, c.form, c.status);
    if (c.reason) {
      EXPECT_EQ(joined(console()), errorbox(c.name, c.reason));
      EXPECT_EQ(units.ErrFlag, 1);
      EXPECT_FALSE(unitopened(41));
    } else {
      EXPECT_EQ(console(), "");
      EXPECT_EQ(units.ErrFlag, 0);
      EXPECT_TRUE(unitopened(41));
    }
    // Frees the unit for the next row, which uses 41 again; after a failed row there is nothing
    // open to close.
    unitclose(41);
  }
  EXPECT_TRUE(present("fresh.dat"));  // "unknown" creates a missing file
}

// A blank name, as a field that was never filled gives it, is said to be none.
TEST_F(OpenFile, BlankNameIsNamedAsNone) {
  for (const char* name : {"", "        "}) {
    openfile(41, name, "formatted", "old");
    EXPECT_EQ(joined(console()), " Error - a file without a name cannot be opened as an old file, it doesn't exist: "
                                 "no file name was given\n" + prompt);
    EXPECT_EQ(units.ErrFlag, 1);
    EXPECT_FALSE(unitopened(41));
  }
}

// "new" refuses a file with contents, as the table above shows, but a file of zero bytes doesn't
// count as existing.
TEST_F(OpenFile, NewOverAnEmptyFileSucceeds) {
  writebytes("e.txt", "");
  openfile(41, "e.txt", "formatted", "new");
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_TRUE(unitopened(41));
}

// The second open spells the path differently, so the match is on the file and not on the text of
// its name. The message still quotes the name as it was passed.
TEST_F(OpenFile, AlreadyOpenedFileWarnsAndFailsForAnotherUnit) {
  writebytes("a.txt", "line\n");
  openfile(20, "a.txt", "formatted", "old");
  ASSERT_EQ(units.ErrFlag, 0);
  openfile(21, "./a.txt", "formatted", "old");
  EXPECT_EQ(joined(console()), errorbox("./a.txt", "attempt to open already opened file", "Warning"));
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_FALSE(unitopened(21));
  // On its own unit the file stays usable: warned, not failed.
  openfile(20, "a.txt", "formatted", "old");
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_TRUE(unitopened(20));
}

TEST_F(OpenFile, LongNameIsQuotedByItsLast37Characters) {
  // 47 - 37 = 10 characters are dropped, which is "directory_", and "..." takes their place. The
  // folder at the end of the message is not shortened.
  const std::string name = "directory_with_a_long_name/and_a_file_in_it.m50";  // 47 characters
  openfile(41, name, "formatted", "old");
  EXPECT_EQ(joined(console()), errorbox("..." + name.substr(name.size() - 37),
                                        "cannot be opened as an old file, it doesn't exist", "Error",
                                        "directory_with_a_long_name"));
}

// Numbers are handed out from 10 to 39, lowest free one first, and -1 means that all of them are
// open. Opening each unit is what makes the next call move on.
TEST_F(OpenFile, FreeAndFixedUnits) {
  for (int k = 10; k <= 39; ++k) {
    EXPECT_EQ(nextlogicnumber(), k);
    ASSERT_EQ(unitopen(k, "u" + std::to_string(k), UnitForm::Formatted, "unknown"), UnitOk);
  }
  EXPECT_EQ(nextlogicnumber(), -1);
  ASSERT_EQ(unitopen(40, "u40", UnitForm::Formatted, "unknown"), UnitOk);
  ASSERT_EQ(unitopen(99, "u99", UnitForm::Formatted, "unknown"), UnitOk);
  // Closes 40 and 99 but leaves the units from 10 to 39 open, so code holding a number from
  // nextlogicnumber() keeps its file.
  closeallfiles();
  EXPECT_FALSE(unitopened(40));
  EXPECT_FALSE(unitopened(99));
  for (int k = 10; k <= 39; ++k) EXPECT_TRUE(unitopened(k)) << k;
  closeifopened(25);
  EXPECT_EQ(nextlogicnumber(), 25);
  // Numbers that can't belong to an open file are accepted; returning normally is all that is
  // checked here.
  closeifopened(0);
  closeifopened(-1);
}

// existfile() answers whether there is a file with contents: an empty file counts as missing, yet
// is left in place. A name that is just an extension is refused even though such a file is there,
// while "..x" passes, so a leading dot alone is not the reason. A negative answer is no error and
// leaves ErrFlag at 0.
TEST_F(OpenFile, ExistFile) {
  writebytes(".m40", "a hidden file that an extension alone must not reach\n");
  writebytes("..x", "x\n");
  writebytes("full.m40", "x\n");
  writebytes("empty.m50", "");
  EXPECT_FALSE(existfile(""));
  EXPECT_FALSE(existfile("      "));
  EXPECT_FALSE(existfile(".m40"));
  EXPECT_TRUE(present(".m40"));
  EXPECT_TRUE(existfile("./full.m40"));
  EXPECT_TRUE(existfile("..x"));
  EXPECT_TRUE(existfile("full.m40   "));
  EXPECT_FALSE(existfile("empty.m50"));
  EXPECT_TRUE(present("empty.m50"));
  EXPECT_FALSE(existfile("missing"));
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(fefilesize("full.m40"), 2);
  EXPECT_EQ(fefilesize("missing"), -1);
}

// The old last line "b" has no line end, so one must be written before the new record, or the two
// would join as "bc". A missing file is a failure.
TEST_F(OpenFile, AppendGoesAfterTheLastLine) {
  writebytes("log.txt", "a\nb");
  openforappend(44, "log.txt");
  ASSERT_EQ(units.ErrFlag, 0);
  unitwriterecord(44, "c");
  unitclose(44);
  EXPECT_EQ(readbytes("log.txt"), "a\nb\nc\n");
  openforappend(44, "nothing.txt");
  EXPECT_EQ(units.ErrFlag, 1);
}

TEST_F(OpenFile, MapsTakeTheirRecordLengthFromWord7AndNeverLessThan36) {
  for (int words : {20, 100}) {
    SCOPED_TRACE(words);
    // The minimum applies to the record length alone: 20 words give records of 36 * 4 = 144 bytes,
    // while nrec still returns 20. With 100 words the records have 400 bytes.
    const int bytes = std::max(words, 36) * 4;
    std::string header(static_cast<std::size_t>(bytes), '\0');
    std::int32_t w7 = words;
    // Word 7 starts after six words of 4 bytes, at byte 24.
    std::memcpy(&header[24], &w7, 4);
    writebytes("map.m81", header);
    int nrec = 0;
    openmaps(81, "map.m81", nrec, 0);
    ASSERT_EQ(units.ErrFlag, 0);
    EXPECT_EQ(nrec, words);
    std::string name, form, access;
    unitinquire(81, name, form, &access);
    EXPECT_EQ(form, "unformatted");
    EXPECT_EQ(access, "direct");
    const char one = 1;
    // A single byte in record 3 extends the file to three full records, 432 or 1200 bytes, so the
    // file size reveals the record length in use.
    ASSERT_EQ(unitwritedirect(81, 3, &one, 1), UnitOk);
    unitclose(81);
    EXPECT_EQ(fefilesize("map.m81"), 3 * bytes);
  }
}

TEST_F(OpenFile, MapFailures) {
  int nrec = 10;
  openmaps(81, "none.m81", nrec, 0);
  EXPECT_EQ(joined(console()), errorbox("none.m81", "cannot be opened as an old file, it doesn't exist"));
  EXPECT_EQ(units.ErrFlag, 1);
  // These 22 bytes end before word 7, which takes bytes 24 to 27, so no record length can be read.
  writebytes("short.m81", "too short for a header");
  openmaps(81, "short.m81", nrec, 0);
  EXPECT_EQ(joined(console()), errorbox("short.m81", "the file exists but it is probably corrupted"));
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_FALSE(unitopened(81));
  // A new map replaces the old file.
  writebytes("old.m81", "old contents");
  // With a last argument of 1 the length can't come from a header, so nrec is set before the call.
  // No record is written, which leaves the new file at 0 bytes.
  nrec = 40;
  openmaps(81, "old.m81", nrec, 1);
  EXPECT_EQ(units.ErrFlag, 0);
  unitclose(81);
  EXPECT_EQ(fefilesize("old.m81"), 0);  // the old contents are gone
}
