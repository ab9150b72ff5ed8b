// Labelled images: small framed boxes drawn over a graph, into which texts are written with
// feoutst and the window number -i. All of them share the one saved screen "lbl.bmp" in
// TmpDir, so only one is shown at a time.
#pragma once
#include <string_view>

#include "platform/memory/array1.h"

namespace vorn {

constexpr int MaxLbl = 5;

// Shared block `lblg`.
struct Lblg {
  Arr1<float, MaxLbl> LblX1, LblX2, LblY1, LblY2;
  Arr1<int, MaxLbl> LblState;  // 1 shown, 0 not shown
  Lblg() {
    LblX1.fill(0.f);
    LblX2.fill(0.f);
    LblY1.fill(0.f);
    LblY2.fill(0.f);
    LblState.fill(0);
  }
};
extern Lblg lblg;
void resetlblg();

// Shows image i at (x, y), dx x dy; x or y < 0 centres it on the graph window. dx and dy come
// back rounded to whole pixels.
void fecrlbl(int i, float x, float y, float& dx, float& dy);
// "remove" takes image i off the screen.
void feaclbl(int i, std::string_view action);
// Lower-left corner of image i while it is shown, else (0, 0).
void lblorigin(int i, float& x0, float& y0);

}  // namespace vorn
