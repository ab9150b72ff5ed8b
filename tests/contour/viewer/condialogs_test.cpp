// The dialogs of the Contour window driven by scripted keys: levels, go-to, movie, options,
// the button states, and the t-map and summation dialogs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contour/viewer/condefmovie.h"
#include "contour/viewer/conoptions.h"
#include "contour/contour.h"
#include "contour/drawing/defcontour.h"
#include "contour/viewer/gotomap.h"
#include "contour/maps/rezt.h"
#include "platform/blocks/but.h"
#include "platform/blocks/edw.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;

namespace {

// Replaces the text of the current field. The keys are queued before the dialog opens; 30
// backspaces from the end clear up to 30 characters, so a longer default would keep its beginning.
void retype(const char* text) {
  key(KeyEnd);
  for (int i = 0; i < 30; ++i) key(KeyBackspace);
  type(text);
}

// What a scripted call saw while the dialog was open.
std::vector<std::string> labels;
// Has to run through dllscriptcall(), while the dialog still holds its fields. It takes no
// arguments and therefore leaves its result in a global; clearing that first means only the latest
// look counts.
void seelabels() {
  labels.clear();
  for (int i = edw.EdwFr; i <= edw.EdwMax; ++i)
    if (edw.EdwState(i) == 1) labels.push_back(std::string(usedpart(edw.EdwLabel(i))));
}

// Tests that walk through a table call TearDown() and SetUp() themselves before a row, so that no
// dialog or global setting is carried over from the row before.
class ConDialogs : public DialogTest {
 protected:
  ConDialogs() : DialogTest(1400) {}
  void SetUp() override {
    DialogTest::SetUp();
    resetcontour();
    resetmodul();
    resetcommhc();
    // The text of the explicit levels outlives its dialog, so it is blanked here or it would turn
    // up in the next one.
    defcontourtext() = std::string(256, ' ');
    labels.clear();
  }
  // Closes what a test left open, such as the dialog of SectionButtons, before the base class
  // cleans up. The loop ends only because fequestremove() lowers QuestLast.
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    DialogTest::TearDown();
  }
  // Map axes 3 and 4 of n3 and n4 points from 0 with steps s3 and s4.
  void axes(int n3, float s3, int n4, float s4) {
    modul.NDim = 4;
    modul.NDimI = 1;
    const int n[2] = {n3, n4};
    const float s[2] = {s3, s4};
    for (int a = 3; a <= 4; ++a) {
      mapy.Nx(a) = n[a - 3];
      mapy.XMin(a) = 0.f;
      mapy.Dx(a) = s[a - 3];
      // n points span n - 1 steps: 5 points of 0.25 end at 1, and a single point ends at 0.
      mapy.XMax(a) = s[a - 3] * static_cast<float>(n[a - 3] - 1);
      // Section indices count from the third map axis: axis 3 has index 1 and axis 4 index 2.
      mapy.SecIndexDrawn(a - 2) = 1;
    }
    mapy.AxisLabel(3) = "z ";
    mapy.AxisLabel(4) = "x4";
  }
};

TEST_F(ConDialogs, ContourLevels) {
  // Some columns count only for some rows: nlevels with explicit levels, cutpos with an offset
  // other than 0, message when it isn't empty.
  struct Case {
    const char* what;
    int explicitlevels, signmode;
    float offset;
    void (*script)();
    int ich, signafter, nlevels;
    float cutpos;
    const char* message;
  } cases[] = {
      {"explicit levels with a fraction", 1, 1, 0.f, [] {
         type("-0.5 0 1/2 2");
         key(KeyEnter);
       },
       0, 1, 4, 0.f, ""},
      {"a word that is no number", 1, 1, 0.f, [] {
         // The level read before the bad word is kept, so one level remains and ich is 0 although
         // the message is printed.
         type("1 abc");
         key(KeyEnter);
       },
       0, 1, 1, 0.f, "unacceptable real number \"abc\""},
      {"an empty text", 1, 1, 0.f, [] { key(KeyEnter); }, 1, 1, 0, 0.f, "the string is empty"},
      {"the only sign stays", 0, 1, 0.f, [] {
         key('I', DllAlt);
         key(KeyEnter);
       },
       0, 1, 0, 0.f, ""},
      {"the negative sign added", 0, 1, 0.f, [] {
         key('A', DllAlt);
         key(KeyEnter);
       },
       0, 0, 0, 0.f, ""},
      {"the positive sign dropped", 0, 0, 0.f, [] {
         key('I', DllAlt);
         key(KeyEnter);
       },
       0, -1, 0, 0.f, ""},
      {"cut-off stored without the offset", 0, 1, 0.5f, [] {
         key('S', DllAlt);
         // The field shows the value with the offset and the offset is taken off again on storing:
         // 1.0 - 0.5 = 0.5.
         retype("1.0");
         key(KeyEnter);
       },
       0, 1, 0, 0.5f, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    conpar.ExplicitLevels = c.explicitlevels;
    conpar.StepPos = conpar.StepNeg = 1.f;
    // A value no row expects, so the check of the cut-off can't pass on an untouched field.
    conpar.CutPos = 7.f;
    mapy.SignMode = c.signmode;
    zaklc.ValueOffset = c.offset;
    // Only queues the keys; defcontour() below reads them. Queuing them after the call would leave
    // the dialog without input.
    c.script();
    int ich = -1;
    defcontour(ich);
    EXPECT_EQ(quest.QuestLast, 0);
    const std::string out = console();
    EXPECT_EQ(ich, c.ich) << out;
    EXPECT_EQ(mapy.SignMode, c.signafter);
    if (c.explicitlevels == 1) {
      EXPECT_EQ(conpar.NLevels, c.nlevels);
    }
    if (c.offset != 0.f) {
      EXPECT_FLOAT_EQ(conpar.CutPos, c.cutpos);
    }
    if (*c.message) {
      EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
  }
  // The levels of the first case, and the text kept in its shortest form.
  TearDown();
  SetUp();
  conpar.ExplicitLevels = 1;
  type("-0.5 0 1/2  2.000");
  key(KeyEnter);
  int ich = -1;
  defcontour(ich);
  ASSERT_EQ(conpar.NLevels, 4);
  const float want[4] = {-0.5f, 0.f, 0.5f, 2.f};
  for (int i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(conpar.Level(i), want[i - 1]);
  // The double space and the zeros of 2.000 go, but 1/2 stays a fraction in the text although its
  // level is stored as 0.5.
  EXPECT_EQ(std::string(usedpart(defcontourtext())), "-0.5 0 1/2 2");
  EXPECT_EQ(defcontourextremes(-0.5234f, 12.8f), "Extremals of the map(s) : -0.5234 12.8");
  EXPECT_EQ(defcontourextremes(0.f, 1234.5f), "Extremals of the map(s) : 0 1234.5");
}

TEST_F(ConDialogs, LevelFieldsFollowTheSignsAndTheMode) {
  std::vector<std::vector<std::string>> seen;
  // The lambda has to be free of captures to be passed to dllscriptcall(), so it reaches the local
  // vector through a static pointer. The pointer is set in a separate statement because a static
  // is initialised only once.
  static std::vector<std::vector<std::string>>* out = nullptr;
  out = &seen;
  auto look = [] {
    seelabels();
    out->push_back(labels);
  };
  mapy.SignMode = 1;
  // Each look is queued between keys and so records the fields as the key before it left them: at
  // the start, with both signs, and with explicit levels.
  dllscriptcall(look);
  key('A', DllAlt);
  dllscriptcall(look);
  key('E', DllAlt);
  dllscriptcall(look);
  key(KeyEsc);
  int ich = -1;
  defcontour(ich);
  EXPECT_EQ(ich, 1);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], (std::vector<std::string>{"%Positive contours", "Po%sitive cutoff"}));
  EXPECT_EQ(seen[1], (std::vector<std::string>{"%Positive contours", "%Negative contours", "Po%sitive cutoff",
                                               "Ne%gative cutoff"}));
  EXPECT_EQ(seen[2], std::vector<std::string>{"Draw contours"});
  // Esc keeps the sign mode and forgets the text, the mode stays as the dialog left it.
  EXPECT_EQ(mapy.SignMode, 1);
  EXPECT_EQ(conpar.ExplicitLevels, 1);
  EXPECT_EQ(idel(defcontourtext()), 0);
}

TEST_F(ConDialogs, GoToSection) {
  struct Case {
    const char* what;
    float s4;
    const char* z;
    const char* x4;
    // The plane is the nearest one, counted from 1: 0.375 / 0.25 = 1.5 rounds to 2 and gives 3,
    // and 0.44 / 0.1 = 4.4 gives 5. With a step of 0 the index is 1. When the section is empty
    // both indices keep their old values.
    int ich, index3, index4;
    bool empty;
  } cases[] = {
      {"nearest planes", 0.1f, "0.375", "0.44", 0, 3, 5, false},
      {"a step of 0", 0.f, "0.5", "0", 0, 3, 1, false},
      {"an empty section acts as Esc", 0.1f, "0.25", "0", 1, 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    axes(5, 0.25f, 11, c.s4);
    zaklc.MapKind = c.empty ? 2 : 0;
    // One status for each of the 5 x 11 sections, with the z index running fastest: z index 2 and
    // x4 index 1 give the offset 1 + 0 x 5 = 1.
    conwork.SectionStatus.assign(55, 0);
    if (c.empty) conwork.SectionStatus[1] = 2;  // z index 2, x4 index 1
    mapy.SecIndex(1) = mapy.SecIndex(2) = 1;
    dllscriptcall(seelabels);
    retype(c.z);
    key(KeyTab);
    retype(c.x4);
    key(KeyTab);
    key(KeyEnter);
    int ich = -1;
    gotomap(ich);
    EXPECT_EQ(ich, c.ich);
    EXPECT_EQ(mapy.SecIndex(1), c.index3);
    EXPECT_EQ(mapy.SecIndex(2), c.index4);
    EXPECT_EQ(labels, (std::vector<std::string>{"%z =", "x%4 ="}));
  }
}

TEST_F(ConDialogs, Movie) {
  // Digits at the end are dropped only together with an underscore before them: frame_0012 becomes
  // frame, but frame12 stays whole.
  struct Name {
    const char* chosen;
    const char* radix;
  } names[] = {{"frame_0012.pcx", "frame"}, {"frame12.pcx", "frame12"}, {"frame.pcx", "frame"}, {"a.b_7", "a"}};
  for (const Name& n : names) EXPECT_EQ(movieradix(n.chosen), n.radix) << n.chosen;
  struct Case {
    const char* what;
    void (*script)();
    // from3 and to3 are plane numbers: a start at 0.3 with the step 0.25 is nearest to plane 2,
    // and the end stays at the last plane, 5. HardCopy is 3 for PCX and 0 without recording.
    int ich, hardcopy, from3, to3;
    const char* radix;
  } cases[] = {
      {"range and recording as PCX", [] {
         retype("0.3");
         key('M', DllAlt);
         type("film");
         key(KeyEnter);
       },
       0, 3, 2, 5, "film"},
      {"no recording", [] { key(KeyEnter); }, 0, 0, 1, 5, ""},
      {"recording without a radix stays open", [] {
         // Enter is refused because recording needs a file name. The call then comes back with ich
         // 1, and neither the recording nor the range is stored.
         key('M', DllAlt);
         key(KeyEnter);
       },
       1, 0, 1, 5, ""},
      {"Esc", [] {
         key('M', DllAlt);
         key(KeyEsc);
       },
       1, 0, 1, 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    axes(5, 0.25f, 1, 0.f);
    // axes() has just set NDim to 4, so this must come after it.
    modul.NDim = 3;
    c.script();
    int ich = -1;
    condefmovie(ich);
    const std::string out = console();
    EXPECT_EQ(ich, c.ich);
    EXPECT_EQ(commhc.HardCopy, c.hardcopy);
    EXPECT_EQ(movie.First(1), c.from3);
    EXPECT_EQ(movie.Last(1), c.to3);
    EXPECT_EQ(std::string(usedpart(movie.FrameFile)), c.radix);
    // Leaves out the Esc row, which prints no message. It is recognised by its position, so a row
    // inserted before it needs a new index here.
    if (c.ich == 1 && c.script != cases[3].script) {
      EXPECT_NE(out.find("the file refix not defined."), std::string::npos);
    }
  }
}

TEST_F(ConDialogs, Options) {
  struct Case {
    int ndimi;
    std::vector<std::string> fields;
  } cases[] = {{0, {"Maximal %distance to locate atoms"}},
               {1, {"Maximal %distance to locate atoms", "%Occupancy cut-off"}}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    modul.NDimI = c.ndimi;
    modul.NDim = 3 + c.ndimi;
    dllscriptcall(seelabels);
    retype("3.5");
    key('W', DllAlt);
    key('I', DllAlt);
    key(KeyEnter);
    conoptions();
    EXPECT_EQ(labels, c.fields);
    EXPECT_FLOAT_EQ(mapy.LocateDistance, 3.5f);
    EXPECT_EQ(drawatc.DrawModel, 2);
    EXPECT_EQ(drawatc.NoSameTypeBonds, 1);
  }
  // Esc changes nothing.
  key('B', DllAlt);
  // No reset comes between the loop and this dialog, so the model 2 chosen by the last row must
  // survive the choice made with Alt+B.
  key(KeyEsc);
  conoptions();
  EXPECT_EQ(drawatc.DrawModel, 2);
}

TEST_F(ConDialogs, SectionButtons) {
  const int id = dialog(5);
  const char* names[4] = {"M%-", "M%+", "%Go to", "At%oms ON"};
  int b[4];
  for (int i = 0; i < 4; ++i) {
    fequestbuttonmake(id, 5.f, i + 1, 40.f, 7.f, names[i]);
    // ButtonLastMade is overwritten by the next button, so it has to be read at once.
    b[i] = but.ButtonLastMade;
    fequestbuttonopen(b[i], 1);
  }
  conquest.MainButton(5) = b[0];
  conquest.MainButton(6) = b[1];
  conquest.MainButton(7) = b[2];
  conquest.AtomsButton = b[3];
  struct Case {
    const char* what;
    int n3, drawn, atoms;
    bool minus, plus, go, at;
  } cases[] = {
      {"one section", 1, 1, 0, false, false, false, false},
      {"the first of several", 4, 1, 3, false, true, true, true},
      {"the last of several", 4, 4, 1, true, false, true, true},
      {"in between", 4, 2, 0, true, true, true, false},
  };
  modul.NDim = 3;
  // The rows share one dialog without a reset, so buttons also have to come back: Go to is
  // disabled by the first row and enabled by the second.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mapy.SumFrom(1) = 1;
    mapy.SumTo(1) = c.n3;
    mapy.SecIndexDrawn(1) = c.drawn;
    drawatc.NDrawAtom = c.atoms;
    conupdatemapsbuttons();
    const bool want[4] = {c.minus, c.plus, c.go, c.at};
    // 1 is the state the buttons were opened with, 3 the disabled one. Minus is off at SumFrom,
    // plus at SumTo, Go to with a single section, and the atoms button when no atom is drawn.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(buttonstatequest(b[i]), want[i] ? 1 : 3) << names[i];
  }
}

TEST_F(ConDialogs, TMapAndLengthDialogs) {
  modul.NDim = 4;
  modul.NDimI = 1;
  mapy.AxisLength(1) = 2.f;
  dllscriptcall(seelabels);
  retype("5");
  key(KeyEnter);
  int ich = -1;
  deflength(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_FLOAT_EQ(mapy.AxisLength(1), 5.f);
  EXPECT_EQ(labels, std::vector<std::string>{"Length of %4th vector"});
  // Esc of the t-map dialog sets the error flag and changes nothing.
  units.ErrFlag = 0;
  key(KeyEsc);
  trx4t();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(quest.QuestLast, 0);
}

}  // namespace
