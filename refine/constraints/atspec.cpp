/*
 * Finds the symmetry operators that leave an atom in place and turns their effect on its
 * parameters into linear restrictions. For each atom, atspec sizes the reduction systems, appends
 * rows for every operator that maps the point onto itself, and only then converts the systems into
 * equations at the atom's global parameter indices. Model atoms of a molecule are tested at their
 * reference coordinates but restricted in the model frame, where the molecule's own point group
 * adds further rows. multspec works the same way on multipole populations, using the local point
 * group. setspec starts with the independent atoms and goes on to the molecules unless
 * units.ErrFlag is set.
 */
#include <cmath>
#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/spacegroups/genpg.h"
#include "crystal/molec.h"
#include "crystal/maths/setpopultrans.h"
#include "crystal/symmetry/setsymmwaves.h"
#include "crystal/atoms/shiftkiat.h"
#include "crystal/metrics/tensors.h"
#include "platform/maths/anhk.h"
#include "platform/blocks/baskeys.h"
#include "platform/maths/comparisons.h"
#include "platform/strings/fieldtext.h"
#include "platform/maths/matinv.h"
#include "platform/messages/messages.h"
#include "platform/maths/products.h"
#include "platform/blocks/units.h"
#include "refine/constraints/atspec.h"
#include "refine/constraints/sitesystem.h"

namespace vorn {

namespace {

constexpr float sitetol = 0.0001f;
constexpr float pgtol = 0.001f;

// Built anew for every atom in atspec, so rows of one atom never reach the systems of the next.
struct Groups {
  int order = 2;                // ADP order, 0 counted as 2
  int nwave[MaxModKind] = {};   // waves of the record per kind
  int nharm[MaxModKind] = {};   // harmonic waves that enter the systems
  SiteSystem stat[6];           // position, ADP, tensors of ranks 3..6
  std::vector<SiteSystem> wave[MaxModKind];
};

int rankcomp(int kind) { return anhk.RankComp(kind); }  // 1, 3, 6, 10 ... for kinds 1..7

// The static systems the atom has: 0 position, 1 ADP, 2..5 ranks 3..6.
bool hasstatic(const Groups& g, int s) { return s == 0 || (s == 1 && g.order >= 2) || (s >= 2 && g.order >= s + 1); }
// The sizes are 3, 6, 10, 15, 21 and 28 for s = 0..5. Static group s has the components of wave
// kind s + 2, hence the offset.
int staticsize(int s) { return s == 0 ? 3 : s == 1 ? 6 : anhk.RankComp(s + 2); }

// Builds the transformation of static group s under the 3 x 3 matrix m.
void transform(int s, const float* m, int isw, std::vector<float>& t) {
  const int n = staticsize(s);
  t.assign(static_cast<std::size_t>(n) * n, 0.f);
  if (s == 0) {
    for (int i = 0; i < 9; ++i) t[i] = m[i];
  } else if (s == 1) {
    srotb(m, m, t.data());
    // apeq applies the equations to U when the phase presents its ADPs as U.
    if (cm4.AdpInB == 0) {
      const float* f = &metrics.UToBetaFactor(1, isw, metrics.KPhase);
      // With beta_i = f_i U_i, the matrix acting on U has the elements t_ij f_j / f_i. The
      // diagonal ratio is 1, so those elements are passed over, and a zero divisor leaves its
      // element unscaled.
      for (int j = 1; j <= 6; ++j)
        for (int i = 1; i <= 6; ++i)
          if (i != j && f[i - 1] != 0.f) t[(j - 1) * 6 + i - 1] *= f[j - 1] / f[i - 1];
    }
  } else {
    srotc(m, s + 1, t.data());
  }
}

// The transformation of wave kind (1..7) under m.
void wavetransform(int kind, const float* m, int isw, std::vector<float>& t) {
  // An occupational wave is a scalar that no rotation changes, so its matrix is the single number
  // 1. Kind 2 uses static group 0, kind 3 group 1, and so on.
  if (kind == 1) t.assign(1, 1.f);
  else transform(kind - 2, m, isw, t);
}

// Product a b c of 3 x 3 matrices by columns.
void product3(const float* a, const float* b, const float* c, float* out) {
  float w[9];
  multm(a, b, w, 3, 3, 3);
  multm(w, c, out, 3, 3, 3);
}

}  // namespace

void atspec(int first, int last, int ipos, int imol, int iref) {
  const int ndim = modul.NDim, ndimi = modul.NDimI;
  if (ndim > 3) setsymmwaves();
  const int sort = ipos > 0 ? 1 : 0;
  for (int i = first; i <= last; ++i) {
    if (units.ErrFlag != 0) return;
    Groups g;
    g.order = cm4.AdpType(i) == 0 ? 2 : cm4.AdpType(i);
    const int isw = cm4.AtPart(i) >= 1 ? cm4.AtPart(i) : 1;
    const std::string name(usedpart(cm4.Atom(i)));
    // Waves that carry crenel or sawtooth parameters are not harmonics and must stay out of the
    // systems. With NWave = 3 and NDimI = 1, a crenel leaves 3 - 1 = 2 occupational waves to
    // restrict.
    for (int kind = 1; kind <= MaxModKind; ++kind) {
      int nw = ndim > 3 ? cm4.NWave(i, kind) : 0;
      g.nwave[kind - 1] = nw;
      // A crenel keeps its centres and widths in the last NDimI occupational waves, a
      // sawtooth its parameters in the last positional wave.
      if (kind == 1 && cm4.ModFun(i, 1) >= 1) nw = std::max(nw - ndimi, 0);
      if (kind == 2 && cm4.ModFun(i, 2) >= 1) nw = std::max(nw - 1, 0);
      // The systems work on harmonics, so a count of orthogonalised functions is first converted
      // to the harmonics needed to build them. Occupational waves keep their own count.
      if (nw > 0 && cm4.OrthoSel(i) > 0 && kind >= 2) {
        nw = kmodzort(name, nw, cm4.OrthoSel(i));
        if (units.ErrFlag != 0) return;
      }
      g.nharm[kind - 1] = std::min(nw, MaxWave);
    }
    for (int s = 0; s < 6; ++s)
      if (hasstatic(g, s)) g.stat[s].clear(staticsize(s));
    for (int kind = 1; kind <= MaxModKind; ++kind) {
      const int nh = g.nharm[kind - 1], ne = rankcomp(kind);
      if (nh == 0) continue;
      // With one internal dimension each wave has its own system of sine and cosine parts. With
      // more, an operator can carry wave k into another wave kw, so all waves of a kind share one
      // system: three positional waves give three systems of 6 parameters in the first case and
      // one of 18 in the second.
      if (ndim == 4) {
        g.wave[kind - 1].resize(nh);
        for (SiteSystem& s : g.wave[kind - 1]) s.clear(2 * ne);
      } else if (kind <= 3) {
        g.wave[kind - 1].resize(1);
        g.wave[kind - 1][0].clear(2 * ne * nh);
      }
    }

    // Reference point with the centre of a crenel or sawtooth as its internal coordinates.
    const int ref = ipos > 0 ? iref + (i - first) : i;
    float x[6] = {cm4.AtX(1, ref), cm4.AtX(2, ref), cm4.AtX(3, ref), 0.f, 0.f, 0.f};
    int ncompare = 3;
    // Comparing ndim coordinates instead of 3 makes an operator count only if it also keeps the
    // centre. For NDimI = 2 and NWave = 4 the centres are read from waves 3 and 4.
    if (ndimi > 0 && cm4.ModFun(i, 1) >= 1 && cm4.NWave(i, 1) >= ndimi) {
      for (int k = 1; k <= ndimi; ++k) x[2 + k] = cm4.OccSin(cm4.NWave(i, 1) - ndimi + k, i);
      ncompare = ndim;
    } else if (ndimi > 0 && cm4.ModFun(i, 2) >= 1 && cm4.NWave(i, 2) >= 1) {
      x[3] = cm4.PosCos(1, cm4.NWave(i, 2), i);
      ncompare = ndim;
    }

    // Model atoms are restricted in the molecule's frame: generated = c' + Rm (model - c).
    float frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, frameinv[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float centre[3] = {}, placed[3] = {};
    if (ipos > 0) {
      for (int e = 0; e < 9; ++e) {
        frame[e] = (&molecd.RotMol(1, 1, ipos))[e];
        frameinv[e] = (&molecd.RotMolInv(1, 1, ipos))[e];
      }
      for (int c = 1; c <= 3; ++c) {
        centre[c - 1] = molecp.MolRefPoint(c, imol);
        placed[c - 1] = centre[c - 1] + molecp.PosTrans(c, ipos);
      }
    }

    const int nsign = symm.ICentro == 1 ? 2 : 1;
    std::vector<float> t;
    for (int j = 1; j <= symm.NSymm && units.ErrFlag == 0; ++j) {
      for (int sg = 1; sg <= nsign && units.ErrFlag == 0; ++sg) {
        for (int l = 1; l <= symm.NLattVec && units.ErrFlag == 0; ++l) {
          const SiteOperator op{j, l, isw, sg == 1 ? 1 : -1};
          float n[6];
          if (!op.fixes(x, ncompare, sitetol, n)) continue;
          float r3[9], m[9];
          op.rotation3(r3);
          // M = Rm^-1 R Rm is the operator as seen in the model frame. For an independent atom
          // both frames are unit matrices and M is simply R.
          product3(frameinv, r3, frame, m);

          // Position rows (M - I) x = -Rm^-1 (t + c + n + (eps R - I) c') + (M - I) c.
          float shift[3], rhs[3];
          // Follows from putting the generated position into R X + t + n = X. For an independent
          // atom at x = 0.5 on an inversion centre, t = 0 and n = 1, so the row reads -2 x = -1
          // and fixes x at 0.5.
          for (int r = 1; r <= 3; ++r) {
            float v = op.shift(r) + n[r - 1];
            for (int c = 1; c <= 3; ++c) v += (r3[(c - 1) * 3 + r - 1] - (r == c ? 1.f : 0.f)) * placed[c - 1];
            shift[r - 1] = v;
          }
          multm(frameinv, shift, rhs, 3, 3, 1);
          for (int r = 1; r <= 3; ++r) {
            float v = -rhs[r - 1];
            for (int c = 1; c <= 3; ++c) v += (m[(c - 1) * 3 + r - 1] - (r == c ? 1.f : 0.f)) * centre[c - 1];
            rhs[r - 1] = v;
          }
          for (int s = 0; s < 6; ++s) {
            if (!hasstatic(g, s)) continue;
            transform(s, m, isw, t);
            // Only positions feel the translation of the operator; the other groups get
            // homogeneous rows.
            g.stat[s].append(t.data(), sort, s == 0 ? rhs : nullptr);
          }

          if (ndim <= 3) continue;
          float delta[3] = {};
          op.internalshift(x, delta);
          for (int kind = 1; kind <= MaxModKind; ++kind) {
            const int nh = g.nharm[kind - 1];
            if (nh == 0 || g.wave[kind - 1].empty()) continue;
            wavetransform(kind, m, isw, t);
            for (int k = 1; k <= nh; ++k) {
              int kw = 0, epsk = 1;
              float sn = 0.f, cs = 1.f;
              // A false result leaves atspec at once, before this atom's systems have become
              // equations.
              if (!op.wave(k, nh, delta, kw, epsk, sn, cs)) return;
              // In the four-dimensional case the system holds just this wave, so both wave numbers
              // are 1; otherwise kw and k select the blocks inside the joint system.
              if (ndim == 4) g.wave[kind - 1][k - 1].appendwave(rankcomp(kind), 1, t.data(), 1, 1, sn, cs, epsk, sort);
              else g.wave[kind - 1][0].appendwave(rankcomp(kind), nh, t.data(), kw, k, sn, cs, epsk, sort);
            }
          }
        }
      }
    }
    if (units.ErrFlag != 0) return;

    // The molecule's own point group, in the model frame.
    if (ipos > 0 && imol >= 1 && molecc.MolPgN(imol) > 1) {
      // The test uses the model coordinates of atom i, not those of slot iref, and allows no
      // lattice translation: the image itself must coincide with the atom within pgtol.
      const float xm[3] = {cm4.AtX(1, i), cm4.AtX(2, i), cm4.AtX(3, i)};
      for (int p = 2; p <= molecc.MolPgN(imol); ++p) {
        const float* pr = &molecc.MolPgRot(1, 1, p, imol);
        const float* pt = &molecc.MolPgTrans(1, p, imol);
        float img[3];
        multm(pr, xm, img, 3, 3, 1);
        for (int c = 0; c < 3; ++c) img[c] += pt[c];
        if (!eqrv(img, xm, 3, pgtol)) continue;
        // From P x + p = x follows (P - I) x = -p.
        const float rhs[3] = {-pt[0], -pt[1], -pt[2]};
        g.stat[0].append(pr, 1, rhs);
        if (g.order > 1) {
          transform(1, pr, isw, t);
          g.stat[1].append(t.data(), 1);
        }
      }
    }

    // Equations, group by group in the order of the record.
    int k0 = cm4.AtParFirst(i);
    // k0 is the index just before the group. With AtParFirst = 101 the position takes 102..104,
    // the ADP 105..110 and rank 3 111..120. The six ADP places are stepped over even when the
    // order is 1 and they get no equations.
    for (int s = 0; s < 6 && units.ErrFlag == 0; ++s) {
      if (s >= 2 && !hasstatic(g, s)) break;
      if (hasstatic(g, s)) g.stat[s].equations(k0);
      k0 += staticsize(s);
    }
    if (ndim > 3 && units.ErrFlag == 0) {
      int nw[MaxModKind], ends[10];
      for (int kind = 1; kind <= MaxModKind; ++kind) nw[kind - 1] = cm4.NWave(i, kind);
      atomkeygroups(cm4.AdpType(i), cm4.AdpExtra(i), cm4.MultOrder(i), nw, ends);
      const int base = cm4.AtParFirst(i) - 1;
      for (int kind = 1; kind <= MaxModKind && units.ErrFlag == 0; ++kind) {
        const int nh = g.nharm[kind - 1], ne = rankcomp(kind);
        if (nh == 0 || g.wave[kind - 1].empty()) continue;
        // Group of kind K ends at ends[K + 1]; the occupational one starts with "o".
        k0 = base + ends[kind] + (kind == 1 ? 1 : 0);
        std::vector<SiteSystem>& ws = g.wave[kind - 1];
        if (ndim == 4) {
          if (kind == 1) {
            for (SiteSystem& s : ws) {
              s.equations(k0);
              k0 += 2;
            }
          } else {
            std::vector<float*> a, b;
            std::vector<int> r;
            for (SiteSystem& s : ws) {
              a.push_back(s.a.data());
              b.push_back(s.b.data());
              r.push_back(s.r);
            }
            // All waves of the kind go in together because an orthogonalised function can mix
            // several harmonics, so its restrictions cannot be settled wave by wave.
            speceqm(a.data(), b.data(), r.data(), ne, nh, cm4.OrthoSel(i), cm4.NWave(i, kind) + 1, k0);
          }
        } else {
          ws[0].equations(k0);
        }
      }
    }
  }
  if (units.ErrFlag == 0 && baskeys.MultipoleModel != 0) multspec(first, last);
}

void multspec(int first, int last) {
  for (int i = first; i <= last && units.ErrFlag == 0; ++i) {
    // Orders 1..lmax are restricted, so MultOrder = 6 gives lmax = 4. A trivial point group
    // restricts nothing and is skipped below.
    const int lmax = cm4.MultOrder(i) - 2;
    if (lmax < 1) continue;
    const std::string pg(usedpart(cm4.AtLocPG(i)));
    if (pg.empty() || pg == "1" || pg == "C1") continue;
    float rm[9 * 120];
    int n = 0, ierr = 0;
    genpg(pg, rm, n, ierr);
    if (ierr != 0) {
      fechybne(-1.f, -1.f,
               "wrong point group symbol for atom \"" + std::string(usedpart(cm4.Atom(i))) + "\" - " + pg, "", 0, 2);
      continue;
    }
    // Indexed directly by l, so element 0 stays unused. Order l has 2l + 1 populations.
    std::vector<SiteSystem> sys(lmax + 1);
    for (int l = 1; l <= lmax; ++l) sys[l].clear(2 * l + 1);
    std::vector<float> t(680);
    for (int op = 1; op <= n; ++op) {
      setpopultrans(&rm[9 * (op - 1)], lmax, t.data());
      // The matrices stand one after another, beginning with the single element of l = 0, which is
      // skipped. Order 1 starts at 1, order 2 at 1 + 9 = 10 and order 3 at 10 + 25 = 35; the 680
      // elements reach to l = 7.
      int offset = 1;
      for (int l = 1; l <= lmax; ++l) {
        sys[l].append(&t[offset], 0);
        offset += (2 * l + 1) * (2 * l + 1);
      }
    }
    // Populations of order 1 follow "Pc", "Pv", "kappa", "kappa'" and P00.
    int nw[MaxModKind], ends[10];
    for (int kind = 1; kind <= MaxModKind; ++kind) nw[kind - 1] = cm4.NWave(i, kind);
    atomkeygroups(cm4.AdpType(i), cm4.AdpExtra(i), cm4.MultOrder(i), nw, ends);
    int k0 = cm4.AtParFirst(i) - 1 + ends[0] + 5;
    for (int l = 1; l <= lmax && units.ErrFlag == 0; ++l) {
      sys[l].equations(k0);
      k0 += 2 * l + 1;
    }
  }
}

void setspec() {
  const int first = cm4.NAtIndFr + 1, last = cm4.NAtIndFr + cm4.NAtIndLen;
  // An empty range makes last smaller than first, and atspec is then not called.
  if (last >= first) atspec(first, last, 0, 0, 0);
  if (units.ErrFlag == 0 && molecp.NMolecLen > 0)
    molspec(molecp.NMolecFr + 1, molecp.NMolecFr + molecp.NMolecLen);
}

}  // namespace vorn
