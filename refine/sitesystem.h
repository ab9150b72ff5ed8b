// One reduction system of the site-symmetry restrictions with its storage: 2n rows by n
// columns, the right side and the rows in use (the routines of atspec.h on a vector).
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

}  // namespace vorn
