// Special position of a point: the group elements that leave it in place and the exact site.
#pragma once

namespace vorn {

// n = number of (variant, centring) pairs mapping x onto itself within tol (A, inclusive),
// the identity included; x is moved onto the exact special position they define.
// Current phase, composite part isw.
void specpos(float* x, int isw, float tol, int& n);

}  // namespace vorn
