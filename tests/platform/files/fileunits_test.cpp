#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files_scratch.h"
#include "platform/files/fileunits.h"
#include "platform/files/recordplace.h"

using namespace vorn;
using filestest::readbytes;
using filestest::writebytes;

namespace {

class FileUnits : public filestest::ScratchTest {};

std::vector<std::string> allrecords(int unit) {
  std::vector<std::string> out;
  std::string r;
  while (unitreadrecord(unit, r) == UnitOk) out.push_back(r);
  return out;
}

}  // namespace

TEST_F(FileUnits, CrLfFixtureReadsTheSameRecordsAsItsLfTwin) {
  const std::string data = VORN_TEST_DATA "/files/";
  ASSERT_EQ(unitopen(20, data + "records_crlf.txt", UnitForm::Formatted, "old"), UnitOk);
  ASSERT_EQ(unitopen(21, data + "records_lf.txt", UnitForm::Formatted, "old"), UnitOk);
  std::vector<std::string> crlf = allrecords(20), lf = allrecords(21);
  std::vector<std::string> expected = {"first record", "  second   ", "", "last without end"};
  EXPECT_EQ(crlf, expected);
  EXPECT_EQ(lf, expected);
  std::string r;
  EXPECT_EQ(unitreadrecord(20, r), UnitEnd);
  unitclose(20);
  unitclose(21);
}

TEST_F(FileUnits, WrittenRecordsLoseTrailingBlanksAndEndWithLf) {
  ASSERT_EQ(unitopen(10, "w.txt", UnitForm::Formatted, "new"), UnitOk);
  EXPECT_EQ(unitwriterecord(10, "abc   "), UnitOk);
  EXPECT_EQ(unitwriterecord(10, "   "), UnitOk);
  EXPECT_EQ(unitwriterecord(10, " x"), UnitOk);
  unitclose(10);
  EXPECT_EQ(readbytes("w.txt"), "abc\n\n x\n");
  // "new" refuses an existing file.
  EXPECT_EQ(unitopen(10, "w.txt", UnitForm::Formatted, "new"), UnitError);
  EXPECT_FALSE(unitopened(10));
}

TEST_F(FileUnits, WriteAfterReadingEndsTheFileThere) {
  writebytes("t.txt", "one\ntwo\nthree\nfour\n");
  ASSERT_EQ(unitopen(10, "t.txt", UnitForm::Formatted, "old"), UnitOk);
  std::string r;
  unitreadrecord(10, r);
  unitreadrecord(10, r);
  unitwriterecord(10, "TWO+");
  unitclose(10);
  EXPECT_EQ(readbytes("t.txt"), "one\ntwo\nTWO+\n");
}

TEST_F(FileUnits, WritingAfterALastLineWithoutEndStartsANewLine) {
  writebytes("t.txt", "a\nb");
  ASSERT_EQ(unitopen(10, "t.txt", UnitForm::Formatted, "old"), UnitOk);
  allrecords(10);
  unitwriterecord(10, "c");
  unitclose(10);
  EXPECT_EQ(readbytes("t.txt"), "a\nb\nc\n");
}

TEST_F(FileUnits, BackspaceAndRewindOnTextRecords) {
  writebytes("t.txt", "r1\nr2\r\nr3");
  ASSERT_EQ(unitopen(10, "t.txt", UnitForm::Formatted, "old"), UnitOk);
  std::string r;
  EXPECT_EQ(unitbackspace(10), UnitOk);  // at the first record: nothing happens
  unitreadrecord(10, r);
  unitreadrecord(10, r);
  EXPECT_EQ(unitbackspace(10), UnitOk);
  unitreadrecord(10, r);
  EXPECT_EQ(r, "r2");
  unitreadrecord(10, r);
  EXPECT_EQ(r, "r3");
  unitbackspace(10);
  unitreadrecord(10, r);
  EXPECT_EQ(r, "r3");  // the last record has no line end
  EXPECT_EQ(unitreadrecord(10, r), UnitEnd);
  // After the end, stepping back leaves the unit before the end: the read meets it again.
  unitbackspace(10);
  EXPECT_EQ(unitreadrecord(10, r), UnitEnd);
  unitbackspace(10);
  unitbackspace(10);
  unitreadrecord(10, r);
  EXPECT_EQ(r, "r3");
  unitrewind(10);
  unitreadrecord(10, r);
  EXPECT_EQ(r, "r1");
  unitclose(10);
}

TEST_F(FileUnits, CrOnlyLineEndsEndRecordsAsLfAndCrLfDo) {
  // CR, LF and CR LF each end a record wherever they stand; a line end may stand at the edge of the
  // 64 KB read buffer (CR last in it, its LF first in the next).
  const std::string longrec(65536 - 4, 'x');
  struct Case {
    std::string bytes;
    std::vector<std::string> records;
  };
  const Case cases[] = {
      {"r1\rr2\r\nr3\n\rr5", {"r1", "r2", "r3", "", "r5"}},
      {"r1\r\r", {"r1", ""}},
      {"r1\r" + longrec + "\r\nnext\r", {"r1", longrec, "next"}},
      {"r1\r" + longrec + "\rnext", {"r1", longrec, "next"}},
      // An LF first: a later CR alone still ends a record, CR LF is one line end.
      {"r1\nr2\rr3\r\n", {"r1", "r2", "r3"}},
      {"r1\nr2\r\nr3\rr4\nr5\r\nr6\rr7", {"r1", "r2", "r3", "r4", "r5", "r6", "r7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 20));
    writebytes("cr.txt", c.bytes);
    ASSERT_EQ(unitopen(10, "cr.txt", UnitForm::Formatted, "old"), UnitOk);
    std::vector<std::string> got;
    std::string r;
    while (unitreadrecord(10, r) == UnitOk) {
      got.push_back(r);
      EXPECT_EQ(unitrecordnumber(10), static_cast<long long>(got.size()));
    }
    EXPECT_EQ(got, c.records);
    // Stepping back from the end over every record meets them again in turn.
    unitbackspace(10);
    for (std::size_t i = c.records.size(); i > 0; --i) {
      ASSERT_EQ(unitbackspace(10), UnitOk);
      ASSERT_EQ(unitreadrecord(10, r), UnitOk);
      EXPECT_EQ(r, c.records[i - 1]) << i;
      unitbackspace(10);
    }
    unitclose(10);
    EXPECT_EQ(readbytes("cr.txt"), c.bytes);
  }
}

TEST_F(FileUnits, UnformattedRecordsAreFramedByTheirLittleEndianLength) {
  ASSERT_EQ(unitopen(11, "b.bin", UnitForm::Unformatted, "unknown"), UnitOk);
  const std::int32_t words[3] = {1, 256, -1};
  EXPECT_EQ(unitwritebinary(11, words, sizeof words), UnitOk);
  EXPECT_EQ(unitwritebinary(11, "xy", 2), UnitOk);
  EXPECT_EQ(unitwritebinary(11, nullptr, 0), UnitOk);
  unitclose(11);
  // The same records as gfortran writes them (tools/ref/files_units.f90).
  EXPECT_EQ(readbytes("b.bin"), readbytes(VORN_TEST_DATA "/ref/files_seq.bin"));

  ASSERT_EQ(unitopen(11, "b.bin", UnitForm::Unformatted, "old"), UnitOk);
  std::string rec;
  ASSERT_EQ(unitreadbinary(11, rec), UnitOk);
  ASSERT_EQ(rec.size(), 12u);
  std::int32_t back[3];
  std::memcpy(back, rec.data(), 12);
  EXPECT_EQ(back[1], 256);
  EXPECT_EQ(back[2], -1);
  ASSERT_EQ(unitreadbinary(11, rec), UnitOk);
  EXPECT_EQ(rec, "xy");
  unitbackspace(11);
  unitbackspace(11);
  ASSERT_EQ(unitreadbinary(11, rec), UnitOk);
  EXPECT_EQ(rec.size(), 12u);
  ASSERT_EQ(unitreadbinary(11, rec), UnitOk);
  ASSERT_EQ(unitreadbinary(11, rec), UnitOk);
  EXPECT_TRUE(rec.empty());
  EXPECT_EQ(unitreadbinary(11, rec), UnitEnd);
  unitclose(11);
}

// A file rewritten from its start ends where the new records end, before, at or after the end
// of the old one, with records passing several full write buffers; read back after a rewind
// the unit gives the new records alone.
TEST_F(FileUnits, RewrittenFileEndsWhereTheNewRecordsEnd) {
  struct Case {
    const char* what;
    bool binary;
    std::size_t oldbytes;
    int records;  // of 1000 bytes each with their line end or markers
  };
  const Case cases[] = {
      {"text, shorter", false, 300000, 150},  {"text, as long", false, 150000, 150},
      {"text, longer", false, 70000, 150},    {"binary, shorter", true, 300000, 150},
      {"binary, as long", true, 150000, 150}, {"binary, longer", true, 70000, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writebytes("r.dat", std::string(c.oldbytes, 'z'));
    ASSERT_EQ(unitopen(10, "r.dat", c.binary ? UnitForm::Unformatted : UnitForm::Formatted, "old"), UnitOk);
    std::string expected;
    std::vector<std::string> written;
    for (int r = 0; r < c.records; ++r) {
      std::string rec(c.binary ? 992 : 999, static_cast<char>('a' + r % 26));
      rec[0] = static_cast<char>('A' + r % 26);
      if (c.binary) {
        ASSERT_EQ(unitwritebinary(10, rec.data(), rec.size()), UnitOk);
        const char frame[4] = {static_cast<char>(992 & 0xff), static_cast<char>(992 >> 8), 0, 0};
        expected += std::string(frame, 4) + rec + std::string(frame, 4);
      } else {
        ASSERT_EQ(unitwriterecord(10, rec), UnitOk);
        expected += rec + "\n";
      }
      written.push_back(rec);
    }
    ASSERT_EQ(unitrewind(10), UnitOk);
    std::vector<std::string> back;
    for (std::string rec;
         (c.binary ? unitreadbinary(10, rec) : unitreadrecord(10, rec)) == UnitOk;)
      back.push_back(rec);
    EXPECT_EQ(back, written);
    unitclose(10);
    EXPECT_EQ(readbytes("r.dat"), expected);
  }
}

TEST_F(FileUnits, DamagedFramingIsAnErrorNotAnEnd) {
  writebytes("d.bin", std::string("\x10\0\0\0abc", 7));
  ASSERT_EQ(unitopen(11, "d.bin", UnitForm::Unformatted, "old"), UnitOk);
  std::string rec;
  EXPECT_EQ(unitreadbinary(11, rec), UnitError);
  unitclose(11);
}

// A NUL byte refuses its record wherever it stands (here past the first blocks); the records
// around it read as before.
TEST_F(FileUnits, ATextRecordWithANulByteIsAnError) {
  const std::string good(80, 'a');
  std::string text;
  for (int i = 0; i < 200; ++i) text += good + "\n";
  text += std::string("bad\0line\n", 9) + "last\n";
  writebytes("n.txt", text);
  ASSERT_EQ(unitopen(11, "n.txt", UnitForm::Formatted, "old"), UnitOk);
  std::string rec;
  for (int i = 0; i < 200; ++i) ASSERT_EQ(unitreadrecord(11, rec), UnitOk) << i;
  EXPECT_EQ(unitreadrecord(11, rec), UnitError);
  EXPECT_EQ(unitreadrecord(11, rec), UnitOk);
  EXPECT_EQ(rec, "last");
  EXPECT_EQ(unitreadrecord(11, rec), UnitEnd);
  unitclose(11);
}

TEST_F(FileUnits, DirectAccessRecordsHaveFixedLengthAndNoMarkers) {
  ASSERT_EQ(unitopen(12, "m.map", UnitForm::Unformatted, "unknown", UnitAccess::Direct, 8), UnitOk);
  const float a[2] = {1.5f, -2.f};
  const std::int32_t b = 7;
  EXPECT_EQ(unitwritedirect(12, 3, a, sizeof a), UnitOk);
  EXPECT_EQ(unitwritedirect(12, 1, &b, sizeof b), UnitOk);
  EXPECT_EQ(unitwritedirect(12, 2, a, 12), UnitError);  // longer than the record
  float c[2];
  EXPECT_EQ(unitreaddirect(12, 3, c, sizeof c), UnitOk);
  EXPECT_EQ(c[0], 1.5f);
  EXPECT_EQ(c[1], -2.f);
  EXPECT_EQ(unitreaddirect(12, 4, c, sizeof c), UnitError);  // never written
  unitclose(12);
  // Record 2 never written and the rest of record 1 are zero bytes, as with gfortran.
  EXPECT_EQ(readbytes("m.map"), readbytes(VORN_TEST_DATA "/ref/files_direct.bin"));
}

TEST_F(FileUnits, InquireByUnitAndByNameFindsTheSameFileByAnyPath) {
  writebytes("x.txt", "x\n");
  ASSERT_EQ(unitopen(33, "x.txt", UnitForm::Formatted, "old"), UnitOk);
  EXPECT_EQ(unitofname("x.txt"), 33);
  EXPECT_EQ(unitofname("./x.txt  "), 33);
  EXPECT_EQ(unitofname(dir_ + "/x.txt"), 33);
  EXPECT_EQ(unitofname("missing.txt"), 0);
  std::string name, form, access;
  EXPECT_TRUE(unitinquire(33, name, form, &access));
  EXPECT_EQ(name, "x.txt");
  EXPECT_EQ(form, "formatted");
  EXPECT_EQ(access, "sequential");
  unitclose(33, true);
  EXPECT_FALSE(unitinquire(33, name, form));
  EXPECT_EQ(form, "");
  EXPECT_FALSE(filestest::present("x.txt"));  // closed with deletion
}

TEST_F(FileUnits, FormattedItemsGoThroughTheRecordEngine) {
  ASSERT_EQ(unitopen(10, "f.txt", UnitForm::Formatted, "new"), UnitOk);
  EXPECT_EQ(unitwrite(10, "(i4,f8.3,a4)", {12, 1.5f, "ab"}), RecOk);
  EXPECT_EQ(unitwrite(10, "(2i3)", {1, 2, 3}), RecOk);  // reversion: a second record
  unitrewind(10);
  int i = 0;
  float f = 0;
  std::string s;
  EXPECT_EQ(unitread(10, "(i4,f8.3,a4)", {i, f, s}), RecOk);
  EXPECT_EQ(i, 12);
  EXPECT_FLOAT_EQ(f, 1.5f);
  EXPECT_EQ(s, "  ab");  // Aw writes a short text right-justified
  int j = 0, k = 0;
  EXPECT_EQ(unitread(10, "(2i3)", {j, k}), RecOk);
  EXPECT_EQ(j + k, 3);
  EXPECT_EQ(unitread(10, "(2i3)", {j, k}), RecOk);
  EXPECT_EQ(j, 3);
  EXPECT_EQ(unitread(10, "(i3)", {j}), RecEnd);
  unitclose(10);
  EXPECT_EQ(readbytes("f.txt"), "  12   1.500  ab\n  1  2\n  3\n");
}

// A file's reals that are not finite or lie beyond 1e18 are damage, in single and in double
// precision, whatever the record engine makes of them; their neighbours read as before.
TEST_F(FileUnits, RealsNotFiniteOrBeyond1e18AreBadFields) {
  struct Case {
    const char* field;
    bool good;
  };
  const Case cases[] = {{"   1.5e17", true}, {"  -2.0e17", true}, {"      nan", false}, {"      inf", false},
                        {"     -Inf", false}, {"    1e308", false}, {"   -1e30", false}, {"   2.0e18", false},
                        {"    1e+40", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    writebytes("r.txt", std::string("   7") + c.field + "\n" + "   7" + c.field + "\n");
    ASSERT_EQ(unitopen(10, "r.txt", UnitForm::Formatted, "old"), UnitOk);
    int i = 0;
    float f = 0.f;
    double d = 0.;
    EXPECT_EQ(unitread(10, "(i4,f9.0)", {i, f}) == RecOk, c.good);
    EXPECT_EQ(unitread(10, "(i4,f9.0)", {i, d}) == RecOk, c.good);
    EXPECT_EQ(i, 7);
    unitclose(10);
  }
}

TEST_F(FileUnits, ConsoleUnitsAndBadUnits) {
  EXPECT_TRUE(unitopened(5));
  EXPECT_TRUE(unitopened(6));
  unitwriterecord(6, " shown as given ");
  EXPECT_EQ(console(), " shown as given \n");
  EXPECT_EQ(unitopen(6, "c.txt", UnitForm::Formatted, "unknown"), UnitError);
  EXPECT_EQ(unitopen(100, "c.txt", UnitForm::Formatted, "unknown"), UnitError);
  EXPECT_EQ(unitopen(10, ".", UnitForm::Formatted, "old"), UnitError);  // a directory
  std::string r;
  EXPECT_EQ(unitreadrecord(17, r), UnitNotOpen);
}

TEST(FileUnitsAtExit, PendingRecordsReachTheFileWhenTheProgramEnds) {
  const std::string name = ::testing::TempDir() + "vornfiles_atexit.txt";
  std::remove(name.c_str());
  EXPECT_EXIT(
      {
        unitopen(15, name, UnitForm::Formatted, "unknown");
        unitwriterecord(15, "kept");
        std::exit(0);
      },
      // Any normal end: under the leak checker the code may be another one.
      [](int status) { return WIFEXITED(status); }, "");
  EXPECT_EQ(readbytes(name), "kept\n");
  std::remove(name.c_str());
}

TEST_F(FileUnits, ReadOnlyFileIsReadableButRefusesWrites) {
  writebytes("ro.txt", "line\n");
  chmod("ro.txt", 0444);
  if (access("ro.txt", W_OK) == 0) GTEST_SKIP() << "the permission bits do not bind this user";
  ASSERT_EQ(unitopen(10, "ro.txt", UnitForm::Formatted, "old"), UnitOk);
  std::string r;
  EXPECT_EQ(unitreadrecord(10, r), UnitOk);
  EXPECT_EQ(unitwriterecord(10, "more"), UnitError);
  unitclose(10);
  EXPECT_EQ(readbytes("ro.txt"), "line\n");
}
