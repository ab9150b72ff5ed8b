// Sums and products of vectors and matrices (stored by columns with explicit dimensions).
// a is ni x nj, b is nj x nk, c is ni x nk; c must not share storage with a or b.
#pragma once

namespace vorn {

// c may be a or b.
void addvek(const float* a, const float* b, float* c, int n);
// Independent standard uncertainties combined: c = sqrt(a^2 + b^2); c may be a or b.
void addvekq(const float* a, const float* b, float* c, int n);

void multm(const float* a, const float* b, float* c, int ni, int nj, int nk);
void cultm(const float* a, const float* b, float* c, int ni, int nj, int nk);
// Standard uncertainties carried through a product term by term.
void multmq(const float* a, const float* b, float* c, int ni, int nj, int nk);
void cultmq(const float* a, const float* b, float* c, int ni, int nj, int nk);
void multmi(const int* a, const int* b, int* c, int ni, int nj, int nk);
// r = a.b.c.d.e of 3x3 matrices, negated when isgn < 0.
void multm5(float* r, const float* a, const float* b, const float* c, const float* d,
            const float* e, int isgn);

float scalmul(const float* u, const float* v);
void vecmul(const float* a, const float* b, float* c);
void vecnor(float* u, float* ug);
float vecortlen(const float* u, int n);
float vecortscal(const float* u, const float* v, int n);
void vecortnorm(float* u, int n);
float kroneckerdelta(int i, int j);

}  // namespace vorn
