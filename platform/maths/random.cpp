#include "platform/maths/random.h"

#include <cmath>
#include <cstdint>

namespace vorn {

namespace {

// Press et al., Numerical Recipes, 1st ed. (1986), routine RAN1: three linear congruential
// generators and a shuffle table of 97 entries.
constexpr int m1 = 259200, ia1 = 7141, ic1 = 54773;
constexpr float rm1 = 3.8580247e-6f;
constexpr int m2 = 134456, ia2 = 8121, ic2 = 28411;
constexpr float rm2 = 7.4373773e-6f;
constexpr int m3 = 243000, ia3 = 4561, ic3 = 51349;

struct Ran1State {
  bool seeded = false;
  int ix1 = 0, ix2 = 0, ix3 = 0;
  float r[97] = {};
};
Ran1State ran1state;

struct GasdevState {
  bool stored = false;
  float gset = 0.0f;
  int idum = 0;  // never changes: gasdev only continues the sequence of ran1
};
GasdevState gasdevstate;

}  // namespace

float ran1(int idum) {
  Ran1State& s = ran1state;
  if (idum > 0 || !s.seeded) {
    s.seeded = true;
    // The published routine applied to -idum. A seed below -54773 would start the generators
    // negative (and the table index below 1), so the seed is brought into 0..m1-1; every
    // other seed gives the published sequence.
    s.ix1 = static_cast<int>((static_cast<std::int64_t>(ic1) + idum) % m1);
    if (s.ix1 < 0) s.ix1 += m1;
    s.ix1 = (ia1 * s.ix1 + ic1) % m1;
    s.ix2 = s.ix1 % m2;
    s.ix1 = (ia1 * s.ix1 + ic1) % m1;
    s.ix3 = s.ix1 % m3;
    for (int j = 0; j < 97; ++j) {
      s.ix1 = (ia1 * s.ix1 + ic1) % m1;
      s.ix2 = (ia2 * s.ix2 + ic2) % m2;
      s.r[j] = (static_cast<float>(s.ix1) + static_cast<float>(s.ix2) * rm2) * rm1;
    }
  }
  s.ix1 = (ia1 * s.ix1 + ic1) % m1;
  s.ix2 = (ia2 * s.ix2 + ic2) % m2;
  s.ix3 = (ia3 * s.ix3 + ic3) % m3;
  const int j = (97 * s.ix3) / m3;
  const float result = s.r[j];
  s.r[j] = (static_cast<float>(s.ix1) + static_cast<float>(s.ix2) * rm2) * rm1;
  return result;
}

// Numerical Recipes, 1st ed., routine GASDEV: polar Box-Muller. r = 0 is drawn again as well,
// since ln r / r has no value there.
float gasdev() {
  GasdevState& g = gasdevstate;
  if (g.stored) {
    g.stored = false;
    return g.gset;
  }
  float v1, v2, r;
  do {
    v1 = 2.0f * ran1(g.idum) - 1.0f;
    v2 = 2.0f * ran1(g.idum) - 1.0f;
    r = v1 * v1 + v2 * v2;
  } while (r >= 1.0f || r == 0.0f);
  const float fac = std::sqrt(-2.0f * std::log(r) / r);
  g.gset = v1 * fac;
  g.stored = true;
  return v2 * fac;
}

void resetrandom() {
  ran1state = Ran1State{};
  gasdevstate = GasdevState{};
}

}  // namespace vorn
