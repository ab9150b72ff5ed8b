// The dialogs "Select Laue symmetry" and "Select supercell" driven by scripted presses: the
// preselected row, another row chosen, Esc, and a supercell taken over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdlib.h>

#include "datred/sgtest/drsgtestlaue.h"
#include "datred/sgtest/drsgtestsupercell.h"
#include "platform/blocks/konst.h"
#include "platform/window/drawing.h"
#include "platform/kit/kit.h"
#include "platform/maths/arrays.h"
#include "platform/strings/fieldtext.h"
#include "datred/sgtest_scratch.h"
#include "toolkit/dialogs_scratch.h"

using namespace vorn;
using namespace sgtesttest;
using namespace dialogtest;

namespace {

const float NoQ[9] = {};

// Kept at file level because the scripts are plain function pointers and cannot capture anything;
// a test sets it before the dialog opens.
std::string pending;  // start of the label of the box the script presses once the dialog is up

// Presses the box whose label starts with pending, then Enter.
void pressthenenter() {
  int g = 0;
  // rfind(pending, 0) matches at position 0 only, so a label with the text further right is passed
  // over. An empty pending would match the first box.
  for (int i = cross.CrwFr; i <= cross.CrwMax && g == 0; ++i)
    if (std::string(usedpart(cross.CrwText(i))).rfind(pending, 0) == 0) g = i;
  EXPECT_GT(g, 0) << pending;
  if (g > 0) click(cross.CrwXMin(g), cross.CrwXMax(g), cross.CrwYMin(g), cross.CrwYMax(g));
  // Sent even when no box was found, so that the dialog still gets its closing key after the
  // failure is recorded.
  key(KeyEnter);
}

// VORN_SHOT=file.png saves the dialog as the script sees it.
void shotthenenter() {
  if (getenv("VORN_SHOT")) {
    igrselect(2, w95.CanvasBitmap);
    igrsaveimage(getenv("VORN_SHOT"));
    igrselect(1);
  }
  key(KeyEnter);
}

}  // namespace

class LaueDialog : public DialogTest {
 protected:
  LaueDialog() : DialogTest(3000) {}
  void SetUp() override {
    DialogTest::SetUp();
    SgTest_reset();
  }
  void TearDown() override {
    SgTest_reset();
    DialogTest::TearDown();
  }
  // The step works on global blocks, so this also runs between the cases of one test. The Esc case
  // depends on it: it expects class and slot 0 after a dialog that took nothing over.
  static void SgTest_reset() {
    resetsgtest();
    resetsymm();
    resetmodul();
    resetinfow();
    resetzakladd();
    resetm94info();
    resetunits();
  }
  const SimSet& set(const std::string& symbol) {
    static const std::vector<SimSet> sets = readsets();
    for (const SimSet& s : sets)
      if (s.symbol == symbol) return s;
    // An unknown symbol is recorded as a failure and the first set stands in, so the caller still
    // gets a valid reference. The sets are static and read once.
    ADD_FAILURE() << symbol;
    return sets[0];
  }
};

TEST_F(LaueDialog, PreselectedOtherRowAndEsc) {
  const SimSet& s = set("P_m_-3_m");
  struct Case {
    const char* what;
    void (*script)();
    const char* label;  // the row pressed, from its text
    int ich, laue, slot;
  } cases[] = {
      {"Enter takes the preselected m-3m", [] { dllscriptcall(shotthenenter); }, nullptr, 0, 13, 11},
      {"the mmm row pressed", [] { dllscriptcall(pressthenenter); }, "Orthorhombic            mmm", 0, 3, 5},
      {"Esc", [] { key(KeyEsc); }, nullptr, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SgTest_reset();
    fill(measure(s));
    pending = c.label ? c.label : "";
    // The script has to be queued before drsgtestlaue, which returns only when its dialog has been
    // closed.
    c.script();
    int ich = -1;
    drsgtestlaue(s.cell, NoQ, false, ich);
    EXPECT_EQ(ich != 0, c.ich != 0) << c.what;
    EXPECT_EQ(sgtest.SgLaue, c.laue) << c.what;
    EXPECT_EQ(sgtest.SgCrSystem, c.slot) << c.what;
  }
}

TEST_F(LaueDialog, SupercellChosen) {
  float prim[6], conv[6];
  std::ifstream in(std::string(VORN_TEST_DATA) + "/datred/sgtest_supercell.txt");
  std::string w;
  in >> w;
  for (float& x : prim) in >> x;
  in >> w;
  for (float& x : conv) in >> x;
  const auto list = drsupercellcandidates(prim);
  ASSERT_FALSE(list.empty());
  // a b c sin(gamma) is the volume only while alpha and beta are 90 degrees, which the primitive
  // cell in the data file must satisfy.
  const float v0 = prim[0] * prim[1] * prim[2] * std::sin(prim[5] * kPiF / 180.f);
  pending = drsupercellrow(list[0], v0);
  while (!pending.empty() && pending.back() == ' ') pending.pop_back();
  dllscriptcall(pressthenenter);
  float cell[6], tr[9];
  std::copy(prim, prim + 6, cell);
  unitmat(tr, 3);
  drsgtestsupercell(cell, tr);
  // The order of the new axes is left open, so the lengths are compared sorted; conv must list its
  // lengths in ascending order.
  float len[3] = {cell[0], cell[1], cell[2]};
  std::sort(len, len + 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(len[i], conv[i], 1e-3f);
    EXPECT_NEAR(cell[3 + i], 90.f, 1e-2f);
  }
  const float det = tr[0] * (tr[4] * tr[8] - tr[5] * tr[7]) - tr[3] * (tr[1] * tr[8] - tr[2] * tr[7]) +
                    tr[6] * (tr[1] * tr[5] - tr[2] * tr[4]);
  // The chosen supercell has twice the primitive volume; fabs admits either handedness.
  EXPECT_NEAR(std::fabs(det), 2.f, 1e-4f);
}
