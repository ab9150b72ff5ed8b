// The modulation-vector bracket of a (3+1)-dimensional superspace-group symbol, such as
// (00g) or (a0g): rational components as fractions, free ones as the letters a, b, g.
#pragma once
#include <string>

namespace vorn {

// qr = the part of q that the operators of composite part isw fix as rational.
void getqr(const float* q, float* qr, int isw);
// Bracket from q and the operators of the current phase; only for NDim = 4. iaxis is written
// for an orthorhombic group: the component carrying the letter. text gets len characters
// (the whole bracket when len is 0).
void crlgetsmbq4dfromsymm(const float* q, int isw, std::string& text, int& iaxis, int len = 0);
// Bracket from the free part qi and the rational part qr.
void crlgetsmbq4dfromq(const float* qi, const float* qr, std::string& text, int& iaxis,
                       int len = 0);

}  // namespace vorn
