// Shared block `tahb`: the drag bars of all open dialogs (global number 1 to 4).
#pragma once

#include "platform/memory/array1.h"

namespace vorn {

constexpr int MaxTahb = 4;

// Orientation and arrow-direction codes.
constexpr int TahbVertical = 231064, TahbHorizontal = 231065;
constexpr int TahbArrowLeft = 131060, TahbArrowRight = 131061, TahbArrowUp = 131062, TahbArrowDown = 131063;

struct Tahb {
  Arr1<int, MaxTahb> TahbType;
  Arr1<int, MaxTahb> TahbState;  // 1 the bar can move and takes presses, 0 not
  Arr1<int, MaxTahb> TahbArr1State, TahbArr2State;  // 1 active, -1 grey, 0 none
  Arr1<int, MaxTahb> TahbThumbState;
  Arr1<int, MaxTahb> TahbN;
  Arr1<int, MaxTahb> TahbArr1Dir, TahbArr2Dir;
  Arr1<int, MaxTahb> TahbNVis, TahbStep, TahbFirst;
  int TahbFr = 1;
  Arr1<int, MaxTahb> TahbLast;
  Arr2<float, 4, MaxTahb> TahbRect;  // the whole bar: XMin, XMax, YMin, YMax
  int TahbMax = 0;
  Arr1<float, MaxTahb> TahbTrack, TahbArrSize;
  Arr2<float, 4, MaxTahb> TahbThumbRect;
  Arr1<float, MaxTahb> TahbThumbLen;
  // Arrow 1 at the bottom (vertical) or left end, arrow 2 at the top or right end.
  Arr2<float, 4, MaxTahb> TahbArr1Rect, TahbArr2Rect;
};
extern Tahb tahb;
void resettahb();

}  // namespace vorn
