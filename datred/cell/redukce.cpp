/*
 * Reduces a cell by repeated Krivy-Gruber passes and multiplies the transformation found into the
 * caller's trans. Reduction holds the metric values together with a matrix t, and a step that
 * changes the axes changes both, so that t leads from the starting cell to the current one. run
 * must come before result and transform, an order that reduce keeps. redukceq also carries the
 * modulation vectors by the same t.
 */
#include "datred/cell/redukce.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/maths/arrays.h"
#include "platform/blocks/konst.h"
#include "crystal/model/modul.h"
#include "platform/maths/products.h"

namespace vorn {

namespace {

// Krivy-Gruber on A, B, C, xi, eta, zeta in double precision; every comparison carries a
// tolerance relative to the mean squared length, so rounding does not make it cycle.
class Reduction {
 public:
  explicit Reduction(const float* cell) {
    const double d = konst.ToRad;
    const double a = cell[0], b = cell[1], c = cell[2];
    A = a * a;
    B = b * b;
    C = c * c;
    xi = 2. * b * c * std::cos(cell[3] * d);
    eta = 2. * a * c * std::cos(cell[4] * d);
    zeta = 2. * a * b * std::cos(cell[5] * d);
    // For a cubic cell of 10 A this is 1e-5 * 300 / 3 = 0.001 A^2.
    eps = 1e-5 * (A + B + C) / 3.;
    for (int i = 0; i < 9; i++) t[i] = i % 4 == 0 ? 1. : 0.;
  }

  void run() {
    int prev = -1, last = -2, counter = 0, passes = 0;
    std::vector<std::array<double, 6>> seen;
    for (;;) {
      // The counter grows by 2 while successive passes end in the same step and returns to 0 when
      // the step changes, so twelve passes in a row ended by one step stop the loop.
      if (passes >= 2) {
        if (prev != last) counter = 0;
        else counter += 2;
        if (counter > 20) break;
      }
      const int ended = pass();
      passes++;
      prev = last;
      last = ended;
      if (ended == 0) break;
      // Near the boundaries the tolerant steps can go round a cycle of equivalent cells (a
      // noisy 60/120 degree cell): a state met before ends the reduction, as does a long run.
      const std::array<double, 6> now = {A, B, C, xi, eta, zeta};
      bool again = false;
      for (const auto& s : seen) {
        bool same = true;
        for (int k = 0; k < 6 && same; k++) same = eq(s[static_cast<size_t>(k)], now[static_cast<size_t>(k)]);
        again = again || same;
      }
      if (again || passes > 1000) break;
      seen.push_back(now);
    }
  }

  void result(float* cell) const {
    const double a = std::sqrt(A), b = std::sqrt(B), c = std::sqrt(C);
    const double d = konst.ToRad;
    cell[0] = static_cast<float>(a);
    cell[1] = static_cast<float>(b);
    cell[2] = static_cast<float>(c);
    // The clamp keeps a cosine that rounding has pushed just beyond 1 from becoming NaN in acos.
    cell[3] = static_cast<float>(std::acos(clamp(xi / (2. * b * c))) / d);
    cell[4] = static_cast<float>(std::acos(clamp(eta / (2. * a * c))) / d);
    cell[5] = static_cast<float>(std::acos(clamp(zeta / (2. * a * b))) / d);
  }

  void transform(float* tf) const {
    for (int i = 0; i < 9; i++) tf[i] = static_cast<float>(t[i]);
  }

 private:
  double A, B, C, xi, eta, zeta, eps;
  double t[9];  // by columns

  static double clamp(double x) { return x > 1. ? 1. : x < -1. ? -1. : x; }
  bool lt(double x, double y) const { return x < y - eps; }
  bool gt(double x, double y) const { return y < x - eps; }
  bool eq(double x, double y) const { return !lt(x, y) && !gt(x, y); }

  // t := t.S, S given by rows.
  void apply(const double (&s)[3][3]) {
    double r[9];
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) {
        double v = 0.;
        for (int k = 0; k < 3; k++) v += t[i + 3 * k] * s[k][j];
        r[i + 3 * j] = v;
      }
    for (int i = 0; i < 9; i++) t[i] = r[i];
  }

  // The number of the step that ended the pass, 0 when none restarted it.
  int pass() {
    // The exchange also reverses the three axes, which keeps the determinant of t at +1. The
    // products xi, eta and zeta involve two axes each and so keep their signs. This step goes
    // straight on to the comparison of B and C, while the later ones end the pass.
    if (gt(A, B) || (eq(A, B) && gt(std::fabs(xi), std::fabs(eta)))) {
      std::swap(A, B);
      std::swap(xi, eta);
      apply({{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}});
    }
    if (gt(B, C) || (eq(B, C) && gt(std::fabs(eta), std::fabs(zeta)))) {
      std::swap(B, C);
      std::swap(eta, zeta);
      apply({{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}});
      return 2;
    }
    // The tests below rely on the products having a common sign.
    signs();
    // Adds b to c or subtracts it, whichever shortens c. With B = 100, C = 144 and xi = 150, s is
    // -1, C becomes 94 and xi becomes -50; the next pass then exchanges B and C. The equalities
    // choose one of several cells with equally long axes.
    if (gt(std::fabs(xi), B) || (eq(xi, B) && lt(2. * eta, zeta)) || (eq(xi, -B) && lt(zeta, 0.))) {
      const double s = lt(xi, 0.) ? 1. : -1.;
      C = B + C + s * xi;
      eta = eta + s * zeta;
      xi = xi + 2. * s * B;
      apply({{1, 0, 0}, {0, 1, s}, {0, 0, 1}});
      return 4;
    }
    if (gt(std::fabs(eta), A) || (eq(eta, A) && lt(2. * xi, zeta)) || (eq(eta, -A) && lt(zeta, 0.))) {
      const double s = lt(eta, 0.) ? 1. : -1.;
      C = A + C + s * eta;
      xi = xi + s * zeta;
      eta = eta + 2. * s * A;
      apply({{1, 0, s}, {0, 1, 0}, {0, 0, 1}});
      return 5;
    }
    if (gt(std::fabs(zeta), A) || (eq(zeta, A) && lt(2. * xi, eta)) || (eq(zeta, -A) && lt(eta, 0.))) {
      const double s = lt(zeta, 0.) ? 1. : -1.;
      B = A + B + s * zeta;
      xi = xi + s * eta;
      zeta = zeta + 2. * s * A;
      apply({{1, s, 0}, {0, 1, 0}, {0, 0, 1}});
      return 6;
    }
    // The squared length of a + b + c is C + sigma, so a negative sigma means that this diagonal
    // is shorter than c and takes its place.
    const double sigma = xi + eta + zeta + A + B;
    if (lt(sigma, 0.) || (eq(sigma, 0.) && gt(2. * (A + eta) + zeta, 0.))) {
      C = C + sigma;
      const double x = xi, e = eta;
      xi = 2. * B + x + zeta;
      eta = 2. * A + e + zeta;
      apply({{1, 0, 1}, {0, 1, 1}, {0, 0, 1}});
      return 7;
    }
    return 0;
  }

  // All three products positive, or all non-positive, with the marked-index rule for a zero.
  void signs() {
    const double v[3] = {xi, eta, zeta};
    int npos = 0, nneg = 0;
    for (double x : v) {
      if (gt(x, 0.)) npos++;
      if (lt(x, 0.)) nneg++;
    }
    int d[3] = {1, 1, 1};
    // Without zeros, an even number of negative products can be made positive by reversing axes
    // without changing the handedness: for xi > 0, eta < 0, zeta < 0 the axes b and c are
    // reversed.
    if (npos + nneg == 3 && nneg % 2 == 0) {
      for (int i = 0; i < 3; i++)
        if (lt(v[i], 0.)) d[i] = -1;
      xi = std::fabs(xi);
      eta = std::fabs(eta);
      zeta = std::fabs(zeta);
    } else {
      // A zero product may change sign freely and serves to repair the determinant. For xi > 0,
      // eta = 0, zeta < 0 the signs are first -1, 1, 1 with product -1; the marked second one
      // turns them into -1, -1, 1.
      int marked = -1;
      for (int i = 0; i < 3; i++) {
        if (gt(v[i], 0.)) d[i] = -1;
        else if (!lt(v[i], 0.)) marked = i;
      }
      if (marked >= 0 && d[0] * d[1] * d[2] < 0) d[marked] = -1;
      xi = -std::fabs(xi);
      eta = -std::fabs(eta);
      zeta = -std::fabs(zeta);
    }
    apply({{double(d[0]), 0, 0}, {0, double(d[1]), 0}, {0, 0, double(d[2])}});
  }
};

// trans := trans.W with W the widening of the 3 x 3 t.
void accumulate(const float* t, float* trans) {
  const int n = modul.NDim;
  // The product needs its own array because trans is one of its factors.
  float big[36], prod[36];
  matfromblock3(t, big, n);
  multm(trans, big, prod, n, n, n);
  copymat(prod, trans, n);
}

// q (a row of 3) times t.
void rowtimes(const float* t, float* q) {
  float r[3];
  for (int k = 0; k < 3; k++) r[k] = q[0] * t[3 * k] + q[1] * t[1 + 3 * k] + q[2] * t[2 + 3 * k];
  copyvek(r, q, 3);
}

void reduce(float* cell, float* t) {
  Reduction r(cell);
  r.run();
  r.result(cell);
  r.transform(t);
}

}  // namespace

void redukce(float* cell, float* trans) {
  float t[9];
  reduce(cell, t);
  accumulate(t, trans);
}

void redukceq(float* cell, float* qvec, float* qone, float* trans) {
  float t[9];
  reduce(cell, t);
  accumulate(t, trans);
  const int ni = modul.NDimI;
  for (int i = 0; i < ni && i < 3; i++) rowtimes(t, qvec + 3 * i);
  if (ni == 1) rowtimes(t, qone);
}

}  // namespace vorn
