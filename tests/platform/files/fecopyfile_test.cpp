/*
 * Checks that fecopyfile replaces an existing target byte for byte, and that a missing source
 * leaves the target as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files_scratch.h"
#include "platform/files/fecopyfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/kit/kit.h"

using namespace vorn;
using filestest::readbytes;
using filestest::writebytes;

class CopyFile : public filestest::ScratchTest {};

TEST_F(CopyFile, BlankPaddedNamesAndNoErrorLeftBehind) {
  writebytes("a b.ref", "line 1\r\nline 2\n");
  writebytes("target", "old");
  // Just the trailing blanks are padding; the blank inside "a b.ref" belongs to the name.
  fecopyfile(tofield("a b.ref", 80), tofield("target", 80));
  EXPECT_EQ(readbytes("target"), "line 1\r\nline 2\n");
  EXPECT_EQ(infoerror(3), 0);
  fecopyfile("missing", "target");
  EXPECT_EQ(readbytes("target"), "line 1\r\nline 2\n");
  EXPECT_EQ(infoerror(3), 0);  // the failure is not reported
}
