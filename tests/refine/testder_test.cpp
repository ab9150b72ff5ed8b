// The numerical derivative test of a refinement run ("dertest"), driven by scripted events:
// bad parameter texts are refused, a coordinate's numerical and analytic derivatives agree,
// and a script that runs dry ends the test and the pass.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "files/vornreset.h"
#include "main/modkon.h"
#include "platform/but.h"
#include "platform/edw.h"
#include "platform/fieldtext.h"
#include "platform/file.h"
#include "platform/fileunits.h"
#include "platform/messages.h"
#include "platform/units.h"
#include "platform/worksp.h"
#include "refine/normalmatrix.h"
#include "refine/refinerun.h"
#include "refine/testder.h"
#include "model_scratch.h"
#include "platform/console.h"
#include "runprogram.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/fechybnebox.h"
#include "toolkit/feyesno.h"
#include "toolkit/listing.h"
#include "refinerun_scratch.h"

using namespace vorn;
using namespace dialogtest;
namespace fs = std::filesystem;

namespace {

std::vector<std::function<void()>> steps;
std::size_t nextstep = 0;
// A step waits for the test dialog (earlier dialogs of the run take the script's calls too).
void runstep() {
  if (testderstate.ButQuit == 0 && nextstep == 0) {
    dllscriptwait(1);
    dllscriptcall(runstep);
    return;
  }
  if (nextstep < steps.size()) steps[nextstep++]();
}
void then() { dllscriptcall(runstep); }

struct Seen {
  std::string message, analytic, numeric;
  bool open = false;
};
std::vector<Seen> seen;
void look() { seen.push_back({testderstate.Message, testderstate.AnalyticText, testderstate.NumericText, testderstate.Dialog != 0}); }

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

class DerivativeTest : public DialogTest {};

TEST_F(DerivativeTest, ScriptedTestOfACoordinate) {
  testrun::Scratch s("vorn_testder_");
  refinerun::structure(s.work, "fourier/p21c/s.m50", "cycles 1 dertest 3 fsquare 0\n", "fourier/p21c/s.m40",
                       "refine/refine_p21c.m91");
  const std::string m40 = testrun::slurp(s.work / "s.m40");
  const fs::path old = fs::current_path();
  fs::current_path(s.work);
  worksp.InstallDir = tofield(s.inst.string() + "/", 256);
  file.StructureName = tofield("s", 80);
  file.StructureNameLen = 1;
  resetunits();
  setmodkon();
  installfechybnebox();
  installfeyesno();
  installlistingcopy();
  vornreset();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  seen.clear();
  nextstep = 0;
  // Each refused text shows its message box, closed by Enter; the dialog stays for the next
  // text. Quit answered No (the default) keeps it too.
  steps = {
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
  };
  then();
  int mode = 0;
  refine(mode);
  ASSERT_EQ(seen.size(), 5u) << console();
  for (const Seen& v : seen) EXPECT_TRUE(v.open);
  EXPECT_EQ(seen[0].message, "");
  EXPECT_EQ(seen[1].message, "Syntactic error - try again");
  EXPECT_EQ(seen[2].message, "Syntactic error - try again");
  EXPECT_EQ(seen[1].analytic, "");
  const Seen& r = seen[4];
  EXPECT_EQ(r.message, "");
  ASSERT_EQ(r.analytic.rfind("Parameter   :", 0), 0u) << r.analytic;
  ASSERT_EQ(r.numeric.rfind("New F(calc) :", 0), 0u) << r.numeric;
  EXPECT_NE(r.analytic.find(", Analytical derivation :"), std::string::npos);
  EXPECT_NE(r.numeric.find(", Numerical derivation  :"), std::string::npos);
  EXPECT_NEAR(std::stod(r.analytic.substr(13, 10)), 0.13, 1e-6);
  const double analytic = lastnumber(r.analytic), numeric = lastnumber(r.numeric);
  EXPECT_NEAR(numeric, analytic, 1e-2 * std::fabs(analytic)) << r.analytic << "\n" << r.numeric;
  // The dry script closed the dialog and ended the pass; the model on file is unshifted.
  EXPECT_EQ(testderstate.Dialog, 0);
  EXPECT_EQ(units.ErrFlag, 0);
  unitcloseall();
  const std::string now = testrun::slurp("s.m40");
  EXPECT_NE(now.find("C1        1  1     1.000000 0.130000 0.270000 0.080000"), std::string::npos) << now;
  normeq.NThreads = 1;
  resetmessagehooks();
  resetfile();
  resetworksp();
  fs::current_path(old);
  steps.clear();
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
