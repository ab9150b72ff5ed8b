// The summation dialog by scripted keys: the chain of axis boxes, the summed map shown and
// switched off, and Cancel in the progress window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "contour/contour.h"
#include "contour/maps/sumap.h"
#include "fourier/m81file.h"
#include "contour/mapops_scratch.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/dialogs_scratch.h"

using namespace vorn;
using namespace dialogtest;
namespace fs = std::filesystem;

namespace {

std::vector<std::vector<bool>> states;
void seeboxes() {
  std::vector<bool> s;
  for (int i = cross.CrwFr; i <= cross.CrwMax; ++i) s.push_back(cross.CrwState(i) == 2);
  states.push_back(s);
}
void pressyes() { pressbutton("Yes"); }

class DefSum : public contourtest::DialogMap {
 protected:
  void SetUp() override {
    DialogMap::SetUp();
    states.clear();
    use("sum4d.m81", 4);
  }
};

TEST_F(DefSum, BoxesChainAndTheSummedMapComesAndGoes) {
  // Ticking x4 ticks z; unticking z unticks both: nothing is summed.
  key('4', DllAlt);
  dllscriptcall(seeboxes);
  key('Z', DllAlt);
  dllscriptcall(seeboxes);
  key(KeyEnter);
  defsum();
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0], (std::vector<bool>{true, true}));
  EXPECT_EQ(states[1], (std::vector<bool>{false, false}));
  EXPECT_EQ(mapy.SumAxes, 0);
  EXPECT_EQ(mapy.MapUnit, 81);

  key('4', DllAlt);
  key(KeyEnter);
  defsum();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  EXPECT_EQ(mapy.SumAxes, 11);
  EXPECT_EQ(mapy.SumOn, 1);
  EXPECT_EQ(mapy.MapUnit, 82);
  EXPECT_EQ(mapy.NSections, 1);
  EXPECT_TRUE(fs::exists("pm1.l83"));
  // The mean over the whole grid, as numpy has it.
  std::ifstream in(std::string(VORN_TEST_DATA) + "/contour/sum4d_ref.txt");
  std::string l;
  std::getline(in, l);
  std::getline(in, l);
  std::getline(in, l);
  std::istringstream s(l);
  std::vector<float> v(36);
  ASSERT_TRUE(m81readsection(82, 1, v.data(), 36));
  for (int i = 0; i < 36; ++i) {
    double want = 0;
    s >> want;
    EXPECT_NEAR(v[i], want, 1e-6);
  }
  // Esc: back to the map on unit 81, .l83 gone.
  key(KeyEsc);
  defsum();
  EXPECT_EQ(mapy.SumOn, 0);
  EXPECT_EQ(mapy.MapUnit, 81);
  EXPECT_EQ(mapy.Nx(3), 5);
  EXPECT_FALSE(fs::exists("pm1.l83"));
  EXPECT_FALSE(unitopened(82));
}

TEST_F(DefSum, CancelDeletesTheSummedMapAndReopensM81) {
  key('4', DllAlt);
  key(KeyEnter);
  key(KeyEsc);
  dllscriptcall(pressyes);
  defsum();
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(mapy.SumAxes, 0);
  EXPECT_EQ(mapy.SumOn, 0);
  EXPECT_EQ(mapy.MapUnit, 81);
  EXPECT_EQ(mapy.Nx(3), 5);
  EXPECT_FALSE(fs::exists("pm1.l83"));
  EXPECT_NE(openon(81).find("pm1.m81"), std::string::npos);
}

}  // namespace
