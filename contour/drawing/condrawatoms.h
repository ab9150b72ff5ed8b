// The atoms of the drawatom commands in the map picture: positions, bonds and circles, or
// modulation strings in pictures with an internal axis.
#pragma once
#include <vector>

namespace vorn {

// What condrawatoms draws, in canvas units.
struct AtomScene {
  struct Line {
    float x1, y1, x2, y2;
    int colour;
  };
  struct Circle {
    float x, y;
    int colour;
  };
  std::vector<Line> lines;
  std::vector<Circle> circles;
  // Modulation strings: pieces of map-coordinate points (picture axes 1 and 2, interleaved).
  std::vector<std::vector<float>> strings;
  std::vector<int> stringcolour;
};

// The scene of the current section (xsec: XSec, the coordinates along map axes 3..6).
void conatomscene(const float* xsec, AtomScene& scene);
// Draws the scene of the current section; records other than scr are not changed.
void condrawatoms(const float* xsec);
// The polyline drawn three times: as given and one pixel to the left and to the right.
void fepolylinet(int n, const float* x, const float* y, int colour);

}  // namespace vorn
