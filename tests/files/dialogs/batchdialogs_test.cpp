// The landed dialogs run without graphics, as in a batch run: each ends as Enter would end it,
// with the values it opened with, and the console names it; a refused Ok ends it as Esc.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "files/dialogs/fereadrealmat.h"
#include "files/dialogs/selatoms.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/control.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/units.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/files/fereadfilename.h"
#include "toolkit/settings/fesettings.h"

using namespace vorn;
using namespace dialogtest;

namespace {

class BatchDialogs : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    baskeys.GraphicsOn = false;
    units.ErrFlag = 0;
    control.RoundAsActa = true;
  }
  void TearDown() override {
    units.ErrFlag = 0;
    control.RoundAsActa = true;
    DialogTest::TearDown();
  }
};

const std::string Abc[3] = {"a", "b", "c"};

TEST_F(BatchDialogs, EachEndsWithOkAndItsPresetValues) {
  struct Case {
    const char* what;
    std::function<int()> run;     // runs the dialog; returns ich
    std::function<bool()> preset;  // the values are those it opened with
    const char* log;
  };
  std::vector<std::string> names = {tofield("C1", 8), tofield("O1", 8), tofield("Fe1", 8), tofield("C2", 8)};
  bool sel[4] = {true, false, false, true};
  int types[4] = {0, 0, 0, 0};
  int chosen = 3;
  std::string file = tofield("nacl.m95", 80);
  std::vector<float> m = {0.f, 1.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f}, minv(9, 0.f);
  const Case cases[] = {
      {"settings, one s.u. digit",
       [] {
         control.RoundAsActa = false;
         fesettings();
         return 0;
       },
       [] { return !control.RoundAsActa; }, " Settings: Ok\n"},
      {"settings, as for Acta",
       [] {
         control.RoundAsActa = true;
         fesettings();
         return 0;
       },
       [] { return control.RoundAsActa; }, " Settings: Ok\n"},
      {"file name",
       [&] {
         int ich = -1;
         fereadfilename(file, "Reflection file", "*.m95", ich);
         return ich;
       },
       [&] { return usedpart(file) == "nacl.m95" && file.size() == 80; }, " Reflection file: Ok\n"},
      {"atoms",
       [&] {
         int ich = -1;
         selatoms("Select atoms", names.data(), sel, types, 4, 0, ich);
         return ich;
       },
       [&] { return sel[0] && !sel[1] && !sel[2] && sel[3]; }, " Select atoms: Ok\n"},
      {"one atom",
       [&] {
         int ich = -1;
         seloneatom("Select one atom", names.data(), chosen, 4, ich);
         return ich;
       },
       [&] { return chosen == 3; }, " Select one atom: Ok\n"},
      // a and b swapped: its own inverse (determinant -1, which this call allows).
      {"matrix",
       [&] {
         int ich = -1;
         fereadrealmat(-1.f, -1.f, "Transformation", Abc, 0, m.data(), minv.data(), 3, true, false, ich);
         return ich;
       },
       [&] { return m == std::vector<float>{0.f, 1.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f} && minv == m; },
       " Transformation: Ok\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    console();
    EXPECT_EQ(c.run(), 0);
    EXPECT_TRUE(c.preset());
    EXPECT_EQ(units.ErrFlag, 0);
    EXPECT_EQ(console(), c.log);
    EXPECT_EQ(quest.QuestLast, 0);
  }
}

TEST_F(BatchDialogs, RefusedOkEndsAsEscWithItsMessage) {
  // A singular matrix: the dialog's Ok check refuses it, so the step does not run.
  std::vector<float> m = {1.f, 2.f, 0.f, 2.f, 4.f, 0.f, 0.f, 0.f, 1.f}, minv(9, 0.f);
  const std::vector<float> incoming = m;
  int ich = -1;
  fereadrealmat(-1.f, -1.f, "Transformation", Abc, 0, m.data(), minv.data(), 3, true, false, ich);
  EXPECT_EQ(ich, 1);
  EXPECT_EQ(m, incoming);
  EXPECT_EQ(minv, std::vector<float>(9, 0.f));
  std::string out = console();
  const std::string message = " Error - The matrix is singular - try again\n";
  const std::string cancelled = " Transformation: cancelled in batch mode\n";
  ASSERT_NE(out.find(message), std::string::npos) << out;
  ASSERT_NE(out.find(cancelled), std::string::npos) << out;
  EXPECT_LT(out.find(message), out.find(cancelled)) << out;
  // One refusal, one message: the dialog did not loop.
  EXPECT_EQ(out.find(message, out.find(message) + 1), std::string::npos) << out;
  EXPECT_EQ(quest.QuestLast, 0);
}

}  // namespace
