// Maxima and minima of the displayed section inside rectangles drawn with the mouse.
#pragma once
#include <vector>

namespace vorn {

// Up to ten extrema of one kind: height, ranking key (smaller is better), position in map
// coordinates, and the order of the entries by key.
struct ExtremumList {
  int N = 0;
  float Height[10] = {};
  int Key[10] = {};
  float Pos[10][3] = {};
  int Order[10] = {};
};

// A rectangle in canvas units, its first corner the lower one in x and y.
struct SearchRect {
  float X1 = 0.f, Y1 = 0.f, X2 = 0.f, Y2 = 0.f;
};

// The extrema of the section v (mapy.Nx(1) x mapy.Nx(2), row by row) at inner grid points
// whose canvas position lies inside one of the rectangles; z the section's third coordinate.
void searchsection(const float* v, const std::vector<SearchRect>& rects, float z, ExtremumList& maxima,
                   ExtremumList& minima);
// The box lines of a list (header and one line per entry in key order), into infow.
void searchboxlines(const ExtremumList& list);
// Rectangles by corner clicks on the drawn section, then the boxes "Maxima" and "Minima".
void search();

}  // namespace vorn
