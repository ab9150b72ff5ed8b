// Writes that fail (a full disk, forced in the file layer): a file written anew stays as it was,
// a file the failed write made is gone, and the reason names the system's error and the folder.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/files_scratch.h"
#include "platform/files/fileunits.h"
#include "platform/files/writefailure.h"

using namespace vorn;
using filestest::present;
using filestest::readbytes;
using filestest::writebytes;

namespace {

class WriteFailure : public filestest::ScratchTest {
 protected:
  void TearDown() override {
    injectwritefailure(0);
    clearwritefailure();
    ScratchTest::TearDown();
  }
};

const std::string old = "old 1\nold 2\nold 3\n";

long files() {
  long n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(".")) ++n;
  return n;
}

// Rewrites the file from its start on a unit: what the close gives.
int rewrite(const std::string& name, const std::string& status, int records) {
  if (unitopen(10, name, UnitForm::Formatted, status) != UnitOk) return -1;
  for (int i = 0; i < records; ++i)
    if (unitwriterecord(10, "new record " + std::to_string(i)) != UnitOk) break;
  return unitclose(10);
}

}  // namespace

TEST_F(WriteFailure, RewriteThatFailsLeavesTheFileAsItWasAndNoCopy) {
  // The failure at the first byte, inside the first buffer and after it.
  for (long long after : {0LL, 100LL, 70000LL}) {
    SCOPED_TRACE(after);
    writebytes("s.m40", old);
    injectwritefailure(ENOSPC, after);
    EXPECT_EQ(rewrite("s.m40", "unknown", 10000), UnitError);
    injectwritefailure(0);
    EXPECT_EQ(readbytes("s.m40"), old);
    EXPECT_EQ(files(), 1) << "a copy is left";
    std::filesystem::remove("s.m40");
    const std::string why = writefailurereason("s.m40");
    EXPECT_EQ(why.rfind("no space left on device, in the folder /", 0), 0u) << why;
  }
}

TEST_F(WriteFailure, RewriteThatHoldsReplacesTheFileWhole) {
  writebytes("s.m40", old);
  EXPECT_EQ(rewrite("s.m40", "unknown", 2), UnitOk);
  EXPECT_EQ(readbytes("s.m40"), "new record 0\nnew record 1\n");
  // Read by name before the close (as a copy or a size check does), the new records count.
  writebytes("s.m50", old);
  ASSERT_EQ(unitopen(11, "s.m50", UnitForm::Formatted, "unknown"), UnitOk);
  ASSERT_EQ(unitwriterecord(11, "x"), UnitOk);
  EXPECT_EQ(unitsize(11), 2);
  unitflushall();
  EXPECT_EQ(readbytes("s.m50"), "x\n");
  EXPECT_EQ(unitclose(11), UnitOk);
  EXPECT_EQ(readbytes("s.m50"), "x\n");
  EXPECT_FALSE(present("s.m40." + std::to_string(getpid()) + ".new"));
}

TEST_F(WriteFailure, FileTheFailedWriteMadeIsRemoved) {
  injectwritefailure(ENOSPC, 10);
  EXPECT_EQ(rewrite("s.m95", "unknown", 100), UnitError);
  EXPECT_FALSE(present("s.m95"));
}

TEST_F(WriteFailure, WholeFileReplacedOnlyWhenWritten) {
  writebytes("s.m91", old);
  injectwritefailure(ENOSPC, 3);
  EXPECT_FALSE(writewholefile("s.m91", "another text\n"));
  // The same bytes need no write at all.
  EXPECT_TRUE(writewholefile("s.m91", old));
  injectwritefailure(0);
  EXPECT_EQ(readbytes("s.m91"), old);
  EXPECT_EQ(files(), 1);
  EXPECT_TRUE(writewholefile("s.m91", "another text\n"));
  EXPECT_EQ(readbytes("s.m91"), "another text\n");
}

TEST_F(WriteFailure, FileReachedByALinkIsRewrittenInPlace) {
  // The link stays a link: the copy would replace the link, not the file it names.
  writebytes("real.m40", old);
  std::filesystem::create_symlink("real.m40", "s.m40");
  EXPECT_EQ(rewrite("s.m40", "unknown", 1), UnitOk);
  EXPECT_TRUE(std::filesystem::is_symlink("s.m40"));
  EXPECT_EQ(readbytes("real.m40"), "new record 0\n");
}
