// Symmetry codes of listings: an image's operator in coordinate form ("1/2+x,-y,z") and the
// symmetry part of its atom reference ("s2c2t1,0,0").
#pragma once
#include <string>

namespace vorn {

// Rotation texts of every operator variant and composite part of the current phase.
void setscode();
// i operator (>= 1); sg 1 as stored, 2 after the inversion; l centring; t the image's total
// translation (3); shift its lattice translation (3); isw composite part. code and shortcode
// come without blanks, cut or padded to len characters (whole when len is 0).
void scode(int i, int sg, int l, const float* t, const int* shift, int isw, std::string& code,
           std::string& shortcode, int len = 0);

}  // namespace vorn
