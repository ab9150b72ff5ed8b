/*
 * Checks the history list of directory and name pairs: reading it from an open unit, writing it
 * through a temporary copy, and turning an entry into display text. The file holds two lines per
 * entry, the directory first. The display text also depends on the .usd record beside the
 * structure.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/files_scratch.h"
#include "platform/files/fileunits.h"
#include "platform/session/historyfile.h"

using namespace vorn;
using filestest::present;
using filestest::readbytes;
using filestest::writebytes;

namespace {

class HistoryFile : public filestest::ScratchTest {
 protected:
  // Writes the text, opens it on unit 20 and parses it. The unit is closed again because the next
  // call opens the same number.
  std::vector<HistoryEntry> read(const std::string& text) {
    writebytes("h.hst", text);
    EXPECT_EQ(unitopen(20, "h.hst", UnitForm::Formatted, "old"), UnitOk);
    std::vector<HistoryEntry> e = readhistory(20);
    unitclose(20);
    return e;
  }
};

// Builds n numbered entries; pairs(2) is /d1/, s1, /d2/, s2 on four lines.
std::string pairs(int n) {
  std::string t;
  for (int i = 1; i <= n; ++i) t += "/d" + std::to_string(i) + "/\ns" + std::to_string(i) + "\n";
  return t;
}

// Of 16 pairs the first 15 are kept, as the last entry /d15/ shows. A directory without a name
// line after it is dropped.
TEST_F(HistoryFile, ReadsAtMostFifteenFullPairs) {
  struct Case {
    std::string text;
    std::size_t entries;
  } cases[] = {{pairs(16), 15}, {pairs(15), 15}, {pairs(3) + "/lone/\n", 3}, {"", 0}, {pairs(1), 1}};
  for (const Case& c : cases) {
    const std::vector<HistoryEntry> e = read(c.text);
    ASSERT_EQ(e.size(), c.entries);
    if (!e.empty()) {
      EXPECT_EQ(e.back().dir, "/d" + std::to_string(c.entries) + "/");
      EXPECT_EQ(e.back().name, "s" + std::to_string(c.entries));
    }
  }
}

TEST_F(HistoryFile, WrittenAsPairsThroughACopy) {
  const std::vector<HistoryEntry> e = {{"/My Data/", "Quartz"}, {"/b/", "x.y"}};
  ASSERT_TRUE(writehistory("h.hst", e));
  EXPECT_EQ(readbytes("h.hst"), "/My Data/\nQuartz\n/b/\nx.y\n");
  EXPECT_FALSE(present("h.hst.tmp"));
  // The copy cannot be made in a missing directory; this is reported as false.
  EXPECT_FALSE(writehistory(dir_ + "/no such dir/h.hst", e));
}

// Two runs of one installation rewrite its history at once: each writes its own copy, so
// neither fails nor puts a half-written file in place.
TEST_F(HistoryFile, TwoRunsRewritingItAtOnceBothSucceed) {
  const std::vector<HistoryEntry> mine = {{"/a/", "one"}}, theirs = {{"/b/", "two"}, {"/c/", "three"}};
  constexpr int Times = 300;
  const pid_t child = fork();
  if (child == 0) {
    int failed = 0;
    for (int k = 0; k < Times; ++k) failed += writehistory("h.hst", theirs) ? 0 : 1;
    // Leaves without the test framework's cleanup, which belongs to the parent. The exit status
    // carries the child's failures, as its own expectations would not reach the parent.
    _exit(failed > 0 ? 1 : 0);
  }
  int failed = 0;
  for (int k = 0; k < Times; ++k) failed += writehistory("h.hst", mine) ? 0 : 1;
  int status = 0;
  // The child must have ended before the file is read. Whichever process renamed last wins, so
  // either complete list is right, but no mixture.
  waitpid(child, &status, 0);
  EXPECT_EQ(failed, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string text = readbytes("h.hst");
  EXPECT_TRUE(text == "/a/\none\n" || text == "/b/\ntwo\n/c/\nthree\n") << text;
}

TEST_F(HistoryFile, DisplayTextCarriesTheUsageStateAndIsShortenedFromTheLeft) {
  const HistoryEntry e{dir_ + "/", "st"};
  writebytes("st.m50", "x\n");
  EXPECT_EQ(historytext(e, 200), dir_ + "/st");
  writebytes("st.usd", "opened locked\n");
  EXPECT_EQ(historytext(e, 200), dir_ + "/st(opened)(locked)");
  writebytes("st.usd", "closed locked\n");
  EXPECT_EQ(historytext(e, 200), dir_ + "/st(locked)");
  writebytes("st.usd", "opened unlocked\n");
  const std::string full = dir_ + "/st(opened)";
  // Two dots and the last 10 characters make up the width of 12, here "..st(opened)". A text
  // exactly as long as the width is not cut.
  EXPECT_EQ(historytext(e, 12), ".." + full.substr(full.size() - 10));
  EXPECT_EQ(historytext(e, static_cast<int>(full.size())), full);
}

}  // namespace
