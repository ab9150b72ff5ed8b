// A new structure-parameter file written to its copy and renamed into place, keeping the
// trailing section of the old file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "files/records/m40replace.h"
#include "platform/messages/console.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"
#include "scratchfolder.h"

using namespace vorn;

namespace {

std::string slurp(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void put(const std::string& name, const std::string& text) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f << text;
}

class M40ReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.make("vorn_m40r_").string();
    ASSERT_FALSE(dir_.empty());
    target_ = dir_ + "/s.m40";
    unitcloseall();
    resetunits();
    consolesetinput("");
    consolecapturestart();
  }
  void TearDown() override {
    consolecapturestop();
    consoleclearinput();
    unitcloseall();
    scratch_.remove();
  }
  // Writes the new lines to the copy and puts it in place.
  void replace(const std::string& lines) {
    const std::string copy = m40copyname(target_);
    EXPECT_EQ(copy, target_ + ".tmp");
    ASSERT_EQ(unitopen(units.M40Unit, copy, UnitForm::Formatted, "replace"), UnitOk);
    for (std::size_t a = 0, b; a < lines.size(); a = b + 1) {
      b = lines.find('\n', a);
      unitwriterecord(units.M40Unit, lines.substr(a, b - a));
    }
    m40replace(units.M40Unit, target_);
  }
  std::string dir_, target_;
  scratchtest::ScratchFolder scratch_;
};

TEST_F(M40ReplaceTest, TrailingSectionIsCarriedOver) {
  struct Case {
    const char* old;
    const char* result;
  } cases[] = {
      // peaks kept without their trailing blanks; what stood before them is replaced
      {"old model\r\n  ********** peaks   \r\nmax1  0.1 0.2   \r\n\r\nmax2\r\n",
       "new model\n  ********** peaks\nmax1  0.1 0.2\n\nmax2\n"},
      {"old model\n*********\n", "new model\n"},  // nine asterisks are no mark
      {"", "new model\n"},
  };
  for (const Case& c : cases) {
    put(target_, c.old);
    replace("new model\n");
    EXPECT_EQ(units.ErrFlag, 0);
    EXPECT_EQ(slurp(target_), c.result) << c.old;
    EXPECT_FALSE(std::filesystem::exists(target_ + ".tmp"));
  }
  // Rewriting again leaves the same bytes.
  put(target_, cases[0].old);
  replace("new model\n");
  const std::string once = slurp(target_);
  replace("new model\n");
  EXPECT_EQ(slurp(target_), once);
}

TEST_F(M40ReplaceTest, WithoutAnOldFile) {
  replace("model\n");
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(slurp(target_), "model\n");
}

TEST_F(M40ReplaceTest, FailedRenameKeepsTheTarget) {
  // A directory in the target's place cannot be replaced by a file.
  std::filesystem::create_directory(target_);
  put(target_ + "/inside", "kept");
  replace("model\n");
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(consolecapturestop().find("cannot be"), std::string::npos);
  consolecapturestart();
  EXPECT_FALSE(std::filesystem::exists(target_ + ".tmp"));
  EXPECT_EQ(slurp(target_ + "/inside"), "kept");
}

TEST_F(M40ReplaceTest, ARenameLeftBehindIsInPlaceOnceSettled) {
  // Two files in a row while the renames go on behind: the second copy is opened only after
  // the first rename, and the settled file holds the second. A failed rename (a directory in
  // the target's place) is reported when it is settled, the copy deleted.
  put(target_, "old\n");
  structurereplacebehind(true);
  replace("first\n");
  replace("second\n");
  structurereplacebehind(false);
  EXPECT_TRUE(structurefilesettled());
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(slurp(target_), "second\n");
  EXPECT_FALSE(std::filesystem::exists(target_ + ".tmp"));
  EXPECT_TRUE(structurefilesettled());  // nothing left: true at once

  std::filesystem::remove(target_);
  std::filesystem::create_directory(target_);
  put(target_ + "/inside", "kept");
  structurereplacebehind(true);
  replace("model\n");
  structurereplacebehind(false);
  EXPECT_FALSE(structurefilesettled());
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(consolecapturestop().find("cannot be"), std::string::npos);
  consolecapturestart();
  EXPECT_FALSE(std::filesystem::exists(target_ + ".tmp"));
  EXPECT_EQ(slurp(target_ + "/inside"), "kept");
  units.ErrFlag = 0;
  EXPECT_TRUE(structurefilesettled());
  EXPECT_EQ(units.ErrFlag, 0);
}

TEST_F(M40ReplaceTest, DiscardLeavesTheOldFile) {
  put(target_, "old\n");
  ASSERT_EQ(unitopen(units.M40Unit, m40copyname(target_), UnitForm::Formatted, "replace"), UnitOk);
  unitwriterecord(units.M40Unit, "half");
  m40discard(units.M40Unit, target_);
  EXPECT_FALSE(unitopened(units.M40Unit));
  EXPECT_FALSE(std::filesystem::exists(target_ + ".tmp"));
  EXPECT_EQ(slurp(target_), "old\n");
}

}  // namespace
