// Listings printed into PostScript: the page selection, the sheets of the document and the
// file it is left in.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/fileunits.h"
#include "platform/blocks/worksp.h"
#include "platform/window_scratch.h"
#include "listprint_scratch.h"
#include "toolkit/output/felistprint.h"

namespace {

using namespace vorn;

using windowtest::readlines;

// Writes small listings, prints them from unit 60 with felistprinttofile and reads the PostScript
// back as lines to see which listing pages landed on which sheet. The page selection and the
// output name are also checked on their own, without a listing. The listing must be open on unit
// 60 before printing, and the reading position stays with that unit afterwards. Where gs is
// installed, some documents are also run through it; count looks only at the beginnings of lines.
int count(const std::vector<std::string>& f, const std::string& head) {
  int n = 0;
  for (const auto& l : f)
    if (l.compare(0, head.size(), head) == 0) ++n;
  return n;
}

// The title is filled up to 80 characters and 35 blanks follow, so "page =" starts in column 116;
// page 7 ends the line with "page =  7".
std::string header(int page) {
  char num[8];
  std::snprintf(num, sizeof num, "%3d", page);
  std::string t = "Calculating of distances";
  t.resize(80, ' ');
  return t + std::string(35, ' ') + "page =" + num;
}

// Pages of 55 lines: the three header lines and "text of page p line k".
void writelisting(const std::string& name, int pages, const std::string& extra = "") {
  std::ofstream f(name);
  f << "lines before the first header\n";
  for (int p = 1; p <= pages; ++p) {
    f << header(p) << "\n" << "structure : test\n" << "            block\n";
    // Numbering starts at 4 because the header, structure and block lines are the first three of
    // the 55.
    for (int k = 4; k <= 55; ++k) f << "text of page " << p << " line " << k << "\n";
    if (p == 1 && !extra.empty()) f << extra << "\n";
  }
}

// Runs gs (fork/exec) on the file; -1 when gs cannot be started.
int ghostscript(const std::string& ps, const std::string& device = "nullpage",
                const std::string& out = "") {
  const pid_t pid = fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::string dev = "-sDEVICE=" + device;
    std::string of = "-sOutputFile=" + (out.empty() ? std::string("/dev/null") : out);
    execlp("gs", "gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", dev.c_str(), of.c_str(),
           ps.c_str(), static_cast<char*>(nullptr));
    // Reached only when execlp fails. _exit leaves the child without flushing stdio buffers copied
    // from the test process, and the parent turns 127 into -1.
    _exit(127);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  if (!WIFEXITED(st) || WEXITSTATUS(st) == 127) return -1;
  return WEXITSTATUS(st);
}

bool havegs() { return std::system("command -v gs >/dev/null 2>&1") == 0; }

// The numbers of the listing pages each sheet shows, read from the "text of page" lines.
std::vector<std::vector<int>> sheetpages(const std::vector<std::string>& f) {
  std::vector<std::vector<int>> sheets;
  for (const auto& l : f) {
    // The colon is the seventh character, so the "%%Pages:" line does not open a sheet. A sheet
    // without listing text stays in the result as an empty vector.
    if (l.compare(0, 7, "%%Page:") == 0) sheets.emplace_back();
    int p = 0;
    if (std::sscanf(l.c_str(), "( text of page %d line 4)", &p) == 1 && !sheets.empty() &&
        l.find("line 4)") != std::string::npos)
      sheets.back().push_back(p);
  }
  return sheets;
}

class ListPrintTest : public windowtest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    listprinttest::installpostscript(install_);
  }
  void TearDown() override {
    unitcloseall();
    WindowTest::TearDown();
  }
  void open(int pages, const std::string& extra = "") {
    writelisting("q.ref", pages, extra);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(unitopen(60, "q.ref", UnitForm::Formatted, "old"), UnitOk);
  }
};

TEST(ListPages, ReadsRangesAndRefusesBadParts) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<std::pair<int, int>> ranges;
  };
  // An end of -1 means up to the last page. That holds only for a dash at the end of the text: in
  // "3-,5" the first part shrinks to page 3 alone. Empty text is accepted and gives no ranges,
  // while an empty part between two commas is refused.
  const Case cases[] = {
      {"1,2,4-6,30-", true, {{1, 1}, {2, 2}, {4, 6}, {30, -1}}},
      {" 1 , 2 ,4 - 6", true, {{1, 1}, {2, 2}, {4, 6}}},
      {"3-", true, {{3, -1}}},
      {"3-,5", true, {{3, 3}, {5, 5}}},
      {"", true, {}},
      {"a,2", false, {}},
      {"1,2x", false, {}},
      {"1,,2", false, {}},
      {"-4", false, {}},
      {"4-b", false, {}},
      {"99999999999", false, {}},
  };
  for (const auto& c : cases) {
    ListPages sel;
    EXPECT_EQ(felistpages(c.text, sel), c.ok) << c.text;
    if (!c.ok) continue;
    ASSERT_EQ(sel.n, static_cast<int>(c.ranges.size())) << c.text;
    for (int k = 0; k < sel.n; ++k) {
      EXPECT_EQ(sel.from[k], c.ranges[k].first) << c.text << " " << k;
      EXPECT_EQ(sel.to[k], c.ranges[k].second) << c.text << " " << k;
    }
  }
}

TEST(ListPages, RangesPastTheHundredthReplaceIt) {
  std::string t;
  // The brackets are needed because + binds tighter than ?:; the text becomes "1,2,3" and so on up
  // to 103.
  for (int p = 1; p <= 103; ++p) t += (p > 1 ? "," : "") + std::to_string(p);
  ListPages sel;
  ASSERT_TRUE(felistpages(t, sel));
  EXPECT_EQ(sel.n, 100);
  // Slot 98 still holds page 99, while the last slot has lost page 100 and ends with 103.
  EXPECT_EQ(sel.from[98], 99);
  EXPECT_EQ(sel.from[99], 103);
}

TEST(ListPages, OutputNameEndsAtTheFirstDot) {
  EXPECT_EQ(felistpsname("quartz.ref"), "quartz.ps");
  EXPECT_EQ(felistpsname("a.b.fou  "), "a.ps");
  EXPECT_EQ(felistpsname("listing"), "listing.ps");
}

TEST_F(ListPrintTest, SelectedPagesTwoPerSheet) {
  open(40);
  felistprinttofile(60, 3, "1,2,4-6,30-", 1, "out.ps");
  ASSERT_TRUE(std::filesystem::exists("out.ps"));
  EXPECT_FALSE(std::filesystem::exists("_prnv.tmp"));
  const auto f = readlines("out.ps");
  EXPECT_EQ(count(f, "%%Page:"), 8);
  EXPECT_EQ(count(f, "%%Pages:     8"), 1);
  // Pages 1, 2, 4, 5, 6 and 30 to 40 are 16 pages, hence 8 sheets. Sheets are filled across gaps
  // in the selection, which is why 6 and 30 share one.
  const std::vector<std::vector<int>> want = {{1, 2},   {4, 5},   {6, 30},  {31, 32},
                                              {33, 34}, {35, 36}, {37, 38}, {39, 40}};
  EXPECT_EQ(sheetpages(f), want);
  EXPECT_EQ(count(f, "%%Page:    3    3"), 1);
  EXPECT_EQ(count(f, "    3 sn"), 1);
  EXPECT_EQ(count(f, "border"), 8);
  EXPECT_EQ(count(f, "### "), 0);
  EXPECT_EQ(count(f, "( lines before"), 0);
  EXPECT_EQ(count(f, "( text of page 3 "), 0);
  EXPECT_EQ(f.back(), "docsave restore end");
  // The checks above have already run; only the pass through gs is left out.
  if (!havegs()) GTEST_SKIP() << "gs is not installed";
  EXPECT_EQ(ghostscript("out.ps"), 0);
}

TEST_F(ListPrintTest, SheetCountsAndSelections) {
  struct Case {
    int pages, choice;
    const char* sel;
    int cur;
    std::vector<std::vector<int>> sheets;
  };
  // Choice 1 prints all pages, 2 the current one and 3 the selection. Five pages need three
  // sheets, the last with a single page. An empty selection or a listing without headers still
  // gives one sheet with no page on it.
  const Case cases[] = {
      {5, 1, "", 1, {{1, 2}, {3, 4}, {5}}},
      {4, 2, "", 3, {{3}}},
      {8, 3, "3-", 1, {{3, 4}, {5, 6}, {7, 8}}},
      {8, 3, "3-,5", 1, {{3, 5}}},
      {8, 3, "", 1, {{}}},
      {0, 1, "", 1, {{}}},
  };
  for (const auto& c : cases) {
    open(c.pages);
    // Without this, a run that wrote nothing would be judged by the file of the case before.
    std::filesystem::remove("out.ps");
    felistprinttofile(60, c.choice, c.sel, c.cur, "out.ps");
    unitclose(60);
    const auto f = readlines("out.ps");
    EXPECT_EQ(sheetpages(f), c.sheets) << c.pages << " " << c.sel;
    char pages[32];
    // The doubled signs print as "%%", and the number is set right in five places: three sheets
    // give "%%Pages:     3".
    std::snprintf(pages, sizeof pages, "%%%%Pages: %5d", static_cast<int>(c.sheets.size()));
    EXPECT_EQ(count(f, pages), 1) << c.pages << " " << c.sel;
  }
}

TEST_F(ListPrintTest, ReadingStopsAfterTheLastSelectedPage) {
  open(50);
  felistprinttofile(60, 3, "2-3", 1, "out.ps");
  // The header of page 4 ended the reading: the next record is page 4's second line.
  std::string next;
  ASSERT_EQ(unitreadrecord(60, next), UnitOk);
  EXPECT_EQ(next, "structure : test");
}

TEST_F(ListPrintTest, ParenthesesAndBackslashAreEscaped) {
  open(1, "f(x) = (a\\b) ) ( \\");
  felistprinttofile(60, 1, "", 1, "out.ps");
  const auto f = readlines("out.ps");
  // Each parenthesis and backslash of the line gets a backslash in front; the C++ literal doubles
  // these once more.
  EXPECT_EQ(count(f, "( f\\(x\\) = \\(a\\\\b\\) \\) \\( \\\\) s"), 1);
  if (!havegs()) GTEST_SKIP() << "gs is not installed";
  EXPECT_EQ(ghostscript("out.ps"), 0);
  // txtwrite gives the drawn strings back as text, so the line must reappear without the added
  // backslashes.
  EXPECT_EQ(ghostscript("out.ps", "txtwrite", "out.txt"), 0);
  std::ifstream t("out.txt");
  std::stringstream all;
  all << t.rdbuf();
  EXPECT_NE(all.str().find("f(x) = (a\\b) ) ( \\"), std::string::npos);
}

TEST_F(ListPrintTest, WrongSelectionOrMissingPrologueWritesNothing) {
  open(3);
  felistprinttofile(60, 3, "a,2", 1, "out.ps");
  EXPECT_FALSE(std::filesystem::exists("out.ps"));
  EXPECT_FALSE(std::filesystem::exists("_prnv.tmp"));
  std::filesystem::remove(install_ + "source/data/lstprolo.ps");
  felistprinttofile(60, 1, "", 1, "out.ps");
  EXPECT_FALSE(std::filesystem::exists("out.ps"));
  EXPECT_FALSE(std::filesystem::exists("_prnv.tmp"));
}

TEST_F(ListPrintTest, MissingTemplateKeepsTheOldOutput) {
  open(3);
  { std::ofstream("out.ps") << "old\n"; }
  // This time out.ps exists before the run, and the failed run must leave its one line as it was.
  std::filesystem::remove(install_ + "source/data/lstnewpg.ps");
  felistprinttofile(60, 1, "", 1, "out.ps");
  EXPECT_EQ(readlines("out.ps"), std::vector<std::string>{"old"});
}

}  // namespace
