// Esc while a listing document is made: looked for on every 10th sheet only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "toolkit/dialogs_scratch.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/worksp.h"
#include "listprint_scratch.h"
#include "toolkit/output/felistprint.h"

namespace {

using namespace vorn;

class ListPrintEsc : public dialogtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    listprinttest::installpostscript(install_);
  }
  void TearDown() override {
    // listing leaves unit 60 open, and the nine-sheet test can end with its two keys still unread,
    // so both are cleared here before the base class takes its own state down.
    unitcloseall();
    vorn::dllscriptreset();
    DialogTest::TearDown();
  }
  void listing(int pages) {
    std::ofstream f("q.ref");
    std::string h = "Calculating of distances";
    h.resize(80, ' ');
    for (int p = 1; p <= pages; ++p) {
      char num[12];
      std::snprintf(num, sizeof num, "%3d", p);
      f << h << std::string(35, ' ') << "page =" << num << "\nline of page " << p << "\n";
    }
    // Closed before unitopen, because text still in the stream's buffer would be missing from the
    // file the unit reads.
    f.close();
    ASSERT_EQ(unitopen(60, "q.ref", UnitForm::Formatted, "old"), UnitOk);
  }
};

TEST_F(ListPrintEsc, CancelOnTheTenthSheetLeavesTheTemporaryFile) {
  listing(25);  // 13 sheets
  dialogtest::key(KeyEsc);
  dialogtest::key(KeyEnter);  // Yes to the cancel question
  felistprinttofile(60, 1, "", 1, "out.ps");
  EXPECT_FALSE(std::filesystem::exists("out.ps"));
  ASSERT_TRUE(std::filesystem::exists("_prnv.tmp"));
  std::ifstream f("_prnv.tmp");
  int sheets = 0;
  // Seven characters with the colon are compared, so a "%%Pages:" line does not count as a sheet.
  for (std::string s; std::getline(f, s);) sheets += s.compare(0, 7, "%%Page:") == 0;
  EXPECT_EQ(sheets, 10);
}

TEST_F(ListPrintEsc, NineSheetsCannotBeCancelled) {
  // Two listing pages share a sheet, so 18 pages make 9 sheets and the look for Esc on the tenth
  // never comes.
  listing(18);
  dialogtest::key(KeyEsc);
  dialogtest::key(KeyEnter);
  felistprinttofile(60, 1, "", 1, "out.ps");
  ASSERT_TRUE(std::filesystem::exists("out.ps"));
  EXPECT_FALSE(std::filesystem::exists("_prnv.tmp"));
}

}  // namespace
