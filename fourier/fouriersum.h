// The Fourier summation into the map file, and the table sines and cosines it uses.
#pragma once

namespace vorn {

// The work area of the summation in 4-byte words: tables and one section.
constexpr int FourTableWords = 500000;

// CosTab(k) = cos(2 pi (k - 1) / 1000), the quarter points exact.
void makecostab();
// x reduced to [0, 1) in place; s, c = sin 2 pi x, cos 2 pi x to a thousandth of a cycle.
void sncs(float& x, float& s, float& c);
// Sums the coefficients of the preparation into base name + ".m81", left open on unit 81.
void fouriersum();
// Threads used over sections; 0 (the default) takes the machine's cores.
void setfourierthreads(int n);

}  // namespace vorn
