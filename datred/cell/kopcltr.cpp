/*
 * Plain copy of a transformation and its cell; the sources stay unchanged.
 */
#include "datred/cell/kopcltr.h"

#include "platform/maths/arrays.h"
#include "crystal/model/modul.h"

namespace vorn {

void kopcltr(const float* a, float* b, const float* c, float* d) {
  copymat(a, b, modul.NDim);
  copyvek(c, d, 6);
}

}  // namespace vorn
