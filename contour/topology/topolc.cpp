/*
 * Holds the three shared records and rebuilds each in place, without a large temporary on the
 * stack.
 */
#include "contour/topology/topolc.h"

#include <memory>

namespace vorn {

Topolc topolc;
Intprop intprop;
Atchd atchd;

void resettopolc() {
  std::destroy_at(&topolc);
  std::construct_at(&topolc);
  std::destroy_at(&intprop);
  std::construct_at(&intprop);
  std::destroy_at(&atchd);
  std::construct_at(&atchd);
}

}  // namespace vorn
