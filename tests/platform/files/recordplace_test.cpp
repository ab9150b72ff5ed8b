// The place of a record for messages: its number on the unit, and the lines of a side file
// named by the file they were copied from.
#include <gtest/gtest.h>

#include <string>

#include "platform/files_scratch.h"
#include "platform/files/fileunits.h"
#include "platform/files/recordplace.h"

using namespace vorn;
using filestest::writebytes;

namespace {

class RecordPlace : public filestest::ScratchTest {};

TEST_F(RecordPlace, CountsTheRecordsReadOverBackspacesAndALastLineWithoutEnd) {
  writebytes("t.txt", "r1\nr2\r\nr3");
  ASSERT_EQ(unitopen(10, "t.txt", UnitForm::Formatted, "old"), UnitOk);
  std::string r;
  EXPECT_EQ(unitrecordnumber(10), 0);
  EXPECT_EQ(recordplace(10), "");
  unitreadrecord(10, r);
  unitreadrecord(10, r);
  EXPECT_EQ(unitrecordnumber(10), 2);
  unitbackspace(10);
  EXPECT_EQ(unitrecordnumber(10), 1);
  unitreadrecord(10, r);
  unitreadrecord(10, r);
  EXPECT_EQ(r, "r3");
  EXPECT_EQ(unitrecordnumber(10), 3);
  EXPECT_EQ(recordplace(10), "t.txt, line 3");
  EXPECT_EQ(withrecordplace(10, "bad"), "t.txt, line 3: bad");
  EXPECT_EQ(unitreadrecord(10, r), UnitEnd);
  EXPECT_EQ(recordplace(10, true), "t.txt, after line 3");
  unitclose(10);
  EXPECT_EQ(unitrecordnumber(10), 0);
  EXPECT_EQ(withrecordplace(10, "bad"), "bad");
}

TEST_F(RecordPlace, ASideFileNamesTheLinesOfItsOriginal) {
  // Lines 2-3 of the copy are lines 11-12 of the original; line 4 was added behind them.
  writebytes("c.l51", "****\nrefine\ncycles x\nend\n");
  recordplacemap("./c.l51", "/some/dir/c.m50", 2, 3, 9);
  ASSERT_EQ(unitopen(11, "c.l51", UnitForm::Formatted, "old"), UnitOk);
  std::string r;
  unitreadrecord(11, r);
  EXPECT_EQ(recordplace(11), "c.l51, line 1");
  unitreadrecord(11, r);
  unitreadrecord(11, r);
  EXPECT_EQ(recordplace(11), "c.m50, line 12");
  unitreadrecord(11, r);
  EXPECT_EQ(recordplace(11), "c.m50, after line 12");
  EXPECT_EQ(unitreadrecord(11, r), UnitEnd);
  EXPECT_EQ(recordplace(11, true), "c.m50, after line 12");
  unitclose(11);
}

}  // namespace
