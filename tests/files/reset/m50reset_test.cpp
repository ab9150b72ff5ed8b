// The reset's reading of .m50: only when it changed since its snapshot.
#include <gtest/gtest.h>

#include <string>

#include "crystal/basic.h"
#include "files/reset/m50reset.h"
#include "files/m50_scratch.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/blocks/title.h"
#include "platform/blocks/units.h"

using namespace vorn;
using m50test::M50Test;

namespace {

// Tests that m50resetread reads the basic file only when it differs from a snapshot, whose name is
// in units.M50CopyName. Tests write s.m50, usually call m50resetcheck first, and then look at the
// title, cell and status values in the global blocks. A true result from the check means that the
// reset ends there.
class M50Reset : public M50Test {};

const std::string basic = "title first\nlambda 1.5418\ncell 5 5 5 90 90 90\nend\n";

TEST_F(M50Reset, ReadsOnlyAChangedFile) {
  use(basic);
  // Blank-filled to 256 characters, like the other fixed-length names.
  units.M50CopyName = "snap.m50" + std::string(248, ' ');
  EXPECT_FALSE(m50resetcheck());
  m50resetread();
  EXPECT_EQ(units.ReadErrM50, 0);
  EXPECT_EQ(usedpart(title.StructureTitle), "first");
  EXPECT_EQ(m50test::readbytes("snap.m50"), basic);
  // Unchanged: nothing is read again, so a value changed in memory stays.
  metrics.CellDir(1, 1, 1) = 9.f;
  // The 9 put into memory differs from the 5 in the file, so it would be overwritten if the file
  // were read again.
  m50resetread();
  EXPECT_FLOAT_EQ(metrics.CellDir(1, 1, 1), 9.f);
  // Edited outside: read again.
  m50test::writebytes("s.m50", "title second\nlambda 1.5418\ncell 6 5 5 90 90 90\nend\n");
  m50resetread();
  EXPECT_EQ(usedpart(title.StructureTitle), "second");
  EXPECT_FLOAT_EQ(metrics.CellDir(1, 1, 1), 6.f);
}

TEST_F(M50Reset, AReadErrorIsRemembered) {
  // The x in the cell line makes the read fail.
  use("title t\ncell 5 x\nend\n");
  units.M50CopyName = "snap.m50" + std::string(248, ' ');
  m50resetread();
  EXPECT_EQ(units.ReadErrM50, 1);
  EXPECT_EQ(m50test::readbytes("snap.m50"), "title t\ncell 5 x\nend\n");  // the snapshot is renewed
}

TEST_F(M50Reset, WithoutFileDefaultsAndBlankTitles) {
  // No file is written here; the name is set by hand and the file marked as absent. The old title
  // must give way to blanks.
  file.StructureName = "s" + std::string(79, ' ');
  file.StructureNameLen = 1;
  units.ExistM(3) = 0;
  title.StructureTitle = "old" + std::string(77, ' ');
  units.M50Lack = 0;
  EXPECT_FALSE(m50resetcheck());
  m50resetread();
  EXPECT_EQ(usedpart(title.StructureTitle), "");
  EXPECT_EQ(units.M50Lack, 11110);
}

TEST_F(M50Reset, LaterEditionEndsTheReset) {
  use("version 2006\n");
  // Besides returning true, the check clears the structure name length, so no structure remains
  // selected.
  EXPECT_TRUE(m50resetcheck());
  EXPECT_EQ(file.StructureNameLen, 0);
}

}  // namespace
