// The hydrogen-placement map on the off-screen canvas with scripted events: the section through
// the ring of hydrogen positions, the density at the hydrogens, and the turning of the group by
// the buttons, to the optimum and by dragging. References: tools/ref/hmap_numpy.py.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "contour/contour.h"
#include "contour/viewer/em40runcontour.h"
#include "contour/viewer/em40setcommands.h"
#include "crystal/model/cm4.h"
#include "crystal/atoms/ktat.h"
#include "files/m40/iom40.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/colors.h"
#include "platform/dll/dllmessages.h"
#include "platform/messages/shownerrors.h"
#include "platform/blocks/units.h"
#include "refine/commands/refrestraints.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/draw/graphwindow.h"
#include "contour/viewer_scratch.h"

namespace fs = std::filesystem;
using namespace dialogtest;
using namespace viewertest;

namespace {

struct Reference {
  std::map<std::string, std::vector<double>> rows;  // by the line's leading words
  Reference() {
    std::ifstream in(std::string(VORN_TEST_DATA) + "/contour/hmap_ref.txt");
    for (std::string line; std::getline(in, line);) {
      std::istringstream s(line);
      std::string w;
      s >> w;
      std::string key = w;
      // grid i j, dens t, h t j: the indices belong to the key.
      int keys = w == "grid" || w == "h" ? 2 : w == "dens" ? 1 : 0;
      for (int k = 0; k < keys; ++k) {
        s >> w;
        key += " " + w;
      }
      std::vector<double> v;
      for (double x; s >> x;) v.push_back(x);
      rows[key] = v;
    }
  }
  const std::vector<double>& operator()(const std::string& key) const {
    static const std::vector<double> none(3, 0.);
    auto it = rows.find(key);
    EXPECT_NE(it, rows.end()) << key;
    return it == rows.end() ? none : it->second;
  }
};

std::function<void()> later;
void runlater() {
  if (later) later();
}

// The button of the map's column; its centre pressed (and released unless held).
void column(const char* label, bool release = true) {
  const int i = findbutton(label);
  if (i <= 0) return;
  const float x = (vorn::but.ButtonXMin(i) + vorn::but.ButtonXMax(i)) / 2;
  const float y = (vorn::but.ButtonYMin(i) + vorn::but.ButtonYMax(i)) / 2;
  vorn::dllscriptpress(x, y);
  if (release) vorn::dllscriptrelease(x, y);
}

// The map's picture saved in dir (a temporary name of prefix "vcnt").
bool saved(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("vcnt", 0) == 0) return true;
  return false;
}

// Canvas position of section coordinates (x, y).
void canvas(float x, float y, float* p) {
  const float xf[3] = {x, y, 0.f};
  vorn::fexf2x(xf, p);
}

class HydrogenMap : public Viewer {
 protected:
  void SetUp() override {
    Viewer::SetUp();
    later = nullptr;
    structure("contour/hmap", "s");
    fs::copy_file(fs::path(VORN_TEST_DATA) / "contour/hmap/s.m81", dir_ / "v.m81");
    vorn::colors.ColorNames(6) = vorn::tofield("Green", 15);
    vorn::colors.NColorNames = 6;
    vorn::baskeys.GraphicsOn = true;
    vorn::Keepc& k = vorn::keepc;
    vorn::resetkeepc();
    k.NKeep = 1;
    k.KeepType(1) = 11;
    k.KeepNH(1) = 3;
    k.KeepNNeigh(1) = 2;
    k.KeepDist(1) = 0.96f;
    k.KeepAnchor = 1;
    const char* names[] = {"C3", "C2", "", "", "", "", "C1", "H3a", "H3b", "H3c"};
    for (int s = 1; s <= 10; ++s) k.KeepAtName(s, 1) = vorn::tofield(names[s - 1], 80);
    k.KeepAngle(1) = 0.f;
    // As the caller leaves it: the group placed, in the .m40 of the map.
    for (int s : {1, 8, 9, 10}) k.KeepAt(s, 1) = vorn::ktatmol(vorn::usedpart(k.KeepAtName(s, 1)));
    vorn::em40placegroup();
    vorn::units.ErrFlag = 0;
    vorn::iom40(1, 0);
    ASSERT_EQ(vorn::units.ErrFlag, 0);
  }
  void TearDown() override {
    vorn::dllscriptreset();
    Viewer::TearDown();
  }
  // The map run with these steps, each called while the map waits; then the Esc key.
  int runmap(std::vector<std::function<void()>> steps, float& angle) {
    static std::vector<std::function<void()>> s;
    static std::size_t at;
    s = std::move(steps);
    at = 0;
    static fs::path dir;
    static int moves;
    dir = dir_;
    moves = 0;
    // The steps wait for the map's own wait (its picture saved): until then a pointer move
    // ends each poll of the computation and the drawing, and the check comes again.
    later = [] {
      if (!saved(dir)) {
        vorn::dllscriptpointer(1.f + static_cast<float>(++moves % 2), 1.f);
        vorn::dllscriptcall(runlater);
        return;
      }
      if (at < s.size()) {
        s[at++]();
        vorn::dllscriptcall(runlater);
      } else if (at == s.size()) {
        ++at;
        key(vorn::KeyEsc);
      }
    };
    vorn::units.ErrFlag = 0;
    vorn::em40setcommandscontour();
    EXPECT_EQ(vorn::units.ErrFlag, 0) << console();
    vorn::dllscriptcall(runlater);
    int ich = -1;
    vorn::em40runcontour(angle, ich);
    EXPECT_GE(at, s.size()) << "the map ended before the steps";
    EXPECT_EQ(vorn::quest.QuestLast, 0);
    return ich;
  }
  double position(int i, int h) { return vorn::cm4.AtX(i, vorn::keepc.KeepAt(7 + h, 1)); }
  Reference ref;
};

TEST_F(HydrogenMap, SectionPointsGridAndDensityAtTheHydrogens) {
  static HydrogenMap* self;
  self = this;
  static std::vector<double> grid, dens;
  grid.clear();
  dens.clear();
  float angle = 0.f;
  const int ich = runmap({[] {
                            const vorn::Obrez& o = vorn::obrez;
                            for (int i : {1, 31, 16, 7})
                              for (int j : {1, 31, 16, 23})
                                for (int l = 1; l <= 3; ++l)
                                  grid.push_back(o.SecOrigin(l) + (i - 1) * o.SecAxis(l, 1) + (j - 1) * o.SecAxis(l, 2));
                            for (float t : {0.f, 37.f, 100.f, -150.f}) {
                              vorn::keepc.KeepAngle(1) = t;
                              vorn::em40placegroup();
                              dens.push_back(vorn::em40hdensity());
                            }
                            EXPECT_EQ(vorn::mapy.Nx(1), 31);
                            EXPECT_EQ(vorn::mapy.Nx(2), 31);
                            EXPECT_NEAR(vorn::mapy.XMin(1), -1.5f, 1e-5f);
                            EXPECT_NEAR(vorn::mapy.Dx(2), 0.1f, 1e-5f);
                          }},
                         angle);
  EXPECT_EQ(ich, 1);
  const char* points[3] = {"p1", "p2", "p3"};
  for (int k = 1; k <= 3; ++k)
    for (int l = 1; l <= 3; ++l) EXPECT_NEAR(vorn::conplane.PlanePoint(l, k), ref(points[k - 1])[l - 1], 1e-5) << k;
  std::size_t n = 0;
  for (int i : {1, 31, 16, 7})
    for (int j : {1, 31, 16, 23}) {
      const std::string key = "grid " + std::to_string(i) + " " + std::to_string(j);
      if (ref.rows.count(key) == 0) {
        n += 3;
        continue;
      }
      for (int l = 0; l < 3; ++l) EXPECT_NEAR(grid[n++], ref(key)[l], 1e-5) << key;
    }
  ASSERT_EQ(dens.size(), 4u);
  EXPECT_NEAR(dens[0], ref("dens 0.0")[0], 1e-5);
  EXPECT_NEAR(dens[1], ref("dens 37.0")[0], 1e-5);
  EXPECT_NEAR(dens[2], ref("dens 100.0")[0], 1e-5);
  EXPECT_NEAR(dens[3], ref("dens -150.0")[0], 1e-5);
  // The drawing commands of the group.
  EXPECT_EQ(vorn::drawatc.NDrawAtom, 4);
  EXPECT_EQ(vorn::usedpart(vorn::drawatc.DrawAtomText(1)), "C3");
  EXPECT_EQ(vorn::usedpart(vorn::drawatc.DrawAtomText(4)), "H3c");
  EXPECT_EQ(vorn::drawatc.DrawAtomColour(1), 5);
  EXPECT_EQ(vorn::drawatc.DrawAtomColour(2), 6);
  EXPECT_FLOAT_EQ(vorn::drawatc.DrawAtomBond(3), 1.2f);
  (void)self;
}

TEST_F(HydrogenMap, OptimalFindsTheMaximaAndApplyReturnsIt) {
  float angle = 0.f;
  const int ich = runmap({[] { column("%Optimal"); }, [] { column("%Apply"); }}, angle);
  EXPECT_EQ(ich, 0);
  EXPECT_NEAR(angle, 37.f, 0.2f);
  EXPECT_NEAR(angle, ref("optimal")[0], 0.05f);
  EXPECT_FLOAT_EQ(vorn::keepc.KeepAngle(1), angle);
  // The hydrogens at the maxima: where numpy puts them at 37 deg (0.2 deg is 0.003 A here).
  for (int h = 1; h <= 3; ++h)
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(position(i, h), ref("h 37.0 " + std::to_string(h))[i - 1], 6e-4) << h;
  EXPECT_EQ(vorn::units.ErrFlag, 0);
  // The work files of the section are gone.
  EXPECT_FALSE(fs::exists(dir_ / "v.l81"));
}

TEST_F(HydrogenMap, EqualMaximaKeepTheFirstOfTheScan) {
  // A flat section: every trial is a maximum; the first, 60 deg less one step, wins.
  vorn::keepc.KeepAngle(1) = 10.f;
  float angle = 0.f;
  const int ich = runmap({[] {
                            std::fill(vorn::conwork.Section.begin(), vorn::conwork.Section.end(), 1.f);
                            column("%Optimal");
                          },
                          [] { column("%Apply"); }},
                         angle);
  EXPECT_EQ(ich, 0);
  EXPECT_NEAR(angle, -49.9f, 1e-3f);
}

TEST_F(HydrogenMap, TurnsWrapAroundAndRepeatWhileHeld) {
  struct Case {
    float start;
    const char* button;
    bool held;
    float want;
  } cases[] = {{179.95f, "R%+", false, -179.95f},
               {-179.95f, "R%-", false, 179.95f},
               {20.f, "R%+", false, 20.1f},
               // Held 600 ms of the test clock without another event: one step more.
               {20.f, "R%+", true, 20.2f},
               {20.f, "R%-", true, 19.8f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.held ? " held" : ""));
    static const Case* now;
    now = &c;
    vorn::keepc.KeepAngle(1) = c.start;
    float angle = 0.f;
    const int ich = runmap({[] {
                              column(now->button, !now->held);
                              if (now->held) vorn::dllscriptwait(600);
                            }},
                           angle);
    EXPECT_EQ(ich, 1);
    // Esc: the angle on entry returned; the group keeps the last one tried.
    EXPECT_FLOAT_EQ(angle, c.start);
    EXPECT_NEAR(vorn::keepc.KeepAngle(1), c.want, 2e-3f);
  }
}

TEST_F(HydrogenMap, DragThroughAQuarterTurnTurnsTheGroupByNinety) {
  vorn::keepc.KeepAngle(1) = 120.f;
  float angle = 0.f;
  static std::vector<double> before;
  before.clear();
  const int ich = runmap({[] {
                            float p[3], q[3];
                            canvas(1.f, 0.f, p);
                            canvas(0.f, 1.f, q);
                            vorn::dllscriptpress(p[0], p[1]);
                            vorn::dllscriptpointer(q[0], q[1]);
                            vorn::dllscriptrelease(q[0], q[1]);
                          },
                          [] { column("%Escape"); }},
                         angle);
  EXPECT_EQ(ich, 1);
  EXPECT_FLOAT_EQ(angle, 120.f);
  EXPECT_NEAR(vorn::keepc.KeepAngle(1), -150.f, 0.05f);
  // The hydrogens follow the angle: numpy's places at 0 deg are those of -150 + 150.
  vorn::keepc.KeepAngle(1) = 0.f;
  vorn::em40placegroup();
  for (int h = 1; h <= 3; ++h)
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(position(i, h), ref("h 0.0 " + std::to_string(h))[i - 1], 1e-5) << h;
}

TEST_F(HydrogenMap, MissingNeighbourIsReportedAndNoMapIsOpened) {
  vorn::keepc.KeepAtName(2, 1) = vorn::tofield("C9", 80);
  vorn::units.ErrFlag = 0;
  vorn::em40setcommandscontour();
  EXPECT_EQ(vorn::units.ErrFlag, 1);
  EXPECT_EQ(vorn::shownerrors().line1, "Error - the neighbour atom \"C9\" isn't present on M40");
}

}  // namespace
