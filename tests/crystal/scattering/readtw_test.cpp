// The twin-matrix dialogs driven by the scripted event source.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "crystal/basic.h"
#include "crystal/scattering/readtw.h"
#include "crystal/metrics/setmet.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/infow.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/dialogs/fequest.h"

using namespace vorn;
using namespace dialogtest;

namespace {

// Replaces the text of the focused edit window.
void retype(const char* text) {
  key(KeyEnd);
  for (int i = 0; i < 20; ++i) key(KeyBackspace);
  type(text);
}

class TwinDialogs : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    resetmetrics();
    resetmodul();
    resetcomp();
    resettwin();
    resetinfow();
  }
  void TearDown() override {
    resetinfow();
    DialogTest::TearDown();
  }
  static void usecell(const float* cell) {
    metrics.KPhase = 1;
    comp.NComp = 1;
    for (int i = 1; i <= 6; ++i) metrics.CellDir(i, 1, 1) = cell[i - 1];
    setmet(0);
    ASSERT_EQ(units.ErrFlag, 0);
  }
  // Domain matrices by columns, the identity in every domain.
  std::vector<float> tw = std::vector<float>(9 * 4, 0.f), twinv = tw;
  void identities() {
    for (int t = 0; t < 4; ++t)
      for (int i = 0; i < 3; ++i) tw[9 * t + 4 * i] = twinv[9 * t + 4 * i] = 1.f;
  }
  float at(const std::vector<float>& m, int i, int j, int t) { return m[9 * (t - 1) + 3 * (j - 1) + i - 1]; }
};

TEST_F(TwinDialogs, SingularMatrixRefusedThenSwapAccepted) {
  const float cell[6] = {4.f, 5.f, 6.f, 80.f, 85.f, 95.f};
  identities();
  // Rows 1 and 2 equal: refused; then 0 1 0 / 1 0 0 / 0 0 1 and Yes to the twin cell.
  retype("0 1 0");
  key(KeyTab);
  retype("0 1 0");
  key(KeyEnter);
  retype("1 0 0");
  key(KeyEnter);
  key(KeyEnter);
  int ich = -1;
  readtw(tw.data(), twinv.data(), 2, cell, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_LE(dllscriptpending(), 1);  // at most the release of the last key
  EXPECT_EQ(quest.QuestLast, 0);
  const std::string out = console();
  EXPECT_NE(out.find("Error - The matrix is singular - try again"), std::string::npos) << out;
  const float want[3][3] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      EXPECT_EQ(at(tw, i, j, 2), want[i - 1][j - 1]);
      EXPECT_EQ(at(twinv, i, j, 2), want[i - 1][j - 1]);
      EXPECT_EQ(at(tw, i, j, 1), i == j ? 1.f : 0.f);  // domain 1 is not edited
    }
  EXPECT_EQ(usedpart(infow.TextInfo(1)), "               Original cell parameters:");
  EXPECT_EQ(usedpart(infow.TextInfo(2)), "    4.000    5.000    6.000    80.00    85.00    95.00");
  EXPECT_EQ(usedpart(infow.TextInfo(3)), "                 Twin cell parameters:");
  EXPECT_EQ(usedpart(infow.TextInfo(4)), "    5.000    4.000    6.000    85.00    80.00    95.00");
}

TEST_F(TwinDialogs, WithoutGraphicsTheAcceptedMatrixIsLogged) {
  // A batch run: the dialog takes its Enter with the matrix it opened with, and the twin cell
  // question its default Yes; the console names the dialog as every dialog is named.
  const float cell[6] = {4.f, 5.f, 6.f, 90.f, 90.f, 90.f};
  identities();
  tw[9] = tw[13] = 0.f;
  tw[10] = tw[12] = 1.f;
  baskeys.GraphicsOn = false;
  int ich = -1;
  readtw(tw.data(), twinv.data(), 2, cell, ich);
  baskeys.GraphicsOn = true;
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(quest.QuestLast, 0);
  const std::string out = console();
  EXPECT_NE(out.find("Do you want to accept the twinning matrix?"), std::string::npos) << out;
  EXPECT_NE(out.find(" 2nd twinning matrix: Ok\n"), std::string::npos) << out;
  EXPECT_EQ(at(twinv, 1, 2, 2), 1.f);
}

TEST_F(TwinDialogs, NoToTheTwinCellKeepsTheDialogOpen) {
  const float cell[6] = {4.f, 5.f, 6.f, 90.f, 90.f, 90.f};
  identities();
  retype("-1 0 0");
  key(KeyEnter);
  key(KeyTab);  // Yes is preselected: No
  key(KeyEnter);
  key(KeyEsc);
  int ich = 0;
  readtw(tw.data(), twinv.data(), 2, cell, ich);
  EXPECT_NE(ich, 0);
  EXPECT_EQ(at(tw, 1, 1, 2), 1.f);
  EXPECT_LE(dllscriptpending(), 1);  // at most the release of the last key
}

TEST_F(TwinDialogs, EscInTheSecondOfThreeDialogsReturns) {
  const float cell[6] = {4.f, 5.f, 6.f, 90.f, 90.f, 90.f};
  identities();
  key(KeyEnter);  // domain 2: Ok with the identity
  key(KeyEnter);  // Yes
  key(KeyEsc);    // domain 3
  key(KeyEsc);    // for domain 4, which must not come
  int ich = 0;
  readtw(tw.data(), twinv.data(), 4, cell, ich);
  EXPECT_NE(ich, 0);
  // The last Esc, press and release, untouched; the release of the one before.
  EXPECT_EQ(dllscriptpending(), 3);
  EXPECT_EQ(quest.QuestLast, 0);
}

TEST_F(TwinDialogs, SpecialMatrixFillsTheRows) {
  const float cell[6] = {4.f, 5.f, 6.f, 90.f, 90.f, 90.f};
  usecell(cell);
  identities();
  key('U', DllAlt);  // "%Use special matrix": the defaults, 180 degrees about c
  key(KeyEnter);
  key(KeyEnter);  // Ok of the twin dialog
  key(KeyEnter);  // Yes
  int ich = -1;
  readtw(tw.data(), twinv.data(), 2, cell, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_LE(dllscriptpending(), 1);  // at most the release of the last key
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(at(tw, i, j, 2), i != j ? 0.f : (i == 3 ? 1.f : -1.f), 1e-6f);
}

TEST_F(TwinDialogs, SeveralPhasesEditDomainOneAndChooseThePhase) {
  const float cell[6] = {4.f, 5.f, 6.f, 90.f, 90.f, 90.f};
  identities();
  metrics.NPhase = 2;
  metrics.PhaseName(1) = "alpha   ";
  metrics.PhaseName(2) = "beta    ";
  twin.KPhaseTwin(1) = twin.KPhaseTwin(2) = 1;
  // Domain 1: the phase typed in another case; domain 2: the arrow's menu, Up wraps to beta.
  key('P', DllAlt);
  retype("BETA");
  key(KeyEnter);
  key(KeyEnter);
  key(KeyPageDown);
  key(KeyUp);
  key(KeyEnter);
  key(KeyEnter);
  key(KeyEnter);
  int ich = -1;
  readtw(tw.data(), twinv.data(), 2, cell, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_LE(dllscriptpending(), 1);  // at most the release of the last key
  EXPECT_EQ(twin.KPhaseTwin(1), 2);
  EXPECT_EQ(twin.KPhaseTwin(2), 2);
}

class RotationDialog : public TwinDialogs {
 protected:
  // Runs the dialog after the script; r by columns.
  std::vector<float> rotation() {
    std::vector<float> r(9, 99.f);
    int ich = -1;
    readspecialrotationmatrix(r.data(), ich);
    EXPECT_EQ(ich, 0);
    EXPECT_LE(dllscriptpending(), 1);  // at most the release of the last key
    return r;
  }
};

TEST_F(RotationDialog, AxesAnglesAndHandedness) {
  struct Case {
    const char* name;
    std::vector<int> keys;  // before Enter, as (key, modifiers) pairs
    const char* axis;       // retyped when not null
    float want[3][3];       // by rows
  };
  const Case cases[] = {
      {"defaults", {}, nullptr, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}},
      {"improper", {'M', DllAlt}, nullptr, {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}},
      {"zero axis, proper", {}, "0 0 0", {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}},
      {"zero axis, improper", {'M', DllAlt}, "0 0 0", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
      {"2-fold about a", {}, "1 0 0", {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}},
  };
  const float cell[6] = {4.f, 5.f, 6.f, 90.f, 90.f, 90.f};
  usecell(cell);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dllscriptreset();
    if (c.axis != nullptr) retype(c.axis);
    for (std::size_t k = 0; k + 1 < c.keys.size(); k += 2) key(c.keys[k], c.keys[k + 1]);
    key(KeyEnter);
    const std::vector<float> r = rotation();
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(r[3 * j + i], c.want[i][j], 1e-6f) << i << j;
  }
}

TEST_F(RotationDialog, SixtyDegreesInAHexagonalCellKeepsTheMetric) {
  const float cell[6] = {3.2f, 3.2f, 5.1f, 90.f, 90.f, 120.f};
  usecell(cell);
  for (int k = 0; k < 3; ++k) key(KeyTab);  // over the two base boxes to the angle
  retype("60");
  key(KeyEnter);
  const std::vector<float> r = rotation();
  const float* g = &metrics.MetricDir(1, 1, 1, 1);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      EXPECT_NEAR(r[3 * j + i], std::round(r[3 * j + i]), 1e-5f) << i << j;
      // (R^t G R)(i, j) = G(i, j)
      float s = 0.f;
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) s += r[3 * i + k] * g[3 * l + k] * r[3 * j + l];
      EXPECT_NEAR(s, g[3 * j + i], 1e-4f) << i << j;
    }
  // A 6-fold: R^6 = I, R != I.
  EXPECT_NEAR(r[0] + r[4] + r[8], 2.f, 1e-5f);  // trace 1 + 2 cos 60
}

TEST_F(RotationDialog, ReciprocalAxisIsTurnedIntoDirectComponents) {
  // Monoclinic, beta 110: a 2-fold about a* keeps the direction G* (1 0 0).
  const float cell[6] = {4.f, 5.f, 6.f, 90.f, 110.f, 90.f};
  usecell(cell);
  retype("1 0 0");
  key('E', DllAlt);
  key(KeyEnter);
  const std::vector<float> r = rotation();
  const float* gs = &metrics.MetricRec(1, 1, 1, 1);
  const float d[3] = {gs[0], gs[1], gs[2]};
  for (int i = 0; i < 3; ++i) {
    const float rd = r[i] * d[0] + r[3 + i] * d[1] + r[6 + i] * d[2];
    EXPECT_NEAR(rd, d[i], 1e-5f) << i;
  }
  // And reverses b.
  EXPECT_NEAR(r[4], -1.f, 1e-5f);
}

}  // namespace
