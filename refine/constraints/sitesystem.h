// One reduction system of the site-symmetry restrictions with its storage: 2n rows by n
// columns, the right side and the rows in use (the routines of atspec.h on a vector), and one
// operator of the current phase as the restrictions use it.
#pragma once
#include <vector>

namespace vorn {

struct SiteSystem {
  int n = 0, r = 0;
  std::vector<float> a, b;

  void clear(int size) {
    n = size;
    r = 0;
    a.assign(static_cast<std::size_t>(2 * n) * n, 0.f);
    b.assign(static_cast<std::size_t>(2 * n), 0.f);
  }
  // t - I (n x n) with the right side rhs (n values in parameter order, null for zeros).
  void append(const float* t, int sort, const float* rhs = nullptr);
  // The relations of wave kw to the image of wave k (ne elements, w waves in the system).
  void appendwave(int ne, int w, const float* t, int kw, int k, float sinphi, float cosphi, int eps,
                  int sort);
  // Induced equations over the parameters k0+1..k0+n.
  void equations(int k0);
};

// Operator j of part isw of the current phase taken with the sign eps and centring vector l.
struct SiteOperator {
  int j = 1, l = 1, isw = 1, eps = 1;

  float rot(int r, int c) const;     // eps R, NDim x NDim
  void rotation3(float* r3) const;   // its 3 x 3 block by columns
  float shift(int r) const;          // t + c
  // The image of x (NDim components) equals x - n within tol in the first ncompare
  // components, n integers.
  bool fixes(const float* x, int ncompare, float tol, float* n) const;
  // Delta = -(internal part of eps R (x, 0) + t + c).
  void internalshift(const float* x, float* delta) const;
  // The image of harmonic wave k among the nw waves of a system: its index kw, the sign eps_k
  // and the sine and cosine of its phase 2 pi m.Delta snapped at 0.001. false after the error
  // "the set of modulation waves isn't closed" (ErrFlag set).
  bool wave(int k, int nw, const float* delta, int& kw, int& epsk, float& sn, float& cs) const;
};

}  // namespace vorn
