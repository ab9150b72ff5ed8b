// Reflection indices: sin(theta)/lambda, real three-dimensional indices, and the integer
// (3+d)-dimensional indices that best explain a real position in reciprocal space.
// Index vectors always have room for six integers (h, k, l, m, n, p).
#pragma once

namespace vorn {

// mode 0 forms h from ih first; otherwise h is taken as passed (ih is not read).
void fromindsinthl(const int* ih, float* h, float& sinthl, float& sinthlq, int isw, int mode);
// h = ih(1..3) + sum_j ih(3 + j) q_j of composite part isw.
void indrealfromind(const int* ih, float* h, int isw);
// Mode 0: h from ih. Mode 1: ih = best index vector for h, with deviations dev; mode 2 the
// same but never the ih passed in. dev = (1, 1, 1) when no acceptable vector exists.
void chngind(float* h, int* ih, int isw, float* dev, int maxsat, int mode, bool rejectabsent);
// Twin domain (itw) and common superspace indices ih of a spot h given in the basis of
// domain 1, part 1; found 1 when a domain fits within tol.
void indfromindreal(const float* h, int maxsat, const float* tol, int* ih, int& itw, int& found,
                    float volmin, bool rejectabsent);
// True when ih is a satellite in every composite part.
bool crlitissatellite(const int* ih);

}  // namespace vorn
