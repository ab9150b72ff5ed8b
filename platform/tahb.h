// Shared block `tahb`: the drag bars of all open dialogs (global number 1 to 4); the fields
// that the hit test reads.
#pragma once

#include "platform/array1.h"

namespace vorn {

constexpr int MaxTahb = 4;

struct Tahb {
  Arr1<int, MaxTahb> TahbType;
  Arr1<int, MaxTahb> TahbState;  // 1 the bar can move and takes presses, 0 not
  int TahbFr = 1;
  int TahbMax = 0;
  Arr2<float, 4, MaxTahb> TahbRect;  // the whole bar: XMin, XMax, YMin, YMax
};
extern Tahb tahb;
void resettahb();

}  // namespace vorn
