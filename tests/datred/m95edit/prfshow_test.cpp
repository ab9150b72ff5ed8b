// The profile browser and editor driven by scripted events: the picture on the off-screen
// canvas, Points and Cut edits, Reset, the jump dialogs, Next and Back over suspect profiles,
// and what Quit writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "datred/m95edit/editprofile.h"
#include "datred/m95edit/kresliprofil.h"
#include "datred/m95edit/prfshow.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/prfr.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/dll/dllmessages.h"
#include "platform/blocks/edw.h"
#include "platform/window/inic.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/worksp.h"
#include "profile_scratch.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/draw/graphwindow.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;
namespace fs = std::filesystem;

namespace {

// What the scripted steps saw.
struct Seen {
  std::vector<int> drawn;        // prfdrawn() at each look
  // A state of 1 is a button that can be pressed, 3 a disabled one.
  std::vector<int> next, back;   // states of Next and Back
  std::vector<std::string> titles;  // the active dialog
  float x = 0.f, y = 0.f;        // a pixel position aimed at
  // A number noted by the test at hand, such as a count of stored edits, a record number or two
  // button states packed into one value.
  int i = 0;
  // Rows 2 and 5 of the profile, copied while the browser is open; index 0 holds point 1.
  std::vector<float> row2, row5;
} seen;

// Reads the state at the moment it runs, so it belongs inside a scripted step. Numbers 4 and 5
// address Next and Back of the browser; while another dialog is active, rely on the title and the
// drawn record instead.
void look() {
  seen.drawn.push_back(prfdrawn());
  seen.next.push_back(buttonstatequest(4));
  seen.back.push_back(buttonstatequest(5));
  seen.titles.push_back(quest.QuestTitle(quest.QuestActive));
}

// Puts an aimed position on a grid of tenths, so 12.34 becomes 12.3, and the test later compares
// with the very value it sent.
float snap(float v) { return std::round(v * 10.f) / 10.f; }

// The browser begins with its options question. Enter accepts it, and the next step is queued
// behind the key so that it meets the browser's own buttons.
void endoptions(void (*then)()) {
  key(KeyEnter);
  dllscriptcall(then);
}

class PrfShow : public profiletest::ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    // The readings live at file scope and would otherwise carry over from one test to the next.
    seen = Seen{};
    worksp.EditorCommand = std::string(80, ' ');
  }
  // A file of six 40-point profiles (a narrow peak over 10 counts); those in split get a
  // second peak.
  static void writesix(std::vector<int> split) {
    datredtest::writebytes("s.m95", "import_report_begin\nsix\nimport_report_end\n");
    ASSERT_EQ(unitopen(95, "s.m95", UnitForm::Formatted, "unknown"), UnitOk);
    std::string line;
    // Reading up to the end leaves the unit behind the header, so the records written below follow
    // import_report_end.
    while (unitreadrecord(95, line) == UnitOk) {
    }
    for (int n = 1; n <= 6; n++) {
      // The shared blocks serve as the write buffer, so each record starts from a reset one and
      // inherits nothing from the record before.
      resetm95refl();
      m95refl.RefNo95 = n;
      m95refl.Ih95(1) = n;
      m95refl.Ih95(2) = 1;
      m95refl.Ih95(3) = 2;
      prfr.NPrf = 40;
      prfr.NPrfBkg = 6;
      prfr.PrfScale = 1.f;
      prfr.PrfLimB(1) = 10.f;
      prfr.PrfLimB(2) = 11.2f;
      for (int i = 1; i <= 40; i++) {
        // Points 19 to 21 hold 400 counts over a level of 10. With split = {4}, record 4 has the
        // same again at points 30 to 32.
        const bool peak = (i >= 19 && i <= 21) ||
                          (std::find(split.begin(), split.end(), n) != split.end() && i >= 30 && i <= 32);
        // Measured and edited counts are equal, so the profile starts out unedited.
        prfr.PrfCounts(i) = prfr.PrfCountsEd(i) = peak ? 400 : 10;
      }
      drputreflectiontom95(95);
    }
    unitclose(95);
    // The record count must match the file just written. The profile block is reset after its use
    // as a buffer, so tests choose their profile settings after this call.
    m94info.nref95 = 6;
    resetprfr();
  }
};

TEST_F(PrfShow, PictureShowsCurvesLinesAndTriangleWhereTheTransformationPutsThem) {
  // This test calls the drawing routine directly, without the browser, so it lays out the windows
  // and the text positions itself.
  femakegrwin(0.f, 40.f, 14.f, 0.f);
  femakeacwin(25.f, 10.f, 15.f, 14.f);
  prfr.PrfTextX(1) = worksp.XMinAcWin;
  prfr.PrfTextX(2) = worksp.XMaxAcWin;
  prfr.PrfMsgX = worksp.XCenAcWin;
  prfr.PrfTextY = worksp.YBottomText;
  open95();
  loadprofile(7);
  const int n = prfr.NPrf;
  // The last point is set exactly to the upper limit given to the transformation, which puts it on
  // the right edge of the plot.
  prfr.prf(n, 0) = prfr.PrfLimB(2);
  float ymax = 0.f;
  for (int i = 1; i <= n; i++) ymax = std::max(ymax, prfr.prf(i, 1));
  fesettransxo2x(prfr.PrfLimB(1), prfr.PrfLimB(2), 0.f, ymax, 0);
  // One position in the middle of the scan and one 0.05 past its upper limit, for the two cases of
  // the triangle.
  for (float e : {0.5f * (prfr.PrfLimB(1) + prfr.PrfLimB(2)), prfr.PrfLimB(2) + 0.05f}) {
    prfr.PrfMark(2) = e;
    kresliprofil("Ref.#7 (-6,-4,-2)", prfr.PrfLimB(1), prfr.PrfLimB(2), 0.f, ymax, "Deviated!!!");
    // Drawing fills row 3 with pixel x, row 4 with pixel y of the measured counts and row 5 with
    // pixel y of the edited ones. Rows 4 and 5 agree here because the profile is unedited.
    for (int i : {1, 10, 20, 33, n}) {
      const float x = fexo2x(prfr.prf(i, 0)), y = feyo2y(prfr.prf(i, 1));
      EXPECT_FLOAT_EQ(prfr.prf(i, 3), x) << i;
      EXPECT_FLOAT_EQ(prfr.prf(i, 4), y) << i;
      EXPECT_FLOAT_EQ(prfr.prf(i, 5), y) << i;
      EXPECT_EQ(toolkittest::at(x, y), toolkittest::rgb(colors.ColorWhite)) << i;
    }
    // The background level and the centroid as dashed Red lines: dashes and gaps.
    int red = 0, other = 0;
    const float yb = feyo2y(prfr.PrfBkgMean);
    // Sampling in steps of 0.1 and counting both outcomes tells a dashed line from a solid one,
    // which would leave few other pixels, and from a missing one, which would leave no red.
    for (float x = worksp.XMinAcWin + 1.f; x < worksp.XMaxAcWin - 1.f; x += 0.1f)
      (toolkittest::at(x, yb) == toolkittest::rgb(colors.ColorRed) ? red : other)++;
    EXPECT_GT(red, 100);
    EXPECT_GT(other, 100);
    red = other = 0;
    const float xc = fexo2x(prfr.PrfMark(1));
    for (float y = worksp.YMinAcWin + 1.f; y < worksp.YMaxAcWin - 1.f; y += 0.1f)
      (toolkittest::at(xc, y) == toolkittest::rgb(colors.ColorRed) ? red : other)++;
    EXPECT_GT(red, 50);
    EXPECT_GT(other, 50);
    // The triangle under the axis only for a position inside the scan.
    const float xe = fexo2x(std::min(e, prfr.PrfLimB(2))), yt = worksp.YMinAcWin - 2.5f;
    const bool inside = e < prfr.PrfLimB(2);
    EXPECT_EQ(toolkittest::at(xe, yt) == toolkittest::rgb(colors.ColorYellow), inside);
    // These two probes bound the size of the triangle: it must end above 5 units below the axis
    // and within 3.5 units to the side.
    EXPECT_NE(toolkittest::at(xe, worksp.YMinAcWin - 5.f), toolkittest::rgb(colors.ColorYellow));
    EXPECT_NE(toolkittest::at(xe + 3.5f, yt - 0.8f), toolkittest::rgb(colors.ColorYellow));
    // The I(sigma) text of the measured counts: the numpy integration of record 7.
    EXPECT_NEAR(prfr.PrfInt(1), ref["bpb7"][0], 1e-2);
    EXPECT_NEAR(prfr.PrfSig(1), ref["bpb7"][1], 1e-3);
    // Both numbers are rounded to whole counts, so 1234.4 with a sigma of 35.6 would read
    // 1234(36).
    EXPECT_EQ(prfr.PrfIShown(1), std::to_string(std::lround(ref["bpb7"][0])) + "(" +
                                     std::to_string(std::lround(ref["bpb7"][1])) + ")");
  }
  EXPECT_EQ(commhc.HardCopy, 0);
}

TEST_F(PrfShow, PointsDragSetsTheCountAtThePointerHeightAndQuitWritesIt) {
  // With suspects only, the browser would pass over ordinary profiles; switched off, it opens on
  // record 1.
  prfr.PrfSuspectOnly = false;
  const auto before = fs::last_write_time("s.m95");
  // The script is queued before the call because prfshow returns only after Quit. Each later step
  // is queued from inside the one before, so it reads positions and buttons as the earlier events
  // left them.
  dllscriptcall([] {
    endoptions([] {
      look();
      pressbutton("Poin%ts");
      seen.i = 20;
      const float x = prfr.prf(20, 3), y = prfr.prf(20, 5);
      // The click lands half a unit off the point and must still pick point 20; the check that the
      // other 39 counts are unchanged covers this.
      dllscriptpress(x + 0.5f, y - 0.5f);
      dllscriptrelease(x + 0.5f, y - 0.5f);
      seen.x = snap(x);
      // The target lies 25 units above the drawn point, far enough for a clear change of the
      // count.
      seen.y = snap(y + 25.f);
      dllscriptpointer(seen.x, seen.y);
      dllscriptpress(seen.x, seen.y);
      dllscriptpress(seen.x, seen.y, 3);
      dllscriptcall([] {
        // Row 2 is copied before Quit, while it still holds the unrounded count; the file keeps
        // whole numbers.
        for (int i = 1; i <= 40; i++) seen.row2.push_back(prfr.prf(i, 2));
        look();
        pressbutton("%Quit");
      });
    });
  });
  prfshow();
  ASSERT_EQ(seen.drawn, (std::vector<int>{1, 1}));
  // Record 1 is the first: Back disabled, Next normal.
  EXPECT_EQ(seen.back[0], 3);
  EXPECT_EQ(seen.next[0], 1);
  ASSERT_EQ(seen.row2.size(), 40u);
  // Row 2 of the dragged point is the count at the pointer's height (the event's position
  // comes in whole pixels).
  EXPECT_NEAR(seen.row2[19], fey2yo(seen.y), 0.11f / worksp.ScaleY);  // within a pixel
  // Quit rewrote .m95: record 1 with its second row, the dragged count rounded.
  EXPECT_NE(fs::last_write_time("s.m95"), before);
  EXPECT_FALSE(fs::exists("s.l95"));
  open95();
  int ich = 0;
  prvnim95(ich);
  int iend = 0, ierr = 0;
  // The record is read straight from the file, since ioprofil can take row 2 from the store of
  // edits and would then not prove what was written.
  drgetreflectionfromm95(95, iend, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(prfr.NPrfRows, 2);
  // The drag must have raised the count by more than 10, or the comparison of rounded values could
  // pass without an edit.
  EXPECT_GT(seen.row2[19], prfr.PrfCounts(20) + 10.f);
  EXPECT_EQ(prfr.PrfCountsEd(20), std::lround(seen.row2[19]));
  for (int i = 1; i <= 40; i++)
    if (i != 20) { EXPECT_EQ(prfr.PrfCountsEd(i), prfr.PrfCounts(i)) << i; }
  EXPECT_EQ(m95refl.IntFromPrf95, 1);
}

TEST_F(PrfShow, CutLaysTheStretchOnTheLineAndResetWritesOneRow) {
  prfr.PrfSuspectOnly = false;
  dllscriptcall([] {
    endoptions([] {
      pressbutton("%Cut");
      // The two clicks mark the ends of the stretch, points 10 and 30.
      for (int i : {10, 30}) {
        dllscriptpress(prfr.prf(i, 3), prfr.prf(i, 5));
        dllscriptrelease(prfr.prf(i, 3), prfr.prf(i, 5));
      }
      seen.x = snap(prfr.prf(30, 3));
      seen.y = snap(prfr.prf(30, 5) + 12.f);
      dllscriptpointer(seen.x + 4.f, seen.y);
      dllscriptpress(seen.x, seen.y);
      dllscriptpress(seen.x, seen.y, 3);
      dllscriptcall([] {
        // Both rows and the number of stored edits are taken before Reset, which brings the
        // measured counts back.
        for (int i = 1; i <= 40; i++) {
          seen.row2.push_back(prfr.prf(i, 2));
          seen.row5.push_back(prfr.prf(i, 5));
        }
        seen.i = prfr.NPrfEd;
        pressbutton("%Reset");
        dllscriptcall([] {
          look();
          pressbutton("%Quit");
        });
      });
    });
  });
  prfshow();
  ASSERT_EQ(seen.row5.size(), 40u);
  EXPECT_EQ(seen.i, 1);
  // Points 10 to 30 on the straight line from point 10 to the pointer over point 30, in
  // pixel space (the points stand at equal steps); their counts the heights there.
  const float y10 = seen.row5[9];
  EXPECT_NEAR(seen.row5[29], seen.y, 1e-3);
  for (int i = 10; i <= 30; i++) {
    // Point 20 is halfway, (20 - 10) / 20 = 0.5, so it lies at y10 plus half the rise to the
    // pointer.
    const float want = y10 + (seen.y - y10) * static_cast<float>(i - 10) / 20.f;
    EXPECT_NEAR(seen.row5[i - 1], want, 0.02f) << i;
  }
  for (int i = 10; i <= 30; i++) EXPECT_NEAR(seen.row2[i - 1], fey2yo(seen.row5[i - 1]), 1e-2) << i;
  open95();
  ioprofil(1, 0);
  // Points 9 and 31, the neighbours just outside the stretch, keep their measured counts, while
  // point 20 inside it must differ.
  EXPECT_EQ(seen.row2[8], prfr.prf(9, 1));
  EXPECT_EQ(seen.row2[30], prfr.prf(31, 1));
  EXPECT_NE(seen.row2[19], prfr.prf(20, 1));
  // Reset put the measured counts back into the store: record 1 has one count row again.
  unitclose(95);
  const std::string text = datredtest::readbytes("s.m95");
  const std::vector<std::string> l = datredtest::lines(text);
  ASSERT_GT(l.size(), 10u);
  // Four header lines and two reflection lines come first, so l[6] opens the profile and l[7] to
  // l[9] hold its counts. A second row would take three more lines and push record 2 down from
  // l[10].
  EXPECT_EQ(l[6].substr(0, 7), "  prof0");
  EXPECT_EQ(l[6].substr(52), "    1");
  EXPECT_EQ(l[10].substr(0, 6), "     2");
}

TEST_F(PrfShow, SaveDrawsIntoThePictureFileAndPrintWithoutAPrinterDoesNothing) {
  prfr.PrfSuspectOnly = false;
  worksp.PrintStyle = 0;
  dllscriptcall([] {
    endoptions([] {
      pressbutton("%Print");
      // Save follows Print with no step between, so a dialog opened by Print would stand in its
      // way.
      pressbutton("%Save");
      dllscriptcall([] {
        // The picture dialog: the proposed file of the first format.
        seen.titles.push_back(std::string(usedpart(edwstringquest(1))));
        key(KeyEnter);
        dllscriptcall([] {
          // Two states in one number: 11 means that buttons 2 and 3 are both normal, 31 that the
          // first is disabled.
          seen.i = buttonstatequest(2) * 10 + buttonstatequest(3);
          look();
          pressbutton("%Quit");
        });
      });
    });
  });
  prfshow();
  // The proposed file name was stored first, the title from look() second.
  ASSERT_EQ(seen.titles.size(), 2u);
  const std::string name = seen.titles[0];
  EXPECT_EQ(name.substr(0, 2), "s0");
  EXPECT_TRUE(fs::exists(name));
  EXPECT_GT(fs::file_size(name), 100u);
  EXPECT_EQ(seen.i, 11);
  EXPECT_EQ(commhc.HardCopy, 0);
  EXPECT_EQ(seen.drawn, std::vector<int>{1});
}

TEST_F(PrfShow, AMissingFileIsNamedAndNothingStaysOpen) {
  fs::remove("s.m95");
  // No events are queued, so prfshow has to return by itself.
  prfshow();
  const std::string c = console();
  EXPECT_NE(c.find("the file \"s.m95\""), std::string::npos) << c;
  EXPECT_NE(c.find("cannot be open"), std::string::npos);
  EXPECT_EQ(nextquestid(), 1);
  EXPECT_FALSE(unitopened(95));
  // The failed opening must not create an empty file under the missing name.
  EXPECT_FALSE(fs::exists("s.m95"));
}

TEST_F(PrfShow, WithoutGraphicsTheBrowserEndsAndWritesNothing) {
  const std::string before = datredtest::readbytes("s.m95");
  fegrquit();
  baskeys.GraphicsOn = false;
  prfshow();
  // Without graphics the options question is answered on the console, and the browser ends there.
  EXPECT_NE(console().find("Profile drawing option: Ok"), std::string::npos);
  EXPECT_EQ(datredtest::readbytes("s.m95"), before);
  EXPECT_EQ(nextquestid(), 1);
  EXPECT_EQ(m95refl.IntFromPrf95, 1);
}

TEST_F(PrfShow, OneRecordDisablesNextAndBackAndQuitLeavesTheFile) {
  const std::vector<std::string> l = datredtest::lines(datredtest::readbytes("s.m95"));
  std::string one;
  // Ten lines are the four of the header and the six of record 1: two for the reflection, one
  // opening the profile and three of counts.
  for (int k = 0; k < 10; k++) one += l[static_cast<std::size_t>(k)] + "\n";
  datredtest::writebytes("s.m95", one);
  const auto mtime = fs::last_write_time("s.m95");
  m94info.nref95 = 1;
  prfr.PrfSuspectOnly = false;
  dllscriptcall([] {
    endoptions([] {
      look();
      // Next is disabled here, so the press must leave record 1 drawn.
      pressbutton("%Next");
      dllscriptcall([] {
        look();
        pressbutton("%Quit");
      });
    });
  });
  prfshow();
  EXPECT_EQ(seen.drawn, (std::vector<int>{1, 1}));
  EXPECT_EQ(seen.next, (std::vector<int>{3, 3}));
  EXPECT_EQ(seen.back, (std::vector<int>{3, 3}));
  // The I(sigma) texts were erased at the end.
  EXPECT_TRUE(prfr.PrfIShown(1).empty());
  EXPECT_TRUE(prfr.PrfIShown(2).empty());
  EXPECT_EQ(datredtest::readbytes("s.m95"), one);
  // The unchanged time shows that Quit without edits does not rewrite the file, even with
  // identical content.
  EXPECT_EQ(fs::last_write_time("s.m95"), mtime);
  EXPECT_FALSE(fs::exists("s.l95"));
}

TEST_F(PrfShow, SuspectOnlyStopsAtTheNextSuspectAndComesBackToIt) {
  writesix({4});
  dllscriptcall([] {
    endoptions([] {
      look();
      pressbutton("%Next");
      dllscriptcall([] {
        look();
        seen.i = m95refl.RefNo95;
        pressbutton("%Back");
        dllscriptcall([] {
          look();
          pressbutton("%Quit");
        });
      });
    });
  });
  // With the shift check off, the second peak is what makes record 4 stand out.
  prfr.PrfCheckShift = false;
  prfshow();
  // Opening stops at record 4, the split one; Next and Back find no other and the record
  // follows the picture back to 4.
  EXPECT_EQ(seen.drawn, (std::vector<int>{4, 4, 4}));
  EXPECT_EQ(seen.i, 4);
  EXPECT_EQ(seen.next, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(seen.back, (std::vector<int>{1, 1, 1}));
}

TEST_F(PrfShow, WithoutSuspectsTheBrowserRunsToTheEndAndWaits) {
  writesix({});
  dllscriptcall([] {
    endoptions([] {
      look();
      seen.i = m95refl.RefNo95;
      pressbutton("%Quit");
    });
  });
  prfr.PrfCheckShift = false;
  prfshow();
  // A drawn number of 0 means that no profile was shown, although the search has read on to record
  // 6.
  EXPECT_EQ(seen.drawn, std::vector<int>{0});
  EXPECT_EQ(seen.i, 6);
  EXPECT_EQ(seen.next, std::vector<int>{3});
  EXPECT_EQ(seen.back, std::vector<int>{1});
}

TEST_F(PrfShow, JumpsByNumberAndIndicesAndUnknownIndicesKeepTheDialog) {
  prfr.PrfSuspectOnly = false;
  dllscriptcall([] {
    endoptions([] {
      pressbutton("%Indices");
      dllscriptcall([] {
        type("9 9 9");
        key(KeyEnter);
        dllscriptcall([] {
          look();  // the dialog is still open
          key(KeyEsc);
          dllscriptcall([] {
            look();
            pressbutton("%Indices");
            dllscriptcall([] {
              // These are the indices of record 7.
              type("-6 -4 -2");
              key(KeyEnter);
              dllscriptcall([] {
                look();
                pressbutton("%Go to");
                dllscriptcall([] {
                  const int f = edw.EdwFr;
                  click(edw.EdwXMin(f), edw.EdwXMax(f), edw.EdwYMin(f), edw.EdwYMax(f));
                  key(KeyEnd);
                  // The field opens with a number in it. Without the backspaces the typed digits
                  // would be added to it, so that 7 would become 712.
                  for (int k = 0; k < 4; k++) key(KeyBackspace);
                  // Record 12 is the one in the fixture without a profile, and a jump must still
                  // reach it.
                  type("12");
                  key(KeyEnter);
                  dllscriptcall([] {
                    look();
                    pressbutton("%Quit");
                  });
                });
              });
            });
          });
        });
      });
    });
  });
  prfshow();
  ASSERT_EQ(seen.titles.size(), 4u);
  EXPECT_EQ(seen.titles[0], "Indices of the reflection to be drawn");
  EXPECT_NE(console().find("Reflecion not found, try again"), std::string::npos);
  // Esc: the profile shown before; then record 7 by its indices and record 12 by number.
  EXPECT_EQ(seen.drawn, (std::vector<int>{1, 1, 7, 12}));
  EXPECT_EQ(units.ErrFlag, 0);
}

}  // namespace
