/*
 * Brings the test cell into the conventional setting of its crystal system and centring, then
 * fixes the sign of a single modulation vector. Each 3 x 3 step acts at once on SgCell, SgQu,
 * SgQuRat and SgTrMat and is multiplied into a total, with which drsgtestqpositive then moves the
 * centring vectors. SgCentring is read in the numbering of the centring step and left in that of
 * the letters, so a second run on the same state would take X for F.
 */
#include "datred/sgtest/drsgtestqpositive.h"

#include <cmath>
#include <string>

#include "crystal/metrics/crsystem.h"
#include "crystal/symmetry/normcentr.h"
#include "crystal/spacegroups/qsymbol.h"
#include "datred/datred.h"
#include "datred/cell/redukce.h"
#include "datred/cell/trpar.h"
#include "platform/maths/arrays.h"
#include "platform/maths/geometry.h"
#include "platform/maths/matinv.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/maths/products.h"
#include "crystal/model/symm.h"

namespace vorn {

namespace {

// Element (i, j) of a 3 x 3 matrix by columns.
float& el(float* m, int i, int j) { return m[3 * (j - 1) + i - 1]; }

void apply(const float* m) {
  trparq(m, sgtest.SgCell.data(), sgtest.SgQu.data(), sgtest.SgQuRat.data(), sgtest.SgTrMat.data());
}

}  // namespace

void drsgtestqpositive(const float* m) {
  const int nd = modul.NDim;
  float w[36];
  unitmat(w, nd);
  if (nd == 4) {
    float* q = &sgtest.SgQu(1, 1);
    float* r = sgtest.SgQuRat.data();
    for (int j = 0; j < 3; ++j) {
      // The first component beyond the tolerance decides: (0, -0.3, 0.2) becomes (0, 0.3, -0.2).
      // The rational part changes sign with it, and W(4, 4) = -1 records this for the fourth
      // index.
      if (q[j] < -0.00001f) {
        w[15] = -1.f;
        for (int l = 0; l < 3; ++l) {
          q[l] = -q[l];
          r[l] = -r[l];
        }
        break;
      }
      if (q[j] > 0.00001f) break;
    }
    for (int j = 0; j < 3; ++j)
      if (r[j] < -0.00001f) {
        r[j] += 1.f;
        w[4 * j + 3] = 1.f;  // W(4, j)
      }
    float t[36];
    // The 3 x 3 block of W is still the unit matrix here, because the caller has already applied m
    // to SgTrMat.
    multm(sgtest.SgTrMat.data(), w, t, nd, nd, nd);
    copymat(t, sgtest.SgTrMat.data(), nd);
  }
  // The centring vectors have not been moved yet, so for them W must contain m as well.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) w[nd * j + i] = m[3 * j + i];
  float wi[36], det = 0.f;
  matinv(w, wi, det, nd);
  const int kp = metrics.KPhase;
  for (int v = 1; v <= symm.NLattVec; ++v) {
    float* c = &symm.CentrVec(1, v, 1, kp);
    float x[6] = {};
    multm(wi, c, x, nd, nd, 1);
    od0do1(x, x, nd);
    for (int j = 0; j < nd; ++j) c[j] = x[j];
  }
}

// changed is only ever set to 1 here, so the caller has to clear it first.
void drsgteststandard(int& changed, char& lattice) {
  float m[9], total[9];
  unitmat(total, 3);
  bool made = false;
  // Applies m and keeps the product of all transformations of this phase.
  auto transform = [&](const float* t) {
    apply(t);
    float p[9];
    multm(total, t, p, 3, 3, 3);
    copymat(p, total, 3);
    made = true;
  };
  symm.CrSystemAxis = 0;
  unitmat(m, 3);
  int& cen = sgtest.SgCentring;
  const int sys = sgtest.SgCrSystem;
  if (sys == 1) {
    symm.CrSystem = 1;
    if (cen != 1) {
      // Replaces axes by centring vectors to get a primitive cell. For A, b' = (b + c)/2 halves
      // the volume; for F, a' = (a + b)/2 and b' = (b + c)/2 quarter it.
      switch (cen) {
        case 2: el(m, 2, 2) = el(m, 3, 2) = 0.5f; break;
        case 3: el(m, 1, 1) = el(m, 3, 1) = 0.5f; break;
        case 4: el(m, 1, 1) = el(m, 2, 1) = 0.5f; break;
        case 5: el(m, 1, 1) = el(m, 2, 1) = el(m, 3, 1) = 0.5f; break;
        case 8: el(m, 1, 1) = el(m, 2, 1) = el(m, 2, 2) = el(m, 3, 2) = 0.5f; break;
        default: break;
      }
      transform(m);
      redukceq(sgtest.SgCell.data(), sgtest.SgQu.data(), sgtest.SgQuRat.data(), sgtest.SgTrMat.data());
      cen = 1;
    }
  } else if (sys >= 2 && sys <= 4) {
    // The monoclinic code of symm carries the unique axis: 10 x 2 + 2.
    symm.CrSystem = 22;
    symm.CrSystemAxis = 2;
    int ich = 0;
    if (cen == 3) {
      // With b unique, a' = (a + c)/2 makes the B cell primitive.
      el(m, 1, 1) = el(m, 3, 1) = 0.5f;
      transform(m);
      cen = 1;
      redukceq(sgtest.SgCell.data(), sgtest.SgQu.data(), sgtest.SgQuRat.data(), sgtest.SgTrMat.data());
      // The reduction may have reordered the axes, so the unique one is found again from the
      // metric and brought back to b; axis code 2 needs no step.
      const int u = std::abs(crsystemfromcell(sgtest.SgCell.data(), sgtest.SgTolLength, sgtest.SgTolAngle)) / 10;
      if (u == 0 || u == 3) {
        setpermutmat(m, 3, 312, ich);
        transform(m);
      } else if (u == 1) {
        setpermutmat(m, 3, 231, ich);
        transform(m);
      }
    } else if (cen == 2) {
      // Exchanging a and c turns the A vector (0, 1/2, 1/2) into the C vector (1/2, 1/2, 0).
      setpermutmat(m, 3, 321, ich);
      transform(m);
      cen = 4;
    } else if (cen == 5) {
      // With a' = a + c the body centre (a + b + c)/2 equals (a' + b)/2, a C vector.
      el(m, 3, 1) = 1.f;
      transform(m);
      cen = 4;
    } else if (cen == 8) {
      // c' = (a + c)/2 leaves the C vector (1/2, 1/2, 0); a' = (a + c)/2 would leave A.
      el(m, 1, 3) = el(m, 3, 3) = 0.5f;
      transform(m);
      cen = 4;
    }
    // The shear of a and c that brings beta closest to 90 degrees.
    float best = 9999.f;
    int bs = 0, bt = 0;
    for (int s = -3; s <= 3; ++s)
      for (int t = -3; t <= 3; ++t) {
        // With s or t zero the determinant stays 1. In a C cell an odd s would turn the C centring
        // into I.
        if (s * t != 0 || (cen == 4 && s % 2 != 0)) continue;
        unitmat(m, 3);
        el(m, 3, 1) = float(s);
        el(m, 1, 3) = float(t);
        float c[6], tr[36];
        for (int i = 0; i < 6; ++i) c[i] = sgtest.SgCell(i + 1);
        unitmat(tr, modul.NDim);
        trpar(m, c, tr);
        const float d = std::fabs(c[4] - 90.f);
        if (d < best) {
          best = d;
          bs = s;
          bt = t;
        }
      }
    unitmat(m, 3);
    el(m, 3, 1) = float(bs);
    el(m, 1, 3) = float(bt);
    transform(m);
  } else if (sys == 5) {
    symm.CrSystem = 3;
  } else if (sys >= 6 && sys <= 8) {
    symm.CrSystem = 4;
    if (cen == 8) {
      // a' = (a - b)/2 and b' = (a + b)/2 span half the volume, and the F lattice becomes I.
      el(m, 1, 1) = 0.5f;
      el(m, 2, 1) = -0.5f;
      el(m, 1, 2) = 0.5f;
      el(m, 2, 2) = 0.5f;
      transform(m);
      cen = 5;
    } else if (cen != 5 && cen != 9) {
      cen = 1;
    }
  } else if (sys == 9) {
    symm.CrSystem = 5;
    if (cen == 7) {
      // A half turn about c: the reverse vector (1/3, 2/3, 1/3) becomes (2/3, 1/3, 1/3), an
      // obverse one.
      el(m, 1, 1) = el(m, 2, 2) = -1.f;
      transform(m);
      cen = 6;
      changed = 1;
    } else if (cen != 6) {
      cen = 1;
    }
  } else if (sys == 10) {
    cen = 1;
    symm.CrSystem = 6;
  } else if (sys == 11) {
    symm.CrSystem = 7;
    if (cen >= 2 && cen <= 4) cen = 1;
  }
  // Reversing b and c replaces beta by 180 - beta, so 88.5 becomes 91.5, and keeps the axes
  // right-handed.
  if (sys >= 2 && sys <= 4 && sgtest.SgCell(5) < 90.f) {
    unitmat(m, 3);
    el(m, 2, 2) = el(m, 3, 3) = -1.f;
    transform(m);
  }
  // Both R settings share one letter, so F moves from 8 to 7 and X from 9 to 8.
  if (cen > 7) --cen;
  lattice = std::string("PABCIRFX")[std::size_t(cen - 1)];
  if (!made) unitmat(total, 3);
  drsgtestqpositive(total);
  if (modul.NDimI > 0) {
    const int kp = metrics.KPhase;
    for (int i = 1; i <= modul.NDimI && i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) modul.QVec(j, i, 1, kp) = sgtest.SgQu(j, i);
    if (modul.NDimI == 1) {
      int iaxis = 0;
      crlgetsmbq4dfromq(&sgtest.SgQu(1, 1), sgtest.SgQuRat.data(), sgtest.SgQSymbol, iaxis, 15);
      // The rational part is added only after the symbol has been formed from the two separate
      // parts.
      for (int j = 1; j <= 3; ++j) modul.QVec(j, 1, 1, kp) += sgtest.SgQuRat(j);
    }
  }
}

}  // namespace vorn
