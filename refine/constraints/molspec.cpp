/*
 * Derives the site-symmetry constraints on the positions of the molecules first..last. For a
 * position, the operators that map its reference point onto itself each add rows to linear systems
 * for the translation, the T, L and S tensors and, in a modulated structure, the waves. Once the
 * operators are exhausted, the systems are turned into equations at the global places of the
 * parameters. The model atoms follow through atspec, after the positions. ErrFlag is tested
 * between the stages, and a set flag ends the call with the equations made so far left in place.
 */
#include <cmath>
#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/molec.h"
#include "crystal/symmetry/setsymmwaves.h"
#include "crystal/atoms/shiftkiat.h"
#include "crystal/metrics/tensors.h"
#include "platform/strings/fieldtext.h"
#include "platform/maths/matinv.h"
#include "platform/maths/products.h"
#include "platform/blocks/units.h"
#include "refine/constraints/atspec.h"
#include "refine/constraints/sitesystem.h"

namespace vorn {

namespace {

constexpr float sitetol = 0.00001f;

// Wave groups of a position: occupancy, translation, rotation, T (also L), S.
enum WaveGroup { Occ = 0, Trans = 1, Rot = 2, Tw = 3, Sw = 4, NGroups = 5 };
// Parameters in one amplitude of a group; a wave has a sine and a cosine amplitude, so an S wave
// takes 2 * 9 = 18 unknowns.
constexpr int groupsize[NGroups] = {1, 3, 3, 6, 9};

}  // namespace

void molspec(int first, int last) {
  const int ndim = modul.NDim, ndimi = modul.NDimI;
  if (ndim > 3) setsymmwaves();
  for (int m = first; m <= last; ++m) {
    if (units.ErrFlag != 0) return;
    const int isw = molecp.MolPart(m) >= 1 ? molecp.MolPart(m) : 1;
    const bool tls = molecp.MolTls(m) > 0;
    for (int p = 1; p <= molecp.NMolPos(m); ++p) {
      // Positions have 20 slots per molecule: position 2 of molecule 3 is slot 42.
      const int P = 20 * (m - 1) + p;
      std::string name = std::string(usedpart(molecp.MolName(m))) + "#" + std::to_string(p);
      // Harmonic waves of each group after the special functions.
      int nh[NGroups] = {};
      if (ndim > 3) {
        int nocc = molecp.PosNOcc(P), npos = molecp.PosNPos(P), ntls = molecp.PosNTls(P);
        // The last waves hold the parameters of the special function and obey no harmonic rule.
        // With 4 occupancy waves and one internal dimension, 3 stay harmonic and the fourth
        // supplies the centre read into x below.
        if (molecp.PosOccFun(P) >= 1) nocc = std::max(nocc - ndimi, 0);
        const int pf = molecp.PosPosFun(P);
        // Functions 1 to 3 take 1 to 3 waves off the end and 4 to 6 do the same again: function 5
        // gives (5 - 1) % 3 + 1 = 2.
        if (pf >= 1 && pf <= 6) npos = std::max(npos - ((pf - 1) % 3 + 1), 0);
        if (molecp.PosAdpFun(P) >= 1) ntls = std::max(ntls - 1, 0);
        if (molecp.PosOrthoSel(P) > 0) {
          npos = npos > 0 ? kmodzort(name, npos, molecp.PosOrthoSel(P)) : 0;
          ntls = ntls > 0 ? kmodzort(name, ntls, molecp.PosOrthoSel(P)) : 0;
          if (units.ErrFlag != 0) return;
        }
        nh[Occ] = nocc;
        // Translation and rotation share one wave count, as do T, L and S; a count of 0 leaves the
        // group without a system.
        nh[Trans] = nh[Rot] = npos;
        nh[Tw] = nh[Sw] = tls ? ntls : 0;
      }
      SiteSystem trans, tsys, ssys;
      trans.clear(3);
      if (tls) {
        tsys.clear(6);
        ssys.clear(9);
      }
      std::vector<SiteSystem> wave[NGroups];
      for (int gi = 0; gi < NGroups; ++gi) {
        if (nh[gi] == 0) continue;
        // With one internal dimension a harmonic is only mapped onto itself, so each gets a small
        // system of its own. With more, an operator can carry wave k into another wave kw, and all
        // waves of the group must be solved together: 3 rotation waves give one system of 2 * 3 *
        // 3 = 18 unknowns.
        if (ndim == 4) {
          wave[gi].resize(nh[gi]);
          for (SiteSystem& s : wave[gi]) s.clear(2 * groupsize[gi]);
        } else {
          wave[gi].resize(1);
          wave[gi][0].clear(2 * groupsize[gi] * nh[gi]);
        }
      }

      float x[6] = {}, centre[3];
      for (int c = 1; c <= 3; ++c) {
        centre[c - 1] = molecp.MolRefPoint(c, m);
        x[c - 1] = centre[c - 1] + molecp.PosTrans(c, P);
      }
      // Three coordinates decide whether an operator fixes the site, unless a special function is
      // present: its centre must then be kept too, and the internal coordinates are compared as
      // well.
      int ncompare = 3;
      if (ndimi > 0 && molecp.PosOccFun(P) >= 1 && molecp.PosNOcc(P) >= ndimi) {
        for (int k = 1; k <= ndimi; ++k) x[2 + k] = molecp.PosOccSin(molecp.PosNOcc(P) - ndimi + k, P);
        ncompare = ndim;
      } else if (ndimi > 0 && molecp.PosPosFun(P) >= 1 && molecp.PosNPos(P) >= 1) {
        x[3] = molecp.PosTransCos(1, molecp.PosNPos(P), P);
        ncompare = ndim;
      }
      const float* frame = &molecd.RotMol(1, 1, P);
      const float* frameinv = &molecd.RotMolInv(1, 1, P);

      // In a centrosymmetric structure the second pass takes every operator with its sign
      // reversed.
      const int nsign = symm.ICentro == 1 ? 2 : 1;
      for (int j = 1; j <= symm.NSymm && units.ErrFlag == 0; ++j)
        for (int sg = 1; sg <= nsign && units.ErrFlag == 0; ++sg)
          for (int l = 1; l <= symm.NLattVec && units.ErrFlag == 0; ++l) {
            const SiteOperator op{j, l, isw, sg == 1 ? 1 : -1};
            float n[6];
            if (!op.fixes(x, ncompare, sitetol, n)) continue;
            float r3[9], w[9], mm[9], minv[9], det = 0.f;
            op.rotation3(r3);
            // The operator in the molecule's frame, M = Rm^-1 (eps R) Rm.
            multm(frameinv, r3, w, 3, 3, 3);
            multm(w, frame, mm, 3, 3, 3);
            matinv(mm, minv, det, 3);
            // A rotation vector is axial: an improper operator (det -1) changes its sign relative
            // to that of a translation.
            const float axial = det < 0.f ? -1.f : 1.f;

            // Translation in the crystal frame: (eps R - I) t = -(t + c + n) - (eps R - I) x_m.
            float rhs[3];
            // Example: inversion at the origin, reference point 0.1 and translation 0.4 put the
            // site at 0.5, so n = 1. The right side is -1 + 2 * 0.1 = -0.8, and -2 t = -0.8 gives
            // back t = 0.4.
            for (int r = 1; r <= 3; ++r) {
              float v = -(op.shift(r) + n[r - 1]);
              for (int c = 1; c <= 3; ++c) v -= (r3[(c - 1) * 3 + r - 1] - (r == c ? 1.f : 0.f)) * centre[c - 1];
              rhs[r - 1] = v;
            }
            trans.append(r3, 0, rhs);
            float t6[36], t9[81], rotm[9];
            srotb(mm, mm, t6);
            srotss(mm, mm, t9);
            // S couples the axial libration with the translation: it carries det M.
            for (float& e : t9) e *= axial;
            for (int e = 0; e < 9; ++e) rotm[e] = axial * mm[e];
            // T and L share t6: L is axial in both indices, so the two signs cancel.
            if (tls) {
              tsys.append(t6, 0);
              ssys.append(t9, 0);
            }
            if (ndim <= 3) continue;
            float delta[3] = {};
            op.internalshift(x, delta);
            const float one = 1.f;
            const float* tm[NGroups] = {&one, mm, rotm, t6, t9};
            for (int gi = 0; gi < NGroups; ++gi) {
              const int nw = nh[gi];
              for (int k = 1; k <= nw; ++k) {
                int kw = 0, epsk = 1;
                float sn = 0.f, cs = 1.f;
                if (!op.wave(k, nw, delta, kw, epsk, sn, cs)) return;
                if (ndim == 4) wave[gi][k - 1].appendwave(groupsize[gi], 1, tm[gi], 1, 1, sn, cs, epsk, 0);
                else wave[gi][0].appendwave(groupsize[gi], nw, tm[gi], kw, k, sn, cs, epsk, 0);
              }
            }
          }
      if (units.ErrFlag != 0) return;

      // Equations: translation after "aimol" and the three angles, then T, L and S.
      int k0 = molecp.PosParFirst(P) + 3;
      trans.equations(k0);
      if (tls && units.ErrFlag == 0) {
        tsys.equations(k0 + 3);
        if (units.ErrFlag == 0) tsys.equations(k0 + 9);
        if (units.ErrFlag == 0) ssys.equations(k0 + 15);
      }
      if (ndim > 3 && units.ErrFlag == 0) {
        int ends[8];
        poskeygroups(molecp.MolTls(m), molecp.PosNOcc(P), molecp.PosNPos(P), molecp.PosNTls(P), ends);
        const int base = molecp.PosParFirst(P) - 1;
        // Start of each record group: occupancy (after "om"), translation, rotation, T, L, S.
        const int starts[6] = {base + ends[0] + 1, base + ends[1], base + ends[2], base + ends[3],
                               base + ends[4], base + ends[5]};
        // T and L waves have separate places but the same restrictions, so the Tw systems are
        // written out twice.
        const int sysof[6] = {Occ, Trans, Rot, Tw, Tw, Sw};
        for (int q = 0; q < 6 && units.ErrFlag == 0; ++q) {
          const int gi = sysof[q];
          if (nh[gi] == 0) continue;
          k0 = starts[q];
          if (ndim == 4) {
            for (SiteSystem& s : wave[gi]) {
              s.equations(k0);
              // The sine and cosine places of a harmonic are adjacent; a translation wave moves k0
              // on by 6.
              k0 += 2 * groupsize[gi];
              if (units.ErrFlag != 0) break;
            }
          } else {
            wave[gi][0].equations(k0);
          }
        }
      }
      if (units.ErrFlag != 0) return;
    }

    // The model atoms, restricted through the first position and the molecule's point group.
    int model = 501, generated = cm4.NAtInd + 1;
    for (int mm = 1; mm < m; ++mm) {
      model += molatoms(mm);
      generated += molecp.NMolPos(mm) * molatoms(mm);
    }
    if (molecp.NMolPos(m) >= 1 && molecp.NMolAt(m) >= 1)
      atspec(model, model + molecp.NMolAt(m) - 1, 20 * (m - 1) + 1, m, generated);
  }
}

}  // namespace vorn
