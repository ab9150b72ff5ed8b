// The crystal-shape viewer driven by scripted events: turning in steps and continuously,
// "%Reset", highlighting a face by its dialog, its hot key and a click, and the question of
// saving changed faces.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "datred/corrections/morf.h"
#include "datred/corrections/morfcryst.h"
#include "files/reflfiles/plochy.h"
#include "datred/import_scratch.h"
#include "platform/blocks/but.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/konst.h"
#include "platform/dll/dllmessages.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/selw.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;
namespace fs = std::filesystem;

namespace {

const char* const CubicM50 =
    "title cubic\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\ncell 10 10 10 90 90 90\n"
    "spgroup P1 1 1\nlattice P\nsymmetry x y z\nend\n";

std::vector<std::function<void()>> steps;
std::size_t nextstep = 0;
void runstep() {
  if (nextstep < steps.size()) steps[nextstep++]();
}
void then() { dllscriptcall(runstep); }

void clickbutton(int g) { click(but.ButtonXMin(g), but.ButtonXMax(g), but.ButtonYMin(g), but.ButtonYMax(g)); }
void pressonly(int g) { dllscriptpress((but.ButtonXMin(g) + but.ButtonXMax(g)) / 2, (but.ButtonYMin(g) + but.ButtonYMax(g)) / 2); }
void releaseat(int g) {
  dllscriptrelease((but.ButtonXMin(g) + but.ButtonXMax(g)) / 2, (but.ButtonYMin(g) + but.ButtonYMax(g)) / 2);
}
void clickbox(const std::string& label) {
  const int g = findbox(label);
  click(cross.CrwXMin(g), cross.CrwXMax(g), cross.CrwYMin(g), cross.CrwYMax(g));
}
// The k-th button labelled "-" or "+" (global index): 1 to 6 turn a-, a+, .. c+; 7 and 8 scale.
int plusminus(int k) {
  int n = 0;
  for (int i = but.ButtonFr; i <= but.ButtonMax; i++) {
    const std::string t(usedpart(but.ButtonText(i)));
    if ((t == "-" || t == "+") && ++n == k) return i;
  }
  ADD_FAILURE() << "no button - or + number " << k;
  return 0;
}
// The angle of the turn about z that the view matrix holds, in degrees.
float zturn() { return std::atan2(morf.ViewMatrix(2, 1), morf.ViewMatrix(1, 1)) * kToDegF; }
std::string label(int g) { return std::string(usedpart(but.ButtonText(g))); }

const float Cube[6][4] = {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1}};

class Viewer : public importtest::ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    resetmorf();
    usem50(CubicM50);
    plochy.NFaces = 6;
    for (int i = 1; i <= 6; i++)
      for (int c = 1; c <= 4; c++) plochy.FaceRec(c, i) = Cube[i - 1][c - 1];
  }
  void TearDown() override {
    dllscriptreset();
    resetmorf();
    ImportTest::TearDown();
  }
  // The face editor is closed with Ok, then the viewer gets the steps.
  void view(std::vector<std::function<void()>> s) {
    s.insert(s.begin(), [] {
      const int i = quest.OkButton;
      clickbutton(i);
      then();
    });
    steps = std::move(s);
    nextstep = 0;
    then();
    units.ErrFlag = 0;
    morfcryst();
    EXPECT_EQ(nextstep, steps.size());
    dllscriptreset();
  }
};

TEST_F(Viewer, StepsAndContinuousTurning) {
  std::vector<float> angle;
  view({[&] {
          // In steps: the turn goes on while the button is held, one degree a pass.
          pressonly(plusminus(6));
          dllscriptpaint();
          dllscriptpaint();
          then();
        },
        [&] {
          angle.push_back(zturn());
          releaseat(plusminus(6));
          dllscriptpaint();
          then();
        },
        [&] {
          angle.push_back(zturn());
          clickbox("continuously");
          clickbutton(plusminus(6));
          dllscriptpaint();
          dllscriptpaint();
          then();
        },
        [&] {
          // Continuously: it turns on after the release, until the mode changes.
          angle.push_back(zturn());
          clickbox("in steps");
          dllscriptpaint();
          then();
        },
        [&] {
          angle.push_back(zturn());
          clickbutton(findbutton("%Exit"));
        }});
  ASSERT_EQ(angle.size(), 4u);
  EXPECT_NEAR(angle[0], 3.f, 1e-3f);
  EXPECT_NEAR(angle[1], 3.f, 1e-3f);
  EXPECT_NEAR(angle[2], 6.f, 1e-3f);
  EXPECT_NEAR(angle[3], 6.f, 1e-3f);
  EXPECT_EQ(plochy.NFaces, 6);
}

TEST_F(Viewer, ResetForgetsTheRotation) {
  float turned = 0.f;
  view({[&] {
          clickbox("continuously");
          clickbutton(plusminus(2));  // a+: about the a axis
          dllscriptpaint();
          then();
        },
        [&] {
          turned = morf.ViewMatrix(2, 2);
          clickbutton(findbutton("%Reset"));
          clickbox("screen axes");
          dllscriptpaint();
          then();
        },
        [&] {
          for (int i = 1; i <= 3; i++)
            for (int j = 1; j <= 3; j++) EXPECT_EQ(morf.ViewMatrix(i, j), i == j ? 1.f : 0.f);
          EXPECT_EQ(morf.ViewScale, 1.f);
          clickbutton(findbutton("%Exit"));
        }});
  EXPECT_NEAR(turned, std::cos(2.f / kToDegF), 1e-5f);
}

TEST_F(Viewer, HighlightedFace) {
  std::vector<std::string> labels;
  std::vector<int> highlighted;
  int twos = 0;
  int button = 0;
  view({[&] {
          // With no face under the pointer the button asks for the face.
          button = findbutton("%Highlight face");
          clickbutton(button);
          then();
        },
        [&] {
          const int g = selw.SelwFr + 2;  // the third face, (0 1 0)
          click(selw.SelwXMin(g), selw.SelwXMax(g), selw.SelwYMin(g), selw.SelwYMax(g));
          clickbutton(quest.OkButton);
          then();
        },
        [&] {
          highlighted.push_back(morf.HighlightedFace);
          labels.push_back(label(button));
          for (int i = 1; i <= 8; i++)
            for (int j = i + 1; j <= 8; j++) twos += morf.EdgeState(i, j) == 2;
          clickbutton(button);  // "Clear 0 1 0" clears it
          then();
        },
        [&] {
          highlighted.push_back(morf.HighlightedFace);
          labels.push_back(label(button));
          // The pointer rests on the front face and the hot key highlights it.
          dllscriptpointer(worksp.XCenAcWin + 3.f, worksp.YCenAcWin - 2.f);
          key('H', DllAlt);
          then();
        },
        [&] {
          highlighted.push_back(morf.HighlightedFace);
          labels.push_back(label(button));
          labels.push_back(std::string(usedpart(edw.EdwText(edw.EdwMax))));
          // A click on a face clears the highlight as "Clear" does.
          click(worksp.XCenAcWin + 3.f, worksp.XCenAcWin + 3.f, worksp.YCenAcWin - 2.f, worksp.YCenAcWin - 2.f);
          then();
        },
        [&] {
          highlighted.push_back(morf.HighlightedFace);
          labels.push_back(label(button));
          clickbutton(findbutton("%Exit"));
        }});
  EXPECT_EQ(highlighted, (std::vector<int>{3, 0, 5, 0}));
  EXPECT_EQ(labels, (std::vector<std::string>{"Clear 0 1 0", "%Highlight face", "Clear 0 0 1", "  0  0  1",
                                              "%Highlight face"}));
  EXPECT_EQ(twos, 4);
}

TEST_F(Viewer, ViewAlongAndScale) {
  std::vector<float> scales;
  float towards = 0.f;
  view({[&] {
          clickbutton(findbutton("%Highlight face"));
          then();
        },
        [&] {
          const int g = selw.SelwFr + 2;  // (0 1 0)
          click(selw.SelwXMin(g), selw.SelwXMax(g), selw.SelwYMin(g), selw.SelwYMax(g));
          clickbutton(quest.OkButton);
          then();
        },
        [&] {
          clickbutton(findbutton("%View along"));
          then();
        },
        [&] {
          // The dialog holds the highlighted face's indices; in reciprocal space the face is
          // turned towards the viewer.
          clickbox("reciprocal space");
          clickbutton(quest.OkButton);
          then();
        },
        [&] {
          towards = morf.ViewMatrix(3, 2);
          for (int k = 0; k < 3; k++) clickbutton(plusminus(8));  // "+" under Scale
          then();
        },
        [&] {
          scales.push_back(morf.ViewScale);
          clickbutton(findbutton("%Default scale"));
          then();
        },
        [&] {
          scales.push_back(morf.ViewScale);
          for (int k = 0; k < 105; k++) clickbutton(plusminus(7));  // "-" under Scale
          then();
        },
        [&] {
          scales.push_back(morf.ViewScale);
          clickbutton(findbutton("%Exit"));
        }});
  EXPECT_NEAR(towards, 1.f, 1e-5f);
  ASSERT_EQ(scales.size(), 3u);
  EXPECT_NEAR(scales[0], 1.03f, 1e-5f);
  EXPECT_EQ(scales[1], 1.f);
  EXPECT_NEAR(scales[2], 0.01f, 1e-6f);
}

TEST_F(Viewer, SaveQuestionOnlyAfterAChange) {
  // Unchanged faces: Exit asks nothing (the script would run dry in a question).
  view({[] { clickbutton(findbutton("%Exit")); }});
  EXPECT_FALSE(fs::exists("s.m94"));
  // A distance changed in the face editor; No brings the old faces back.
  auto changed = [](bool yes) {
    std::vector<std::function<void()>> s = {
        [] {
          const int g = edw.EdwFr + 1;  // the d of the first face
          click(edw.EdwXMin(g), edw.EdwXMax(g), edw.EdwYMin(g), edw.EdwYMax(g));
          key(KeyEnd);
          for (int k = 0; k < 20; k++) key(KeyBackspace);
          type("0.8");
          key(KeyTab);
          clickbutton(quest.OkButton);
          then();
        },
        [] {
          EXPECT_NEAR(morf.VertexXyz(1, 1) * morf.VertexXyz(1, 1), 0.64f, 1e-4f);
          clickbutton(findbutton("%Exit"));
          then();
        }};
    if (yes) s.push_back([] { pressbutton("Yes"); });
    return s;
  };
  steps = changed(false);
  nextstep = 0;
  then();
  morfcryst();
  dllscriptreset();
  EXPECT_EQ(plochy.FaceRec(4, 1), 1.f);
  EXPECT_FALSE(fs::exists("s.m94"));
  steps = changed(true);
  nextstep = 0;
  then();
  morfcryst();
  dllscriptreset();
  EXPECT_NEAR(plochy.FaceRec(4, 1), 0.8f, 1e-6f);
  EXPECT_TRUE(fs::exists("s.m94"));
  // Esc in the face editor: the viewer does not open.
  steps = {[] { key(KeyEsc); }};
  nextstep = 0;
  then();
  morfcryst();
  dllscriptreset();
  EXPECT_EQ(nextstep, 1u);
}

}  // namespace
