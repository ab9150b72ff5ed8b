// The pointer loop of the Contour window and the curve tool, run by scripted events on the
// off-screen canvas: distances, point information, a new section through a drawn line and the
// contour block written after it, and the plots of a curve with their ASCII picture file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "contour/viewer/concurve.h"
#include "contour/viewer/conlocatorinfo.h"
#include "contour/contour.h"
#include "contour/viewer/conrightbuttons.h"
#include "contour/installcontour.h"
#include "contour/sections/nacticontour.h"
#include "contour/viewer/pcurves.h"
#include "contour/viewer/pcurvesdisplay.h"
#include "fourier/m81file.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/but.h"
#include "platform/blocks/cross.h"
#include "platform/strings/fixedstrings.h"
#include "platform/kit/kitprintoptions.h"
#include "platform/printers_scratch.h"
#include "platform/blocks/event.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/draw/graphwindow.h"
#include "toolkit/quest.h"
#include "contour/viewer_scratch.h"

namespace fs = std::filesystem;
using namespace dialogtest;
using namespace viewertest;

namespace {

// What the scripted calls saw.
std::vector<std::string> seen;
std::function<void()> next;
void runnext() {
  std::function<void()> f = std::move(next);
  next = nullptr;
  if (f) f();
}
// Runs f when the script reaches this point.
void then(std::function<void()> f) {
  next = std::move(f);
  vorn::dllscriptcall(runnext);
}

// The canvas position of section point (x, y) on a whole pixel.
void canvas(float x, float y, float& cx, float& cy) {
  const float s[3] = {x, y, 0.f};
  float p[3];
  vorn::fexf2x(s, p);
  const float w = vorn::worksp.PixelWidth, h = vorn::worksp.PixelHeight;
  cx = std::round(p[0] / w) * w;
  cy = std::round(p[1] / h) * h;
}

void clickat(float x, float y) {
  vorn::dllscriptpointer(x, y);
  vorn::dllscriptpress(x, y);
  vorn::dllscriptrelease(x, y);
}

void clickmode(int k) {
  const int r = vorn::conquest.ModeButton(k);
  click(vorn::crwxminquest(r), vorn::crwxmaxquest(r), vorn::crwyminquest(r), vorn::crwymaxquest(r));
}

double dotg(const float* u, const float* v) {
  double s = 0.;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s += u[i] * static_cast<double>(vorn::metrics.MetricDir(i + 1, j + 1, 1, 1)) * v[j];
  return s;
}

// Runs f once ready() holds; till then a pointer move over the button column lets the
// drawing's polls and the other waits go by.
// A wait that never ends fails, and the script runs dry.
void when(bool (*ready)(), std::function<void()> f, int tries = 0) {
  static std::vector<std::tuple<bool (*)(), std::function<void()>, int>> waiting;
  waiting.emplace_back(ready, std::move(f), tries);
  then([] {
    auto [r, g, n] = waiting.back();
    waiting.pop_back();
    if (r()) {
      g();
      return;
    }
    if (n > 5000) {
      ADD_FAILURE() << "the awaited state never came";
      return;
    }
    // A move to where the pointer is would be no event.
    static int side = 0;
    side = 1 - side;
    vorn::dllscriptpointer(vorn::worksp.XMaxGrWin + 10.f + 2.f * static_cast<float>(side), vorn::worksp.YMaxGrWin - 2.f);
    when(r, g, n + 1);
  });
}
// The check boxes of the top dialog, "*" after the one that is on.
std::string checkboxes() {
  std::string s;
  for (int i = vorn::cross.CrwFr; i <= vorn::cross.CrwMax; ++i)
    if (vorn::cross.CrwState(i) == 1 || vorn::cross.CrwState(i) == 2)
      s += std::string(vorn::usedpart(vorn::cross.CrwText(i))) + (vorn::cross.CrwState(i) == 2 ? "*" : "") + "|";
  return s;
}

// The contour block of v.l51, its "contour" line to its "end".
std::vector<std::string> contourblock() {
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& l : linesof(slurp(fs::current_path() / "v.l51"))) {
    if (l.rfind("contour", 0) == 0) in = true;
    if (in) out.push_back(l);
    if (in && l == "end") break;
  }
  return out;
}

// The pointer loop waits over a shown map, no other dialog open.
bool looping() { return vorn::event.EventLive && vorn::mapy.MapShown != 0 && vorn::quest.QuestLast == 1; }
std::function<void()> inloop;

class PointerLoop : public Viewer {
 protected:
  void SetUp() override {
    Viewer::SetUp();
    seen.clear();
    next = nullptr;
    structure("contour/pm1", "pm1");
    vorn::installcontour();
  }
  // v.m81: n points per axis, the first two axes from 0 by step, f(i, j) (0-based) on
  // section 1, the other sections 0.37; the extremes written are greatest and 0, so no
  // contour level crosses section 1 and its drawing reads no event.
  void curvemap(const std::vector<int>& n, float step, float (*f)(int, int), float greatest) {
    vorn::M81Header h;
    for (std::size_t i = 0; i < n.size(); ++i) {
      h.MapPoints[i] = n[i];
      h.MapStep[i] = i < 2 ? step : 1.f / static_cast<float>(n[i]);
      h.MapLast[i] = h.MapStep[i] * static_cast<float>(n[i] - 1);
    }
    h.SectionPoints = n[0] * n[1];
    h.SectionCount = 1;
    for (std::size_t i = 2; i < n.size(); ++i) h.SectionCount *= n[i];
    h.MapType = 4;
    vorn::m81create(60, "v.m81", h);
    ASSERT_EQ(vorn::units.ErrFlag, 0);
    std::vector<float> v(h.SectionPoints);
    for (int s = 1; s <= h.SectionCount; ++s) {
      for (int p = 0; p < h.SectionPoints; ++p) v[p] = s == 1 ? f(p % n[0], p / n[0]) : 0.37f;
      ASSERT_TRUE(vorn::m81writesection(60, s, v.data(), h.SectionPoints));
    }
    ASSERT_TRUE(vorn::m81writeextremes(60, h.SectionCount, greatest, 0.f));
    vorn::unitclose(60);
  }
  // The viewer with the map of v.m81 shown, then f in the pointer loop.
  void withmap(std::function<void()> f) {
    inloop = std::move(f);
    then([] {
      pressbutton("New %map");
      type("8");
      when(looping, inloop);
    });
    vorn::contour();
  }
};

float flat(int, int) { return 0.37f; }
// D = 1 + 80 x + 5 y on steps of 0.1.
float ramp(int i, int j) { return 1.f + 8.f * static_cast<float>(i) + 0.5f * static_cast<float>(j); }

TEST_F(PointerLoop, ClicksOneOverAApartShowOneAngstrom) {
  // 0.3 of a (5.1 A) across the picture: one pixel is well under 0.001 A.
  curvemap({31, 6, 3}, 0.01f, flat, 1.f);
  withmap([] {
    clickmode(2);
    float xa, ya, xb, yb;
    canvas(0.02f, 0.02f, xa, ya);
    canvas(0.02f + 1.f / 5.1f, 0.02f, xb, yb);
    clickat(xa, ya);
    clickat(xb, ya);
    then([] {
      seen.push_back(vorn::conlocatortext(4));
      seen.push_back(vorn::conlocatortext(2));
      seen.push_back(vorn::conlocatortext(1));
      // The next press clears it.
      vorn::dllscriptpress(10.f, 10.f);
      vorn::dllscriptrelease(10.f, 10.f);
      then([] { seen.push_back(vorn::conlocatortext(4)); });
    });
  });
  ASSERT_EQ(seen.size(), 4u) << console();
  EXPECT_EQ(seen[0], "   1.000");
  // The pointer at the second click: fractional (3f7.4), section with 4 decimals (2f7.4), a
  // blank between two numbers.
  std::istringstream frac(seen[1]);
  float x = 0.f, y = 0.f, z = 1.f;
  frac >> x >> y >> z;
  EXPECT_NEAR(x, 0.02f + 1.f / 5.1f, 2e-4f) << seen[1];
  EXPECT_NEAR(y, 0.02f, 2e-4f);
  EXPECT_NEAR(z, 0.f, 1e-6f);
  ASSERT_EQ(seen[2].size(), 15u) << seen[2];
  EXPECT_EQ(seen[2].find('.'), 2u);
  EXPECT_EQ(seen[3], "");
  EXPECT_EQ(vorn::units.ErrFlag, 0);
}

TEST_F(PointerLoop, TickedNeighbourAddsOneCommandOnce) {
  curvemap({9, 9, 3}, 1.f / 9.f, flat, 1.f);
  static auto tick = [] {
    // The dialog of the neighbours: Fe1 near the click, ticked, then Ok.
    int box = 0;
    for (int i = vorn::cross.CrwFr; i <= vorn::cross.CrwMax; ++i)
      if (vorn::usedpart(vorn::cross.CrwText(i)).rfind("     Fe1 ", 0) == 0) box = i;
    seen.push_back(box > 0 ? std::string(vorn::usedpart(vorn::cross.CrwText(box))).substr(0, 16) : "no Fe1");
    if (box > 0)
      click(vorn::cross.CrwXMin(box), vorn::cross.CrwXMax(box), vorn::cross.CrwYMin(box), vorn::cross.CrwYMax(box));
    key(vorn::KeyEnter);
  };
  withmap([] {
    float x, y;
    canvas(0.01f, 0.01f, x, y);
    clickat(x, y);
    then([x, y] {
      tick();
      then([x, y] {
        seen.push_back(std::to_string(vorn::drawatc.NDrawAtom));
        clickat(x, y);
        then([] {
          tick();
          when(looping, [] {
            seen.push_back(std::to_string(vorn::drawatc.NDrawAtom));
            // Quit writes the block and asks about the changed set of atoms: "save it".
            pressbutton("%Quit");
            when([] { return vorn::quest.QuestLast > 1; }, [] {
              seen.push_back(checkboxes());
              key(vorn::KeyEnter);
            });
          });
        });
      });
    });
  });
  ASSERT_EQ(seen.size(), 5u) << console();
  EXPECT_EQ(seen[0], "     Fe1      | ");
  EXPECT_EQ(seen[1], "1");
  EXPECT_EQ(seen[2], "     Fe1      | ");
  EXPECT_EQ(seen[3], "1");
  EXPECT_EQ(seen[4], "%discard changes|%save it*|");
  EXPECT_EQ(vorn::mapy.KeysWritten, 1);
  EXPECT_EQ(contourblock(), std::vector<std::string>({"contour", "", "drawatom Fe1 Default 2", "end"}));
  // Read back into cleared records.
  vorn::defaultconrecords();
  vorn::zaklc.GenSect = 0;
  vorn::conreadkeys();
  ASSERT_EQ(vorn::drawatc.NDrawAtom, 1);
  EXPECT_EQ(vorn::usedpart(vorn::drawatc.DrawAtomText(1)), "Fe1");
  EXPECT_EQ(vorn::drawatc.DrawAtomColour(1), 0);
  EXPECT_EQ(vorn::drawatc.DrawAtomOff(1), 0);
  EXPECT_FLOAT_EQ(vorn::drawatc.DrawAtomBond(1), 2.f);
}

TEST_F(PointerLoop, SectionAtNinetyThenTheSecondQuitWritesTheBlock) {
  curvemap({9, 9, 9}, 1.f / 9.f, flat, 1.f);
  static float delta[3], v[3];
  static std::string before;
  before.clear();
  withmap([] {
    clickmode(3);
    float xa, ya, xb, yb;
    canvas(0.2f, 0.3f, xa, ya);
    canvas(0.6f, 0.5f, xb, yb);
    clickat(xa, ya);
    clickat(xb, yb);
    then([] {
      seen.push_back(vorn::quest.QuestTitle(vorn::quest.QuestLast));
      key(vorn::KeyEnter);
      when(looping, [] {
        // The posted "New map" has computed the section.
        for (int i = 1; i <= 3; ++i) {
          delta[i - 1] = vorn::conplane.PlaneDiff(i, 1);
          v[i - 1] = vorn::conplane.PlaneDiff(i, 2);
        }
        seen.push_back(std::to_string(vorn::zaklc.MapKind) + " " + std::to_string(vorn::zaklc.GenSect) + " " +
                       std::to_string(vorn::mapy.GenSectDefined) + " " + std::to_string(vorn::mapy.MapShown) + " " +
                       std::to_string(vorn::conquest.MouseMode));
        // The nearest neighbour of the new map's centre ticked.
        clickat(0.5f * (vorn::worksp.XMinGrWin + vorn::worksp.XMaxGrWin),
                0.5f * (vorn::worksp.YMinGrWin + vorn::worksp.YMaxGrWin));
        then([] {
          const int box = vorn::cross.CrwMax >= vorn::cross.CrwFr ? vorn::cross.CrwFr : 0;
          seen.push_back(box > 0 ? std::string(vorn::usedpart(vorn::cross.CrwText(box))).substr(0, 15) : "no box");
          if (box > 0)
            click(vorn::cross.CrwXMin(box), vorn::cross.CrwXMax(box), vorn::cross.CrwYMin(box), vorn::cross.CrwYMax(box));
          key(vorn::KeyEnter);
          when(looping, [] {
            before = fs::exists("v.l51") ? slurp(fs::current_path() / "v.l51") : "";
            pressbutton("New %map");
            when([] { return vorn::mapy.GenSectDefined == 0; }, [] {
              // The press after the section writes nothing; the menu of New map is left by Esc.
              seen.push_back(std::to_string(vorn::mapy.KeysWritten) + " " + std::to_string(vorn::quest.QuestLast) +
                             ((fs::exists("v.l51") ? slurp(fs::current_path() / "v.l51") : "") == before ? " same"
                                                                                                      : " changed"));
              key(vorn::KeyEsc);
              when(looping, [] {
                // The cancelled menu keeps the ticked atom.
                seen.push_back(std::to_string(vorn::drawatc.NDrawAtom));
                pressbutton("%Quit");
                when([] { return vorn::quest.QuestLast > 1; }, [] {
                  seen.push_back(std::to_string(vorn::quest.QuestLast) + " " + checkboxes() +
                                 std::string(vorn::usedpart(vorn::edwstringquest(1))));
                  key(vorn::KeyEnter);
                });
              });
            });
          });
        });
      });
    });
  });
  const std::string out = console();
  ASSERT_EQ(seen.size(), 6u) << out;
  EXPECT_EQ(seen[0], "Specify the new section");
  EXPECT_EQ(seen[1], "1 1 1 1 1") << out;
  EXPECT_EQ(seen[2], "     O2       |");
  // No dialog of the block writer at the first press, its question at the second: the
  // plane has no name yet.
  EXPECT_EQ(seen[3], "0 1 same");
  EXPECT_EQ(seen[4], "1");
  EXPECT_EQ(seen[5], "2 %discard changes|save it %as*|Plane#1");
  EXPECT_EQ(vorn::mapy.KeysWritten, 1);
  // The drawn line, and the new plane's second direction: a unit vector perpendicular to it
  // and to the old section's axes a and b, i.e. along the old normal.
  EXPECT_NEAR(delta[0], 0.4f, 2e-3f);
  EXPECT_NEAR(delta[1], 0.2f, 2e-3f);
  EXPECT_NEAR(delta[2], 0.f, 1e-6f);
  const float a[3] = {1.f, 0.f, 0.f}, b[3] = {0.f, 1.f, 0.f};
  EXPECT_NEAR(dotg(v, v), 1., 1e-4);
  EXPECT_NEAR(dotg(v, delta), 0., 1e-4);
  EXPECT_NEAR(dotg(v, a), 0., 1e-4);
  EXPECT_NEAR(dotg(v, b), 0., 1e-4);

  // The block as saved under the offered name. Width 2.16 A: |(0.4, 0.2, 0)| in the cell
  // 5.1 6.2 7.3 81 95 102 is 2.156 A; the step is 5.1 A / 9 rounded to one digit.
  const std::vector<std::string> got = contourblock();
  const std::vector<std::string> want = {"contour", "", "plane Plane#1", "?", "?", "?", "  dltplane 0.6",
                                         "  scpplane 2.16 2.16 0", "  shfplane 0 1.08 0", "  drawatom O2 Default 2",
                                         "endplane", "end"};
  ASSERT_EQ(got.size(), want.size()) << slurp(fs::current_path() / "v.l51");
  const vorn::Conplane plane = vorn::conplane;
  const float points[3][3] = {{0.2f, 0.3f, 0.f}, {0.6f, 0.5f, 0.f}, {0.2f + v[0], 0.3f + v[1], v[2]}};
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (want[i] != "?") {
      EXPECT_EQ(got[i], want[i]) << i;
      continue;
    }
    // "  pntplane 2 x y z", the numbers in their shortest form.
    const int pt = static_cast<int>(i) - 2;
    ASSERT_EQ(got[i].rfind("  pntplane 2 ", 0), 0u) << got[i];
    std::istringstream words(got[i].substr(13));
    std::string w;
    for (int j = 1; j <= 3; ++j) {
      ASSERT_TRUE(static_cast<bool>(words >> w)) << got[i];
      if (w.find('.') != std::string::npos) { EXPECT_TRUE(w.back() != '0' && w.back() != '.') << w; }
      EXPECT_NEAR(std::stof(w), plane.PlanePoint(j, pt), 1e-6f) << got[i];
      EXPECT_NEAR(std::stof(w), points[pt - 1][j - 1], 2e-3f) << got[i];
    }
    EXPECT_FALSE(static_cast<bool>(words >> w)) << got[i];
  }
  // Read back into cleared records, the saved plane current.
  ASSERT_EQ(plane.NPlanes, 1);
  EXPECT_EQ(vorn::usedpart(plane.PlaneName(1)), "Plane#1");
  const vorn::Drawatc atoms = vorn::drawatc;
  vorn::defaultconrecords();
  vorn::conplane.NPlanes = 1;
  vorn::conplane.PlaneName(1) = plane.PlaneName(1);
  vorn::zaklc.GenSect = 1;
  vorn::mapy.PlaneInUse = 1;
  vorn::conreadkeys();
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(vorn::conplane.PlanePointKind(i), 2);
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(vorn::conplane.PlanePoint(j, i), plane.PlanePoint(j, i), 1e-6f) << i << j;
  }
  EXPECT_FLOAT_EQ(vorn::conplane.PlaneStep, 0.6f);
  for (int j = 1; j <= 3; ++j) {
    EXPECT_FLOAT_EQ(vorn::conplane.PlaneScope(j), plane.PlaneScope(j));
    EXPECT_FLOAT_EQ(vorn::conplane.PlaneShift(j), plane.PlaneShift(j));
  }
  ASSERT_EQ(vorn::drawatc.NDrawAtom, 1);
  EXPECT_EQ(vorn::usedpart(vorn::drawatc.DrawAtomText(1)), vorn::usedpart(atoms.DrawAtomText(1)));
  EXPECT_EQ(vorn::drawatc.DrawAtomColour(1), 0);
  EXPECT_FLOAT_EQ(vorn::drawatc.DrawAtomBond(1), 2.f);
}

// The picture under the tools is kept under "vcnt" itself on a system with a positive code,
// under a numbered bitmap otherwise; the loop owns the pointer, and on leaving gives the
// busy pointer back to the window's wait.
TEST_F(PointerLoop, ImageNameAndPointerSwitchesAroundTheLoop) {
  curvemap({9, 9, 3}, 1.f / 9.f, flat, 1.f);
  withmap([] {
    seen.push_back(std::to_string(fs::exists("vcnt")) + std::to_string(fs::exists("vcnt0000.bmp")) +
                   std::to_string(vorn::event.EventBusyCursor));
    // A right click leaves the loop for the window's menu; Esc there, and the loop is entered
    // again with the other system code.
    vorn::baskeys.OsCode = -1;
    const float x = 0.5f * (vorn::worksp.XMinGrWin + vorn::worksp.XMaxGrWin);
    const float y = 0.5f * (vorn::worksp.YMinGrWin + vorn::worksp.YMaxGrWin);
    vorn::dllscriptpointer(x, y);
    vorn::dllscriptpress(x, y, 3);
    vorn::dllscriptrelease(x, y, 3);
    // In the menu no item of the column is current.
    when([] { return vorn::quest.QuestLast == 1 && vorn::but.ButtonMax < vorn::but.ButtonFr; }, [] {
      seen.push_back(std::to_string(vorn::quest.QuestBusyCursorOf(vorn::conquest.Dialog)));
      key(vorn::KeyEsc);
      when(looping, [] {
        seen.push_back(std::to_string(fs::exists("vcnt")) + std::to_string(fs::exists("vcnt0000.bmp")) +
                       std::to_string(vorn::event.EventBusyCursor));
        vorn::baskeys.OsCode = 1;
        pressbutton("%Quit");
      });
    });
  });
  vorn::baskeys.OsCode = 1;
  ASSERT_EQ(seen.size(), 3u) << console();
  EXPECT_EQ(seen[0], "100");
  EXPECT_EQ(seen[1], "1");
  EXPECT_EQ(seen[2], "010");
  // Both pictures freed.
  EXPECT_FALSE(fs::exists("vcnt"));
  EXPECT_FALSE(fs::exists("vcnt0000.bmp"));
}

// The ASCII pictures of the density along curves, and the potential view's range and menu.
struct CurveCase {
  std::vector<std::string> points;
  float ymax;  // of the potential view
};

// The plots wait in the column, its first button labelled first.
bool plotting(const char* first) {
  return vorn::quest.QuestLast == 1 && vorn::usedpart(vorn::but.ButtonText(vorn::but.ButtonFr)) == first;
}
std::string derlabel() {
  return std::string(vorn::usedpart(vorn::but.ButtonText(vorn::but.ButtonFr + vorn::conquest.CurveButton(2) - 1)));
}
std::string menu() {
  std::string s;
  for (const std::string& t : vorn::pcurvesmenutexts()) s += t + "|";
  return s;
}

TEST_F(PointerLoop, CurvePlotsTheirPictureFileAndThePotentialView) {
  const double kt = 300. * 0.08617029;
  const CurveCase cases[] = {
      // D 10 at the start: 25.85 ln(100) > 100 meV.
      {{"0.1 0.2 0", "0.7 0.2 0", "0.7 0.8 0"}, 100.f},
      // D 58 .. 61: the largest potential kT ln(1000 / 58).
      {{"0.7 0.2 0", "0.7 0.8 0"}, static_cast<float>(kt * std::log(1000. / 58.))},
  };
  static std::vector<std::string> points;
  for (const CurveCase& c : cases) {
    SCOPED_TRACE(c.points.size());
    seen.clear();
    points = c.points;
    vorn::concurv.NCurvePoints = 0;
    curvemap({11, 11, 3}, 0.1f, ramp, 1000.f);
    fs::remove(dir_ / "v0.asc");
    withmap([] {
      vorn::pdf.Temperature = 300.f;
      pressbutton("Cur%ves");
      when([] { return vorn::quest.QuestLast == 2; }, [] {
        seen.push_back(std::to_string(findedw(" 1st point/atom") > 0));
        key('F', vorn::DllAlt);
        for (std::size_t i = 0; i < points.size(); ++i) {
          type(points[i].c_str());
          key(i + 1 < points.size() ? vorn::KeyTab : vorn::KeyEnter);
        }
        when([] { return plotting("%Continue"); }, [] {
          // The density view: saved as an ASCII picture.
          pressbutton("%Save");
          when([] { return vorn::quest.QuestLast == 2; }, [] {
            key('I', vorn::DllAlt);
            key(vorn::KeyEnter);
            when([] { return plotting("%Continue"); }, [] {
              seen.push_back(std::string(vorn::usedpart(vorn::commhc.HcFileName)));
              pressbutton("%Continue");
              when([] { return plotting("%Return"); }, [] {
                seen.push_back(std::to_string(vorn::worksp.YoMin) + " " + std::to_string(vorn::worksp.YoMax));
                seen.push_back(menu());
                pressbutton("%Der ON");
                when([] { return derlabel() == "%Der OFF"; }, [] {
                  seen.push_back(menu());
                  pressbutton("%Der OFF");
                  when([] { return derlabel() == "%Der ON"; }, [] {
                    pressbutton("%Der ON");
                    when([] { return derlabel() == "%Der OFF"; }, [] {
                      pressbutton("%Der OFF");
                      when([] { return derlabel() == "%Der ON"; }, [] {
                        seen.push_back(menu());
                        pressbutton("%Return");
                      });
                    });
                  });
                });
              });
            });
          });
        });
      });
    });
    std::string all;
    for (const std::string& t : seen) all += t + "\n";
    ASSERT_EQ(seen.size(), 6u) << all << console();
    EXPECT_EQ(seen[0], "1");
    EXPECT_EQ(seen[1], "v0.asc");
    std::istringstream range(seen[2]);
    float ymin = -1.f, ymax = -1.f;
    range >> ymin >> ymax;
    EXPECT_FLOAT_EQ(ymin, 0.f);
    EXPECT_NEAR(ymax, c.ymax, 2e-3f);
    const std::string shown = "Change %y limits|Draw %derivation curve|Draw %error curve|";
    EXPECT_EQ(seen[3], shown);
    EXPECT_EQ(seen[4], "Change %y limits|Remove %derivation curve|Draw %error curve|");
    EXPECT_EQ(seen[5], shown);
    EXPECT_STREQ(vorn::conbuttonlabel(1), "%Quit");
    EXPECT_EQ(vorn::concurv.NCurvePoints, static_cast<int>(c.points.size()));
    const std::vector<std::string> got = linesof(slurp(dir_ / "v0.asc"));
    if (c.points.size() == 3) {
      const std::vector<std::string> want = linesof(slurp(fs::path(VORN_TEST_DATA) / "contour" / "pcurves_density.asc"));
      ASSERT_EQ(got.size(), want.size());
      for (std::size_t i = 0; i < want.size(); ++i) {
        if (want[i][0] == '#' && want[i].find(':') == std::string::npos) {
          EXPECT_EQ(got[i], want[i]) << i;
          continue;
        }
        std::istringstream g(got[i].substr(want[i][0] == '#' ? 9 : 0)), w(want[i].substr(want[i][0] == '#' ? 9 : 0));
        double a = 0., b = 0.;
        int k = 0;
        while (w >> b) {
          ASSERT_TRUE(static_cast<bool>(g >> a)) << i;
          EXPECT_NEAR(a, b, 1e-3) << "line " << i + 1 << " value " << ++k;
        }
      }
    } else {
      // One segment: no segment lines, the header and 101 lines of points.
      ASSERT_EQ(got.size(), 3u + 101u + 2u);
      for (const std::string& l : got) EXPECT_EQ(l.find("segment"), std::string::npos) << l;
      EXPECT_EQ(got[1], "# from :   0.700000  0.200000  0.000000");
      EXPECT_EQ(got.back(), "# end of file");
    }
  }
}

// Points clicked with the mouse: the tenth ends the definition with its Error box, the ten
// points are the clicks' fractional coordinates without texts, and the plots follow.
TEST_F(PointerLoop, TenthClickedPointEndsTheDefinition) {
  curvemap({11, 11, 3}, 0.1f, ramp, 1000.f);
  vorn::concurv.NCurvePoints = 0;
  withmap([] {
    vorn::pdf.Temperature = 300.f;
    pressbutton("Cur%ves");
    when([] { return vorn::quest.QuestLast == 2; }, [] {
      pressbutton("Use %mouse to define polyline");
      when(looping, [] {
        for (int k = 0; k < 10; ++k) {
          float x, y;
          canvas(0.05f + 0.09f * static_cast<float>(k), k % 2 == 0 ? 0.3f : 0.6f, x, y);
          clickat(x, y);
        }
        // The Error box of the tenth point.
        key(vorn::KeyEnter);
        when([] { return plotting("%Continue"); }, [] {
          seen.push_back(std::to_string(vorn::concurv.NCurvePoints));
          pressbutton("%Continue");
          when([] { return plotting("%Return"); }, [] { pressbutton("%Return"); });
        });
      });
    });
  });
  const std::string out = console();
  ASSERT_EQ(seen.size(), 1u) << out;
  EXPECT_EQ(seen[0], "10");
  EXPECT_NE(out.find("the maximum of 10 lines reached"), std::string::npos) << out;
  ASSERT_EQ(vorn::concurv.NCurvePoints, 10);
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(vorn::usedpart(vorn::concurv.CurveText(k + 1)), "") << k;
    // One pixel is 0.005 of a fractional unit here at most.
    EXPECT_NEAR(vorn::concurv.CurveX(1, k + 1), 0.05f + 0.09f * static_cast<float>(k), 5e-3f) << k;
    EXPECT_NEAR(vorn::concurv.CurveX(2, k + 1), k % 2 == 0 ? 0.3f : 0.6f, 5e-3f) << k;
    EXPECT_NEAR(vorn::concurv.CurveX(3, k + 1), 0.f, 1e-6f) << k;
  }
  EXPECT_STREQ(vorn::conbuttonlabel(1), "%Quit");
}

}  // namespace

namespace {

// The point field k of "Define polyline" (global number) and its text.
int pointfield(int k) {
  std::string n = std::to_string(k);
  if (n.size() < 2) n = " " + n;
  return findedw(n + vorn::nty(k) + " point/atom");
}
std::string fieldtext(int g) { return std::string(vorn::usedpart(vorn::edwstringquest(g - vorn::edw.EdwFr + 1))); }

// The Error boxes of the reader (on the console here) since the last call.
int boxes() {
  const std::string text = vorn::consolecapturestop();
  vorn::consolecapturestart();
  int n = 0;
  for (std::size_t i = text.find("Error - "); i != std::string::npos; i = text.find("Error - ", i + 1)) ++n;
  return n;
}
bool defining() { return vorn::quest.QuestLast == 2 && vorn::quest.QuestTitle(2) == "Define polyline"; }

struct FieldCase {
  const char* text;
  const char* after;  // the field's text, the focus (same or next field) and the boxes
};

}  // namespace

// Stored points are read again from their texts when the dialog opens; a typed text that
// cannot be read is cleared when its field is left, and the field has the focus again; Ok
// with such a text in the focused field leaves the dialog open.
TEST_F(PointerLoop, DefinePolylineChecksEachFieldWhenLeft) {
  curvemap({11, 11, 3}, 0.1f, ramp, 1000.f);
  static const FieldCase cases[] = {
      {"0.1 abc 0", "[] same 0"},  // a number that is none: no box
      {"Qq1", "[] same 1"},        // no such atom
      {"O1#s7", "[] same 1"},      // no such symmetry operator
      {"1/2 1/4", "[1/2 1/4] next 0"},  // fractions, the third coordinate 0
      {"o2", "[o2] next 0"},            // an atom in any case
  };
  static std::size_t c = 0;
  static int focus = 0;
  c = 0;
  static std::function<void()> step;
  step = [] {
    focus = vorn::quest.QuestEdwFocus;
    if (c == sizeof(cases) / sizeof(cases[0])) {
      // Ok with an unreadable text in the focused field: the dialog stays, the field empty.
      type("Qq1");
      key(vorn::KeyEnter);
      when(defining, [] {
        seen.push_back("[" + fieldtext(focus) + "] " + (vorn::quest.QuestEdwFocus == focus ? "same " : "other ") +
                       std::to_string(boxes()));
        key(vorn::KeyEnter);
        when([] { return plotting("%Continue"); }, [] {
          seen.push_back(std::to_string(vorn::concurv.NCurvePoints));
          pressbutton("%Continue");
          when([] { return plotting("%Return"); }, [] { pressbutton("%Return"); });
        });
      });
      return;
    }
    type(cases[c].text);
    key(vorn::KeyTab);
    when(defining, [] {
      const int now = vorn::quest.QuestEdwFocus;
      seen.push_back("[" + fieldtext(focus) + "] " +
                     (now == focus ? "same " : now == focus + 1 ? "next " : "other ") + std::to_string(boxes()));
      ++c;
      step();
    });
  };
  withmap([] {
    // Two stored points: an atom image placed elsewhere before, and an atom that is gone.
    vorn::Concurv& k = vorn::concurv;
    k.NCurvePoints = 2;
    k.CurveKind = 2;
    k.CurveText(1) = vorn::tofield("O1#s-1", 80);
    k.CurveText(2) = vorn::tofield("Qq1", 80);
    const float stale[2][3] = {{0.9f, 0.9f, 0.9f}, {0.3f, 0.4f, 0.f}};
    for (int i = 1; i <= 2; ++i)
      for (int j = 1; j <= 3; ++j) k.CurveX(j, i) = stale[i - 1][j - 1];
    boxes();
    pressbutton("Cur%ves");
    when(defining, [] {
      seen.push_back(std::to_string(boxes()) + " [" + fieldtext(pointfield(1)) + "] [" + fieldtext(pointfield(2)) +
                     "] " + std::to_string(vorn::quest.QuestEdwFocus == pointfield(1)));
      // Both stored texts pass on.
      key(vorn::KeyTab);
      key(vorn::KeyTab);
      when(defining, [] {
        seen.push_back(std::to_string(boxes()) + " " + std::to_string(vorn::quest.QuestEdwFocus == pointfield(3)));
        step();
      });
    });
  });
  std::string all;
  for (const std::string& t : seen) all += t + "\n";
  ASSERT_EQ(seen.size(), 9u) << all << console();
  // The atom that is gone: its Error box, its text dropped, the point's numbers shown.
  EXPECT_EQ(seen[0], "1 [O1#s-1] [0.3 0.4 0] 1");
  EXPECT_EQ(seen[1], "0 1");
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(seen[2 + i], cases[i].after) << cases[i].text;
  EXPECT_EQ(seen[7], "[] same 1");
  EXPECT_EQ(seen[8], "4");
  // The points: O1 turned by the centre of symmetry, the numbers, O2.
  const vorn::Concurv& k = vorn::concurv;
  ASSERT_EQ(k.NCurvePoints, 4);
  const char* texts[4] = {"O1#s-1", "", "", "O2"};
  const float want[4][3] = {{-0.25f, -0.125f, -0.375f}, {0.3f, 0.4f, 0.f}, {0.5f, 0.25f, 0.f}, {0.1f, 0.3f, 0.2f}};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(vorn::usedpart(k.CurveText(i)), texts[i - 1]) << i;
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(k.CurveX(j, i), want[i - 1][j - 1], 1e-4f) << i << " " << j;
  }
}

namespace {

// The texts of the fields of the top dialog, one "|" after each.
std::string fields() {
  std::string s;
  for (int i = vorn::edw.EdwFr; i <= vorn::edw.EdwMax; ++i) s += fieldtext(i) + "|";
  return s;
}
// Replaces the text of the focused field.
void retype(const char* text) {
  key(vorn::KeyEnd);
  for (int i = 0; i < 30; ++i) key(vorn::KeyBackspace);
  type(text);
}
std::string limits() {
  std::ostringstream s;
  s << vorn::worksp.YoMin << " " << vorn::worksp.YoMax;
  return s.str();
}
bool dialogopen() { return vorn::quest.QuestLast == 2; }
void rightclick() {
  const float x = 0.5f * (vorn::worksp.XMinGrWin + vorn::worksp.XMaxGrWin);
  const float y = 0.5f * (vorn::worksp.YMinGrWin + vorn::worksp.YMaxGrWin);
  vorn::dllscriptpointer(x, y);
  vorn::dllscriptpress(x, y, 3);
  vorn::dllscriptrelease(x, y, 3);
}
std::string errlabel() {
  return std::string(vorn::usedpart(vorn::but.ButtonText(vorn::but.ButtonFr + vorn::conquest.CurveButton(3) - 1)));
}
// The window has an "%Err ON" of its own, closed during the plots.
void pressglobal(int g) { click(vorn::but.ButtonXMin(g), vorn::but.ButtonXMax(g), vorn::but.ButtonYMin(g), vorn::but.ButtonYMax(g)); }
printerstest::StubPrinters* printers = nullptr;
float pot0 = 0.f;

}  // namespace

// The limits dialogs of both views: their fields hold the limits shown, Ok takes the typed
// values, Esc keeps the old ones; the printed copy goes to the printer once and the next
// redraw is on the screen only; the menu of the potential view acts as the column's buttons,
// and the error curve is refused without the refinement's covariances.
TEST_F(PointerLoop, LimitsDialogsPrintAndThePotentialMenu) {
  // D = 1 + 80 x + 5 y, the map's largest value 1000.
  curvemap({11, 11, 3}, 0.1f, ramp, 1000.f);
  printerstest::StubPrinters stub;
  printers = &stub;
  vorn::kitsetprinterdialog([](std::string& printer) {
    printer = "p2";
    return true;
  });
  const std::string install = std::string(vorn::usedpart(vorn::worksp.InstallDir));
  vorn::concurv.NCurvePoints = 0;
  withmap([] {
    vorn::pdf.Temperature = 300.f;
    vorn::worksp.PrintStyle = 10;
    vorn::worksp.PrinterChosen = false;
    // The printer options are kept in the scratch directory.
    vorn::worksp.InstallDir = vorn::worksp.TmpDir;
    pressbutton("Cur%ves");
    when(defining, [] {
      key('F', vorn::DllAlt);
      type("0 0 0");
      key(vorn::KeyTab);
      type("0.5 0 0");
      key(vorn::KeyEnter);
      when([] { return plotting("%Continue"); }, [] {
        seen.push_back(limits());
        pressbutton("%y Scale");
        when(dialogopen, [] {
          seen.push_back(vorn::quest.QuestTitle(2) + ": " + fields());
          key(vorn::KeyEsc);
          when([] { return plotting("%Continue"); }, [] {
            seen.push_back(limits());
            pressbutton("%y Scale");
            when(dialogopen, [] {
              retype("10");
              key(vorn::KeyTab);
              retype("500");
              key(vorn::KeyEnter);
              when([] { return plotting("%Continue"); }, [] {
                seen.push_back(limits());
                // Printed: the page on the printer, the screen as it was.
                const widgettest::Canvas before = widgettest::snap();
                const int white = vorn::colors.ColorWhite;
                pressbutton("%Print");
                when([] { return plotting("%Continue"); }, [before, white] {
                  const std::string args = printers->lpargs();
                  seen.push_back(args.substr(0, args.find('\n', 3) + 1) + " " +
                                 printers->lpfile().substr(0, 10) + " " + std::to_string(vorn::commhc.HardCopy) + " " +
                                 std::to_string(vorn::colors.ColorWhite == white) + " " +
                                 std::to_string(widgettest::snap().px == before.px));
                  printers->put("lp.args", "");
                  pressbutton("%y Scale");
                  when(dialogopen, [] {
                    retype("0");
                    key(vorn::KeyEnter);
                    when([] { return plotting("%Continue"); }, [] {
                      seen.push_back(limits() + " [" + printers->lpargs() + "]");
                      // The error curve needs a map kind with them.
                      vorn::zaklc.MapKind = 2;
                      pressbutton("%Continue");
                      when([] { return plotting("%Return"); }, [] {
                        pot0 = vorn::curvprof.CurvPot(1, 1);
                        seen.push_back(limits());
                        // The menu left without a choice: nothing.
                        rightclick();
                        key(vorn::KeyEsc);
                        when([] { return true; }, [] {
                          when([] { return plotting("%Return"); }, [] {
                            rightclick();
                            type("y");
                            when([] { return true; }, [] {
                              when(dialogopen, [] {
                                seen.push_back(vorn::quest.QuestTitle(2) + ": " + fields());
                                key(vorn::KeyEsc);
                                when([] { return plotting("%Return"); }, [] {
                                  std::ostringstream s;
                                  s << limits() << " " << vorn::pdf.Temperature;
                                  seen.push_back(s.str());
                                  pressbutton("%y Scale");
                                  when(dialogopen, [] {
                                    retype("0 50");
                                    key(vorn::KeyTab);
                                    retype("600");
                                    key(vorn::KeyEnter);
                                    when([] { return plotting("%Return"); }, [] {
                                      std::ostringstream s;
                                      s << limits() << " " << vorn::pdf.Temperature << " "
                                        << vorn::curvprof.CurvPot(1, 1) / pot0;
                                      seen.push_back(s.str());
                                      rightclick();
                                      type("d");
                                      when([] { return true; }, [] {
                                        when([] { return derlabel() == "%Der OFF"; }, [] {
                                          seen.push_back(menu());
                                          // No covariances: refused, nothing changes.
                                          pressglobal(vorn::but.ButtonFr + vorn::conquest.CurveButton(3) - 1);
                                          when([] { return plotting("%Return"); }, [] {
                                            seen.push_back(errlabel() + " " + menu() + " " + std::to_string(boxes()));
                                            rightclick();
                                            type("e");
                                            when([] { return true; }, [] {
                                              when([] { return plotting("%Return"); }, [] {
                                                seen.push_back(errlabel() + " " + menu() + " " + std::to_string(boxes()));
                                                pressbutton("%Return");
                                              });
                                            });
                                          });
                                        });
                                      });
                                    });
                                  });
                                });
                              });
                            });
                          });
                        });
                      });
                    });
                  });
                });
              });
            });
          });
        });
      });
    });
  });
  vorn::worksp.InstallDir = vorn::tofield(install, 256);
  vorn::worksp.PrinterChosen = false;
  vorn::kitsetprinterdialog(nullptr);
  printers = nullptr;
  std::string all;
  for (const std::string& t : seen) all += t + "\n";
  ASSERT_EQ(seen.size(), 13u) << all << console();
  // The density view: the map's range.
  EXPECT_EQ(seen[0], "0 1000");
  EXPECT_EQ(seen[1], "Limits for the density curve: 0|1000|");
  EXPECT_EQ(seen[2], "0 1000");
  EXPECT_EQ(seen[3], "10 500");
  EXPECT_EQ(seen[4], "-d\np2\n %!PS-Adobe 0 1 1");
  EXPECT_EQ(seen[5], "0 500 []");
  // The potential view: 0 .. 100 meV (25.85 ln(1000) is more).
  EXPECT_EQ(seen[6], "0 100");
  EXPECT_EQ(seen[7], "Limits for potential curve: 0 100|300|");
  EXPECT_EQ(seen[8], "0 100 300");
  // Twice the temperature, twice the potential.
  EXPECT_EQ(seen[9], "0 50 600 2");
  const std::string der = "Change %y limits|Remove %derivation curve|Draw %error curve|";
  EXPECT_EQ(seen[10], der);
  // Each refusal with the reader's Error box.
  EXPECT_EQ(seen[11], "%Err ON " + der + " 1");
  EXPECT_EQ(seen[12], "%Err ON " + der + " 1");
  EXPECT_EQ(menu(), "Change %y limits|Draw %derivation curve|Draw %error curve|");
  EXPECT_STREQ(vorn::conbuttonlabel(1), "%Quit");
  EXPECT_FLOAT_EQ(vorn::pdf.Temperature, 600.f);
  // The potential at the first point: kT ln(1000 / 1) at 300 K, doubled.
  EXPECT_NEAR(pot0, 300. * 0.0861703 * std::log(1000.), 1e-2);
}

// The error curve drawn through the Monte-Carlo draws: with no refined parameter and no item
// of the list every draw gives 0, so the density's uncertainty is the density itself and that
// of the potential kT; the ASCII picture holds the potential and then the error curve.
TEST_F(PointerLoop, ErrorCurveThroughTheDraws) {
  curvemap({11, 11, 3}, 0.1f, ramp, 1000.f);
  // .m85: no equations, the row of the refined scale; no atom parameter refined.
  {
    std::ofstream f(dir_ / "v.m85", std::ios::binary);
    const int32_t n = 4, zero = 0;
    const float variance = 1e-4f;
    for (const void* d : {static_cast<const void*>(&zero), static_cast<const void*>(&variance)}) {
      f.write(reinterpret_cast<const char*>(&n), 4);
      f.write(static_cast<const char*>(d), 4);
      f.write(reinterpret_cast<const char*>(&n), 4);
    }
  }
  vorn::concurv.NCurvePoints = 0;
  fs::remove(dir_ / "v0.asc");
  static std::string title;
  title.clear();
  withmap([] {
    vorn::pdf.Temperature = 300.f;
    vorn::pdf.NItems = 0;
    pressbutton("Cur%ves");
    when(defining, [] {
      key('F', vorn::DllAlt);
      type("0.1 0.2 0");
      key(vorn::KeyTab);
      type("0.7 0.2 0");
      key(vorn::KeyEnter);
      when([] { return plotting("%Continue"); }, [] {
        // The window's own buttons are closed in the plots, its "Cur%ves" too.
        std::string states;
        for (int k = vorn::ConNewMap; k <= 19; ++k)
          if (vorn::conquest.Present(k) != 0) states += std::to_string(vorn::buttonstatequest(k));
        seen.push_back(states);
        vorn::zaklc.MapKind = 2;
        pressbutton("%Continue");
        when([] { return plotting("%Return"); }, [] {
          pressglobal(vorn::but.ButtonFr + vorn::conquest.CurveButton(3) - 1);
          when(dialogopen, [] {
            title = vorn::quest.QuestTitle(2);
            key(vorn::KeyEnter);
            when([] { return errlabel() == "%Err OFF" && plotting("%Return"); }, [] {
              seen.push_back(menu());
              pressbutton("%Save");
              when(dialogopen, [] {
                key('I', vorn::DllAlt);
                key(vorn::KeyEnter);
                when([] { return plotting("%Return"); }, [] {
                  seen.push_back(std::string(vorn::usedpart(vorn::commhc.HcFileName)));
                  pressglobal(vorn::but.ButtonFr + vorn::conquest.CurveButton(3) - 1);
                  when([] { return errlabel() == "%Err ON" && plotting("%Return"); }, [] {
                    seen.push_back(menu());
                    pressbutton("%Return");
                  });
                });
              });
            });
          });
        });
      });
    });
  });
  std::string all;
  for (const std::string& t : seen) all += t + "\n";
  ASSERT_EQ(seen.size(), 4u) << all << console();
  EXPECT_EQ(seen[0], std::string(14, '4'));
  EXPECT_EQ(title, "Parameters for Monte Carlo calculation");
  EXPECT_EQ(seen[1], "Change %y limits|Draw %derivation curve|Remove %error curve|");
  EXPECT_EQ(seen[2], "v0.asc");
  EXPECT_EQ(seen[3], "Change %y limits|Draw %derivation curve|Draw %error curve|");
  const double kt = 300. * 0.0861703;
  const std::vector<std::string> got = linesof(slurp(dir_ / "v0.asc"));
  ASSERT_EQ(got.size(), 3u + 2u * 101u + 2u);
  EXPECT_EQ(got[0].substr(0, 17), "# potential curve");
  // Each curve as the plotting service writes it: its 101 x, then its 101 y, two a line.
  std::vector<double> pot, err;
  for (int l = 0; l < 202; ++l) {
    std::istringstream words(got[3 + l]);
    double v = 0.;
    while (words >> v) (l < 101 ? pot : err).push_back(v);
  }
  ASSERT_EQ(pot.size(), 202u);
  ASSERT_EQ(err.size(), 202u);
  // The potential kT ln(1000 / D), D = 1 + 80 x + 5 y along x from 0.1 to 0.7 at y 0.2 (the
  // length 3.06 A of 0.6 a), then kT at the same x.
  for (int j = 0; j < 101; ++j) {
    const double d = 1. + 80. * (0.1 + 0.006 * j) + 5. * 0.2;
    EXPECT_NEAR(pot[j], 0.0306 * j, 1e-3) << j;
    EXPECT_NEAR(pot[101 + j], kt * std::log(1000. / d), 1e-2) << j;
    EXPECT_NEAR(err[j], pot[j], 1e-6) << j;
    EXPECT_NEAR(err[101 + j], kt, 1e-3) << j;
  }
  EXPECT_EQ(got[3 + 202], "# end of curve");
}

// The typed texts are read in the kind they were typed in and shown in the other: local
// coordinates are Cartesian in the plane of the section, so |(0.5, 0.25, 0)| in the cell
// 5.1 6.2 7.3 81 95 102 is sqrt(26.01/4 + 38.44/16 + 2 (5.1/2) (6.2/4) cos 102) = 2.6947 A.
TEST_F(PointerLoop, DefinePolylineShowsTheTextsInTheOtherKind) {
  curvemap({11, 11, 3}, 0.1f, ramp, 1000.f);
  vorn::concurv.NCurvePoints = 0;
  withmap([] {
    pressbutton("Cur%ves");
    when(defining, [] {
      key('F', vorn::DllAlt);
      type("0.5 0.25 0");
      key(vorn::KeyTab);
      type("0 0 0");
      key('L', vorn::DllAlt);
      when(defining, [] {
        seen.push_back(fieldtext(pointfield(1)) + "|" + fieldtext(pointfield(2)) + "|" + fieldtext(pointfield(3)));
        key('F', vorn::DllAlt);
        when(defining, [] {
          seen.push_back(fieldtext(pointfield(1)) + "|" + fieldtext(pointfield(2)) + "|" + fieldtext(pointfield(3)));
          key(vorn::KeyEsc);
        });
      });
    });
  });
  ASSERT_EQ(seen.size(), 2u) << console();
  std::istringstream local(seen[0]);
  double x = 0., y = 0.;
  std::string rest;
  local >> x >> y;
  std::getline(local, rest);
  EXPECT_NEAR(std::hypot(x, y), 2.6947, 2e-4) << seen[0];
  EXPECT_EQ(rest, "|0 0|") << seen[0];
  // Back from the four decimals of the local form.
  std::istringstream frac(seen[1]);
  double f1 = 0., f2 = 0.;
  frac >> f1 >> f2;
  std::getline(frac, rest);
  EXPECT_NEAR(f1, 0.5, 1e-4) << seen[1];
  EXPECT_NEAR(f2, 0.25, 1e-4) << seen[1];
  EXPECT_EQ(rest, " 0|0 0 0|") << seen[1];
  // Esc keeps the points read.
  EXPECT_EQ(vorn::concurv.NCurvePoints, 2);
  EXPECT_EQ(vorn::concurv.CurveKind, 2);
}
