// The editors of the "fourier" block driven by scripted keys and presses on the off-screen
// canvas, and what the block reads back as through the command reader.
#include <string>
#include <vector>

#include "fourier/fourblocks.h"
#include "fourier/fourcommands.h"
#include "fourier/setcommandsfourier.h"
#include "fourier_scratch.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/nactic.h"
#include "toolkit/dialogs_scratch.h"

using namespace vorn;
using namespace dialogtest;
using namespace fourtest;

namespace {

struct Scratch : fourtest::FourierTest {
  void TestBody() override {}
  void start() { SetUp(); }
  void stop() { TearDown(); }
  using FourierTest::use;
};

class FourDialogs : public DialogTest {
 protected:
  FourDialogs() : DialogTest(2000) {}
  void SetUp() override {
    DialogTest::SetUp();
    scratch_.start();
  }
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    scratch_.stop();
    DialogTest::TearDown();
  }
  // The structure with the block, loaded as the command editor loads it.
  void load(const std::string& block, const std::string& basic = basic3) {
    scratch_.use(basic, m40, "", "title line\n" + block);
    baskeys.GraphicsOn = true;
    opencommandsfourier(scope_);
    ASSERT_EQ(units.ErrFlag, 0) << console();
  }
  // The block written without a question and read again.
  void writeandread() {
    rewritecommandsfourier(1, scope_);
    ASSERT_EQ(units.ErrFlag, 0) << console();
    unitcloseall();
    opencommandsfourier(scope_);
    ASSERT_EQ(units.ErrFlag, 0) << console();
  }
  // A fresh structure with the block, the script played into the dialog, and the block written
  // and read again.
  void edit(const std::string& block, void (*script)(), void (*dialog)()) {
    TearDown();
    SetUp();
    load(block);
    script();
    dialog();
    EXPECT_EQ(quest.QuestLast, 0);
    writeandread();
  }
  Scratch scratch_;
  int scope_ = 0;
};

void retype(const char* text) {
  key(KeyEnd);
  for (int i = 0; i < 40; ++i) key(KeyBackspace);
  type(text);
}

TEST_F(FourDialogs, BasicCommands) {
  struct Case {
    const char* what;
    const char* block;
    void (*script)();
    int calc, peaks, weight;
    float cutting, snlmx;
  } cases[] = {
      {"Enter keeps the values", "cutting 2\n", [] { key(KeyEnter); }, 1, 1, 1, 2.f, 10.f},
      {"unchecked omission stores 0", "cutting 2\n", [] {
         key('O', DllAlt);
         key(KeyEnter);
       },
       1, 1, 1, 0.f, 10.f},
      {"checked omission takes the field", "", [] {
         key('O', DllAlt);
         retype("3.5");
         key(KeyEnter);
       },
       1, 1, 1, 3.5f, 10.f},
      {"boxes and the limit", "", [] {
         key('F', DllAlt);
         key('P', DllAlt);
         key('U', DllAlt);
         key('X', DllAlt);
         retype("0.6");
         key(KeyEnter);
       },
       0, 0, 0, 0.f, 0.6f},
      {"Esc stores nothing", "cutting 2\n", [] {
         key('O', DllAlt);
         key('F', DllAlt);
         key(KeyEsc);
       },
       1, 1, 1, 2.f, 10.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    edit(c.block, c.script, basiccommandsf);
    EXPECT_EQ(fourint(FourCalc), c.calc);
    EXPECT_EQ(fourint(FourPeaks), c.peaks);
    EXPECT_EQ(fourint(FourWeight), c.weight);
    EXPECT_FLOAT_EQ(fourreal(FourCutting), c.cutting);
    EXPECT_FLOAT_EQ(fourreal(FourSnlmx), c.snlmx);
  }
}

TEST_F(FourDialogs, MapType) {
  struct Case {
    const char* block;
    void (*script)();
    int maptype;
    float uiso;
  } cases[] = {
      {"maptype 12\n", [] { key(KeyEnter); }, 1, 0.f},
      {"maptype 6\n", [] { key(KeyEnter); }, 6, 0.f},
      {"", [] {
         key('D', DllAlt);
         key(KeyEnter);
       },
       6, 0.f},
      // A Patterson kind opens the sharpening field.
      {"", [] {
         key('P', DllAlt);
         dllscriptcall([] {
           retype("0.02");
           key(KeyEnter);
         });
       },
       1, 0.02f},
      {"maptype 2\nuiso 0.03\n", [] { key(KeyEnter); }, 2, 0.03f},
      // Leaving the Patterson kinds drops the sharpening value.
      {"maptype 2\nuiso 0.03\n", [] {
         key('H', DllAlt);
         key(KeyEnter);
       },
       15, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    edit(c.block, c.script, readmaptype);
    EXPECT_EQ(fourint(FourMaptype), c.maptype);
    EXPECT_FLOAT_EQ(fourreal(FourUiso), c.uiso);
  }
}

// Box of the axis-order matrix: column i, crystal axis k of a 3-dimensional structure; the
// three scope types and "Use default" come first.
void pressorder(int column, int axis) {
  const int g = cross.CrwFr + 4 + (column - 1) * 3 + axis - 1;
  click(cross.CrwXMin(g), cross.CrwXMax(g), cross.CrwYMin(g), cross.CrwYMax(g));
}

TEST_F(FourDialogs, ScopeAxisOrderStaysAPermutation) {
  struct Case {
    const char* block;
    int column, axis;
    int orient;
  } cases[] = {
      {"orient 123\n", 1, 2, 213},
      {"orient 123\n", 2, 3, 132},
      {"orient 312\n", 1, 1, 132},
      {"orient 312\n", 2, 2, 321},
      {"orient 123\n", 1, 1, 123},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.block) + std::to_string(c.column) + std::to_string(c.axis));
    TearDown();
    SetUp();
    load(c.block);
    static int column, axis;
    column = c.column;
    axis = c.axis;
    dllscriptcall([] {
      pressorder(column, axis);
      key(KeyEnter);
    });
    int ich = -1;
    readscope(0, scope_, ich);
    EXPECT_EQ(ich, 0);
    writeandread();
    EXPECT_EQ(fourint(FourOrient), c.orient);
  }
  // "Use default" on gives the default order; off from the default gives 1, 2, 3.
  for (auto [block, orient] : {std::pair{"orient 312\n", -333}, std::pair{"", 123}}) {
    SCOPED_TRACE(block);
    TearDown();
    SetUp();
    load(block);
    key('D', DllAlt);
    key(KeyEnter);
    int ich = -1;
    readscope(0, scope_, ich);
    writeandread();
    EXPECT_EQ(fourint(FourOrient), orient);
  }
}

TEST_F(FourDialogs, ScopeTypes) {
  // Central point, then Independent, then Esc: the central point is reset at once.
  load("center 0.5 0.5 0.5\nscope 1 1 2\n");
  ASSERT_EQ(scope_, 3);
  key('I', DllAlt);
  key(KeyEsc);
  int ich = -1;
  readscope(0, scope_, ich);
  EXPECT_EQ(ich, 1);
  EXPECT_EQ(std::string(usedpart(points.CenterLabel)), "[nic]");
  EXPECT_EQ(scope_, 1);
  writeandread();
  EXPECT_EQ(scope_, 1);
  EXPECT_EQ(std::string(usedpart(points.CenterLabel)), "[nic]");

  // Explicit limits: the fields of x, y, z open and go to the block.
  TearDown();
  SetUp();
  load("");
  key('E', DllAlt);
  dllscriptcall([] {
    // The focus is in the first limits field.
    retype("0 0.5 0.05");
    key(KeyEnter);
  });
  readscope(0, scope_, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(scope_, 2);
  writeandread();
  EXPECT_EQ(scope_, 2);
  EXPECT_FLOAT_EQ(limits.LimLast(1), 0.5f);
  EXPECT_FLOAT_EQ(limits.LimStep(1), 0.05f);
  EXPECT_FLOAT_EQ(limits.LimLast(2), 1.f);
  EXPECT_FLOAT_EQ(limits.LimStep(3), 0.05f);  // cells under 10 A

  // A central point: numbers pass, an unknown atom is refused and the dialog stays.
  TearDown();
  SetUp();
  load("");
  key('P', DllAlt);
  dllscriptcall([] {
    key('C', DllAlt);
    retype("Xx1");
    key(KeyEnter);
    dllscriptcall([] {
      retype("0.1 0.2 0.3");
      key(KeyEnter);
    });
  });
  readscope(0, scope_, ich);
  EXPECT_NE(console().find("The string Xx1 doesn't define any atom"), std::string::npos);
  EXPECT_EQ(ich, 0);
  writeandread();
  EXPECT_EQ(scope_, 3);
  EXPECT_FLOAT_EQ(points.CenterXYZ(2), 0.2f);
}

TEST_F(FourDialogs, PeaksCommands) {
  struct Case {
    const char* block;
    void (*script)();
    int positive, negative;
  } cases[] = {
      {"", [] { key(KeyEnter); }, -333, -333},
      {"positive 0\n", [] { key(KeyEnter); }, 50, 5},
      {"", [] {
         key('E', DllAlt);
         dllscriptcall([] {
           retype("20");
           key(KeyEnter);
         });
       },
       20, 5},
      {"positive 30\nnegative 3\n", [] {
         key('D', DllAlt);
         key(KeyEnter);
       },
       -333, -333},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    edit(c.block, c.script, peakscommands);
    EXPECT_EQ(fourint(FourPositive), c.positive);
    EXPECT_EQ(fourint(FourNegative), c.negative);
  }
  // Modulated structures add the harmonics and the displacement.
  TearDown();
  SetUp();
  load("", basic4);
  key('H', DllAlt);
  retype("2");
  key(KeyEnter);
  peakscommands();
  writeandread();
  EXPECT_EQ(fourint(FourHarmonic), 2);
}

TEST_F(FourDialogs, MenuSavesTheBlockWhenLeft) {
  scratch_.use(basic3, m40, "", "title line\ncutting 2\n");
  baskeys.GraphicsOn = true;
  type("b");
  key('O', DllAlt);
  key(KeyEnter);  // the dialog
  key(KeyEsc);    // the menu
  key(KeyEnter);  // save the new commands
  setcommandsfourier();
  unitcloseall();
  opencommandsfourier(scope_);
  EXPECT_FLOAT_EQ(fourreal(FourCutting), 0.f);
}

}  // namespace
