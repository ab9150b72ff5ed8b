// Shared block `colors`: the kit colour numbers of the toolkit's named colours.
#pragma once
#include <string>

#include "platform/memory/array1.h"

namespace vorn {

struct Colors {
  // From the settings file.
  int ColorWhite = 0;
  int ColorBlack = 223;
  int ColorGray = 224;
  int ColorLightGray = 240;
  int ColorWhiteGray = 7;
  int ColorGreen = 95;
  int ColorYellow = 63;
  int ColorLightYellow = 63;
  int ColorRed = 31;
  // Fixed.
  int ColorBlue = 160;
  int ColorCyan = 127;
  int ColorPurple = 190;
  int ColorKhaki = 70;
  // Colours asked of the kit for a window.
  int WindowColors = 128;
  // Named colour table (names of 15 characters) built at start-up.
  int NColorNames = 0;
  Arr1<std::string, 13> ColorNames;
  Arr1<int, 13> ColorNumbers;
  Colors() { ColorNames.fill(std::string(15, ' ')); }
};
extern Colors colors;
void resetcolors();

}  // namespace vorn
