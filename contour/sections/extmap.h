// Values of the map at points: of the displayed section, and of the stored map through the
// symmetry equivalents of a crystal point.
#pragma once

#include <vector>

namespace vorn {

// Bilinear interpolation in the section s (row by row) at map coordinates (x, y); past the
// last column or row the edge values hold.
float extmap(float x, float y, const float* s);
// When an equivalent of the crystal point p lies in the block of sections held in
// conwork.Held, stores its interpolated value as element index of conwork.Section and sets
// found to 1; else leaves both. internal: the section's internal coordinates.
void exmap(const float* p, int index, int& found, const float* internal);

// What exmap reads of the symmetry, the map limits and the held block, taken once for the
// points of a block (valid while none of them changes).
struct ExmapFrame {
  int nd = 3, n = 3, nsign = 1, nsymm = 0, nlatt = 1;
  std::vector<float> rot, trans, centr;  // by operator: nd x nd by columns, nd, nd
  float trpor[36] = {}, lo[6] = {}, top[6] = {};
  int nx[3] = {}, nps = 0, first = 1, last = 1, nheld = 0;
  float xmin[3] = {}, dx[3] = {};
  bool whole = false;
  const float* held = nullptr;  // the held block, indexed from 1
  long long heldsize = 0;
  float* section = nullptr;
  int sectionsize = 0;
};
void exmapframe(ExmapFrame& f);
// exmap with the frame taken by exmapframe.
void exmap(const ExmapFrame& f, const float* p, int index, int& found, const float* internal);

}  // namespace vorn
