// Listing pages: headers, line counts, filler and closing lines, titles, the component name
// and the copy of messages.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/blocks/baskeys.h"
#include "platform/kit/clock.h"
#include "platform/files/fileunits.h"
#include "platform/kit/kitstate.h"
#include "platform/messages/messages.h"
#include "platform/blocks/title.h"
#include "platform/blocks/units.h"
#include "platform/window_scratch.h"
#include "toolkit/output/listing.h"

namespace {

using namespace vorn;

using windowtest::readlines;

class ListingTest : public windowtest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    resettitle();
    resetmessagehooks();
    title.ListingTitle = tofieldtext("Calculating of distances", 80);
    title.StructureTitle = tofieldtext("test structure", 80);
    title.BlockTitle = tofieldtext("dist block", 80);
    ASSERT_EQ(unitopen(units.ListingUnit, name, UnitForm::Formatted, "replace"), UnitOk);
    units.ListingActive = 1;
  }
  void TearDown() override {
    resetmessagehooks();
    resettitle();
    WindowTest::TearDown();
  }
  static std::string tofieldtext(const std::string& t, std::size_t n) {
    std::string r = t;
    r.resize(n, ' ');
    return r;
  }
  void write(const std::string& s) { unitwriterecord(units.ListingUnit, s); }
  std::vector<std::string> closeandread() {
    closelisting();
    return readlines(name);
  }
  const std::string name = "x.dis";
};

void expectheader(const std::vector<std::string>& f, std::size_t at, const char* page) {
  ASSERT_GT(f.size(), at + 2);
  const std::string& l1 = f[at];
  ASSERT_EQ(l1.size(), 124u);
  EXPECT_EQ(l1.substr(0, 24), "Calculating of distances");
  EXPECT_EQ(l1.substr(24, 91), std::string(91, ' '));
  EXPECT_EQ(l1.substr(115, 6), "page =");  // columns 116-121
  EXPECT_EQ(l1.substr(121, 3), page);
  std::string date, time;
  fedateandtime(date, time);
  // Time in columns 107-114, the date (9 columns, its trailing blank dropped) from 116.
  const std::string& l2 = f[at + 1];
  ASSERT_EQ(l2.size(), 115u + date.size());
  EXPECT_EQ(l2.substr(0, 26), "structure : test structure");
  EXPECT_EQ(l2.substr(26, 80), std::string(80, ' '));
  EXPECT_EQ(l2.substr(106, 9), time + " ");
  EXPECT_EQ(l2.substr(115), date);
  // The file layer drops trailing blanks: the block title ends the third line.
  EXPECT_EQ(f[at + 2], std::string(12, ' ') + "dist block");
}

TEST_F(ListingTest, LinesFillThreePagesWithTheirHeaders) {
  newpg(1);
  EXPECT_EQ(units.ListingLines, 55);
  for (int i = 1; i <= 130; ++i) {
    newln(1);
    write("line " + std::to_string(i));
  }
  EXPECT_EQ(title.PageNumber, 3);
  EXPECT_EQ(units.ListingLines, 3 + 130 - 2 * 52);
  auto f = closeandread();
  EXPECT_EQ(units.ListingActive, 0);
  EXPECT_FALSE(unitopened(units.ListingUnit));
  ASSERT_EQ(f.size(), 3u * 55u);
  expectheader(f, 0, "  1");
  expectheader(f, 55, "  2");
  expectheader(f, 110, "  3");
  EXPECT_EQ(f[3], "line 1");
  EXPECT_EQ(f[54], "line 52");
  EXPECT_EQ(f[58], "line 53");
  EXPECT_EQ(f[113 + 25], "line 130");
  for (std::size_t i = 113 + 26; i < f.size(); ++i) EXPECT_EQ(f[i], "") << i;
}

TEST_F(ListingTest, ReservingLinesAtThePageEnd) {
  struct Case {
    int page, used, n;
    std::size_t written;  // records written: fillers and header
    int page_after, used_after;
  };
  const Case cases[] = {
      {1, 50, 5, 0, 1, 55},    // fits exactly
      {1, 50, 6, 5 + 3, 2, 9}, // five fillers, a new header
      {1, 10, 60, 45 + 3, 2, 63},  // a block over 52 lines is not split
      {0, 55, 10, 3, 1, 13},   // the first reservation of a listing writes page 1 alone
  };
  for (const Case& c : cases) {
    unitopen(units.ListingUnit, name, UnitForm::Formatted, "replace");
    title.PageNumber = c.page;
    units.ListingLines = c.used;
    newln(c.n);
    EXPECT_EQ(title.PageNumber, c.page_after) << c.used << " + " << c.n;
    EXPECT_EQ(units.ListingLines, c.used_after) << c.used << " + " << c.n;
    unitclose(units.ListingUnit);
    auto f = readlines(name);
    ASSERT_EQ(f.size(), c.written) << c.used << " + " << c.n;
    if (c.written > 0) {
      for (std::size_t i = 0; i + 3 < c.written; ++i) EXPECT_EQ(f[i], "");
      EXPECT_EQ(f[c.written - 3].substr(115), "page =" + std::string(c.page_after < 10 ? "  " : " ") +
                                                  std::to_string(c.page_after));
    }
  }
}

TEST_F(ListingTest, NewPageAsFirstCallAndPageNumbersAbove999) {
  title.PageNumber = 0;
  units.ListingLines = 20;
  newpg(0);  // no page before: no fillers
  title.PageNumber = 998;
  units.ListingLines = 55;
  newpg(0);
  newpg(0);
  auto f = closeandread();
  // Page 1 alone, page 999 on a full page, then 52 fillers, page 1000 and its 52 closing lines.
  ASSERT_EQ(f.size(), 3u + 3u + 52u + 3u + 52u);
  expectheader(f, 0, "  1");
  expectheader(f, 3, "999");
  expectheader(f, 58, "***");
  EXPECT_EQ(title.PageNumber, 1000);
}

TEST_F(ListingTest, ClosingFillsThePage) {
  const std::pair<int, std::size_t> cases[] = {{40, 15}, {55, 0}, {60, 0}};
  for (auto [used, empty] : cases) {
    unitopen(units.ListingUnit, name, UnitForm::Formatted, "replace");
    units.ListingActive = 1;
    units.ListingLines = used;
    EXPECT_EQ(closeandread().size(), empty) << used;
    EXPECT_EQ(units.ListingLines, used);
  }
  // A closed unit: only the flag changes.
  units.ListingActive = 1;
  closelisting();
  EXPECT_EQ(units.ListingActive, 0);
}

TEST_F(ListingTest, FramedAndUnderlinedTitles) {
  units.ListingLines = 3;
  title.PageNumber = 1;
  titulekvramecku("Results   ");
  titulekvramecku("   ");
  titulekvramecku(std::string(130, 'a'));
  titulekpodtrzeny("Phase 1   ", '=');
  titulekpodtrzeny("  ", '-');
  EXPECT_EQ(units.ListingLines, 3 + 15 + 4);
  auto f = closeandread();
  const std::vector<std::string> want = {
      "", std::string(11, '*'), "* Results *", std::string(11, '*'), "",
      "", "****", "*  *", "****", "",
      "", std::string(128, '*'), "* " + std::string(126, 'a'), std::string(128, '*'), "",
      "Phase 1", "=======", "", ""};
  ASSERT_GE(f.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(f[i], want[i]) << i;
}

TEST_F(ListingTest, ComponentNameAndWindowTitle) {
  const std::string longname = std::string(60, 'R') + std::string(40, 'x');
  rewritetitle(longname);  // no graphics: the name alone
  EXPECT_EQ(baskeys.ComponentName, std::string(20, 'R'));
  start();
  rewritetitle(longname);
  EXPECT_EQ(kit::state.title, "Vorn2000 - " + longname.substr(0, 69));
  rewritetitle("Dist");
  EXPECT_EQ(kit::state.title, "Vorn2000 - Dist");
  EXPECT_EQ(baskeys.ComponentName, "Dist" + std::string(16, ' '));
  rewritetitle(" ");
  EXPECT_EQ(kit::state.title, "Vorn2000");
  EXPECT_EQ(baskeys.ComponentName, std::string(20, ' '));
}

TEST_F(ListingTest, MessagesAreCopiedAsCountedRecords) {
  installlistingcopy();
  units.IgnoreWarnings = true;  // suppressed on the screen, still in the listing
  title.PageNumber = 1;
  units.ListingLines = 54;
  fechybne(-1.f, -1.f, "odd reflection", "second line", 1, 3);
  EXPECT_EQ(title.PageNumber, 2);
  EXPECT_EQ(units.ListingLines, 5);
  fechybne(-1.f, -1.f, "one line", "", 1, 3);
  fechybne(-1.f, -1.f, "not copied", "", 0, 3);
  EXPECT_EQ(units.ListingLines, 6);
  auto f = closeandread();
  ASSERT_GE(f.size(), 7u);
  EXPECT_EQ(f[0], "");  // the filler of page 1
  EXPECT_EQ(f[4], "Warning - odd reflection");
  EXPECT_EQ(f[5], std::string(10, ' ') + "second line");
  EXPECT_EQ(f[6], "Warning - one line");
  EXPECT_EQ(f.size(), 1u + 55u);
}

}  // namespace
