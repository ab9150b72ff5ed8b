// Values of the map at points: of the displayed section, and of the stored map through the
// symmetry equivalents of a crystal point.
#pragma once

namespace vorn {

// Bilinear interpolation in the section s (row by row) at map coordinates (x, y); past the
// last column or row the edge values hold.
float extmap(float x, float y, const float* s);
// When an equivalent of the crystal point p lies in the block of sections held in
// conwork.Held, stores its interpolated value as element index of conwork.Section and sets
// found to 1; else leaves both. internal: the section's internal coordinates.
void exmap(const float* p, int index, int& found, const float* internal);

}  // namespace vorn
