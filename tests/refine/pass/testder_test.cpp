// The numerical derivative test of a refinement run ("dertest"), driven by scripted events:
// bad parameter texts are refused, the numerical and analytic derivatives of a coordinate
// (single crystal) and of a powder cell parameter agree, and a script that runs dry ends the
// test and the pass.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "files/reset/vornreset.h"
#include "main/modkon.h"
#include "platform/blocks/but.h"
#include "platform/blocks/edw.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "powder/installpowder.h"
#include "refine/pass/normalmatrix.h"
#include "refine/run/refinerun.h"
#include "refine/pass/testder.h"
#include "refine/model_scratch.h"
#include "platform/messages/console.h"
#include "runprogram.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/messages/fechybnebox.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/output/listing.h"
#include "toolkit/quest.h"
#include "refine/refinerun_scratch.h"

using namespace vorn;
using namespace dialogtest;
namespace fs = std::filesystem;

namespace {

std::vector<std::function<void()>> steps;
std::size_t nextstep = 0;
// A step waits for the test dialog (earlier dialogs of the run take the script's calls too).
// The frame message ahead of the next call ends a progress window's poll, which takes every
// message queued, so that the waiting cannot keep it busy.
void runstep() {
  if (testderstate.ButQuit == 0 && nextstep == 0) {
    dllscriptframe();
    dllscriptcall(runstep);
    return;
  }
  if (nextstep < steps.size()) steps[nextstep++]();
}
void then() { dllscriptcall(runstep); }

struct Seen {
  std::string message, analytic, numeric, title;
  bool open = false;
};
std::vector<Seen> seen;
void look() {
  const int d = testderstate.Dialog;
  seen.push_back({testderstate.Message, testderstate.AnalyticText, testderstate.NumericText,
                  d > 0 ? quest.QuestTitle(d) : std::string(), d != 0});
}

void typeparameter(const char* text) {
  const int i = findedw("%Parameter to be tested");
  if (i > 0) click(edw.EdwXMin(i), edw.EdwXMax(i), edw.EdwYMin(i), edw.EdwYMax(i));
  key(KeyEnd);
  for (int k = 0; k < 20; ++k) key(KeyBackspace);
  type(text);
  pressbutton("%Calculate");
}

// The number after the last ':' of a result line.
double lastnumber(const std::string& line) { return std::stod(line.substr(line.rfind(':') + 1)); }

// The script of one shift: the parameter typed into the opened dialog (an earlier refusal's
// message forgotten), then the results of the shifted computation are looked at and the script
// runs dry.
std::vector<std::function<void()>> shiftonce(const std::string& typed) {
  return {[typed] {
            look();
            testderstate.Message.clear();
            typeparameter(typed.c_str());
            then();
          },
          [] { look(); }};
}

// The result lines of the shift of a parameter of value v: the analytic and numerical
// derivatives agree within the relative tolerance; the analytic one is returned.
double agreeing(const Seen& r, const char* newtext, const char* numerictext, double v, double tolerance) {
  EXPECT_EQ(r.message, "");
  if (r.analytic.rfind("Parameter   :", 0) != 0 || r.numeric.rfind(newtext, 0) != 0) {
    ADD_FAILURE() << r.analytic << "\n" << r.numeric;
    return 0.;
  }
  EXPECT_NE(r.analytic.find(", Analytical derivation :"), std::string::npos);
  EXPECT_NE(r.numeric.find(numerictext), std::string::npos);
  EXPECT_NEAR(std::stod(r.analytic.substr(13, 10)), v, 1e-6);
  const double analytic = lastnumber(r.analytic), numeric = lastnumber(r.numeric);
  EXPECT_NEAR(numeric, analytic, tolerance * std::fabs(analytic)) << r.analytic << "\n" << r.numeric;
  return analytic;
}

class DerivativeTest : public DialogTest {
 protected:
  // Run -> Refine on the structure s in the scratch work directory, in this process, with the
  // script of steps; the structure files closed after it.
  void scriptedrun(const testrun::Scratch& s, std::vector<std::function<void()>> script) {
    const fs::path old = refinerun::enterstructure(s);
    resetunits();
    setmodkon();
    installfechybnebox();
    installfeyesno();
    installlistingcopy();
    vornreset();
    installpowder();
    ASSERT_EQ(units.ErrFlag, 0) << console();
    seen.clear();
    nextstep = 0;
    steps = std::move(script);
    then();
    int mode = 0;
    refine(mode);
    unitcloseall();
    normeq.NThreads = 1;
    resetmessagehooks();
    resetfile();
    resetworksp();
    fs::current_path(old);
    steps.clear();
  }
};

TEST_F(DerivativeTest, ScriptedTestOfACoordinate) {
  testrun::Scratch s("vorn_testder_");
  refinerun::structure(s.work, "fourier/p21c/s.m50", "cycles 1 dertest 3 fsquare 0\n", "fourier/p21c/s.m40",
                       "refine/refine_p21c.m91");
  // Each refused text shows its message box, closed by Enter; the dialog stays for the next
  // text. Quit answered No (the default) keeps it too.
  scriptedrun(s, {
                     [] {
                       look();
                       typeparameter("x[c1");
                       key(KeyEnter);
                       then();
                     },
                     [] {
                       look();
                       typeparameter("x[C1] y");
                       key(KeyEnter);
                       then();
                     },
                     [] {
                       look();
                       pressbutton("%Quit");
                       key(KeyEnter);
                       then();
                     },
                     [] {
                       look();
                       testderstate.Message.clear();
                       typeparameter("x[C1]");
                       then();
                     },
                     // After the shifted reflection was computed: the results, then the script runs dry.
                     [] { look(); },
                 });
  ASSERT_EQ(seen.size(), 5u) << console();
  for (const Seen& v : seen) EXPECT_TRUE(v.open);
  EXPECT_EQ(seen[0].message, "");
  EXPECT_EQ(seen[1].message, "Syntactic error - try again");
  EXPECT_EQ(seen[2].message, "Syntactic error - try again");
  EXPECT_EQ(seen[1].analytic, "");
  agreeing(seen[4], "New F(calc) :", ", Numerical derivation  :", 0.13, 1e-2);
  // The dry script closed the dialog and ended the pass; the model on file is unshifted.
  EXPECT_EQ(testderstate.Dialog, 0);
  EXPECT_EQ(units.ErrFlag, 0);
  const std::string now = testrun::slurp(s.work / "s.m40");
  EXPECT_NE(now.find("C1        1  1     1.000000 0.130000 0.270000 0.080000"), std::string::npos) << now;
}

// A powder point on the flank of the Si 111 peak of the two-phase structure: a parameter that
// is not refined is refused; the cell parameter a of Si (b and c follow it) is shifted and the
// whole pass computed again; the shift is undone on file.
TEST_F(DerivativeTest, ScriptedTestOfAPowderCellParameter) {
  testrun::Scratch s("vorn_testder_", {"spgroup.dat", "atoms.dat"});
  refinerun::powderstructure(s.work, "twophase", "cycles 1 dertest 420\n");
  std::vector<std::function<void()>> script = {[] {
    look();
    typeparameter("a[Mono]");
    key(KeyEnter);
    then();
  }};
  for (auto& step : shiftonce("a[Si]")) script.push_back(step);
  scriptedrun(s, script);
  ASSERT_EQ(seen.size(), 3u) << console();
  EXPECT_EQ(seen[0].title, "Testing point #420, 2theta : 28.380, I(calc) : " +
                               seen[0].title.substr(seen[0].title.rfind(' ') + 1));
  EXPECT_EQ(seen[1].message, "not refined parameter \"a[Mono]\" cannot be tested for powder");
  // On the flank I(calc) moves with the peak: many counts per 0.0001 A.
  EXPECT_GT(std::fabs(agreeing(seen[2], "New I(calc) :", ", Numerical  derivation :", 5.4335, 2e-2)), 1e4);
  EXPECT_EQ(testderstate.Dialog, 0);
  EXPECT_NE(testrun::slurp(s.work / "s.m41").find(" 5.433500 5.433500 5.433500 90.00000"), std::string::npos);
}

}  // namespace

namespace {

// The names the test dialog accepts, and the texts of its refusals.
TEST(DerivativeTestNames, ParameterTexts) {
  modeltest::resetall();
  setmodkon();
  consolesetinput("");
  consolecapturestart();
  const int c1 = modeltest::addatom({"C1", 1});
  struct Case {
    const char* typed;
    int index;  // expected global index, 0 for a refusal
    const char* message;
  };
  const Case cases[] = {
      {"x[C1]", cm4.AtParFirst(c1) + 1, ""},
      {"x[c1]", cm4.AtParFirst(c1) + 1, ""},
      {"ai[C1]", cm4.AtParFirst(c1), ""},
      {"scale1", 1, ""},
      {"x[c1", 0, "Syntactic error - try again"},
      {"x[C1] y", 0, "Syntactic error - try again"},
      {"x[C9]", 0, "phase \"C9\" doesn't exist"},
      {"q[C1]", 0, "unknown or incorrect parameter \"q\""},
      {"nonsense", 0, "unknown or incorrect parameter \"nonsense\""},
  };
  for (const Case& c : cases) {
    testderstate.Message.clear();
    EXPECT_EQ(testderparameter(c.typed), c.index) << c.typed;
    EXPECT_EQ(testderstate.Message, c.message) << c.typed;
  }
  consolecapturestop();
  consoleclearinput();
  resettestder();
}

}  // namespace
