/*
 * Copies an NDim by NDim matrix and a six-element vector.
 */
#include "datred/kopcltr.h"

#include "platform/arrays.h"
#include "platform/modul.h"

namespace vorn {

void kopcltr(const float* a, float* b, const float* c, float* d) {
  copymat(a, b, modul.NDim);
  copyvek(c, d, 6);
}

}  // namespace vorn
