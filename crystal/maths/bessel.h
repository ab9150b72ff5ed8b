// Bessel functions J_k and modified Bessel functions I_k of integer order for real argument.
#pragma once

namespace vorn {

float bessj0(float x);
float bessj1(float x);
float bessi0(float x);
float bessi1(float x);

// bj[k] = J_k(x) for k = 0..n (n + 1 values) and bjn1 = J_(n+1)(x); nothing for n < 0.
void bessj(float x, int n, float* bj, float& bjn1);
// bi[k] = I_k(x) for k = 0..n and bin1 = I_(n+1)(x); nothing for n < 0.
void bessi(float x, int n, float* bi, float& bin1);

}  // namespace vorn
