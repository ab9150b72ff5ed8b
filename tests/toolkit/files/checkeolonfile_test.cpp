// Line ends of other systems converted before reading, and the read-only check.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <string>

#include "toolkit/dialogs_scratch.h"
#include "platform/dll/dllmessages.h"
#include "platform/files/fereadonly.h"
#include "platform/strings/fieldtext.h"
#include "platform/files_scratch.h"
#include "toolkit/files/checkeolonfile.h"
#include "toolkit/files/checkfileifnotreadonly.h"
#include "toolkit/quest.h"

using namespace vorn;
using filestest::present;
using filestest::readbytes;
using filestest::writebytes;

namespace {

// Scratch directory with a structure named "st"; StructureNameLen must give the used part of the
// 80-character field, here 2.
class LineEnds : public filestest::ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    file.StructureName = tofield("st", 80);
    file.StructureNameLen = 2;
  }
};

// Whole seconds; -1 for a file that cannot be examined, which never equals the time set by
// makeold.
long mtimeof(const std::string& name) {
  struct stat st;
  return stat(name.c_str(), &st) == 0 ? static_cast<long>(st.st_mtime) : -1;
}

// Sets a fixed time far in the past. A file written and rewritten within the same second would
// otherwise show no change in mtimeof.
void makeold(const std::string& name) {
  struct utimbuf t{1000000000, 1000000000};
  utime(name.c_str(), &t);
}

// The first line end decides, whatever follows it. After 254 characters the CR is byte 255 and
// still counts, with the LF at 256 read along; after 255 the CR is byte 256 and the answer is 0.
TEST_F(LineEnds, KindOfTheFirstLineEndInTheFirst256Bytes) {
  struct Case {
    std::string bytes;
    int kind;
  } cases[] = {
      {"a\r\nb\n", EolCrLf},
      {"a\nb\r\n", EolLf},
      {"a\rb\r\n", EolCr},
      {"abc\r", EolCr},  // a CR as the last byte
      {"no end at all", 0},
      {"", 0},
      {std::string(255, 'x') + "\n", 0},      // byte 256 is no candidate
      {std::string(255, 'x') + "\r\n", 0},
      {std::string(254, 'x') + "\r\n", EolCrLf},  // byte 256 follows the CR
      {std::string(254, 'x') + "\r", EolCr},      // the file is judged by its own bytes
      {std::string(300, 'x') + "\r\n", 0},
  };
  for (const Case& c : cases) {
    writebytes("k.txt", c.bytes);
    EXPECT_EQ(lineendkind("k.txt"), c.kind) << c.bytes.size() << " " << c.bytes.substr(0, 12);
  }
}

// The kind found at the start only decides whether to convert; the conversion then handles each
// line end by itself. In "b\r\r\nc" the first CR ends one record and the CR LF the next, which
// gives two LF. The 300 y's put the second CR past the first 256 bytes, and it must be converted
// all the same.
TEST_F(LineEnds, ConvertedFilesKeepEveryByteButTheLineEnds) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a\r\nb\r\n", "a\nb\n"},
      {"a\r\n\rb\r\r\nc", "a\n\nb\n\nc"},  // a CR alone ends a record, CR LF is one line end
      // The first line end a CR alone, CR LF and LF later: one record each, none doubled.
      {"a\rb\r\nc\nd\r\ne\rf", "a\nb\nc\nd\ne\nf"},
      {"a\rb\r", "a\nb\n"},
      {"a\r\r  b\t \rlast", "a\n\n  b\t \nlast"},  // blanks, TABs and the last line kept
      {"x\r" + std::string(300, 'y') + "\r", "x\n" + std::string(300, 'y') + "\n"},
  };
  for (const Case& c : cases) {
    writebytes("st.m40", c.in);
    // The flag is global, so it is cleared for each case to keep an error from spreading to the
    // next.
    units.ErrFlag = 0;
    checkeolonfile("st.m40", 0);
    EXPECT_EQ(units.ErrFlag, 0);
    EXPECT_EQ(readbytes("st.m40"), c.out);
    EXPECT_FALSE(present("st.l99"));
  }
  EXPECT_EQ(console(), "");  // mode 0 asks nothing
}

TEST_F(LineEnds, LongCrOnlyFileEqualsItsLinesJoinedWithLf) {
  const std::string src = readbytes(VORN_TEST_DATA "/lineends/cr20000.txt");
  // Guards the comparison below, which would mean little with missing or short test data.
  ASSERT_GT(src.size(), 100000u);
  writebytes("st.m95", src);
  chmod("st.m95", 0640);
  checkeolonfile("st.m95", 0);
  EXPECT_EQ(units.ErrFlag, 0);
  // Compared as a truth value, so that a mismatch does not print both long texts.
  EXPECT_TRUE(readbytes("st.m95") == readbytes(VORN_TEST_DATA "/ref/lineends_cr20000.txt"));
  struct stat st;
  ASSERT_EQ(stat("st.m95", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the permissions stay
  EXPECT_FALSE(present("st.l99"));
}

// Three ways to need no conversion: LF comes first although a CR LF follows, the only line end
// lies beyond the first 256 bytes, or the file is empty. Mode 1 would ask before converting, so
// the silent console and the old file time show that nothing was started.
TEST_F(LineEnds, OwnLineEndsAndFilesWithoutOneAreNotTouched) {
  for (const std::string& bytes : {std::string("a\nb\r\nc\n"), std::string(256, 'z') + "\r\n", std::string()}) {
    writebytes("st.m50", bytes);
    makeold("st.m50");
    checkeolonfile("st.m50", 1);
    EXPECT_EQ(units.ErrFlag, 0);
    EXPECT_EQ(readbytes("st.m50"), bytes);
    EXPECT_EQ(mtimeof("st.m50"), 1000000000L);
  }
  EXPECT_EQ(console(), "");  // nor asked about
}

// Mode 1 speaks of the basic files of the structure, mode 2 names the one file. console() hands
// out only what was written since its last call, so each text is compared whole.
TEST_F(LineEnds, QuestionsOfTheTwoModes) {
  writebytes("st.m50", "a\r\n");
  checkeolonfile("st.m50", 1);
  EXPECT_EQ(console(),
            " End of line characters of one or more basic VORN files are not\n"
            " compatible with currently used system. Vorn must convert them.\n"
            " Vorn converts between Windows, MacIntosh and Unix.\n"
            " Do you want to continue with this structure?\n"
            " Press enter to continue \n"
            " Answer: Yes (preselection)\n");
  EXPECT_EQ(readbytes("st.m50"), "a\n");  // the console answer is the default, Yes
  // Long enough to be shortened in the question: "..." and the last 37 characters, 40 in all.
  const std::string name = dir_ + "/" + std::string(50, 'n') + ".hkl";
  writebytes(name, "h\rk\r");
  checkeolonfile(name, 2);
  EXPECT_EQ(console(),
            " End of line characters of \"..." + name.substr(name.size() - 37) + "\" is not\n"
            " compatible with currently used system. Vorn must convert it.\n"
            " Vorn converts between Windows, MacIntosh and Unix.\n"
            " Do you want to continue?\n"
            " Press enter to continue \n"
            " Answer: Yes (preselection)\n");
  EXPECT_EQ(readbytes(name), "h\nk\n");
  EXPECT_EQ(units.ErrFlag, 0);
}

TEST_F(LineEnds, MissingFileIsAnError) {
  checkeolonfile("nothing.m40", 0);
  EXPECT_EQ(units.ErrFlag, 1);
  // Only part of the message is compared, so its other wording may change.
  EXPECT_NE(console().find("cannot open file \"nothing.m40\""), std::string::npos);
}

TEST_F(LineEnds, ReadOnlyAttributeIsClearedWithoutAQuestionInMode0) {
  writebytes("st.m40", "x\n");
  chmod("st.m40", 0444);
  checkfileifnotreadonly("st.m40", 0);
  EXPECT_FALSE(fereadonly("st.m40"));
  EXPECT_EQ(console(), "");
  // The call above cleared the attribute, so it is set again for mode 1.
  chmod("st.m40", 0444);
  checkfileifnotreadonly("st.m40", 1);
  EXPECT_FALSE(fereadonly("st.m40"));
  EXPECT_EQ(console(),
            " The file \"st.m40\" has attribute READONLY.\n"
            " In case that you will ask to continue with the structure\n"
            " the program will reset this attribute. Otherwise program will\n"
            " continue without specified structure.\n"
            " Do you want to continue with the structure?\n"
            " Press enter to continue \n"
            " Answer: Yes (preselection)\n");
  checkfileifnotreadonly("st.m40", 1);  // not read-only: nothing asked
  EXPECT_EQ(console(), "");
  EXPECT_EQ(units.ErrFlag, 0);
}

// Here the graphics are on, so questions come as dialogs and are answered by queued keys instead
// of the console's default.
class LineEndQuestions : public dialogtest::DialogTest {};

TEST_F(LineEndQuestions, NoLeavesTheFileAndSetsTheFlag) {
  file.StructureName = tofield("st", 80);
  file.StructureNameLen = 2;
  writebytes("st.m40", "a\rb\r");
  chmod("st.m40", 0444);
  // Keys are queued before the call, because the call returns only after its question is answered.
  // Tab moves from Yes to No and Enter takes it.
  dialogtest::key(KeyTab);  // Yes is preselected
  dialogtest::key(KeyEnter);
  checkfileifnotreadonly("st.m40", 1);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_TRUE(fereadonly("st.m40"));
  // Writable again, so that the read-only attribute plays no part in the line end question.
  chmod("st.m40", 0644);
  units.ErrFlag = 0;
  dialogtest::key(KeyTab);
  dialogtest::key(KeyEnter);
  checkeolonfile("st.m40", 1);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(readbytes("st.m40"), "a\rb\r");
  EXPECT_FALSE(present("st.l99"));
  // The refusal above set the flag; without clearing it the check after the next call would see
  // the old error.
  units.ErrFlag = 0;
  // Enter alone takes the preselected Yes, so the same file is now converted.
  dialogtest::key(KeyEnter);
  checkeolonfile("st.m40", 2);
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(readbytes("st.m40"), "a\nb\n");
  // With the graphics on, a long file shows its progress window and comes out the same.
  writebytes("st.m95", readbytes(VORN_TEST_DATA "/lineends/cr20000.txt"));
  checkeolonfile("st.m95", 0);
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_TRUE(readbytes("st.m95") == readbytes(VORN_TEST_DATA "/ref/lineends_cr20000.txt"));
  // No dialog is left open, the progress window included.
  EXPECT_EQ(quest.QuestLast, 0);
}

}  // namespace
