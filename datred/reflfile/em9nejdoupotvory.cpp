#include "datred/reflfile/em9nejdoupotvory.h"

#include <cmath>

#include "platform/maths/heapsort.h"

namespace vorn {

void em9nejdoupotvory(const int* ih, const float* h, float ri, float rs, int n, RejectedList& list,
                      float level, int mode) {
  // A sigma of 0 would make the key undefined; such a reflection counts with ratio 0.
  const float r = rs > 0.f ? ri / rs : 0.f;
  list.SumRatio += r;
  list.NAll++;
  if (!(r > level)) return;
  list.NAbove++;
  if (!(r > list.Threshold)) return;
  int pos;
  if (list.NList < RejectedMax) {
    pos = ++list.NList;
  } else {
    pos = list.Order(RejectedMax);  // the weakest listed one makes room
  }
  list.Key(pos) = -static_cast<int>(std::lround(10000.f * r));
  list.SigList(pos) = static_cast<int>(std::lround(100.f * rs));
  if (mode == 0) {
    for (int i = 1; i <= n && i <= 6; i++) list.IndList(i, pos) = ih[i - 1];
  } else {
    for (int i = 1; i <= 3; i++) list.RealIndList(i, pos) = h[i - 1];
  }
  if (list.NList >= RejectedMax) {
    indexx(RejectedMax, list.Key.data(), list.Order.data());
    list.Threshold = -0.0001f * static_cast<float>(list.Key(list.Order(RejectedMax)));
  }
}

}  // namespace vorn
