// The profile viewer on the exact off-screen canvas, driven by scripted events: its buttons,
// the excluded regions added with the mouse and the .m41 question at the end, navigation by
// band, scale buttons, typed positions and Bragg jumps, the held X+, the value labels of the
// info cursor, the read-out of a click, the reflections under a Bragg tick, and the picture
// saved as PostScript.
#include "powder/pwdprf.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdp.h"
#include "files/reset/resetstructureblocks.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/but.h"
#include "platform/blocks/konst.h"
#include "platform/blocks/tahb.h"
#include "platform/kit/clock.h"
#include "platform/blocks/colors.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/blocks/infow.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "powder/powder.h"
#include "powder/pwdprfbragginfo.h"
#include "powder/pwdprfkresli.h"
#include "powder/pwdprfnacti.h"
#include "powder/pwdprfoptions.h"
#include "powder/pwdprfreadout.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/messages/feinfowin.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/quest.h"
#include "scratchfolder.h"

using namespace vorn;
using namespace dialogtest;
using toolkittest::at;
using toolkittest::rgb;

namespace {

std::string readbytes(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
void writebytes(const std::string& name, const std::string& text) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f << text;
}
std::string fixture(const std::string& name) {
  return readbytes(std::string(VORN_TEST_DATA) + "/powder/lebail/" + name);
}

// Steps run from inside the viewer's loop: each runs when its scripted message is taken.
std::vector<std::function<void()>> steps;
void runstep() {
  if (steps.empty()) return;
  std::function<void()> f = steps.front();
  steps.erase(steps.begin());
  f();
  if (!steps.empty()) dllscriptcall(runstep);
}
void script(std::vector<std::function<void()>> s) {
  steps = std::move(s);
  dllscriptcall(runstep);
}

// The range shown.
float shownfrom() { return pwdprfx2th(profkr.XPlMin); }
float shownto() { return pwdprfx2th(profkr.XPlMax); }

struct Line {
  int h, k, l;
  float th, shift, in;
  int phase = 1;
};

// NaCl lines of Cu K-alpha1 from a = 5.64 A.
float braggangle(int h, int k, int l) {
  const double d = 5.64 / std::sqrt(double(h * h + k * k + l * l));
  return float(2.0 * std::asin(1.5406 / (2.0 * d)) * 180.0 / kPi);
}

class PrfViewer : public DialogTest {
 protected:
  PrfViewer() : DialogTest(2000) {}
  void SetUp() override {
    DialogTest::SetUp();
    dir_ = scratch_.make("vornprf").string();
    ASSERT_FALSE(dir_.empty());
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    worksp.TmpDir = tofield(dir_ + "/", 256);
    worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
    clocktest(true);
    const bool graphics = baskeys.GraphicsOn;
    resetstructureblocks();
    baskeys.GraphicsOn = graphics;
    resetprofkr();
    resetprofop();
    resetprflist();
    resetcommhc();
    file.StructureName = "s" + std::string(79, ' ');
    file.StructureNameLen = 1;
    units.M41CopyName = tofield(dir_ + "/copy.m41", 256);
    writebytes("s.m50", fixture("nacl_ka1.m50"));
    writebytes("s.m40", fixture("nacl_pwd.m40"));
    writebytes("s.m41", fixture("nacl_pwd.m41"));
    writebytes("s.m92", fixture("nacl_ka1.m92"));
    units.ExistM(3) = units.ExistM(4) = units.ExistM(5) = 1;
    units.ErrFlag = 0;
    iom50(0, 0);
    ASSERT_EQ(units.ErrFlag, 0) << console();
    steps.clear();
  }
  void TearDown() override {
    steps.clear();
    clocktest(false);
    std::filesystem::current_path(old_);
    scratch_.remove();
    resetstructureblocks();
    resetworksp();
    DialogTest::TearDown();
  }
  // A calculated profile from 10 to 40 degrees in steps of 0.01 with these lines: Gaussian
  // peaks of 0.1 degree FWHM over a background of 50.
  void writeprf(const std::vector<Line>& lines, int kind = 1) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%5d%5d\n", kind, 0);
    std::string text = buf;
    for (const Line& l : lines) {
      std::snprintf(buf, sizeof buf, "%4d%4d%4d%5.0f%4d%10.4f%10.4f%15.6E\n", l.h, l.k, l.l, 8.f, l.phase,
                    l.th + l.shift, l.shift, l.in);
      text += buf;
    }
    text += " 999\n";
    for (int i = 0; i <= 3000; ++i) {
      const float t = 10.f + 0.01f * float(i);
      float yc = 50.f;
      for (const Line& l : lines) yc += l.in * std::exp(-4.f * std::log(2.f) * std::pow((t - l.th) / 0.1f, 2.f));
      const float yo = yc + 3.f * std::sin(float(i));
      std::snprintf(buf, sizeof buf, "%10.4f%15.6E%15.6E\n", t, yo, yc);
      text += buf;
    }
    writebytes("s.prf", text);
  }
  std::vector<Line> nacl() {
    return {{1, 1, 1, braggangle(1, 1, 1), 0.01f, 300.f}, {2, 0, 0, braggangle(2, 0, 0), 0.01f, 900.f}};
  }
  std::string dir_;
  scratchtest::ScratchFolder scratch_;
  std::filesystem::path old_;
};

std::vector<float>& widthsof() {
  static std::vector<float> w;
  return w;
}
void probe();

// The x of 2theta in the picture shown.
float xof(float th) { return pwdprfth2x(th); }
float ymid() { return 0.5f * (profkr.YPlMin + profkr.YPlMax); }

TEST_F(PrfViewer, ButtonsByDataAndQuitWithoutChangesAsksNothing) {
  struct Case {
    bool prf;
    int printer;
  };
  for (const Case c : {Case{true, 1}, Case{false, 0}}) {
    SCOPED_TRACE(c.prf);
    std::filesystem::remove("s.prf");
    if (c.prf) writeprf(nacl());
    worksp.PrinterPort = c.printer;
    const std::string before = readbytes("s.m41");
    static bool pplus, details, print;
    pplus = details = print = false;
    script({[] {
              pplus = false;
              for (int i = but.ButtonFr; i <= but.ButtonMax; ++i)
                if (usedpart(but.ButtonText(i)) == "P+") pplus = true;
              details = buttonstatequest(findbutton("De%tails") - but.ButtonFr + 1) != 3;
              print = buttonstatequest(findbutton("%Print") - but.ButtonFr + 1) != 3;
              pressbutton("%Quit");
              key(KeyEnter);
            }});
    pwdprf(0);
    EXPECT_EQ(units.ErrFlag, 0) << console();
    EXPECT_EQ(pplus, c.prf);
    EXPECT_EQ(details, c.prf);
    EXPECT_EQ(print, c.printer != 0);
    // No question: the release of Quit and the Enter after it are still queued.
    EXPECT_EQ(dllscriptpending(), 3);
    EXPECT_EQ(readbytes("s.m41"), before);
    EXPECT_EQ(steps.size(), 0u);
  }
}

TEST_F(PrfViewer, RegionAddedWithTheBandAndTheQuestionAtTheEnd) {
  writeprf(nacl());
  const std::string before = readbytes("s.m41");
  struct Case {
    const char* name;
    bool yes;
    int existing;  // regions before: 0, 1 overlapping the band, or the full list
  };
  const Case cases[] = {{"No", false, 0}, {"Yes, merged", true, 1}, {"full list", true, MaxSkip}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writebytes("s.m41", before);
    static float a, b;
    static int existing;
    static bool yes;
    existing = c.existing;
    yes = c.yes;
    if (c.existing > 0) {
      // The structure file with the regions before the viewer starts.
      iom40(0, 0);
      pwdc.NSkip = c.existing;
      for (int i = 1; i <= c.existing; ++i) {
        pwdc.SkipLow(i) = c.existing == 1 ? 12.f : 10.f + 0.2f * float(i);
        pwdc.SkipHigh(i) = c.existing == 1 ? 12.5f : 10.f + 0.2f * float(i) + 0.1f;
      }
      iom40(1, 0);
    }
    const std::string start = readbytes("s.m41");
    script({[] {
              // A band from 12.2 degrees to beyond the right end of the plot.
              a = shownfrom() + 2.2f;
              b = shownto();
              dllscriptpress(xof(a), ymid());
              dllscriptpointer(xof(a) + 5.f, ymid());
              dllscriptpointer(profkr.XPlMax + 0.5f * (worksp.XMaxAcWin - profkr.XPlMax), ymid() + 5.f);
              dllscriptrelease(profkr.XPlMax, ymid() + 5.f);
              dllscriptpress(profkr.XPlMax, ymid(), 3);
              dllscriptrelease(profkr.XPlMax, ymid(), 3);
              dllscriptchar('a');
            },
            // The box of the full list waits for Enter.
            [] { key(KeyEnter); },
            [] {
              if (existing != MaxSkip) {
                EXPECT_EQ(pwdc.NSkip, 1);
                EXPECT_NEAR(pwdc.SkipLow(1), existing == 1 ? 12.f : a, 0.02f);
                // Clipped to the view wanted.
                EXPECT_LE(pwdc.SkipHigh(1), pwdp.DegPwd(pwdp.NPnts));
              } else {
                EXPECT_EQ(pwdc.NSkip, MaxSkip);
              }
              pressbutton("%Quit");
              if (yes) {
                key(KeyRight);
                key(KeyEnter);
              }
            }});
    pwdprf(0);
    if (c.existing == MaxSkip) {
      EXPECT_EQ(readbytes("s.m41"), start);
      continue;
    }
    if (!c.yes) {
      EXPECT_EQ(readbytes("s.m41"), before);
      EXPECT_EQ(pwdc.NSkip, 0);
    } else {
      iom40(0, 0);
      ASSERT_EQ(pwdc.NSkip, 1);
      EXPECT_NEAR(pwdc.SkipLow(1), 12.f, 1e-4f);
      EXPECT_NEAR(pwdc.SkipHigh(1), b, 0.05f);
    }
  }
}

void probe() {
  if (quest.QuestLast >= 2) widthsof().push_back(quest.QuestXMax(quest.QuestLast) - quest.QuestXMin(quest.QuestLast));
}

TEST_F(PrfViewer, NavigationByBandButtonsTypedPositionsAndBraggLines) {
  writeprf(nacl());
  static std::vector<float> r;  // ranges after the steps, two values each
  r.clear();
  widthsof().clear();
  auto note = [] {
    r.push_back(shownfrom());
    r.push_back(shownto());
  };
  auto band = [](float t1, float t2, bool zoom) {
    dllscriptpress(xof(t1), ymid());
    dllscriptpointer(xof(t2), ymid() + 3.f);
    dllscriptrelease(xof(t2), ymid() + 3.f);
    if (zoom) dllscriptpress(xof(t2), ymid() + 3.f);
    else dllscriptkey(KeyF1);
  };
  auto typed = [](const char* text, bool box) {
    click(edw.EdwXMin(findedw("-> hkl/2th")), edw.EdwXMax(findedw("-> hkl/2th")), edw.EdwYMin(findedw("-> hkl/2th")),
          edw.EdwYMax(findedw("-> hkl/2th")));
    type(text);
    key(KeyTab);
    // The error or the message waits for Enter; the probe looks at it first.
    if (box) {
      dllscriptcall(probe);
      key(KeyEnter);
    }
  };
  script({[=] {
            note();  // 0: the initial view
            band(14.f, 12.f, true);
          },
          [=] {
            note();  // 1: the band from right to left
            band(12.5f, 12.5f + 0.1f, true);  // 10 steps of 0.01: no zoom
          },
          [=] {
            note();  // 2
            pressbutton("Sh%rink");
          },
          [=] {
            note();  // 3: the whole profile
            pressbutton("%Default");
          },
          [=] {
            note();  // 4
            pressbutton("X+");
          },
          [=] {
            note();  // 5
            pressbutton("X-");
          },
          [=] {
            note();  // 6: after X-
            band(20.f, 22.f, true);
          },
          [=] {
            note();  // 7
            typed("1 1 1", false);
          },
          [=] {
            note();  // 8
            typed("28.5", false);
          },
          [=] {
            note();  // 9
            typed("1 1", true);
          },
          [=] {
            note();  // 10
            typed("150", true);
          },
          [=] {
            note();  // 11
            pressbutton("P+");
          },
          [=] {
            note();  // 12: the line at or below the centre first
            pressbutton("P+");
          },
          [=] {
            note();  // 13: the next line
            pressbutton("P+");
          },
          [=] {
            note();  // 14: past the last line
            pressbutton("%Quit");
          }});
  pwdprf(0);
  const std::string out = console();
  ASSERT_EQ(r.size(), 30u) << out;
  auto from = [](int i) { return r[2 * i]; };
  auto to = [](int i) { return r[2 * i + 1]; };
  const float step = 0.01f;
  // The initial view at one pixel per point from the first point.
  EXPECT_NEAR(from(0), 10.f, step);
  EXPECT_NEAR(from(1), 12.f, 2 * step);
  EXPECT_NEAR(to(1), 14.f, 2 * step);
  EXPECT_NEAR(from(2), from(1), 1e-4f);
  EXPECT_NEAR(to(2), to(1), 1e-4f);
  EXPECT_NEAR(from(3), 10.f, 1e-3f);
  EXPECT_NEAR(to(3), 40.f, 1e-3f);
  // X+ shows fewer points; X- right after it at least one more on each side.
  EXPECT_GT(to(4) - from(4), to(5) - from(5));
  EXPECT_GE(to(6) - from(6), to(5) - from(5) + 2 * step - 1e-4f);
  // 111 less the shift of the nearest line, at the centre of the view.
  const float t111 = braggangle(1, 1, 1) - 0.01f;
  EXPECT_NEAR(0.5f * (from(8) + to(8)), t111, 2 * step);
  EXPECT_NEAR(0.5f * (from(9) + to(9)), 28.5f, 2 * step);
  // "1 1" is an error and 150 lies outside: the view stays; the message is as wide as its
  // text with the blanks reduced.
  EXPECT_NEAR(from(10), from(9), 1e-4f);
  EXPECT_NEAR(from(11), from(9), 1e-4f);
  ASSERT_FALSE(widthsof().empty());
  EXPECT_NEAR(widthsof().back(), fetxlength("Angle 150.000 is outside the limits < 10.000, 40.000>.") + 5.f, 0.051f);
  // From 28.5 first the line below the centre (111), then 200, and none beyond it.
  EXPECT_NEAR(0.5f * (from(12) + to(12)), braggangle(1, 1, 1), 2 * step);
  EXPECT_NEAR(0.5f * (from(13) + to(13)), braggangle(2, 0, 0), 2 * step);
  EXPECT_NEAR(from(14), from(13), 1e-4f);
}

TEST_F(PrfViewer, HeldXPlusRepeatsUntilFewPointsAreShown) {
  writeprf(nacl());
  static int shown;
  script({[] {
            const int b = findbutton("X+");
            const float x = 0.5f * (but.ButtonXMin(b) + but.ButtonXMax(b));
            const float y = 0.5f * (but.ButtonYMin(b) + but.ButtonYMax(b));
            dllscriptpress(x, y);
            // Held: the pointer stays on the button while the clock goes on.
            for (int i = 0; i < 400; ++i) {
              dllscriptwait(60);
              dllscriptpointer(x + (i % 2 == 0 ? 0.3f : -0.3f), y);
            }
            dllscriptrelease(x, y);
          },
          [] {
            shown = static_cast<int>(std::lround((shownto() - shownfrom()) / 0.01f));
            pressbutton("%Quit");
          }});
  pwdprf(0);
  EXPECT_LT(shown, 5) << console();
  EXPECT_GE(shown, 1);
}

TEST_F(PrfViewer, InfoLabelsAfterOneSecondOfRestAndTheScreenComesBack) {
  struct Case {
    int kind;
    bool calc;
  };
  int rows[2] = {0, 0};  // sample rows with label text, by kind
  for (const Case c : {Case{1, true}, Case{0, false}}) {
    SCOPED_TRACE(c.kind);
    writeprf(nacl(), c.kind);
    static std::vector<std::uint32_t> before, during, after;
    before.clear();
    during.clear();
    after.clear();
    // The pixels of a strip right of the cursor line, where the labels stand.
    static auto strip = [](std::vector<std::uint32_t>& v) {
      const float x0 = worksp.XCenAcWin + 14.5f;
      for (float y = profkr.YFrMin; y <= profkr.YFrMax; y += 0.5f)
        for (float x = x0; x <= x0 + 15.f; x += 0.5f) v.push_back(at(x, y));
    };
    // Text pixels of the labels: Yellow or its blend with the Black box.
    static auto yellow = [](const std::vector<std::uint32_t>& v) {
      return std::count_if(v.begin(), v.end(), [](std::uint32_t p) {
        const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        return r > 100 && g > 100 && b < 60 && std::abs(r - g) < 40;
      });
    };
    script({[] {
              strip(before);
              pressbutton("%Info");
              dllscriptpointer(worksp.XCenAcWin + 10.f, ymid());
              dllscriptwait(500);
              dllscriptchar('q');
            },
            [] {
              // Half a second: no labels yet.
              std::vector<std::uint32_t> v;
              strip(v);
              EXPECT_EQ(yellow(v), yellow(before));
              dllscriptwait(600);
              dllscriptchar('q');
            },
            [] {
              strip(during);
              dllscriptkey(KeyEsc);
            },
            [] {
              strip(after);
              pressbutton("%Quit");
            }});
    pwdprf(0);
    ASSERT_FALSE(during.empty()) << console();
    EXPECT_GT(yellow(during), yellow(before) + 20);
    const int width = 31;
    for (std::size_t i = 0; i + width <= during.size(); i += width) {
      const std::vector<std::uint32_t> row(during.begin() + long(i), during.begin() + long(i + width));
      const std::vector<std::uint32_t> old(before.begin() + long(i), before.begin() + long(i + width));
      if (yellow(row) > yellow(old)) ++rows[c.calc ? 0 : 1];
    }
    EXPECT_EQ(after, before);
  }
  // Without a calculated profile the "(c)" and "(o-c)" labels are missing.
  EXPECT_GT(rows[0], rows[1]);
  EXPECT_GT(rows[1], 0);
}

TEST_F(PrfViewer, SavedPictureIsWrittenAndTheScreenKeepsItsColours) {
  writeprf(nacl());
  static int obs, calc;
  script({[] {
            obs = profop.ObsColour;
            calc = profop.CalcColour;
            pressbutton("%Save");
          },
          [] {
            const int k = findbox(std::string(usedpart(commhc.HcLabel(2))));
            click(cross.CrwXMin(k), cross.CrwXMax(k), cross.CrwYMin(k), cross.CrwYMax(k));
            key(KeyEnter);
          },
          [] {
            EXPECT_EQ(profop.ObsColour, obs);
            EXPECT_EQ(profop.CalcColour, calc);
            pressbutton("%Quit");
          }});
  pwdprf(0);
  bool found = false;
  for (const auto& e : std::filesystem::directory_iterator("."))
    if (e.path().extension() == ".ps") {
      found = true;
      EXPECT_EQ(readbytes(e.path().string()).rfind("%!PS", 0), 0u);
    }
  EXPECT_TRUE(found) << console();
}

class BraggInfo : public PrfViewer {
 protected:
  // Draws the profile of these lines and clicks at 2theta t in row 1.
  void draw(const std::vector<Line>& lines) {
    writeprf(lines);
    pwdprfnacti(0);
    int ich = 0, init = 1, reread = 0, m = 0;
    pwdprfoptions(ich, init, reread, m);
    worksp.XMinGrWin = worksp.XMinAcWin = 10.f;
    worksp.XMaxGrWin = worksp.XMaxAcWin = 240.f;
    worksp.YMinGrWin = worksp.YMinAcWin = 5.f;
    worksp.YMaxGrWin = worksp.YMaxAcWin = 195.f;
    float a = 20.f, b = 22.f, y = 0.f;
    int j1 = 0, j2 = 0;
    pwdprfkresli(0, -1, a, b, y, j1, j2);
  }
};

TEST_F(BraggInfo, ListsTheReflectionsOfTheRowAndCountsTheRest) {
  struct Case {
    int same, other;
    const char* last;
  };
  for (const Case c : {Case{25, 0, "... and another 8 reflections"}, Case{18, 1, "... and another 2 reflections"},
                       Case{2, 1, ""}}) {
    SCOPED_TRACE(c.same);
    std::vector<Line> lines;
    for (int i = 0; i < c.same; ++i) lines.push_back({i + 1, 0, 0, 21.f + 0.0001f * float(i), 0.f, 10.f, 1});
    for (int i = 0; i < c.other; ++i) lines.push_back({0, i + 1, 0, 21.00005f, 0.f, 10.f, 2});
    metrics.NPhase = c.other > 0 ? 2 : 1;
    metrics.PhaseName(1) = tofield("NaCl", 8);
    metrics.PhaseName(2) = tofield("Other", 8);
    draw(lines);
    static bool shown;
    shown = false;
    // The release and Enter leave the window; a right press closes it.
    dllscriptrelease(xof(21.f), profkr.YBraggRow);
    key(KeyEnter);
    dllscriptcall([] { shown = feinfowinshown(); });
    dllscriptpress(xof(21.f), profkr.YBraggRow, 3);
    event.XPos = xof(21.f);
    event.YPos = profkr.YBraggRow;
    int row = 1;
    pwdprfbragginfo(row);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(feinfowinshown());
    EXPECT_EQ(event.EventType, kEventNone);
    const int listed = std::min(c.same, c.last[0] != 0 ? 17 : c.same);
    EXPECT_EQ(usedpart(infow.TextInfo(1)).substr(0, 12), "   h   k   l");
    for (int i = 2; i <= listed + 1; ++i) {
      char h[12];
      std::snprintf(h, sizeof h, "%4d", i - 1);
      EXPECT_EQ(usedpart(infow.TextInfo(i)).substr(0, 4), h) << i;
    }
    if (c.last[0] != 0) EXPECT_EQ(usedpart(infow.TextInfo(19)), c.last);
    else EXPECT_EQ(usedpart(infow.TextInfo(listed + 2)), "@");
    // The phase column is filled only with two phases.
    EXPECT_EQ(usedpart(infow.TextInfo(2)).size() > 52, c.other > 0);
  }
}

}  // namespace

namespace {

// A press on the drag bar right of its thumb moves the view a page on; Escape there quits.
TEST_F(PrfViewer, DragBarPagesTheView) {
  writeprf(nacl());
  static float from0, to0, from1, to1;
  script({[] {
            from0 = shownfrom();
            to0 = shownto();
            const int b = tahb.TahbMax;
            const float x = 0.5f * (tahb.TahbThumbRect(2, b) + tahb.TahbArr2Rect(1, b));
            const float y = 0.5f * (tahb.TahbRect(3, b) + tahb.TahbRect(4, b));
            click(x, x, y, y);
          },
          [] {
            from1 = shownfrom();
            to1 = shownto();
            key(KeyEsc);
          }});
  pwdprf(0);
  EXPECT_EQ(units.ErrFlag, 0) << console();
  // The next page, stopped at the end of the profile.
  EXPECT_GT(from1, from0 + 1.f);
  EXPECT_NEAR(to1, 40.f, 0.02f);
  EXPECT_NEAR(to1 - from1, to0 - from0, 0.02f);
  EXPECT_TRUE(steps.empty());
}

}  // namespace

// The read-out text: decimals down to a tenth of a pixel's 2theta, counts with one decimal,
// never cut.
TEST(PrfReadOut, TextHasTheDecimalsOfThePixelAndIsWhole) {
  struct Case {
    float th, counts, dth;
    const char* text;
  };
  const Case cases[] = {{31.69531f, 950.04f, 0.01f, "2th 31.695  counts 950.0"},
                        {31.69531f, 950.04f, 0.002f, "2th 31.6953  counts 950.0"},
                        {120.5f, 0.f, 0.25f, "2th 120.50  counts 0.0"},
                        {5.f, 1234567.8f, 0.01f, "2th 5.000  counts 1234567.8"},
                        {12.f, -40.26f, 0.f, "2th 12.000  counts -40.3"}};
  for (const Case& c : cases) EXPECT_EQ(pwdprfreadouttext(c.th, c.counts, c.dth), c.text);
}

// A click on the plot shows the 2theta and the counts at the pointer in the field above it.
TEST_F(PrfViewer, ClickOnThePlotReadsOutTwoThetaAndCounts) {
  writeprf(nacl());
  static std::string text, before;
  static float t, c, dth, dc;
  static long yellowbefore, yellowafter;
  // Yellow pixels of the strip above the plot, where the field stands.
  static auto yellow = [] {
    long n = 0;
    for (float y = worksp.YMaxGrWin + 1.f; y <= worksp.YMaxGrWin + 9.f; y += 0.5f)
      for (float x = worksp.XMinGrWin; x <= worksp.XMinGrWin + 40.f; x += 0.5f) {
        const std::uint32_t p = at(x, y);
        const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        if (r > 200 && g > 200 && b < 100) ++n;
      }
    return n;
  };
  script({[] {
            before = pwdprfreadoutshown();
            yellowbefore = yellow();
            // On the 200 line at 500 counts, by the plot's scale: degrees and counts per canvas unit.
            const Profkr& k = profkr;
            t = braggangle(2, 0, 0);
            c = 500.f;
            const float x = k.XPlMin + (t - k.ThPlMin) * k.PixPerDeg;
            const float y = k.YPlMin + (c - k.IntPlMin) * k.PixPerInt;
            dth = worksp.PixelWidth / k.PixPerDeg;
            dc = worksp.PixelHeight / k.PixPerInt;
            // A click, and a second one that ends the band without a zoom.
            dllscriptpress(x, y);
            dllscriptrelease(x, y);
            dllscriptpress(x, y);
            dllscriptrelease(x, y);
          },
          [] {
            text = pwdprfreadoutshown();
            yellowafter = yellow();
            pressbutton("%Quit");
          }});
  pwdprf(0);
  EXPECT_EQ(units.ErrFlag, 0) << console();
  EXPECT_TRUE(before.empty());
  // The view starts at the first point, 10 degrees, with counts from 0.
  EXPECT_NEAR(profkr.ThPlMin, 10.f, 1e-4f);
  EXPECT_EQ(profkr.IntPlMin, 0.f);
  float th = 0.f, counts = 0.f;
  ASSERT_EQ(std::sscanf(text.c_str(), "2th %f counts %f", &th, &counts), 2) << text;
  EXPECT_NEAR(th, t, dth + 1e-3f) << text;
  EXPECT_NEAR(counts, c, dc + 0.05f) << text;
  // Three decimals at about a hundredth of a degree per pixel.
  EXPECT_EQ(text.find(' ', text.find('.')) - text.find('.') - 1, 3u) << text;
  EXPECT_GT(yellowafter, yellowbefore + 50);
}
