// Contour lines of the displayed section, and the default uniform levels.
#pragma once
#include <utility>
#include <vector>

namespace vorn {

// Lines of one level in grid coordinates (column i, row j counted from 1), one polyline
// after the other: line l has the points first[l] .. first[l + 1] - 1.
struct TracedLines {
  std::vector<double> x, y;
  std::vector<int> first;  // one more entry than lines
  std::vector<char> closed;
  void clear();
  int lines() const { return static_cast<int>(first.size()) - 1; }
};

// Traces level c over the section v of nx x ny points (row by row) with the crossing marks
// in marks (nx * ny integers). Open lines come as two pieces when they are traced forward
// and then backward from their start. False when a cell offers no exit.
bool tracelevel(const float* v, int nx, int ny, float c, int* marks, TracedLines& out);
// Draws the contours of the section in conwork.Section: which > 0 the positive uniform
// levels, 0 all, < 0 the negative and the zero level; explicit levels all.
void vrstvy(int which);
// The level numbers vrstvy draws for uniform levels of step s: first..last.
void levelrange(const float* v, int n, float s, int which, int& first, int& last);
// Default uniform levels from MapMin and MapMax; mode 0 also selects uniform levels.
void setcontours(int mode);
// Pieces of a polyline of n points, at most 600 points each, each starting at the last
// point of the one before: (first point, count) pairs.
std::vector<std::pair<int, int>> linepieces(int n);
// Draws a polyline of pixel points in those pieces.
void drawpieces(const float* x, const float* y, int n, int colour);

}  // namespace vorn
