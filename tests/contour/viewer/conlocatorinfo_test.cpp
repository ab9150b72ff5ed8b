// The locator's read-out texts: enough digits for the values, numbers never run together, a
// field widened where its format cannot hold the value.
#include <gtest/gtest.h>

#include <string>

#include "contour/viewer/conlocatorinfo.h"

namespace {

TEST(ConLocatorText, DensityHasThreeSignificantDigitsOfTheMapsRange) {
  const struct {
    float d, low, high;
    const char* text;
  } cases[] = {
      // A difference map of +-0.05 e/A^3: four decimals, not "0.00".
      {0.0312f, -0.05f, 0.048f, "    0.0312"},
      {-0.0049f, -0.05f, 0.048f, "   -0.0049"},
      // The lowest limit the larger one: its size sets the decimals.
      {0.0012f, -0.0075f, 0.002f, "   0.00120"},
      // A map up to 9.6: two decimals as before; up to 123: still two, never fewer.
      {3.14159f, -1.2f, 9.6f, "      3.14"},
      {-97.5f, -123.f, 80.f, "    -97.50"},
      // Down to a millionth at most.
      {1.5e-8f, -2e-8f, 2e-8f, "  0.000000"},
      // A flat map of zeros.
      {0.f, 0.f, 0.f, "      0.00"},
      // A value that ten places cannot hold: the field widened.
      {-123456789.f, -2e8f, 1e8f, "-123456792.00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vorn::conlocatordensity(c.d, c.low, c.high), c.text) << c.d << " in " << c.low << ".." << c.high;
}

TEST(ConLocatorText, CoordinatesStandApartBySignAndSize) {
  const struct {
    float x[3];
    const char* fractional;
  } cases[] = {
      {{0.6459f, -0.0312f, 0.5f}, " 0.6459 -0.0312  0.5000"},
      {{-0.9999f, -0.5f, -1.f}, "-0.9999 -0.5000 -1.0000"},
      {{0.f, 0.f, 0.f}, " 0.0000  0.0000  0.0000"},
      // A supercell coordinate of two digits before the point widens its own field only.
      {{-12.25f, 1.f, 0.f}, "-12.2500  1.0000  0.0000"},
  };
  for (const auto& c : cases) EXPECT_EQ(vorn::conlocatorfractional(c.x), c.fractional);
  const struct {
    float x, y;
    int decimals;
    const char* section;
  } sections[] = {
      {0.2161f, -0.0200f, 4, " 0.2161 -0.0200"},
      {-4.126f, 12.5f, 2, "  -4.13   12.50"},
      {-123.4f, 45.f, 2, "-123.40   45.00"},
      {-1234.5f, 3.f, 2, "-1234.50    3.00"},
  };
  for (const auto& s : sections) EXPECT_EQ(vorn::conlocatorsection(s.x, s.y, s.decimals), s.section);
}

TEST(ConLocatorText, DensityDecimalsFollowTheLargerLimit) {
  const struct {
    float low, high;
    int decimals;
  } cases[] = {{-0.05f, 0.05f, 4}, {-0.5f, 0.2f, 3}, {-1.f, 9.99f, 2}, {0.f, 5000.f, 2},
               {-0.001f, 0.f, 5}, {-1e-9f, 1e-9f, 6}, {0.f, 0.f, 2}};
  for (const auto& c : cases)
    EXPECT_EQ(vorn::conlocatordensitydecimals(c.low, c.high), c.decimals) << c.low << ".." << c.high;
}

}  // namespace
