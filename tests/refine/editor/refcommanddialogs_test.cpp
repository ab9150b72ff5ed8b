// The keyword dialogs of the refine command editor driven by scripted keys on the off-screen
// canvas: which items they show and what they store in the editing copy.
#include <cmath>
#include <string>
#include <vector>

#include "crystal/model/cm4.h"
#include "crystal/model/comp.h"
#include "crystal/model/commen.h"
#include "crystal/model/twin.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/edwa.h"
#include "crystal/model/modul.h"
#include "platform/blocks/nactic.h"
#include "platform/blocks/worksp.h"
#include "refine/refcommands_scratch.h"
#include "refine/commands/nactirefine.h"
#include "refine/commands/opencommandsrefine.h"
#include "refine/editor/refbasiccommands.h"
#include "refine/editor/refdialogitems.h"
#include "refine/editor/reflistingcommands.h"
#include "refine/editor/refmodulationcommands.h"
#include "refine/editor/weightingscheme.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"

using namespace vorn;
using namespace dialogtest;

namespace {

struct Scratch : refcmdtest::RefCommandsTest {
  void TestBody() override {}
  void start() { SetUp(); }
  void stop() { TearDown(); }
  using RefCommandsTest::structure;
};

// Items of the open dialog by label: -1 when there is none, else 1 open, 4 closed.
int boxstate(const std::string& label) {
  for (int i = cross.CrwFr; i <= cross.CrwMax; ++i)
    if (usedpart(cross.CrwText(i)) == label) return crwstatequest(i - cross.CrwFr + 1);
  return -1;
}
int fieldstate(const std::string& label) {
  for (int i = edw.EdwFr; i <= edw.EdwMax; ++i)
    if (usedpart(edw.EdwLabel(i)) == label) return edwstatequest(i - edw.EdwFr + 1);
  return -1;
}
std::string fieldtext(const std::string& label) {
  for (int i = edw.EdwFr; i <= edw.EdwMax; ++i)
    if (usedpart(edw.EdwLabel(i)) == label) return std::string(usedpart(edwstringquest(i - edw.EdwFr + 1)));
  return "?";
}

// Clicks the box with this label in the open dialog.
void clickbox(const std::string& label) {
  for (int i = cross.CrwFr; i <= cross.CrwMax; ++i)
    if (usedpart(cross.CrwText(i)) == label) click(cross.CrwXMin(i), cross.CrwXMax(i), cross.CrwYMin(i), cross.CrwYMax(i));
}

void retype(const char* text) {
  key(KeyEnd);
  for (int i = 0; i < 90; ++i) key(KeyBackspace);
  type(text);
}

// What a scripted check saw while the dialog was open.
std::vector<std::string> seen;
void note(const std::string& what) { seen.push_back(what); }

class RefDialogs : public DialogTest {
 protected:
  RefDialogs() : DialogTest(2000) {}
  void SetUp() override {
    DialogTest::SetUp();
    scratch_.start();
    seen.clear();
  }
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    worksp.DelejKontroly = 0;
    scratch_.stop();
    DialogTest::TearDown();
  }
  // The structure with this refine block, loaded as the command editor loads it.
  void load(const std::string& block) {
    scratch_.structure(block);
    baskeys.GraphicsOn = true;
    opencommandsrefine();
    ASSERT_EQ(units.ErrFlag, 0) << console();
  }
  void again() {
    TearDown();
    SetUp();
  }
  Scratch scratch_;
};

TEST_F(RefDialogs, BasicCommands) {
  struct Case {
    const char* name;
    const char* block;
    void (*setup)();
    void (*script)();
    std::vector<std::string> seen;
    int marq1000, damp1000, mmaxtw, dolebail;  // stored values ("marqlam" and "damp" times 1000)
  } cases[] = {
      {"powder without atoms",
       "",
       [] {
         baskeys.PowderData = 1;
         cm4.NAtAll = 0;
       },
       [] {
         dllscriptcall([] {
           note("berar " + std::to_string(boxstate("Apply Berar's correction")));
           note("matching " + std::to_string(boxstate("Make only profile %matching")));
           note("F**2 " + std::to_string(boxstate("Refinements on F(obs)**%2")));
           note("nlebail " + std::to_string(fieldstate("Fre%quency of le Bail decomposition")));
           note("snlmx " + std::to_string(fieldstate("ma%ximum")));
           key(KeyEnter);
         });
       },
       {"berar 1", "matching -1", "F**2 -1", "nlebail 1", "snlmx 1"}, 1, 1000, 4, 0},
      {"powder with atoms: profile matching opens the le Bail field",
       "",
       [] { baskeys.PowderData = 1; },
       [] {
         dllscriptcall([] {
           note("nlebail " + std::to_string(fieldstate("Fre%quency of le Bail decomposition")));
           key('M', DllAlt);
           dllscriptcall([] {
             note("nlebail " + std::to_string(fieldstate("Fre%quency of le Bail decomposition")));
             key(KeyEnter);
           });
         });
       },
       {"nlebail 4", "nlebail 1"}, 1, 1000, 4, 1},
      {"Marquardt: the fudge factor",
       "keydynam 2 marqlam 0.01 damp 0.5\n",
       nullptr,
       [] {
         dllscriptcall([] {
           note("fudge " + std::to_string(fieldstate("Fud%ge factor")));
           note("damping " + std::to_string(fieldstate("%Damping factor")));
           key('G', DllAlt);
           retype("0.05");
           key(KeyEnter);
         });
       },
       {"fudge 1", "damping -1"}, 50, 500, 4, 0},
      {"twinned, not modulated: the angular difference only",
       "mmaxtw 3\n",
       [] { twin.NTwin = 2; },
       [] {
         dllscriptcall([] {
           note("twdiff " + std::to_string(fieldstate("Ma%ximal angular difference for twin overlap")));
           note("mmaxtw " + std::to_string(fieldstate("%Maximal satellite index for twin check")));
           key(KeyEnter);
         });
       },
       {"twdiff 1", "mmaxtw -1"}, 1, 1000, 3, 0},
      {"not twinned: the twin options go back to their defaults", "mmaxtw 3\n", nullptr, [] { key(KeyEnter); },
       {}, 1, 1000, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    again();
    load(c.block);
    if (c.setup != nullptr) c.setup();
    c.script();
    refbasiccommands();
    EXPECT_EQ(quest.QuestLast, 0);
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(std::lround(refreal(RefMarqLam) * 1000.f), c.marq1000);
    EXPECT_EQ(std::lround(refreal(RefDamp) * 1000.f), c.damp1000);
    EXPECT_EQ(refint(RefMMaxTw), c.mmaxtw);
    EXPECT_EQ(refint(RefDoLeBail), c.dolebail);
  }
}

TEST_F(RefDialogs, BasicBoxesAndTheBayesianSwitch) {
  // The eight boxes, "Bay%esian F(obs)" only for the developer; its value survives a rewrite.
  for (int developer : {0, 1}) {
    SCOPED_TRACE(developer);
    again();
    load("fofc 1 #i39 1\n");
    worksp.DelejKontroly = developer;
    dllscriptcall([] {
      note("bayes " + std::to_string(boxstate("Bay%esian F(obs)")));
      key('B', DllAlt);  // the table box off
      key('U', DllAlt);  // simulation on
      key(KeyEnter);
    });
    refbasiccommands();
    EXPECT_EQ(seen, std::vector<std::string>{developer ? "bayes 2" : "bayes 4"});
    EXPECT_EQ(refint(RefFofc), 0);
    EXPECT_EQ(refint(RefSimul), 1);
    EXPECT_EQ(refint(39), developer);
    rewritecommandsrefine(1);
    defaultrefine();
    nactirefine();
    EXPECT_EQ(cmdref.IntValue(39), developer);
    EXPECT_EQ(cmdref.IntValue(RefSimul), 1);
  }
}

TEST_F(RefDialogs, ConvergenceOptions) {
  const char* const block = "keydynam 1 toldynam 5 reddynam 3 ncdynam 4\nmarqlam 0.01 damp 0.5 convlim 0.1 convcycl 2\n";
  struct Case {
    const char* name;
    const char* block;
    void (*script)();
    int keydynam, ncdynam, convchck, convcycl;
    float toldynam, reddynam, marqlam, damp, convlim, uisolim;
  } cases[] = {
      {"No action keeps the method's values", block, [] {
         key('N', DllAlt);
         key(KeyEnter);
       },
       0, 4, 1, 2, 5.f, 3.f, 0.01f, 0.5f, 0.1f, 0.2f},
      {"dynamical damping resets the fudge factor", block, [] {
         key('T', DllAlt);
         retype("7");
         key(KeyEnter);
       },
       1, 4, 1, 2, 7.f, 3.f, 0.001f, 0.5f, 0.1f, 0.2f},
      {"Marquardt resets the damping factor", block, [] {
         key('M', DllAlt);
         key(KeyEnter);
       },
       2, 4, 1, 2, 5.f, 3.f, 0.01f, 1.f, 0.1f, 0.2f},
      {"no convergence check keeps its limits", block, [] {
         key('O', DllAlt);
         key(KeyEnter);
       },
       1, 4, 0, 2, 5.f, 3.f, 0.001f, 0.5f, 0.1f, 0.2f},
      {"no disabling stores 0", block, [] {
         key('S', DllAlt);
         key(KeyEnter);
       },
       1, 4, 1, 2, 5.f, 3.f, 0.001f, 0.5f, 0.1f, 0.f},
      {"disabling proposes 0.2 for U", "uisolim 0\n", [] {
         key('S', DllAlt);
         key(KeyEnter);
       },
       0, 3, 1, 1, 10.f, 2.f, 0.001f, 1.f, 0.05f, 0.2f},
      {"Esc stores nothing", block, [] {
         key('N', DllAlt);
         key('O', DllAlt);
         key(KeyEsc);
       },
       1, 4, 1, 2, 5.f, 3.f, 0.01f, 0.5f, 0.1f, 0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    again();
    load(c.block);
    c.script();
    refconvcommands();
    EXPECT_EQ(quest.QuestLast, 0);
    EXPECT_EQ(refint(RefKeyDynam), c.keydynam);
    EXPECT_EQ(refint(RefNcDynam), c.ncdynam);
    EXPECT_EQ(refint(RefConvChck), c.convchck);
    EXPECT_EQ(refint(RefConvCycl), c.convcycl);
    EXPECT_FLOAT_EQ(refreal(RefTolDynam), c.toldynam);
    EXPECT_FLOAT_EQ(refreal(RefRedDynam), c.reddynam);
    EXPECT_FLOAT_EQ(refreal(RefMarqLam), c.marqlam);
    EXPECT_FLOAT_EQ(refreal(RefDamp), c.damp);
    EXPECT_FLOAT_EQ(refreal(RefConvLim), c.convlim);
    EXPECT_FLOAT_EQ(refreal(RefUisoLim), c.uisolim);
  }
  // With B the proposal is 15.
  again();
  load("uisolim 0\n");
  cm4.AdpInB = 1;
  key('S', DllAlt);
  dllscriptcall([] {
    note(fieldtext("AD%P(iso) limit for disabling"));
    key(KeyEnter);
  });
  refconvcommands();
  EXPECT_EQ(seen, std::vector<std::string>{"15"});
  EXPECT_FLOAT_EQ(refreal(RefUisoLim), 15.f);
}

TEST_F(RefDialogs, WeightingScheme) {
  struct Case {
    const char* name;
    const char* block;
    bool powder;
    void (*script)();
    std::vector<std::string> seen;
    int weight;
    float unstab, yomin, yomax;
  } cases[] = {
      {"the instability factor shown in units", "unstab 1\n", false, [] {
         dllscriptcall([] {
           note(fieldtext("%Instability factor"));
           key('I', DllAlt);
           retype("0.02");
           key(KeyEnter);
         });
       },
       {"0.01"}, 0, 2.f, 5.f, 200.f},
      {"powder: no instability field, 0 stored", "unstab 1\n", true, [] {
         dllscriptcall([] {
           note(std::to_string(fieldstate("%Instability factor")));
           key(KeyEnter);
         });
       },
       {"4"}, 0, 0.f, 5.f, 200.f},
      {"unit weights keep the scheme's parameters", "weight 2 yomin 7 yomax 300 unstab 1\n", false, [] {
         key('N', DllAlt);
         retype("9");
         key('U', DllAlt);
         key(KeyEnter);
       },
       {}, 1, 1.f, 7.f, 300.f},
      {"Cruickshank reads its fields and resets the instability", "unstab 1\n", false, [] {
         key('C', DllAlt);
         key('N', DllAlt);
         retype("9");
         key(KeyEnter);
       },
       {}, 2, 0.f, 9.f, 200.f},
      {"sigma resets the Cruickshank parameters", "weight 2 yomin 7 yomax 300\n", false, [] {
         key('S', DllAlt);
         key(KeyEnter);
       },
       {}, 0, 0.f, 5.f, 200.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    again();
    load(c.block);
    baskeys.PowderData = c.powder ? 1 : 0;
    c.script();
    weightingscheme();
    EXPECT_EQ(quest.QuestLast, 0);
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(refint(RefWeight), c.weight);
    EXPECT_FLOAT_EQ(refreal(RefUnstab), c.unstab);
    EXPECT_FLOAT_EQ(refreal(RefYoMin), c.yomin);
    EXPECT_FLOAT_EQ(refreal(RefYoMax), c.yomax);
  }
}

TEST_F(RefDialogs, ListingCommands) {
  struct Case {
    const char* name;
    const char* block;
    void (*script)();
    std::vector<std::string> seen;
    int print, stat;
  } cases[] = {
      {"print 0 hides the sign, the last cycle shows it", "print 0\n", [] {
         dllscriptcall([] {
           note("all " + std::to_string(boxstate("%All")));
           note("twin " + std::to_string(boxstate("Print t%win/overlap details")));
           key('L', DllAlt);
           dllscriptcall([] {
             note("all " + std::to_string(boxstate("%All")));
             key(KeyEnter);
           });
         });
       },
       {"all 4", "twin -1", "all 2"}, 2, 1},
      {"not matching at level 1", "print 2\n", [] {
         key('F', DllAlt);
         key('T', DllAlt);
         key('I', DllAlt);
         key(KeyEnter);
       },
       {}, -1, 0},
      {"Esc stores nothing", "print 2\n", [] {
         key('S', DllAlt);
         key(KeyEsc);
       },
       {}, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    again();
    load(c.block);
    c.script();
    reflistingcommands();
    EXPECT_EQ(quest.QuestLast, 0);
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(refint(RefPrint), c.print);
    EXPECT_EQ(refint(RefStat), c.stat);
  }
}

TEST_F(RefDialogs, SelectReflections) {
  struct Case {
    const char* name;
    const char* flags;
    const char* error;  // shown when the field is left
    std::vector<int> stored;
  } cases[] = {
      {"21 flags", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21", "the number of user's flags >20", {4, 5}},
      {"a word that is no number", "12 x3", "incorrect number : x3", {4, 5}},
      {"an empty field", "", nullptr, {}},
      {"new flags", "3 7 100", nullptr, {3, 7, 100}},
  };
  static const Case* current = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    again();
    load("skipflag 4 5\nuseunobs 0\n");
    current = &c;
    key('F', DllAlt);
    retype(c.flags);
    key(KeyTab);
    dllscriptcall([] {
      // After an error the flag field has the caret again.
      const int g = [] {
        for (int i = edw.EdwFr; i <= edw.EdwMax; ++i)
          if (usedpart(edw.EdwLabel(i)) == "Skip reflection having user's %flag(s)") return i;
        return 0;
      }();
      note(edwa.CaretEdw == g ? "flags active" : "elsewhere");
      if (current->error != nullptr) retype("4 5");
      key('U', DllAlt);
      key(KeyEnter);
    });
    selectreflections();
    const std::string shown = console();
    EXPECT_EQ(quest.QuestLast, 0);
    if (c.error != nullptr) {
      EXPECT_NE(shown.find(c.error), std::string::npos) << shown;
      EXPECT_EQ(seen, std::vector<std::string>{"flags active"});
    } else {
      EXPECT_EQ(shown.find("Error"), std::string::npos) << shown;
    }
    std::vector<int> stored;
    for (int i = 1; i <= klicer.NSkipFlag; ++i) stored.push_back(klicer.SkipFlag(i));
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(refint(RefUseUnobs), 1);
  }
}

TEST(OverlapProposal, SmallestSumWins) {
  struct Case {
    float q[3];
    int n;
    const char* vector;
  } cases[] = {
      {{0.5f, 0.f, 0.f}, 2, "(1,0,0,-2)"},
      {{1.f / 3.f, 0.f, 0.5f}, 6, "(2,0,3,-6)"},
      {{0.f, 0.25f, 0.f}, 4, "(0,1,0,-4)"},
      {{0.f, 0.f, 0.f}, 1, "(0,0,0,-1)"},
      {{-0.5f, 0.f, 0.f}, 2, "(-1,0,0,-2)"},
      // 1/pi is close to no fraction of denominator up to 20: the smallest sum is at n = 3.
      {{0.3183099f, 0.f, 0.f}, 3, "(1,0,0,-3)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(overlapproposal(c.q), c.n) << c.vector;
    EXPECT_EQ(overlapvector(c.q, c.n), c.vector);
  }
}

TEST_F(RefDialogs, ModulationCommands) {
  // A (3+1) structure with q = (0.5, 0, 0).
  const auto modulated = [] {
    modul.NDim = 4;
    modul.NDimI = 1;
    modul.QVec(1, 1, 1, 1) = 0.5f;
    modul.QVec(2, 1, 1, 1) = 0.f;
    modul.QVec(3, 1, 1, 1) = 0.f;
  };
  struct Case {
    const char* name;
    const char* block;
    void (*script)();
    std::vector<std::string> seen;
    int method, grid, overlap, selsat;
    float diff, overdiff;
  } cases[] = {
      {"the overlap equation proposes n = 2, then takes the modulo", "overlap 0\n", [] {
         dllscriptcall([] {
           clickbox("Defined by equation");
           dllscriptcall([] {
             note(fieldtext("mo%dulo"));
             key('D', DllAlt);
             retype("4");
             key(KeyTab);
             key(KeyEnter);
           });
         });
       },
       {"2"}, 1, 32, 4, -2, 0.00001f, 0.f},
      {"closest reflections propose 0.5 degrees", "overlap 0\n", [] {
         dllscriptcall([] {
           clickbox("Closest reflections");
           dllscriptcall([] {
             note(fieldtext("max. satellite %index"));
             note(fieldtext("max. difference in degs"));
             key(KeyEnter);
           });
         });
       },
       {"2", "0.5"}, 1, 32, 2, -2, 0.00001f, 0.5f},
      {"Bessel, Gauss and Bessel again reset the accuracy and the grid", "method 0 diff 0.001 grid 20\n", [] {
         key('G', DllAlt);
         key('B', DllAlt);
         key(KeyEsc);
       },
       {}, 0, 32, 0, -2, 0.00001f, -0.01f},
      {"main reflections with the Bessel method", "method 0 diff 0.001 grid 20\n", [] {
         key('M', DllAlt);
         key(KeyEnter);
       },
       {}, 0, 32, 0, 0, 0.001f, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    again();
    load(c.block);
    modulated();
    c.script();
    refmodulationcommands();
    EXPECT_EQ(quest.QuestLast, 0);
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(refint(RefMethod), c.method);
    EXPECT_EQ(refint(RefGrid), c.grid);
    EXPECT_EQ(refint(RefOverlap), c.overlap);
    EXPECT_EQ(refint(RefSelSat), c.selsat);
    EXPECT_FLOAT_EQ(refreal(RefDiff), c.diff);
    EXPECT_FLOAT_EQ(refreal(RefOverDiff), c.overdiff);
  }
}

TEST_F(RefDialogs, CommensurateModulationChoosesReflectionsOnly) {
  load("method 1 selsat -2\n");
  modul.NDim = 4;
  modul.NDimI = 1;
  modul.QVec(1, 1, 1, 1) = 0.5f;
  commen.ICommen = 1;
  dllscriptcall([] {
    note("bessel " + std::to_string(boxstate("%Bessel function")));
    note("overlap " + std::to_string(boxstate("None")));
    note("grid " + std::to_string(fieldstate("G%rid")));
    key('S', DllAlt);
    key(KeyEnter);
  });
  refmodulationcommands();
  commen.ICommen = 0;
  EXPECT_EQ(seen, (std::vector<std::string>{"bessel -1", "overlap -1", "grid -1"}));
  EXPECT_EQ(refint(RefMethod), 0);
  EXPECT_EQ(refint(RefSelSat), -1);
}

}  // namespace
