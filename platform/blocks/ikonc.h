// Shared block `ikonc`: the toolbar icons (1 to 20).
#pragma once
#include <string>

#include "platform/memory/array1.h"

namespace vorn {

constexpr int MaxIkon = 20;

struct Ikonc {
  Arr1<float, MaxIkon> IkonXMin, IkonXMax;
  float IkonWidth = 0.f;
  Arr1<float, MaxIkon> IkonYMin, IkonYMax;
  float IkonHeight = 0.f;
  Arr1<int, MaxIkon> IkonState;  // 0 removed, 1 off, 2 on, 3 disabled
  int IkonFirst = 1, IkonLast = 0;  // the range the hit test examines
  Arr1<std::string, MaxIkon> IkonHotKey;
  Arr1<std::string, MaxIkon> IkonText;  // 30 characters
  bool PictureMissingReported = false;  // the first missing picture has been named on the console
  Ikonc() {
    IkonHotKey.fill(" ");
    IkonText.fill(std::string(30, ' '));
  }
};
extern Ikonc ikonc;
void resetikonc();

}  // namespace vorn
