/*
 * Builds the list of symmetry images of the atoms of the current phase. Each atom is taken through
 * every operator, the inversion where there is one, and the lattice centrings; od0do1 then
 * processes the image, and one that coincides with an earlier image of the same atom is skipped. A
 * kept image stores its position, parent atom, signed operator number and rotated populations.
 */
#include "contour/topology/chdgensymmatoms.h"

#include <cmath>
#include <string>

#include "contour/topology/chdgetrhoanddrho.h"
#include "contour/topology/topolc.h"
#include "crystal/model/cm4.h"
#include "crystal/symmetry/normcentr.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

// Whether y coincides, up to a lattice translation, with an image of atom a already listed.
bool listed(const float* y, int a, int from) {
  const int kp = metrics.KPhase >= 1 ? metrics.KPhase : 1;
  for (int m = from; m <= atchd.NAtChd; ++m) {
    if (atchd.IAtChd(m) != a) continue;
    float d[3];
    for (int i = 0; i < 3; ++i) {
      d[i] = y[i] - atchd.XChd(i + 1, m);
      // Takes the nearest lattice image: a difference of 0.98 becomes -0.02, so points on either
      // side of a cell edge still match.
      d[i] -= std::round(d[i]);
    }
    double s = 0.0;
    for (int i = 1; i <= 3; ++i) {
      double c = 0.0;
      for (int j = 1; j <= 3; ++j) c += metrics.OrthoMat(i, j, 1, kp) * d[j - 1];
      s += c * c;
    }
    // s is a squared length, so the limit corresponds to a distance of 0.001 in the units of
    // OrthoMat.
    if (s < 1e-6) return true;
  }
  return false;
}

}  // namespace

void chdgensymmatoms() {
  atchd.NAtChd = 0;
  const int kp = metrics.KPhase >= 1 ? metrics.KPhase : 1;
  const int npass = symm.ICentro == 1 ? 2 : 1;
  for (int a = 1; a <= cm4.NAtAll; ++a) {
    if (cm4.AtPhase(a) != 0 && cm4.AtPhase(a) != kp) continue;
    const int first = atchd.NAtChd + 1;
    for (int k = 1; k <= symm.NSymm; ++k)
      for (int p = 1; p <= npass; ++p) {
        // R x + s, or s - R x with the inversion
        float y[3];
        for (int i = 1; i <= 3; ++i) {
          float r = 0.f;
          for (int j = 1; j <= 3; ++j) r += symm.SymmRot3(i, j, k, 1, kp) * cm4.AtX(j, a);
          y[i - 1] = symm.SymmTrans(i, k, 1, kp) + (p == 2 ? -r : r);
        }
        // The minus sign records the inversion, and chdrotatepop receives the same signed number.
        const int isym = p == 2 ? -k : k;
        for (int c = 1; c <= std::max(symm.NLattVec, 1); ++c) {
          float z[3], w[3];
          // The first centring is taken as zero without reading CentrVec, so the loop also works
          // when NLattVec is 0.
          for (int i = 0; i < 3; ++i) z[i] = y[i] + (c > 1 ? symm.CentrVec(i + 1, c, 1, kp) : 0.f);
          od0do1(z, w, 3);
          // a site operator gives an image already there
          if (listed(w, a, first)) continue;
          if (atchd.NAtChd >= MaxAtChd) {
            fechybne(-1.f, -1.f,
                     "more than " + std::to_string(MaxAtChd) + " symmetry-generated atoms",
                     "the basin integration cannot be made", 0, 2);
            units.ErrFlag = 1;
            return;
          }
          const int m = ++atchd.NAtChd;
          for (int i = 1; i <= 3; ++i) atchd.XChd(i, m) = w[i - 1];
          atchd.IAtChd(m) = a;
          atchd.ISymChd(m) = isym;
          for (int q = 1; q <= 64; ++q) atchd.PopChd(q, m) = 0.f;
          chdrotatepop(a, isym, &atchd.PopChd(1, m));
        }
      }
  }
}

}  // namespace vorn
