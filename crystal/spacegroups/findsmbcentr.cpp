/*
 * Turns the centring vectors of one composite part into a lattice letter by counting them and
 * testing which components are 0 or 1/2. The letter starts as X and is replaced when a known
 * pattern matches. In superspace, a centring vector with a nonzero component beyond the third sets
 * it back to X.
 */
#include "crystal/spacegroups/findsmbcentr.h"

#include <cmath>

#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"

namespace vorn {

namespace {

// The margin accepts magnitudes from about 0.45 to 0.55, so 1/3 is neither a half nor a zero.
bool half(float v) { return std::fabs(2.f * std::fabs(v) - 1.f) < 0.1f; }
bool zero(float v) { return std::fabs(v) < 0.1f; }

}  // namespace

void findsmbcentr(std::string& lat, int isw) {
  const int kphase = metrics.KPhase;
  auto c = [&](int k, int iv) { return symm.CentrVec(k, iv, isw, kphase); };
  const int n = symm.NLattVec;
  lat = "X";
  if (n == 1) {
    lat = "P";
  } else if (n == 2) {
    int halves = 0, zeros = 0, zeroat = 0;
    for (int k = 1; k <= 3; ++k) {
      if (half(c(k, 2))) ++halves;
      else if (zero(c(k, 2))) {
        ++zeros;
        zeroat = k;
      }
    }
    if (halves == 3) {
      lat = "I";
    } else if (halves == 2 && zeros == 1) {
      // A face centring of the face that holds the monoclinic unique axis is no lattice
      // letter of that setting.
      const bool mono = symm.CrSystem % 10 == 2;
      // The place of the zero names the face: (0, 1/2, 1/2) has zeroat 1 and gives A.
      if (mono && zeroat == symm.CrSystemAxis) lat = "X";
      else lat = std::string(1, static_cast<char>('A' + zeroat - 1));
    }
  } else if (n == 4) {
    bool used[3] = {};
    bool ok = true;
    for (int iv = 2; iv <= 4 && ok; ++iv) {
      int halves = 0, zeros = 0, zeroat = 0;
      for (int k = 1; k <= 3; ++k) {
        if (half(c(k, iv))) ++halves;
        else if (zero(c(k, iv))) {
          ++zeros;
          zeroat = k;
        }
      }
      // The counts are tested first, so zeroat is 1 to 3 when it indexes used.
      if (halves != 2 || zeros != 1 || used[zeroat - 1]) ok = false;
      else used[zeroat - 1] = true;
    }
    if (ok) lat = "F";
  } else if (n == 3) {
    auto is = [&](int iv, float a, float b, float d) {
      return std::fabs(3.f * c(1, iv) - a) < 0.01f && std::fabs(3.f * c(2, iv) - b) < 0.01f &&
             std::fabs(3.f * c(3, iv) - d) < 0.01f;
    };
    if ((is(2, 2, 1, 1) && is(3, 1, 2, 2)) || (is(2, 1, 2, 2) && is(3, 2, 1, 1))) lat = "R";
  }
  if (modul.NDim > 3 && n > 1)
    for (int iv = 1; iv <= n; ++iv) {
      float sum = 0.f;
      for (int k = 4; k <= modul.NDim; ++k) sum += std::fabs(c(k, iv));
      if (sum > 0.01f) lat = "X";
    }
}

}  // namespace vorn
