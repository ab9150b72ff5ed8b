// The dialog "Averaging parameters" driven by scripted keys and presses: the index interlock,
// the remembered levels, the optional groups and what Ok and Esc leave behind.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "datred/reflfile/em9average.h"
#include "datred/reflfile/editm9.h"
#include "datred/reflfile/preces.h"
#include "datred/datred_scratch.h"
#include "files/reflfiles/m94info.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/files/fileunits.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/output/listing.h"
#include "scratchfolder.h"

using namespace vorn;
using namespace dialogtest;

namespace {

// Boxes of the dialog by local number: slowest h k l 1..3, fastest h k l 4..6, full print 7,
// culling 8; windows: print 1, cull 2.
constexpr int SlowH = 1, FastH = 4, FastL = 6;

void pressbox(int local) {
  const int g = cross.CrwFr + local - 1;
  click(cross.CrwXMin(g), cross.CrwXMax(g), cross.CrwYMin(g), cross.CrwYMax(g));
}

// Seen half-way through the dialog.
int fasthstate = 0, fastlstate = 0, printstate = 0, cullstate = 0;

void look() {
  if (getenv("VORN_SHOT")) {
    igrselect(2, w95.CanvasBitmap);
    igrsaveimage(getenv("VORN_SHOT"));
    igrselect(1);
  }
  fasthstate = crwstatequest(FastH);
  fastlstate = crwstatequest(FastL);
  printstate = edwstatequest(1);
  cullstate = edwstatequest(2);
}

class AverageDialog : public DialogTest {
 protected:
  // Twelve lines and the buttons: a canvas 200 units high.
  AverageDialog() : DialogTest(2000) {}
  void SetUp() override {
    DialogTest::SetUp();
    resetem9avepar();
    resetm94info();
    fasthstate = fastlstate = printstate = cullstate = 0;
  }
  void TearDown() override {
    resetm94info();
    resetem9avepar();
    DialogTest::TearDown();
  }
  int ich = -1;
  bool centro = false;
  void run(bool centrobox = true) { em9averagedialog(centrobox, centro, ich); }
};

}  // namespace

TEST_F(AverageDialog, ChoicesAndTheirResults) {
  struct Case {
    const char* what;
    void (*prepare)();
    void (*script)();
    int slow, fast, sigma, multi;
    float print, cull;
    bool centro;
  } cases[] = {
      {"Enter keeps the values", nullptr, [] { key(KeyEnter); }, 3, 1, 1, 1, 5.f, -1.f, false},
      {"slowest h moves the fastest to l",
       nullptr,
       [] {
         dllscriptcall([] {
           pressbox(SlowH);
           dllscriptcall([] {
             look();
             key(KeyEnter);
           });
         });
       },
       1, 3, 1, 1, 5.f, -1.f, false},
      {"full print closes the print window",
       nullptr,
       [] {
         key('F', DllAlt);
         dllscriptcall([] {
           look();
           key(KeyEnter);
         });
       },
       3, 1, 1, 1, -1.f, -1.f, false},
      {"culling opens its window with the remembered 20",
       nullptr,
       [] {
         key('U', DllAlt);
         dllscriptcall([] {
           look();
           key(KeyEnter);
         });
       },
       3, 1, 1, 1, 5.f, 20.f, false},
      {"culling off remembers the level", [] { em9avepar.AveCullLevel = 12.f; },
       [] {
         key('U', DllAlt);
         key(KeyEnter);
       },
       3, 1, 1, 1, 5.f, -1.f, false},
      {"centre of symmetry and sigma from equivalents", nullptr,
       [] {
         key('N', DllAlt);
         key('E', DllAlt);
         key(KeyEnter);
       },
       3, 1, 2, 1, 5.f, -1.f, true},
      {"point detector: use first", [] { m94info.difcode = 8; },
       [] {
         key('I', DllAlt);
         key(KeyEnter);
       },
       3, 1, 1, 2, 5.f, -1.f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetem9avepar();
    resetm94info();
    fasthstate = fastlstate = printstate = cullstate = 0;
    if (c.prepare) c.prepare();
    c.script();
    run();
    EXPECT_EQ(ich, 0);
    const Em9avepar& p = em9avepar;
    EXPECT_EQ(p.AveSlowIndex, c.slow);
    EXPECT_EQ(p.AveFastIndex, c.fast);
    EXPECT_EQ(p.AveSigmaMode, c.sigma);
    EXPECT_EQ(p.AveMultiMode, c.multi);
    EXPECT_FLOAT_EQ(p.AvePrintLevel, c.print);
    EXPECT_FLOAT_EQ(p.AveCullLevel, c.cull);
    EXPECT_EQ(centro, c.centro);
    dllscriptreset();
  }
}

TEST_F(AverageDialog, SeenHalfWay) {
  // The fastest-index button at the new slowest index is out of reach, the old one ticked.
  dllscriptcall([] {
    pressbox(SlowH);
    dllscriptcall([] {
      look();
      key(KeyEnter);
    });
  });
  run();
  EXPECT_EQ(fasthstate, 4);
  EXPECT_EQ(fastlstate, 2);
  // Full print: the print window closes; culling: its window opens.
  key('F', DllAlt);
  key('U', DllAlt);
  dllscriptcall([] {
    look();
    key(KeyEnter);
  });
  run();
  EXPECT_EQ(printstate, 4);
  EXPECT_EQ(cullstate, 1);
  EXPECT_FLOAT_EQ(em9avepar.PrintRemembered, 5.f);
}

TEST_F(AverageDialog, ModeZeroEscRestoresTheLevelsAndOkSetsTheOrder) {
  const scratchtest::ScratchFolder scratch("vornavedialog");
  ASSERT_FALSE(scratch.path().empty());
  const std::string listing = scratch.string() + "/s.rre";
  ASSERT_EQ(unitopen(units.ListingUnit, listing, UnitForm::Formatted, "replace"), UnitOk);
  newpg(1);
  symm.ICentro = 2;
  // Esc after switching culling on and full print off: both levels as before.
  key('U', DllAlt);
  key('F', DllAlt);
  key(KeyEsc);
  int ierr = 0;
  em9average(0, 0, 0, ierr);
  EXPECT_NE(ierr, 0);
  EXPECT_FLOAT_EQ(em9avepar.AveCullLevel, -1.f);
  EXPECT_FLOAT_EQ(em9avepar.AvePrintLevel, 5.f);
  // Ok with culling and the centre box: the order l k h and the listing head.
  key('U', DllAlt);
  key('N', DllAlt);
  key(KeyEnter);
  em9avepar.AveSlowIndex = 3;
  em9avepar.AveFastIndex = 1;
  em9average(0, 0, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(em9avepar.AveCentro, 1);
  EXPECT_EQ(em9ave.NCulled, 0);
  EXPECT_EQ(preces.IndPerm(1), 3);
  EXPECT_EQ(preces.IndPerm(2), 2);
  EXPECT_EQ(preces.IndPerm(3), 1);
  unitclose(units.ListingUnit);
  const std::string text = datredtest::readbytes(listing);
  EXPECT_NE(text.find("Center of symmetry will be applied even if the space group is acentric"), std::string::npos);
  EXPECT_NE(text.find("Reflections |I-I(ave)|> 20.0*sig(I(ave)) will be culled"), std::string::npos) << text;
}

// Opened over another dialog that has edit windows and boxes of its own, the dialog finds its
// items by their numbers within it: full print and culling act as on their own.
TEST_F(AverageDialog, OverAnotherDialogTheItemsAreItsOwn) {
  const int parent = dialog(5);
  for (int i = 1; i <= 3; ++i) {
    fequestedwmake(parent, 5.f, i, 60.f, i, "x", "L", 30.f, defsize.EdwYd, 0);
    fequestcrwmake(parent, 100.f, i, 95.f, i, "b", "L", defsize.CrwXd, defsize.CrwYd, 0, 0);
  }
  key('F', DllAlt);
  key('U', DllAlt);
  key(KeyEnter);
  run();
  EXPECT_EQ(ich, 0);
  EXPECT_FLOAT_EQ(em9avepar.AvePrintLevel, -1.f);
  EXPECT_FLOAT_EQ(em9avepar.AveCullLevel, 20.f);
  fequestremove(parent);
}
