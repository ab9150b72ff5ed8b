// The Contour viewer on the off-screen canvas with scripted events: the button column and its
// states, new maps and steps, the overlays, the exports and the movie.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "contour/drawing/condrawatoms.h"
#include "contour/viewer/conexport.h"
#include "contour/viewer/conmovie.h"
#include "contour/maps/conprelim.h"
#include "contour/viewer/conrightbuttons.h"
#include "contour/contour.h"
#include "contour/sections/getcoord.h"
#include "contour/installcontour.h"
#include "contour/drawing/kreslimapu.h"
#include "contour/sections/nacticontour.h"
#include "contour/density/pdfat.h"
#include "platform/maths/anhk.h"
#include "contour/maps/settr.h"
#include "contour/sections/trpor.h"
#include "crystal/model/cm4.h"
#include "editm50/editm50.h"
#include "files/reset/vornreset.h"
#include "fourier/m81file.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/event.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/infow.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/draw/febottominfo.h"
#include "toolkit/layout_scratch.h"
#include "contour/viewer/conlocatorinfo.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/draw/graphwindow.h"
#include "toolkit/quest.h"
#include "toolkit/widgets_scratch.h"
#include "contour/viewer_scratch.h"

namespace fs = std::filesystem;
using namespace dialogtest;
using namespace viewertest;

namespace {

// What the scripted calls saw.
std::vector<int> states;
std::string header;
std::vector<std::string> popupitems;
std::vector<int> popupon;
// Steps to be scripted from inside the running viewer. A test queues runlater before calling
// contour(), and the events that later adds are then met in the viewer's own event loop.
std::function<void()> later;

// Records the 19 buttons while the viewer runs, since its dialog is gone once contour() returns.
// Button k is at index k - 1, and 0 stands for an absent button; the tests expect 1 for one that
// can be pressed and 3 for one that is disabled.
void takestates() {
  states.clear();
  for (int k = 1; k <= 19; ++k) states.push_back(vorn::conquest.Present(k) ? vorn::buttonstatequest(k) : 0);
}
void takeheader() { header = vorn::conheadertext(); }
void takepopup() { vorn::conpopupitems(popupitems, popupon); }
void runlater() {
  if (later) later();
}

class ViewerRun : public Viewer {
 protected:
  // These variables are global and outlive the fixture, so results and steps of an earlier test
  // must be dropped before the next one.
  void SetUp() override {
    Viewer::SetUp();
    states.clear();
    header.clear();
    popupitems.clear();
    later = nullptr;
  }
};

// The strip under the picture: the read-out fields, mode boxes and captions side by side within
// the window, clear of one another and of a status line.
std::vector<std::string> stripfaults;
// Collects the faults as texts instead of failing on the spot, so that the test can compare the
// whole list after the viewer has ended.
void takestrip() {
  using layouttest::Box;
  stripfaults.clear();
  const vorn::ConLocatorPlaces p = vorn::conlocatorplaces();
  const int id = vorn::conquest.Dialog;
  std::vector<Box> items;
  for (int k = 0; k < 3; ++k)
    items.push_back({p.x[k], p.x[k] + p.width[k], p.y, p.y + p.height, "field " + std::to_string(k + 1)});
  items.push_back(layouttest::labelbox(id, p.coordinates, p.y + 0.5f * p.height, "Local <- COORDINATES -> Fractional",
                                       "C", "coordinates' caption"));
  items.push_back(layouttest::labelbox(id, p.density, p.y + 0.5f * p.height, "Density", "R", "density's caption"));
  for (int k = 1; k <= 3; ++k) {
    // ModeButton(k) counts within the dialog, and CrwFr is the place of the dialog's first box in
    // the shared arrays, hence the - 1.
    const int i = vorn::cross.CrwFr + vorn::conquest.ModeButton(k) - 1;
    items.push_back({vorn::cross.CrwXMin(i), vorn::cross.CrwXMax(i), vorn::cross.CrwYMin(i), vorn::cross.CrwYMax(i),
                     "mode box " + std::to_string(k)});
  }
  const Box window{vorn::worksp.XMinBasWin, vorn::worksp.XMaxBasWin, vorn::worksp.YMinBasWin,
                   vorn::worksp.YMaxBasWin, "window"};
  for (std::size_t a = 0; a < items.size(); ++a) {
    if (!layouttest::inside(items[a], window, 0.f, 0.f)) stripfaults.push_back(items[a].what + " outside the window");
    // Starting at a + 1 compares each pair once and no box with itself. The eight boxes make 28
    // pairs.
    for (std::size_t b = a + 1; b < items.size(); ++b)
      if (layouttest::overlap(items[a], items[b], 0.f, 0.f))
        stripfaults.push_back(items[a].what + " over " + items[b].what);
  }
  if (!vorn::usedpart(vorn::febottomshown()).empty()) stripfaults.push_back("a status line under the fields");
}

TEST_F(ViewerRun, LocatorStripFitsTheWindow) {
  structure("dist/mod31", "mod31");
  map({9, 9, 3, 4});
  // A mark that takestrip clears. If the call is not reached, it remains and the comparison below
  // fails instead of passing on an empty list.
  stripfaults = {"not reached"};
  vorn::dllscriptcall(takestrip);
  vorn::contour();
  EXPECT_EQ(stripfaults, std::vector<std::string>{});
}

TEST_F(ViewerRun, BeforeTheFirstMapOnlyQuitNewMapAndOptions) {
  structure("dist/mod31", "mod31");
  map({9, 9, 3, 4});
  const std::string before = slurp(dir_ / "v.m81");
  // The one scripted call runs before a map has been chosen. No Quit follows it, and contour() is
  // still expected to return.
  vorn::dllscriptcall(takestates);
  vorn::contour();
  EXPECT_EQ(vorn::units.ErrFlag, 0) << console();
  ASSERT_EQ(states.size(), 19u);
  for (int k = 1; k <= 19; ++k) {
    // x4-length needs an internal axis in the picture; t-map is there for (3+1) maps.
    const int expected = k == vorn::ConLength ? 0 : (k == 1 || k == 4 || k == 19) ? 1 : 3;
    EXPECT_EQ(states[k - 1], expected) << vorn::conbuttonlabel(k);
  }
  // Opening and leaving the viewer must not change the map, and must leave no working file, no
  // open unit 81 and no dialog behind.
  EXPECT_EQ(slurp(dir_ / "v.m81"), before);
  for (const char* f : {"v.l81", "v.l82", "v_map.bmp"}) EXPECT_FALSE(fs::exists(dir_ / f)) << f;
  EXPECT_FALSE(vorn::unitopened(81));
  EXPECT_EQ(vorn::quest.QuestLast, 0);
}

TEST_F(ViewerRun, AnharmonicTableSameAfterFailedAndSuccessfulRuns) {
  structure("contour/pm1", "pm1");
  std::vector<int> counts;
  // Taken before the first run, so that both runs are compared with the untouched table and not
  // with each other.
  for (int i = 1; i <= 74; ++i) counts.push_back(vorn::anhk.CombCount(i));
  // Two points make the run fail with ErrFlag 1, and nine let it through. The failing run comes
  // first, so a table it left altered would also show in the next one.
  for (int n1 : {2, 9}) {
    map({n1, 9, 3});
    vorn::contour();
    EXPECT_EQ(vorn::units.ErrFlag, n1 == 2 ? 1 : 0) << n1;
    for (int i = 1; i <= 74; ++i) {
      EXPECT_EQ(vorn::anhk.CombCount(i), counts[i - 1]);
      // The factors of the p.d.f. are the plain multiplicities again.
      if (n1 != 2) {
        EXPECT_EQ(vorn::pdfanh.CombFactor(i), static_cast<float>(counts[i - 1]));
      }
    }
    EXPECT_FALSE(fs::exists(dir_ / "v_map.bmp"));
    console();
  }
}

TEST_F(ViewerRun, NewMapThenThreeStepsShowTheFourthSection) {
  structure("dist/mod31", "mod31");
  map({9, 9, 3, 4});
  later = [] {
    pressbutton("New %map");
    type("8");
    // Queued between the new map and the steps, so the states are those of the first section,
    // where M- is disabled.
    vorn::dllscriptcall(takestates);
    // The second and third press come while the section before is being drawn.
    for (int i = 0; i < 3; ++i) pressbutton("M%+");
    vorn::dllscriptcall(takeheader);
  };
  vorn::dllscriptcall(runlater);
  vorn::contour();
  const std::string out = console();
  // Three steps from section 1 lead to 4, and the count is 3 * 4 = 12 over the third and fourth
  // axes. No press may be lost while a section is being drawn.
  EXPECT_EQ(header, "Fourier maps regular section : 4 of 12") << out;
  EXPECT_EQ(out.find("Error"), std::string::npos) << out;
  ASSERT_EQ(states.size(), 19u);
  // With the map shown: M- has nothing before the first section.
  EXPECT_EQ(states[vorn::ConMinus - 1], 3);
  EXPECT_EQ(states[vorn::ConPlus - 1], 1);
  EXPECT_EQ(states[vorn::ConPrint - 1], 1);
  EXPECT_EQ(states[vorn::ConTMap - 1], 1);
  // No drawatom commands, no error map.
  EXPECT_EQ(states[vorn::ConAtoms - 1], 3);
  EXPECT_EQ(states[vorn::ConErr - 1], 3);
  for (const char* f : {"v.l81", "v.l82", "v_map.bmp"}) EXPECT_FALSE(fs::exists(dir_ / f)) << f;
}

// The keys step the sections as M- and M+ do: PageDown and PageUp, and the hot keys' plain
// characters.
std::vector<int> stepkeys;
TEST_F(ViewerRun, PageKeysAndHotKeysStepTheSections) {
  // Each case starts on section 1. Four steps forward and one back give 5 - 1 = 4, and a step back
  // from the first section stays there.
  const struct Case {
    const char* what;
    std::vector<int> keys;  // key codes, or characters typed when below 256
    const char* shown;
  } cases[] = {
      {"three PageDown", {vorn::KeyPageDown, vorn::KeyPageDown, vorn::KeyPageDown}, "4 of 12"},
      {"four PageDown and a PageUp", {vorn::KeyPageDown, vorn::KeyPageDown, vorn::KeyPageDown, vorn::KeyPageDown, vorn::KeyPageUp}, "4 of 12"},
      {"PageUp on the first section", {vorn::KeyPageUp}, "1 of 12"},
      {"+ twice and -", {'+', '+', '-'}, "2 of 12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    header.clear();
    structure("dist/mod31", "mod31");
    map({9, 9, 3, 4});
    // The steps below capture nothing and run later inside the viewer, so the keys reach them
    // through a global.
    stepkeys = c.keys;
    later = [] {
      pressbutton("New %map");
      type("8");
      for (int k : stepkeys) {
        // Plain characters and key codes enter the script by different calls, and 256 divides the
        // two ranges.
        if (k < 256) vorn::dllscriptchar(k);
        else key(k);
      }
      vorn::dllscriptcall(takeheader);
      pressbutton("%Quit");
    };
    vorn::dllscriptcall(runlater);
    vorn::contour();
    const std::string out = console();
    EXPECT_EQ(header, std::string("Fourier maps regular section : ") + c.shown) << out;
    // Drops whatever a case has left in the script, so that the next one does not begin with
    // foreign events.
    vorn::dllscriptreset();
  }
}

TEST_F(ViewerRun, CancelledNewMapShowsNoMap) {
  structure("contour/pm1", "pm1");
  map({9, 9, 3});
  later = [] {
    pressbutton("New %map");
    type("p");
    // Esc in the p.d.f. dialog.
    key(vorn::KeyEsc);
    vorn::dllscriptcall([] {
      // The header text serves here as a carrier for two numbers, read while the viewer is still
      // running. 99 is the map kind after the cancel, and 0 says that no map is shown.
      header = std::to_string(vorn::zaklc.MapKind) + " " + std::to_string(vorn::mapy.MapShown);
      takestates();
    });
  };
  vorn::dllscriptcall(runlater);
  vorn::contour();
  EXPECT_EQ(header, "99 0") << console();
  ASSERT_EQ(states.size(), 19u);
  for (int k = 1; k <= 19; ++k) {
    // The same states as before a first map. This structure is not modulated, so the t-map button
    // is absent as well as x4-length.
    const int expected = k == vorn::ConLength || k == vorn::ConTMap ? 0 : (k == 1 || k == 4 || k == 19) ? 1 : 3;
    EXPECT_EQ(states[k - 1], expected) << vorn::conbuttonlabel(k);
  }
  EXPECT_FALSE(fs::exists(dir_ / "v.l81"));
}

TEST_F(ViewerRun, RightClickMenuListsElevenButtons) {
  structure("contour/pm1", "pm1");
  map({9, 9, 3});
  later = [] {
    pressbutton("New %map");
    type("8");
    vorn::dllscriptcall(takepopup);
  };
  vorn::dllscriptcall(runlater);
  vorn::contour();
  // An entry whose button is absent keeps its place in the list and is switched off in popupon, so
  // the positions do not depend on the structure.
  const std::vector<std::string> expected = {"%Contours", "Atoms e%dit", "At%oms ON", "%x4-length",
                                             "Cur%ves",   "S%um ON",     "Sea%rch",   "Search %all",
                                             "%t-map ON", "%Err ON",     "Optio%ns"};
  EXPECT_EQ(popupitems, expected) << console();
  ASSERT_EQ(popupon.size(), 11u);
  // Absent without modulation: x4-length and t-map.
  EXPECT_EQ(popupon[3], 0);
  EXPECT_EQ(popupon[8], 0);
  EXPECT_EQ(popupon[0], 1);
  EXPECT_EQ(popupon[10], 1);
}

TEST_F(ViewerRun, ErrSwitchSwapsTheExtremesTwice) {
  structure("contour/pm1", "pm1");
  map({9, 9, 3});
  map({9, 9, 3}, "v.l81");
  map({9, 9, 3}, "v.l82");
  showm81();
  // showm81 leaves unit 81 on v.m81. The unit must be closed before it can stand for the computed
  // map v.l81, whose error map is v.l82.
  vorn::unitclose(81);
  int nrec = 0;
  vorn::openmaps(81, "v.l81", nrec, 0);
  vorn::zaklc.MapKind = 3;
  // The limits and the level switches of the two maps are made different, so that an exchange that
  // was left out or done twice shows.
  vorn::mapy.MapMin = -1.f;
  vorn::mapy.MapMax = 100.f;
  vorn::mapy.OtherMin = 0.f;
  vorn::mapy.OtherMax = 2.f;
  vorn::conpar.ExplicitLevels = 0;
  vorn::conpar.ExplicitLevelsOther = 1;
  // The shown and the other map change places: MapMax goes from 100 to 2, ExplicitLevels from 0 to
  // 1, and unit 81 now reads the error map.
  ASSERT_TRUE(vorn::conaction(vorn::ConErr));
  EXPECT_EQ(vorn::covar.ErrShown, 1);
  EXPECT_FLOAT_EQ(vorn::mapy.MapMax, 2.f);
  EXPECT_EQ(vorn::conpar.ExplicitLevels, 1);
  EXPECT_EQ(vorn::mapy.SignMode, 1);
  EXPECT_STREQ(vorn::conbuttonlabel(vorn::ConErr), "%Err OFF");
  std::string name, form;
  vorn::unitinquire(81, name, form);
  EXPECT_EQ(name, "v.l82");
  // The second press must restore both sets of values, so 100 is the shown maximum again and 2 the
  // other one.
  ASSERT_TRUE(vorn::conaction(vorn::ConErr));
  EXPECT_EQ(vorn::covar.ErrShown, 0);
  EXPECT_FLOAT_EQ(vorn::mapy.MapMin, -1.f);
  EXPECT_FLOAT_EQ(vorn::mapy.MapMax, 100.f);
  EXPECT_FLOAT_EQ(vorn::mapy.OtherMax, 2.f);
  EXPECT_EQ(vorn::conpar.ExplicitLevels, 0);
  EXPECT_STREQ(vorn::conbuttonlabel(vorn::ConErr), "%Err ON");
  // An error map that cannot be opened: the shown map stays.
  fs::remove(dir_ / "v.l82");
  // Queued for the message about the file that cannot be opened. The action still returns true,
  // and unit 81 must be back on v.l81 with the extremes not exchanged.
  key(vorn::KeyEnter);
  ASSERT_TRUE(vorn::conaction(vorn::ConErr));
  EXPECT_EQ(vorn::covar.ErrShown, 0);
  EXPECT_FLOAT_EQ(vorn::mapy.MapMax, 100.f);
  ASSERT_TRUE(vorn::unitinquire(81, name, form));
  EXPECT_EQ(name, "v.l81");
}

TEST_F(ViewerRun, SumOnAndOffRestartAtTheFirstSection) {
  structure("dist/mod31", "mod31");
  map({9, 9, 3, 4});
  showm81();
  // Two steps away from section 1, so that the restart caused by the sum can be seen.
  ASSERT_TRUE(vorn::conaction(vorn::ConPlus));
  ASSERT_TRUE(vorn::conaction(vorn::ConPlus));
  EXPECT_EQ(vorn::mapy.CurSection, 3);
  // The answers to the sum's dialog must be in the script before the action that opens it.
  key('4', vorn::DllAlt);
  key(vorn::KeyEnter);
  ASSERT_TRUE(vorn::conaction(vorn::ConSum));
  ASSERT_EQ(vorn::mapy.SumOn, 1) << console();
  EXPECT_STREQ(vorn::conbuttonlabel(vorn::ConSum), "S%um OFF");
  EXPECT_EQ(vorn::mapy.CurSection, 1);
  // While the sum is on, its map is kept in a working file of its own, which must be deleted when
  // the sum is switched off.
  EXPECT_TRUE(fs::exists(dir_ / "v.l83"));
  // Leaves the first section of the summed map, so that the return to section 1 below is the work
  // of switching off.
  ASSERT_TRUE(vorn::conaction(vorn::ConPlus));
  ASSERT_TRUE(vorn::conaction(vorn::ConSum));
  EXPECT_EQ(vorn::mapy.SumOn, 0);
  EXPECT_EQ(vorn::mapy.MapUnit, 81);
  EXPECT_FALSE(fs::exists(dir_ / "v.l83"));
  EXPECT_EQ(vorn::mapy.CurSection, 1);
  for (int k = 1; k <= 2; ++k) EXPECT_EQ(vorn::mapy.SecIndexDrawn(k), 1);
  EXPECT_STREQ(vorn::conbuttonlabel(vorn::ConSum), "S%um ON");
}

}  // namespace

namespace {

TEST_F(ViewerRun, PointerPositionInMapAndCrystal) {
  structure("contour/pm1", "pm1");
  map({9, 9, 3});
  showm81();
  struct Case {
    float x, y, sx, sy;
  } cases[] = {{0.3f, 0.5f, 0.3f, 0.5f}, {0.f, 0.875f, 0.f, 0.875f}, {1.4f, -0.2f, 8.f / 9.f, 0.f}};
  // The last case lies outside the map on both axes: 1.4 is brought back to the last grid point,
  // 8/9, and -0.2 to 0. The value 0.875 is still below 8/9 and stays.
  for (const Case& c : cases) {
    const float xf[3] = {c.x, c.y, 0.f};
    float p[3];
    // The pointer is placed by the forward transformation, so getcoord has to undo it to return
    // the map coordinates.
    vorn::fexf2x(xf, p);
    vorn::event.XPos = p[0];
    vorn::event.YPos = p[1];
    float xp[3], xs[3], xc[3];
    vorn::getcoord(xp, xs, xc);
    EXPECT_NEAR(xs[0], c.sx, 1e-4f) << c.x;
    EXPECT_NEAR(xs[1], c.sy, 1e-4f) << c.y;
    // The pointer gives two coordinates, and the third comes from the position of the shown
    // section.
    EXPECT_FLOAT_EQ(xs[2], vorn::mapy.XSec(1));
    // The crystal axes are the map axes of this map.
    EXPECT_NEAR(xc[0], c.sx, 1e-4f);
    EXPECT_NEAR(xc[1], c.sy, 1e-4f);
    EXPECT_NEAR(xc[2], vorn::mapy.XSec(1), 1e-5f);
    // The picture position moved inside the map.
    const float back[3] = {c.sx, c.sy, 0.f};
    float q[3];
    vorn::fexf2x(back, q);
    // The returned picture position belongs to the limited point, not to where the pointer was.
    EXPECT_NEAR(xp[0], vorn::fex2xo(q[0]), 1e-3f);
    EXPECT_NEAR(xp[1], vorn::fey2yo(q[1]), 1e-3f);
  }
}

}  // namespace

namespace {

TEST_F(ViewerRun, AtomsOverTheSavedPicture) {
  structure("contour/pm1", "pm1");
  map({9, 9, 3});
  showm81();
  // Taken before any atom is drawn. It is the reference for the empty spot at the origin and for
  // the picture restored at the end.
  const widgettest::Canvas before = widgettest::snap();
  int n = 1;
  vorn::drawatc.NDrawAtom = 1;
  // The slot number is passed as a variable, and its value after the call is what NDrawAtom takes.
  vorn::conreaddrawatstring("drawatom Fe1 Red", n, 80);
  vorn::drawatc.NDrawAtom = n;
  ASSERT_TRUE(vorn::conaction(vorn::ConAtoms));
  EXPECT_EQ(vorn::mapy.AtomsShown, 1);
  EXPECT_STREQ(vorn::conbuttonlabel(vorn::ConAtoms), "At%oms OFF");
  // Fe1 at the origin, on the first section: its circle where the picture puts (0, 0).
  vorn::AtomScene scene;
  // Builds the scene for the same section position as the picture, so that its circles can be
  // compared with the projected origin.
  vorn::conatomscene(vorn::mapy.XSec.data(), scene);
  const float origin[3] = {0.f, 0.f, 0.f};
  float p[3];
  vorn::fexf2x(origin, p);
  ASSERT_FALSE(scene.circles.empty());
  bool near = false;
  for (const auto& c : scene.circles)
    near = near || (std::abs(c.x - p[0]) <= 1.5f * vorn::worksp.PixelWidth &&
                    std::abs(c.y - p[1]) <= 1.5f * vorn::worksp.PixelHeight);
  EXPECT_TRUE(near);
  const widgettest::Canvas with = widgettest::snap();
  const std::uint32_t red = toolkittest::rgb(vorn::colors.ColorRed);
  // Red pixels are counted in a square of 3 units to each side of the projected origin. The zero
  // count in the earlier picture proves that the colour comes from the atom.
  EXPECT_GT(with.count(p[0] - 3.f, p[0] + 3.f, p[1] - 3.f, p[1] + 3.f, red), 0);
  EXPECT_EQ(before.count(p[0] - 3.f, p[0] + 3.f, p[1] - 3.f, p[1] + 3.f, red), 0);
  // Off: the saved picture back, pixel for pixel.
  ASSERT_TRUE(vorn::conaction(vorn::ConAtoms));
  EXPECT_EQ(vorn::mapy.AtomsShown, 0);
  EXPECT_STREQ(vorn::conbuttonlabel(vorn::ConAtoms), "At%oms ON");
  const widgettest::Canvas after = widgettest::snap();
  // Comparing all pixels also finds remains of atoms drawn away from the origin.
  EXPECT_EQ(after.px, before.px);
}

}  // namespace

namespace {

TEST_F(ViewerRun, GeneralSectionThroughThreeAtomsShowsThemOnThePlane) {
  structure("contour/pm1", "pm1");
  map({9, 9, 9});
  showm81();
  int n = 1;
  for (const char* atom : {"Fe1", "O1", "O2"}) {
    // The count is raised to the slot being filled before the command is read into it.
    vorn::drawatc.NDrawAtom = n;
    vorn::conreaddrawatstring(std::string("drawatom ") + atom + " Red", n, 80);
    ++n;
  }
  vorn::drawatc.NDrawAtom = 3;
  // The plane as a line picked in the picture leaves it: no dialog, the map computed at once.
  const float atoms[3][3] = {{0.f, 0.f, 0.f}, {0.25f, 0.125f, 0.375f}, {0.1f, 0.3f, 0.2f}};
  for (int k = 1; k <= 3; ++k) {
    vorn::conplane.PlanePointKind(k) = 2;
    // PlanePoint counts from 1 with the coordinate first, while the local table counts from 0 with
    // the atom first.
    for (int i = 1; i <= 3; ++i) vorn::conplane.PlanePoint(i, k) = atoms[k - 1][i - 1];
  }
  vorn::conplane.PlaneStep = 0.1f;
  for (int k = 1; k <= 2; ++k) {
    // A scope of 8 with a step of 0.1 gives 80 intervals and so 81 points. The shift of 4 is half
    // of the scope.
    vorn::conplane.PlaneScope(k) = 8.f;
    vorn::conplane.PlaneShift(k) = 4.f;
  }
  // No extent along the third axis leaves a single section, Nx(3) = 1.
  vorn::conplane.PlaneScope(3) = vorn::conplane.PlaneShift(3) = 0.f;
  // Both must be set before the action: the flag marks the plane as defined already, and the map
  // kind selects what is computed.
  vorn::mapy.GenSectDefined = 1;
  vorn::zaklc.MapKind = 1;
  ASSERT_TRUE(vorn::conaction(vorn::ConNewMap));
  // A map that was given up would have left kind 99 here.
  ASSERT_EQ(vorn::zaklc.MapKind, 1) << console();
  EXPECT_EQ(vorn::mapy.MapShown, 1);
  EXPECT_EQ(vorn::mapy.Nx(1), 81);
  EXPECT_EQ(vorn::mapy.Nx(3), 1);
  ASSERT_TRUE(vorn::conaction(vorn::ConAtoms));
  vorn::AtomScene scene;
  vorn::conatomscene(vorn::mapy.XSec.data(), scene);
  for (const auto& a : atoms) {
    float s[3];
    // Takes the atom from crystal to section coordinates. All three atoms define the plane, so the
    // third coordinate must agree with the section's position, and the first two give the place in
    // the picture.
    vorn::prevod(0, a, s);
    EXPECT_NEAR(s[2], vorn::mapy.XSec(1), 1e-3f);
    const float xf[3] = {s[0], s[1], 0.f};
    float p[3];
    vorn::fexf2x(xf, p);
    bool near = false;
    // A circle may lie up to one and a half pixels from the projected atom in each direction,
    // which leaves room for rounding to whole pixels.
    for (const auto& c : scene.circles)
      near = near || (std::abs(c.x - p[0]) <= 1.5f * vorn::worksp.PixelWidth &&
                      std::abs(c.y - p[1]) <= 1.5f * vorn::worksp.PixelHeight);
    EXPECT_TRUE(near) << a[0] << " " << a[1] << " " << a[2];
  }
}

}  // namespace
