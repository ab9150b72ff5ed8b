/*
 * Builds the points and weights that integrate over the convex crystal, slicing it axis by axis.
 * The outermost direction takes its range from the polyhedron's vertices, the second from its
 * edges cut at that x1, the third from its faces along the line left at x1 and x2. Each range is
 * found through inside, which needs FaceConst and the face lengths computed first. The points go
 * to the shared gauss block, followed by the face distances that the path lengths are later read
 * from.
 */
#include "datred/corrections/grit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "crystal/maths/gauleg.h"
#include "datred/corrections/gauss.h"
#include "files/reflfiles/plochy.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"

namespace vorn {

namespace {

constexpr double Far = 999999.;



double det3(const double a[3][3]) {
  return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
         a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

// Index i of a face; the arguments run opposite to those of FaceRec.
double h(int face, int i) { return plochy.FaceRec(i, face); }

// Starts inverted, so an extent that has taken no value reads as empty.
struct Extent {
  double lo = Far, hi = -Far;
  void take(double v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  bool empty() const { return hi < lo; }
};

}  // namespace

// Only faces the point looks towards (s above 0) can exclude it. The tolerance is needed because
// the candidates tested lie on the face planes themselves, where rounding would otherwise reject
// true corners. The origin returns early, as its length n would divide by zero.
bool inside(const double* x, const double* hlen) {
  if (x[0] == 0. && x[1] == 0. && x[2] == 0.) return true;
  const int kp = metrics.KPhase;
  double n = 0.;
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) n += x[i - 1] * metrics.MetricDir(i, j, 1, kp) * x[j - 1];
  n = std::sqrt(n);
  for (int f = 1; f <= plochy.NFaces; f++) {
    const double s = h(f, 1) * x[0] + h(f, 2) * x[1] + h(f, 3) * x[2];
    const double t = s / (hlen[f - 1] * n);
    if (t > 0. && plochy.FaceConst(f) - s + 1e-6 < 0.) return false;
  }
  return true;
}

bool checkgrid() {
  long n = 1;
  for (int i = 1; i <= 3; i++) {
    if (gauss.NGrid(i) < 1 || gauss.NGrid(i) > MaxGridAxis) {
      fechybne(-1.f, -1.f, "the number of grid points along an axis must be 1 to 128", " ", 0, 2);
      return false;
    }
    n *= gauss.NGrid(i);
  }
  if (n > MaxGridPt) {
    fechybne(-1.f, -1.f, "number of grid points " + std::to_string(n) + " exceeds the limit " + std::to_string(MaxGridPt),
             " ", 0, 2);
    return false;
  }
  return true;
}

bool grit() {
  Gauss& gs = gauss;
  const int kp = metrics.KPhase, nf = plochy.NFaces;
  int n[3];
  for (int a = 0; a < 3; a++) {
    n[a] = gs.NGrid(a + 1);
    if (n[a] < 1 || n[a] > MaxGridAxis) return false;
  }
  if (n[0] * n[1] * n[2] > MaxGridPt) return false;
  double hlen[MaxFaces];
  for (int f = 1; f <= nf; f++) {
    double l = 0.;
    for (int i = 1; i <= 3; i++)
      for (int j = 1; j <= 3; j++) l += h(f, i) * metrics.MetricRec(i, j, 1, kp) * h(f, j);
    hlen[f - 1] = std::sqrt(l);
    // On the face plane h.x = |h*| d; 0.1 turns d from mm into the cm of the grid. With |h*| 0.2
    // and d 0.5 the constant is 0.01.
    plochy.FaceConst(f) = static_cast<float>(0.1 * hlen[f - 1] * plochy.FaceRec(4, f));
  }
  float xg[3][MaxGridAxis], wg[3][MaxGridAxis];
  // Nodes and weights on 0 to 1, stretched below to the range of each slice.
  for (int a = 0; a < 3; a++) gauleg(0.f, 1.f, xg[a], wg[a], n[a]);
  auto fc = [](int f) { return static_cast<double>(plochy.FaceConst(f)); };

  gs.NGridPt = 0;
  gs.GridVolume = 0.;
  gs.GridPt.clear();
  // Along x1: the vertices of the face triples.
  Extent e1;
  for (int i = 1; i <= nf; i++)
    for (int j = i + 1; j <= nf; j++)
      for (int k = j + 1; k <= nf; k++) {
        const double m[3][3] = {{h(i, 1), h(i, 2), h(i, 3)}, {h(j, 1), h(j, 2), h(j, 3)}, {h(k, 1), h(k, 2), h(k, 3)}};
        const double d = det3(m);
        // The three planes run parallel to a common line and have no single common point.
        if (d == 0.) continue;
        const double r[3] = {fc(i), fc(j), fc(k)};
        double v[3];
        for (int c = 0; c < 3; c++) {
          double mc[3][3];
          // Cramer's rule: column c gives way to the right-hand sides.
          for (int p = 0; p < 3; p++)
            for (int q = 0; q < 3; q++) mc[p][q] = q == c ? r[p] : m[p][q];
          v[c] = det3(mc) / d;
        }
        if (inside(v, hlen)) e1.take(v[0]);
      }
  // No corner found, hence no grid; this still counts as success, and NGridPt 0 makes length2sums
  // return zero sums.
  if (e1.empty()) return true;
  for (int a = 0; a < n[0]; a++) {
    const double x1 = e1.lo + xg[0][a] * (e1.hi - e1.lo), w1 = wg[0][a] * (e1.hi - e1.lo);
    // Along x2 at this x1: the edges of the face pairs.
    Extent e2;
    for (int i = 1; i <= nf; i++)
      for (int j = i + 1; j <= nf; j++) {
        const double d = h(i, 2) * h(j, 3) - h(i, 3) * h(j, 2);
        if (d == 0.) continue;
        const double r1 = fc(i) - x1 * h(i, 1), r2 = fc(j) - x1 * h(j, 1);
        const double x[3] = {x1, (r1 * h(j, 3) - r2 * h(i, 3)) / d, (h(i, 2) * r2 - h(j, 2) * r1) / d};
        if (inside(x, hlen)) e2.take(x[1]);
      }
    if (e2.empty()) continue;
    for (int b = 0; b < n[1]; b++) {
      // Each weight carries the widths of its ranges, so that the weights add up to the volume: a
      // box from -0.5 to 0.5 on all axes gives 1.
      const double x2 = e2.lo + xg[1][b] * (e2.hi - e2.lo), w12 = (e2.hi - e2.lo) * w1 * wg[1][b];
      // Along x3: the single faces.
      Extent e3;
      for (int i = 1; i <= nf; i++) {
        if (h(i, 3) == 0.) continue;
        const double x[3] = {x1, x2, (fc(i) - h(i, 1) * x1 - h(i, 2) * x2) / h(i, 3)};
        if (inside(x, hlen)) e3.take(x[2]);
      }
      if (e3.empty()) continue;
      for (int c = 0; c < n[2]; c++) {
        const double w = (e3.hi - e3.lo) * w12 * wg[2][c];
        gs.GridPt.insert(gs.GridPt.end(), {static_cast<float>(x1), static_cast<float>(x2),
                                           static_cast<float>(e3.lo + (e3.hi - e3.lo) * xg[2][c]),
                                           static_cast<float>(w)});
        gs.NGridPt++;
        gs.GridVolume += w;
      }
    }
  }
  // The distances of every point from every face plane, for the path lengths.
  const int np = gs.NGridPt, pad = (np + 15) / 16 * 16;
  // Rounded up to whole blocks of 16, as 100 points to 112; the surplus entries keep weight 0 and
  // add nothing to the sums.
  gs.NGridPad = pad;
  gs.FaceDist.assign(static_cast<std::size_t>(pad) * std::max(nf, 1), 0.f);
  gs.GridWeight.assign(pad, 0.f);
  for (int p = 0; p < np; p++) gs.GridWeight[p] = gs.GridPt[4 * p + 3];
  for (int f = 1; f <= nf; f++) {
    float* row = &gs.FaceDist[static_cast<std::size_t>(f - 1) * pad];
    for (int p = 0; p < np; p++) {
      const float* x = &gs.GridPt[4 * p];
      // Not yet a length: length2sums divides by the beam's component along h to get cm.
      row[p] = static_cast<float>(fc(f) - (h(f, 1) * x[0] + h(f, 2) * x[1] + h(f, 3) * x[2]));
    }
  }
  return true;
}

}  // namespace vorn
