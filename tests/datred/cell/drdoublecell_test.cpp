// The doubled-cell menu answered by scripted keys: the chosen cell against cctbx's Niggli cell
// of the doubled basis, and no change when the first line is taken or the menu is left.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datred/cell/drdoublecell.h"
#include "platform/maths/arrays.h"
#include "platform/blocks/baskeys.h"
#include "crystal/model/modul.h"
#include "toolkit/dialogs_scratch.h"

using namespace vorn;
using namespace dialogtest;

namespace {

class DoubleCell : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    modul.NDim = 3;
    modul.NDimQ = 9;
    modul.NDimI = 0;
  }
};

TEST_F(DoubleCell, FourthMatrixGivesTheReducedDoubledCell) {
  std::ifstream f(VORN_TEST_DATA "/ref/niggli_cctbx.txt");
  std::string line;
  int n = 0;
  while (std::getline(f, line) && n < 6) {
    if (line.empty() || line[0] != 'D') continue;
    std::istringstream s(line.substr(1));
    double in[6], want[6];
    std::string bar;
    for (double& x : in) s >> x;
    s >> bar;
    for (double& x : want) s >> x;
    float cell[6], t[9];
    for (int i = 0; i < 6; i++) cell[i] = static_cast<float>(in[i]);
    unitmat(t, 3);
    // From item 0, three steps down reach the line of a + b, 2b, c.
    key(KeyDown);
    key(KeyDown);
    key(KeyDown);
    key(KeyEnter);
    int choice = -9;
    drdoublecell(t, cell, choice);
    EXPECT_EQ(choice, 3);
    for (int i = 0; i < 3; i++) EXPECT_NEAR(cell[i], want[i], 1e-4) << line;
    for (int i = 3; i < 6; i++) EXPECT_NEAR(cell[i], want[i], 1e-3) << line;
    const double det = t[0] * (t[4] * t[8] - t[7] * t[5]) - t[3] * (t[1] * t[8] - t[7] * t[2]) +
                       t[6] * (t[1] * t[5] - t[4] * t[2]);
    EXPECT_NEAR(std::fabs(det), 2., 1e-6);
    ++n;
  }
  EXPECT_EQ(n, 6);
}

TEST_F(DoubleCell, FirstLineOrEscapeChangesNothing) {
  struct Case {
    int key, want;
  };
  for (const Case c : {Case{KeyEnter, 0}, Case{KeyEsc, -1}}) {
    float cell[6] = {5.f, 6.f, 7.f, 95.f, 100.f, 105.f}, t[9];
    const float keep[6] = {5.f, 6.f, 7.f, 95.f, 100.f, 105.f};
    unitmat(t, 3);
    key(c.key);
    int choice = -9;
    drdoublecell(t, cell, choice);
    EXPECT_EQ(choice, c.want);
    for (int i = 0; i < 6; i++) EXPECT_EQ(cell[i], keep[i]);
    float id[9];
    unitmat(id, 3);
    for (int i = 0; i < 9; i++) EXPECT_EQ(t[i], id[i]);
  }
}

}  // namespace
