// The t-map dialog by scripted keys: the kept Min and Max, the step of the map, Ok running
// the transformation.
#include <gtest/gtest.h>

#include <string>

#include "contour/contour.h"
#include "contour/maps/rezt.h"
#include "contour/mapops_scratch.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"

using namespace vorn;
using namespace dialogtest;

namespace {

class Trx4t : public contourtest::DialogMap {};

void retype(const char* text) {
  key(KeyEnd);
  for (int i = 0; i < 20; ++i) key(KeyBackspace);
  type(text);
}

TEST_F(Trx4t, OkTransformsWithTheKeptInterval) {
  use("tmap_q037.m81", 4);
  modul.QVec(3, 1, 1, 1) = 0.37f;
  // Max 0.5 (Min stays 0), the step from the map: 0.05.
  key(KeyTab);
  retype("0.5");
  key(KeyEnter);
  trx4t();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  EXPECT_EQ(mapy.Nx(4), 11);
  EXPECT_NEAR(mapy.XMax(4), 0.5f, 1e-6);
  EXPECT_NE(openon(81).find("pm1.l82"), std::string::npos);
  // The next call shows 0 and 0.5 again, and the step of the map now shown.
  unitclose(81);
  use("tmap_q037.m81", 4);
  key(KeyEnter);
  trx4t();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  EXPECT_EQ(mapy.Nx(4), 11);
}

}  // namespace
