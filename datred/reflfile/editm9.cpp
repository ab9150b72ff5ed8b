/*
 * Holds the shared blocks of the reflection-file maker, rebuilds them with their default values
 * and applies the observed test.
 */
#include "datred/reflfile/editm9.h"

#include <cmath>
#include <memory>

namespace vorn {

Em9basic em9basic;
Em9ave em9ave;

void resetem9basic() {
  std::destroy_at(&em9basic);
  std::construct_at(&em9basic);
}

void resetem9ave() {
  std::destroy_at(&em9ave);
  std::construct_at(&em9ave);
}

bool em9observed(float ri, float rs) {
  // 1.24 with sigma 0.4 rounds to 12 and 4; at level 3 the strict test 12 > 12 fails, so it is not
  // observed.
  return std::round(10.f * ri) > em9basic.ObsLevel * std::round(10.f * rs);
}

}  // namespace vorn
