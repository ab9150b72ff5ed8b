// The disable/enable dialog driven by scripted presses: a range applied and kept with Ok,
// or thrown away with Esc and Yes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datred/m95edit/crlexclrefl.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "datred/import_scratch.h"
#include "platform/blocks/but.h"
#include "platform/dll/dllmessages.h"
#include "platform/blocks/edw.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;
namespace fs = std::filesystem;

namespace {

// Reads the first flag of each record from the file on disk, in file order, so f[0] belongs to
// record 1. In these tests 1 is an enabled record and -1 a disabled one.
std::vector<int> flags() {
  std::vector<int> f;
  for (const M95refl& r : datredtest::readm95records()) f.push_back(r.Flag95(1));
  return f;
}

// The click gives the field the focus; without it the text would go to whichever field had it
// before.
void typein(const std::string& label, const char* text) {
  const int g = findedw(label);
  click(edw.EdwXMin(g), edw.EdwXMax(g), edw.EdwYMin(g), edw.EdwYMax(g));
  type(text);
}

// The script is a plain function without arguments, so the test tells it through this variable
// which way to leave the dialog. It must be set before crlexclrefl runs.
bool escape = false;
void script() {
  typein("%started at", "10");
  typein("  %ended at", "20");
  pressbutton("A%pply");
  // Leaving the dialog is queued from inside the script, so that it comes after the press of Apply
  // and the range has been worked on by then.
  dllscriptcall([] {
    if (escape) {
      key(KeyEsc);
      // Esc brings up a question about the changes. Tab moves from No to Yes, and Enter then
      // confirms that they are dropped.
      key(KeyTab);  // No is preselected
      key(KeyEnter);
    } else {
      const int i = quest.OkButton;
      click(but.ButtonXMin(i), but.ButtonXMax(i), but.ButtonYMin(i), but.ButtonYMax(i));
    }
  });
}

class Exclude : public importtest::ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    std::vector<datredtest::M95Rec> recs;
    // Record n has the indices (n,1,0), so a message can be checked against its number: record 10
    // is shown as "#10 (10,1,0)".
    for (int n = 1; n <= 25; n++) recs.push_back({n, 1, 0, 100.f, 4.f});
    ASSERT_TRUE(datredtest::writem95(recs, "import_report_begin\nfrom s.dat\nimport_report_end\n"));
    // The count has to be set before iom94(1), which writes it to .m94 next to the 25 records.
    m94info.nref95 = 25;
    iom94(1);
    ASSERT_EQ(units.ErrFlag, 0);
  }
};

TEST_F(Exclude, RangeKeptWithOkOrDroppedWithEsc) {
  // The pass with Ok comes first and both use the same file, so the pass with Esc starts with
  // records 10 to 20 already disabled. That is why the text to compare with is read anew in each
  // pass.
  for (bool esc : {false, true}) {
    SCOPED_TRACE(esc ? "Esc, Yes" : "Ok");
    escape = esc;
    const std::string before = datredtest::readbytes("s.m95");
    dllscriptcall(script);
    units.ErrFlag = 0;
    crlexclrefl();
    dllscriptreset();
    EXPECT_EQ(units.ErrFlag, 0);
    EXPECT_FALSE(fs::exists("s.z96"));
    EXPECT_FALSE(fs::exists("s.z97"));
    if (esc) {
      EXPECT_EQ(datredtest::readbytes("s.m95"), before);
      continue;
    }
    const std::vector<int> f = flags();
    ASSERT_EQ(f.size(), 25u);
    // Both limits belong to the range: records 10 to 20, eleven in all, carry -1, while 9 and 21
    // keep 1.
    for (int n = 1; n <= 25; n++) EXPECT_EQ(f[n - 1], n >= 10 && n <= 20 ? -1 : 1) << n;
    EXPECT_NE(console().find("The region of reflections from #10 (10,1,0)"), std::string::npos);
  }
}

// The range texts typed, then Apply and Ok: the message of each, and .m95 unchanged.
const char* typedstart = "";
// Both texts are at file scope because the scripted lambda captures nothing.
const char* typedend = "";
TEST_F(Exclude, BadRangesAreRefusedWithTheirMessage) {
  struct Case {
    const char* start;
    const char* end;
    const char* message;
  };
  // One integer is a record number and three are indices; two are neither. A number with a triple
  // is refused as a mixture. The range is empty when the limits are reversed, as in 10 to 5, or
  // when it starts behind the last record, as 30 does with 25 records.
  const std::vector<Case> cases = {
      {"1 2", "", "incorrect number of integers: \"1 2\""},
      {"1 x 0", "", "illegal integer number: \"1 x 0\""},
      {"3", "4 1 0", "both limits must be either indices or record numbers"},
      {"10", "5", "No action has been made as the region of reflections is empty"},
      {"30", "", "No action has been made as the region of reflections is empty"},
      {"7 1 0", "2 1 0", "No action has been made as the region of reflections is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    const std::string before = datredtest::readbytes("s.m95");
    typedstart = c.start;
    typedend = c.end;
    dllscriptcall([] {
      typein("%started at", typedstart);
      typein("  %ended at", typedend);
      pressbutton("A%pply");
      // Ok is pressed after the refused Apply, so the unchanged file also shows that Ok has
      // nothing left over to store.
      dllscriptcall([] {
        const int i = quest.OkButton;
        click(but.ButtonXMin(i), but.ButtonXMax(i), but.ButtonYMin(i), but.ButtonYMax(i));
      });
    });
    units.ErrFlag = 0;
    crlexclrefl();
    dllscriptreset();
    EXPECT_NE(console().find(c.message), std::string::npos);
    EXPECT_EQ(datredtest::readbytes("s.m95"), before);
    EXPECT_FALSE(fs::exists("s.z96"));
    EXPECT_FALSE(fs::exists("s.z97"));
  }
}

}  // namespace
