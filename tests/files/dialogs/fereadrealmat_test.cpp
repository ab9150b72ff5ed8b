// The matrix dialog and the parameter-field dialog driven by scripted presses and keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/dialogs/feeditparameterfield.h"
#include "files/dialogs/fereadrealmat.h"
#include "platform/window/drawing.h"
#include "platform/strings/fieldtext.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"

using namespace vorn;
using namespace dialogtest;

namespace {

// Each run is scripted before the call; the item blocks keep the places and labels of the
// removed dialog's items, which the layout checks read afterwards.
class MatrixDialog : public DialogTest {};

const std::string abc[3] = {"a", "b", "c"};

TEST_F(MatrixDialog, NegativeDeterminantKeepsTheDialogOpen) {
  // Ok (Enter) with the axis inversion: the error, then Esc; the matrix comes back unchanged.
  std::vector<float> m = {-1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::vector<float> minv(9, 7.f);
  key(KeyEnter);
  key(KeyEsc);
  int ich = -1;
  fereadrealmat(-1.f, -1.f, "Transformation", abc, 1, m.data(), minv.data(), 3, true, true, ich);
  EXPECT_NE(ich, 0);
  const std::string out = console();
  EXPECT_NE(out.find("The matrix is non-positive definite - try again"), std::string::npos) << out;
  EXPECT_EQ(m, (std::vector<float>{-1, 0, 0, 0, 1, 0, 0, 0, 1}));
  EXPECT_EQ(minv, std::vector<float>(9, 7.f));
  EXPECT_EQ(quest.QuestLast, 0);

  // With the singular test only the same matrix is accepted and its inverse returned.
  key(KeyEnter);
  fereadrealmat(-1.f, -1.f, "Transformation", abc, 1, m.data(), minv.data(), 3, true, false, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(console().find("try again"), std::string::npos);
  EXPECT_EQ(minv, m);
}

TEST_F(MatrixDialog, SingularAndZeroMatrices) {
  struct Case {
    const char* name;
    std::vector<float> m;
    bool singular;
    int ich;
    bool inverse;  // minv replaced
  } cases[] = {
      {"rank 2, tested", {1, 2, 0, 2, 4, 0, 0, 0, 1}, true, 1, false},
      {"zero, tested", std::vector<float>(9, 0.f), true, 1, false},
      {"zero, untested", std::vector<float>(9, 0.f), false, 0, false},
      {"scaled by 1000", {1000, 0, 0, 0, 1000, 0, 0, 0, 1000}, true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> m = c.m, minv(9, 7.f);
    key(KeyEnter);
    key(KeyEsc);
    int ich = -1;
    fereadrealmat(-1.f, -1.f, "T", abc, 0, m.data(), minv.data(), 3, c.singular, false, ich);
    EXPECT_EQ(ich, c.ich);
    EXPECT_EQ(console().find("The matrix is singular - try again") != std::string::npos, c.ich != 0);
    if (c.inverse) {
      EXPECT_NEAR(minv[0], 0.001f, 1e-7f);
      EXPECT_NEAR(minv[4], 0.001f, 1e-7f);
      EXPECT_NEAR(minv[1], 0.f, 1e-7f);
    } else {
      EXPECT_EQ(minv, std::vector<float>(9, 7.f));
    }
    dllscriptreset();
  }
}

TEST_F(MatrixDialog, UnitAndZeroButtonsThenTypedValue) {
  // "Set to zeros", then 2 typed into the first window, Ok: the singular matrix is refused;
  // "Set unit matrix", 2 typed into the first window again, Ok: diag(2, 1, 1).
  std::vector<float> m = {0, 1, 0, 1, 0, 0, 0, 0, 1}, minv(9, 0.f);
  key('Z', DllAlt);
  key(KeyBackspace);
  type("2");
  key(KeyEnter);
  key('U', DllAlt);
  key(KeyBackspace);
  type("2");
  key(KeyEnter);
  int ich = -1;
  fereadrealmat(-1.f, -1.f, "T", abc, 1, m.data(), minv.data(), 3, true, false, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_NE(console().find("The matrix is singular - try again"), std::string::npos);
  EXPECT_EQ(m, (std::vector<float>{2, 0, 0, 0, 1, 0, 0, 0, 1}));
  EXPECT_FLOAT_EQ(minv[0], 0.5f);
}

TEST_F(MatrixDialog, ZerosThenEscGivesTheMatrixBack) {
  std::vector<float> m = {0, 1, 0, 1, 0, 0, 0, 0, 1}, minv(9, 0.f);
  key('Z', DllAlt);
  key(KeyEsc);
  int ich = -1;
  fereadrealmat(-1.f, -1.f, "T", abc, 1, m.data(), minv.data(), 3, true, false, ich);
  EXPECT_NE(ich, 0);
  EXPECT_EQ(m, (std::vector<float>{0, 1, 0, 1, 0, 0, 0, 0, 1}));
}

TEST_F(MatrixDialog, SixDimensionalWMatrixLayout) {
  const std::string hkl[6] = {"h", "k", "l", "m", "n", "p"};
  std::vector<float> m(36, 0.f), minv(36, 0.f);
  for (int i = 0; i < 6; ++i) m[i * 6 + i] = 1.f;
  key(KeyEsc);
  int ich = -1;
  fereadrealmat(-1.f, -1.f, "W matrix", hkl, 2, m.data(), minv.data(), 6, true, false, ich);
  EXPECT_NE(ich, 0);
  // The windows were made row by row from the first free one: 36 of them, labelled *h+ .. *p.
  std::vector<std::string> labelsseen;
  for (int g = 1; g <= 36; ++g) labelsseen.push_back(std::string(usedpart(edw.EdwLabel(g))));
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      std::string want = "*" + hkl[j] + (j < 5 ? "+" : "");
      EXPECT_EQ(labelsseen[i * 6 + j], want) << i << " " << j;
    }
  }
  // The first window of each row starts 2 units right of the row label "H=", "K=", ... .
  const float x0 = edw.EdwXMin(1) - (5.f + fetxlength("H=") + 2.f);
  const char* rows[6] = {"H=", "K=", "L=", "M=", "N=", "P="};
  for (int i = 0; i < 6; ++i)
    EXPECT_NEAR(edw.EdwXMin(1 + 6 * i) - x0, 5.f + fetxlength(rows[i]) + 2.f, 0.11f) << rows[i];
  EXPECT_NEAR(edw.EdwXMax(1) - edw.EdwXMin(1), 25.f, 0.11f);
  EXPECT_NEAR(edw.EdwXMin(2) - edw.EdwXMax(1), 2.f + fetxlength("*h+") + 2.f, 0.11f);
}

void numbered(int i, std::string& text) { text = std::to_string(i); }

TEST_F(MatrixDialog, ParameterFieldButtonsAndEsc) {
  const float xl[3] = {5.f, 90.f, 175.f}, xe[3] = {40.f, 125.f, 210.f};
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> keys;  // Alt + letter presses before the end key
    int endkey;
    std::vector<float> values;
    std::vector<int> flags;
  } cases[] = {
      {"fix all, Esc", {{'F', DllAlt}}, KeyEsc, {1, 2, 3, 4}, {1, 0, 1, 1}},
      {"fix all, Ok", {{'F', DllAlt}}, KeyEnter, {1, 2, 3, 4}, {0, 0, 0, 0}},
      {"refine all, Ok", {{'R', DllAlt}}, KeyEnter, {1, 2, 3, 4}, {1, 1, 1, 1}},
      {"zeros, Ok", {{'S', DllAlt}}, KeyEnter, {0, 0, 0, 0}, {1, 0, 1, 1}},
      {"zeros, Esc", {{'S', DllAlt}}, KeyEsc, {1, 2, 3, 4}, {1, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> values = {1, 2, 3, 4};
    std::vector<int> flags = {1, 0, 1, 1};
    for (auto [k, mods] : c.keys) key(k, mods);
    key(c.endkey);
    feeditparameterfield(values.data(), flags.data(), 4, "bckg", 260.f, "Background", xl, xe, numbered);
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(flags, c.flags);
    // Four parameters: three on the first line, one on the second, the labels bckg1..bckg4.
    EXPECT_EQ(std::string(usedpart(edw.EdwLabel(1))), "bckg1");
    EXPECT_EQ(std::string(usedpart(edw.EdwLabel(4))), "bckg4");
    EXPECT_NEAR(edw.EdwYMin(1), edw.EdwYMin(3), 0.01f);
    EXPECT_GT(edw.EdwYMin(1), edw.EdwYMin(4));
    EXPECT_NEAR(edw.EdwXMin(2) - edw.EdwXMin(1), 85.f, 0.11f);
    EXPECT_NEAR(edw.EdwXMin(4), edw.EdwXMin(1), 0.01f);
    dllscriptreset();
  }
}

}  // namespace
