/*
 * Turns the crystal's faces into Cartesian planes for the shape viewer and tells whether a list of
 * faces still matches them.
 */
#include "datred/corrections/morf.h"

#include <cmath>

#include "files/reflfiles/plochy.h"
#include "crystal/model/metrics.h"

namespace vorn {

Morf morf;

void resetmorf() { morf = Morf{}; }

void mortransvec(int mode, float* v) {
  const int kp = metrics.KPhase;
  double w[3] = {v[0], v[1], v[2]};
  // Multiplying by the reciprocal metric gives the same vector in direct-lattice components, so
  // one orthogonalising matrix serves both modes.
  if (mode != 0) {
    double g[3];
    for (int i = 0; i < 3; i++) {
      g[i] = 0.;
      for (int j = 0; j < 3; j++) g[i] += metrics.MetricRec(i + 1, j + 1, 1, kp) * w[j];
    }
    for (int i = 0; i < 3; i++) w[i] = g[i];
  }
  double c[3], len = 0.;
  for (int i = 0; i < 3; i++) {
    c[i] = 0.;
    for (int j = 0; j < 3; j++) c[i] += metrics.OrthoMat(i + 1, j + 1, 1, kp) * w[j];
    len += c[i] * c[i];
  }
  len = std::sqrt(len);
  for (int i = 0; i < 3; i++) v[i] = len > 0. ? static_cast<float>(c[i] / len) : 0.f;
}

void morfillplanes() {
  for (int f = 1; f <= plochy.NFaces; f++) {
    float n[3] = {plochy.FaceRec(1, f), plochy.FaceRec(2, f), plochy.FaceRec(3, f)};
    mortransvec(1, n);
    for (int i = 0; i < 3; i++) morf.FacePlane(i + 1, f) = n[i];
    morf.FacePlane(4, f) = plochy.FaceRec(4, f);
  }
}

// Faces are compared position by position, so the same faces in another order don't match, and an
// indextol of 0 fails for any face.
bool morsamefaces(int n, const Arr2<float, 4, MaxFaces>& faces, float indextol) {
  if (n != plochy.NFaces) return false;
  for (int f = 1; f <= n; f++) {
    if (std::fabs(faces(4, f) - plochy.FaceRec(4, f)) > 0.0001f) return false;
    for (int c = 1; c <= 3; c++)
      if (std::fabs(faces(c, f) - plochy.FaceRec(c, f)) >= indextol) return false;
  }
  return true;
}

}  // namespace vorn
