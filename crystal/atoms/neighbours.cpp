/*
 * Collects the nearest atoms around a point in the shared okoli list, with their distances, names,
 * symmetry codes and transformed position waves. The two entry points reset the list, describe
 * each atom as a Candidate and record a reference cell with bunka; imagesof then runs through
 * symmetry variants, centring vectors and cell shifts, and passes each hit to record. The list has
 * a fixed capacity: once it is full, a nearer image replaces the farthest and the search limit
 * shrinks. Entries stay in the order of their slots, so they must be read through NeighOrder,
 * which is final only after finish.
 */
#include "crystal/atoms/neighbours.h"

#include <cmath>

#include "crystal/atoms.h"
#include "crystal/atoms/atsym.h"
#include "crystal/atoms/koinc.h"
#include "crystal/atoms/ktat.h"
#include "crystal/molec.h"
#include "crystal/atoms/okoli.h"
#include "crystal/atoms/scode.h"
#include "crystal/atoms/symms.h"
#include "crystal/symmetry/variants.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "platform/maths/heapsort.h"

namespace vorn {

namespace {

// One search: the sort keys (trunc(1000 d)) of the items and the shrinking limit.
struct Search {
  int keys[MaxNeigh] = {};
  float dlim = 0.f;
  int isw = 1;
};

// What one candidate contributes: the point imaged, the point compared with, the atom that
// names the item and the atom whose waves the image carries.
struct Candidate {
  const float* p = nullptr;
  const float* q = nullptr;
  int named = 0;
  int wavesof = 0;
  int filteratom = 0;     // SiteOpList of this atom selects the variants; 0 no filter
  bool identityonly = false;
  int shiftrange = 1;
  int exclude = 0;        // images of this atom lying on the search point are left out
};


void record(Search& s, const Candidate& cand, int io, int sigma, int l, const float* z,
            const float* tb, const float* dd3, const int* kshift, float d) {
  const int key = static_cast<int>(1000.f * d);
  int slot;
  // A full list gives up its farthest entry. That relies on NeighOrder being current, which is why
  // the keys are sorted again after each insertion into a full list.
  if (okoli.NNeigh < MaxNeigh) {
    slot = ++okoli.NNeigh;
  } else {
    slot = okoli.NeighOrder(MaxNeigh);
  }
  s.keys[slot - 1] = key;
  if (okoli.NNeigh == MaxNeigh) indexx(MaxNeigh, s.keys, okoli.NeighOrder.data());
  for (int c = 1; c <= 3; ++c) okoli.NeighX(c, slot) = cand.q[c - 1] + dd3[c - 1] + static_cast<float>(kshift[c - 1]);

  if (modul.NDim > 3 && cand.wavesof > 0) {
    const int w = cand.wavesof;
    // e is the operator's element for the fourth coordinate; together with sigma it tells whether
    // the modulation runs backwards in the image, which reverses the sign of the sine part.
    const int e = static_cast<int>(std::lround(symmrotelem(io, s.isw, modul.NDim, modul.NDim)));
    const double phi0 = kTwoPi * z[3];
    const int nw = std::min(cm4.NWave(w, 2), MaxWave);
    for (int h = 1; h <= nw; ++h) {
      // Wave h has h times the phase of the first one, which comes from the fourth coordinate of
      // the image.
      const double phi = h * phi0;
      const float sn = static_cast<float>(std::sin(phi));
      const float cs = static_cast<float>(std::cos(phi));
      for (int r = 1; r <= 3; ++r) {
        float us = 0.f, uc = 0.f;
        for (int c = 1; c <= 3; ++c) {
          us += symmrotelem(io, s.isw, r, c) * static_cast<float>(sigma) * cm4.PosSin(c, h, w);
          uc += symmrotelem(io, s.isw, r, c) * static_cast<float>(sigma) * cm4.PosCos(c, h, w);
        }
        const float es = static_cast<float>(e * sigma);
        okoli.NeighPosSin(r, h, slot) = sn * uc + cs * es * us;
        okoli.NeighPosCos(r, h, slot) = cs * uc - sn * es * us;
      }
    }
  }
  okoli.NeighDist(slot) = d;
  okoli.NeighName(slot) = tofield(cm4.Atom(cand.named), 8);

  const int kp = metrics.KPhase;
  float total[3];
  int lattice[3];
  for (int c = 1; c <= 3; ++c) {
    // The full translation joins the cell shifts with those of the operator and the centring,
    // while lattice keeps only the whole-cell part; scode receives both.
    total[c - 1] = tb[c - 1] + static_cast<float>(kshift[c - 1]) + symm.SymmTrans(c, io, s.isw, kp) +
                   symm.CentrVec(c, l, s.isw, kp);
    lattice[c - 1] = static_cast<int>(std::lround(tb[c - 1])) + kshift[c - 1];
  }
  scode(io, sigma > 0 ? 1 : 2, l, total, lattice, s.isw, okoli.NeighCode(slot), okoli.NeighSymm(slot),
        NeighTextLen);
  // The limit comes from the truncated key: a farthest distance of 2.3456 has key 2345 and gives
  // 2.345. Later images must be nearer than that.
  if (okoli.NNeigh == MaxNeigh) s.dlim = static_cast<float>(s.keys[okoli.NeighOrder(MaxNeigh) - 1]) / 1000.f;
}

// Every image of cand.p near cand.q; the cell must have been recorded with bunka.
void imagesof(Search& s, const Candidate& cand) {
  const int kp = metrics.KPhase;
  const int ndim = modul.NDim;
  const float p[6] = {cand.p[0], cand.p[1], cand.p[2], 0.f, 0.f, 0.f};
  const int nvar = cand.identityonly ? 1 : variantcount();
  const int nlatt = cand.identityonly ? 1 : symm.NLattVec;
  for (int m = 1; m <= nvar; ++m) {
    if (cand.filteratom > 0 && symms.SiteOpList(m, cand.filteratom) <= 0) continue;
    const int io = cand.identityonly ? 1 : variantoperator(m);
    const int sigma = cand.identityonly ? 1 : variantsign(m);
    float y[6];
    imagepoint(io, 1, s.isw, p, y, ndim);
    // With y = R p + t this gives -R p + t: the rotation is reversed and the translation kept, so
    // record can use the same SymmTrans for both signs.
    if (sigma < 0)
      for (int c = 1; c <= ndim; ++c) y[c - 1] = 2.f * symm.SymmTrans(c, io, s.isw, kp) - y[c - 1];
    for (int l = 1; l <= nlatt; ++l) {
      float z[6], tb[3], dd[3];
      for (int c = 1; c <= ndim; ++c) z[c - 1] = y[c - 1] + symm.CentrVec(c, l, s.isw, kp);
      // Brings the image into the recorded cell and returns the shift in tb, which the symmetry
      // code needs later.
      bunka(z, tb, 1);
      for (int c = 0; c < 3; ++c) dd[c] = z[c] - cand.q[c];
      const int range = cand.shiftrange;
      // A range of 1 tries 27 cell shifts for each image, a range of 0 only the image itself.
      for (int k1 = -range; k1 <= range; ++k1) {
        for (int k2 = -range; k2 <= range; ++k2) {
          for (int k3 = -range; k3 <= range; ++k3) {
            const int ks[3] = {k1, k2, k3};
            float dv[3];
            for (int c = 0; c < 3; ++c) dv[c] = dd[c] + static_cast<float>(ks[c]);
            const float d = fractlength(dv, s.isw);
            // dlim is read afresh each time because record may have lowered it; an image exactly
            // at the limit is left out.
            if (!(d < s.dlim)) continue;
            // The search point itself is no neighbour of itself.
            if (cand.exclude > 0 && cand.named == cand.exclude && d < 0.0001f) continue;
            record(s, cand, io, sigma, l, z, tb, dd, ks, d);
          }
        }
      }
    }
  }
}

bool candidate(int j, int isw) {
  return cm4.Ai(j) > 0.f && cm4.AtPart(j) == isw && cm4.AtPhase(j) == metrics.KPhase;
}

void finish(const Search& s) {
  // An empty or single-entry list needs no sort, and a full one was sorted by its last insertion.
  if (okoli.NNeigh < 2) {
    okoli.NeighOrder(1) = 1;
  } else if (okoli.NNeigh < MaxNeigh) {
    indexx(okoli.NNeigh, s.keys, okoli.NeighOrder.data());
  }
}

}  // namespace

// Mode 0 images atom ia around every other atom in turn; any other mode images every atom around
// ia. No exclusion is set, so an image of ia at distance 0 is not filtered out as it is in
// distfromatom.
void distforoneatom(int ia, float dmax, int isw, int mode) {
  okoli.NNeigh = 0;
  Search s;
  s.dlim = dmax;
  s.isw = isw;
  float t[3];
  float q[3];
  if (mode != 0) {
    for (int c = 0; c < 3; ++c) q[c] = cm4.AtX(c + 1, ia);
    bunka(q, t, 0);
  }
  for (int j = 1; j <= cm4.NAtAll; ++j) {
    if (!candidate(j, isw)) continue;
    Candidate cand;
    if (mode == 0) {
      float qj[3] = {cm4.AtX(1, j), cm4.AtX(2, j), cm4.AtX(3, j)};
      // The centre changes with j in this mode, so its cell must be recorded before each call of
      // imagesof. bunka gets a copy, which leaves the stored coordinates alone.
      bunka(qj, t, 0);
      cand.p = &cm4.AtX(1, ia);
      cand.q = &cm4.AtX(1, j);
      cand.filteratom = ia;
      cand.wavesof = ia;
    } else {
      cand.p = &cm4.AtX(1, j);
      cand.q = &cm4.AtX(1, ia);
      cand.filteratom = j;
      cand.wavesof = j;
    }
    cand.named = j;
    imagesof(s, cand);
  }
  finish(s);
}

void distfromatom(const std::string& ref, float dmax, int isw) {
  okoli.NNeigh = 0;
  // Set here because the return for an unknown name skips finish.
  okoli.NeighOrder(1) = 1;
  Search s;
  s.dlim = dmax;
  s.isw = isw;
  int ia = 0, isym = 0, ierr = 0;
  float q[3], dx4[3], tz[3];
  atsym(ref, ia, q, dx4, tz, isym, ierr);
  if (ierr != 0) {
    ia = 0;
    if (molecp.NMolecLen > 0) {
      const int k = ktat(&cm4.Atom(501), cm4.NAtMolLen, tofield(std::string_view(ref).substr(0, 8), 8));
      if (k > 0) {
        ia = 500 + k;
        for (int c = 0; c < 3; ++c) q[c] = cm4.AtX(c + 1, ia);
      }
    }
    if (ia <= 0) return;
  }
  float t[3];
  if (ia > MaxAtAll) {
    // The flag counts in blocks of 20 per molecule: 23 gives 22 / 20 + 1 = 2.
    const int im = (cm4.AtMolFlag(ia) - 1) / 20 + 1;
    int first = 501;
    for (int m = 1; m < im; ++m) first += molatoms(m);
    for (int j = first; j < first + molecp.NMolAt(im) && j <= MaxAtom; ++j) {
      if (!candidate(j, isw)) continue;
      float own[3] = {cm4.AtX(1, j), cm4.AtX(2, j), cm4.AtX(3, j)};
      // Recording the atom's own cell keeps imagesof from moving it, so distances inside the
      // molecule are taken between the coordinates as stored.
      bunka(own, t, 0);
      Candidate cand;
      cand.p = &cm4.AtX(1, j);
      cand.q = q;
      cand.named = j;
      cand.wavesof = j;
      cand.identityonly = true;
      cand.shiftrange = 0;
      cand.exclude = ia;
      imagesof(s, cand);
    }
  } else {
    // Every image is brought into the search point's cell, so that the shifts -1..1 reach
    // it wherever its atom lies.
    float cell[3] = {q[0], q[1], q[2]};
    bunka(cell, t, 0);
    for (int j = 1; j <= cm4.NAtInd; ++j) {
      if (!candidate(j, isw)) continue;
      Candidate cand;
      cand.p = &cm4.AtX(1, j);
      cand.q = q;
      cand.named = j;
      cand.wavesof = j;
      cand.filteratom = j;
      // Only images named after the search atom and lying on the search point are dropped; its
      // other symmetry images still count as neighbours.
      cand.exclude = ia;
      imagesof(s, cand);
    }
  }
  finish(s);
}

}  // namespace vorn
