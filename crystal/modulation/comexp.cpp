/*
 * Extends the atom list with the image of each atom under each commensurate generator of its
 * phase. comexp first checks the limits, then for each phase makes it current, finds which wave
 * each wave turns into, and writes position, tensors and wave amplitudes of the images behind the
 * source atoms. The matrices come from commenkindmatrix, the points from superpoint, and the
 * generators' translations enter the amplitudes as phase factors that are also handed to the
 * caller. NAtAll is raised only at the end, after which the caller's phase is restored and specat
 * runs.
 */
#include "crystal/modulation/comexp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/molec.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/metrics/qbyx.h"
#include "crystal/atoms/specat.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/konst.h"
#include "platform/messages/messages.h"
#include "platform/maths/products.h"
#include "platform/strings/records.h"

namespace vorn {

namespace {

constexpr int ComponentCount[MaxModKind] = {1, 3, 6, 10, 15, 21, 28};

std::string i4(int n) {
  std::string s;
  recwrite("(i4)", {n}, s);
  return s;
}

// Valid for kinds 3 to 7 only: any other kind would end up in F6.
float* tensor(int kind, int i) {
  switch (kind) {
    case 3: return &cm4.Beta(1, i);
    case 4: return &cm4.C3(1, i);
    case 5: return &cm4.D4(1, i);
    case 6: return &cm4.E5(1, i);
    default: return &cm4.F6(1, i);
  }
}

// A null matrix stands for occupation, a single number that no rotation changes, so nc is then
// ignored.
void transform(const float* m, const float* v, float* out, int nc) {
  if (m == nullptr)
    out[0] = v[0];
  else
    multm(m, v, out, nc, nc, 1);
}

// z = Rot (x, x4, 0, ...) + Trans for generator j.
void superpoint(int j, int isw, int p, const float* x, float x4, float* z) {
  // Only the first nd elements of z are written; x4 is dropped when the phase has no fourth
  // dimension.
  const int nd = modul.NDim;
  float y[6] = {x[0], x[1], x[2], 0.f, 0.f, 0.f};
  if (nd > 3) y[3] = x4;
  multm(&commen.CommenGenRot(1, j, isw, p), y, z, nd, nd, 1);
  for (int i = 0; i < nd; ++i) z[i] += commen.CommenGenTrans(i + 1, j, isw, p);
}

// floor rather than truncation, so that negative values wrap upwards: -0.25 gives 0.75.
float fraction(float x) { return x - std::floor(x); }

int atomsofphase(int p, int n) {
  int count = 0;
  for (int ia = 1; ia <= n; ++ia)
    if (cm4.AtPhase(ia) == p) ++count;
  return count;
}

}  // namespace

const float* commenkindmatrix(int kind, int j, int isw, int p) {
  switch (kind) {
    case 1: return nullptr;
    case 2: return &commen.CommenGenRot3(1, 1, j, isw, p);
    case 3: return &commen.CommenGenAdpRot(1, 1, j, isw, p);
    case 4: return &commen.CommenGenAnhRot3(1, 1, j, isw, p);
    case 5: return &commen.CommenGenAnhRot4(1, 1, j, isw, p);
    case 6: return &commen.CommenGenAnhRot5(1, 1, j, isw, p);
    default: return &commen.CommenGenAnhRot6(1, 1, j, isw, p);
  }
}

void comexp(float* sinphi, float* cosphi) {
  // The caller's phase is kept here, not in KPhaseBasic, which holds the basic phase.
  const int saved = metrics.KPhase;
  const int nat = cm4.NAtAll;

  // Both limits are checked before any image is written, so a failure leaves the model as it was.
  int total = nat;
  for (int p = 1; p <= metrics.NPhase; ++p) {
    const int ngen = p == saved ? commen.NCommenGen : commen.NCommenGenPhase(p);
    if (ngen > MaxCommenGenExp) {
      fechybne(-1.f, -1.f,
               "the number of generators >" + i4(ngen) + " is larger than the limit =" +
                   i4(MaxCommenGenExp),
               "", 0, 2);
      units.ErrFlag = 1;
      return;
    }
    // One phase of 100 atoms with 3 generators needs 100 + 300 = 400 slots.
    total += ngen * atomsofphase(p, nat);
  }
  if (total > MaxAtAll) {
    fechybne(-1.f, -1.f,
             "the number of all atoms >" + i4(total) + " is larger than the limit =" + i4(MaxAtAll), "",
             0, 2);
    units.ErrFlag = 1;
    return;
  }

  int n = nat;
  // Zero-based index by source atom, not by image: wave 2, generator 3, atom 1 gives (0 * 24 + 2)
  // * 32 + 1 = 65.
  auto phaseindex = [](int k, int j, int ia) { return ((ia - 1) * MaxCommenGenExp + j - 1) * MaxWave + k - 1; };
  for (int p = 1; p <= metrics.NPhase; ++p) {
    restorephase(p);
    const int d = modul.NDimI;
    // The slot just before the phase's first image. Images lie generator by generator, so the a-th
    // atom of the phase under generator j is at CommenAtFirst[p] + (j - 1) * CommenAtCount(p) + a.
    commen.CommenAtFirst[p] = n;
    commen.CommenAtCount(p) = 0;
    for (int j = 1; j <= commen.NCommenGen; ++j) {
      // Per part, the wave from which the map is still to be filled. After an atom with 2 waves,
      // one with 4 starts at wave 2 instead of 1.
      int w0[MaxComp] = {1, 1, 1};
      for (int ia = 1; ia <= nat; ++ia) {
        if (cm4.AtPhase(ia) != p) continue;
        ++n;
        if (j == 1) ++commen.CommenAtCount(p);
        const int isw = std::max(1, cm4.AtPart(ia));

        // The generator number takes characters 7 and 8, replacing what a longer name has there:
        // "Fe1" under generator 3 is "Fe1    3" before zhusti.
        std::string name = cm4.Atom(ia);
        name.resize(8, ' ');
        char number[16];
        std::snprintf(number, sizeof number, "%2d", j);
        name.replace(6, 2, std::string(number).substr(0, 2));
        zhusti(name);
        cm4.Atom(n) = name;

        // Chained to the slot before, so the images must be written in ascending order of n.
        cm4.AtParFirst(n) = cm4.AtParFirst(n - 1) + cm4.AtParCount(n - 1);
        cm4.AtParCount(n) = cm4.AtParCount(ia);
        cm4.AtPart(n) = cm4.AtPart(ia);
        cm4.AtPhase(n) = cm4.AtPhase(ia);
        cm4.AtType(n) = cm4.AtType(ia);
        cm4.AdpType(n) = cm4.AdpType(ia);
        cm4.MultOrder(n) = cm4.MultOrder(ia);
        int nwmax = 0;
        for (int kind = 1; kind <= MaxModKind; ++kind) {
          cm4.ModFun(n, kind) = cm4.ModFun(ia, kind);
          cm4.NWave(n, kind) = cm4.NWave(ia, kind);
          nwmax = std::max(nwmax, cm4.NWave(ia, kind));
        }
        cm4.AtMolFlag(n) = cm4.AtMolFlag(ia);
        cm4.Ai(n) = cm4.Ai(ia);
        csm4.sAi(n) = csm4.sAi(ia);

        int* map = &commen.CommenWaveMap(1, j, isw, p);
        if (nwmax > 0) {
          cm4.Phason(n) = cm4.Phason(ia);
          // The wave's integer vector times the inverse internal matrix gives the vector m that
          // the wave has after the generator.
          const int* g = &commen.CommenGenGammaInv(1, 1, j, isw, p);
          for (int k = w0[isw - 1]; k <= nwmax; ++k) {
            int m[3] = {};
            for (int c = 0; c < d; ++c)
              for (int r = 0; r < d; ++r) m[c] += waves.KWave(r + 1, k, p) * g[c * d + r];
            // A match with the opposite sign is stored as a negative number: if wave 2 turns into
            // minus its own vector, the map holds -2.
            int found = 0;
            for (int l = 1; l <= MaxWave && found == 0; ++l) {
              bool plus = true, minus = true;
              for (int c = 0; c < d; ++c) {
                plus = plus && m[c] == waves.KWave(c + 1, l, p);
                minus = minus && m[c] == -waves.KWave(c + 1, l, p);
              }
              if (plus)
                found = l;
              else if (minus)
                found = -l;
            }
            // Images may already be written by now, but they lie beyond NAtAll, which is still
            // unchanged.
            if (found == 0) {
              fechybne(-1.f, -1.f, "some of modulation waves are not defined",
                       "The transformation cannot be performed", 0, 2);
              units.ErrFlag = 1;
              switchphase(saved);
              return;
            }
            map[k - 1] = found;
          }
          w0[isw - 1] = nwmax;
        }

        float z[6];
        // With x4 = 0 the internal components of z are the origin shift of the image's waves;
        // delta turns it into a phase.
        superpoint(j, isw, p, &cm4.AtX(1, ia), 0.f, z);
        float delta[3] = {};
        for (int i = 1; i <= 3; ++i) cm4.AtX(i, n) = z[i - 1];
        for (int i = 0; i < d; ++i) delta[i] = -konst.TwoPi * z[3 + i];
        float zlast4 = d > 0 ? z[3] : 0.f;
        if (cm4.AtMolFlag(ia) < 1) {
          qbyx(z, &cm4.AtX4(1, n), isw);
        } else {
          // The position code gives the molecule: J = 23 is position 3 of molecule 2. AtX4 then
          // follows the image of the molecule's reference point, not that of the atom.
          const int J = cm4.AtMolFlag(ia);
          const int mol = (J - 1) / 20 + 1;
          float c[3], zc[6];
          for (int i = 1; i <= 3; ++i) c[i - 1] = molecp.PosTrans(i, J) + molecp.MolRefPoint(i, mol);
          superpoint(j, isw, p, c, 0.f, zc);
          qbyx(zc, &cm4.AtX4(1, n), isw);
          if (d > 0) zlast4 = zc[3];
        }

        float sphi[MaxWave] = {}, cphi[MaxWave] = {};
        for (int k = 1; k <= nwmax; ++k) {
          // The phase belongs to the target wave l, though the factors are stored under the source
          // wave k.
          const int l = std::abs(map[k - 1]);
          float phi = 0.f;
          for (int i = 0; i < d; ++i) phi += delta[i] * static_cast<float>(waves.KWave(i + 1, l, p));
          sphi[k - 1] = std::sin(phi);
          cphi[k - 1] = std::cos(phi);
          sinphi[phaseindex(k, j, ia)] = sphi[k - 1];
          cosphi[phaseindex(k, j, ia)] = cphi[k - 1];
        }

        // The loop below reaches the tensors only from AdpType 2 on, so the single isotropic value
        // is copied here.
        if (cm4.AdpType(ia) < 2) {
          cm4.Beta(1, n) = cm4.Beta(1, ia);
          csm4.sBeta(1, n) = csm4.sBeta(1, ia);
        }
        const int kinds = std::min(MaxModKind, cm4.AdpType(ia) + 1);
        for (int kind = 1; kind <= kinds; ++kind) {
          const int nc = ComponentCount[kind - 1];
          const float* T = commenkindmatrix(kind, j, isw, p);
          const int kf = cm4.ModFun(ia, kind);
          const int nw = cm4.NWave(ia, kind);
          if (kind == 1) {
            cm4.A0(n) = cm4.A0(ia);
            // Kind 2 needs no branch, as the basic position was already set from z.
            csm4.sA0(n) = csm4.sA0(ia);
          } else if (kind >= 3) {
            transform(T, tensor(kind, ia), tensor(kind, n), nc);
          }
          for (int k = 1; k <= nw; ++k) {
            const int sg = map[k - 1] < 0 ? -1 : 1;
            const int l = std::abs(map[k - 1]);
            const float* S = cm4.WaveSin(kind, k, ia);
            const float* C = cm4.WaveCos(kind, k, ia);
            float s[28], c[28];
            transform(T, S, s, nc);
            const bool special = kf != 0 && k == nw;
            if (special && (kind == 2 || kind == 3))
              std::copy(C, C + nc, c);
            else
              transform(T, C, c, nc);
            // This last wave is no harmonic: it holds a centre along x4, in S[0] for occupation
            // and in C[0] otherwise. The centre is moved as a point and the wave stays in slot k,
            // without phase factors.
            if (kf == 1 && k == nw && kind <= 3) {
              float* Sn = cm4.WaveSin(kind, k, n);
              float* Cn = cm4.WaveCos(kind, k, n);
              if (kind == 1) {
                float zc[6];
                superpoint(j, isw, p, &cm4.AtX(1, ia), S[0], zc);
                Sn[0] = fraction(zc[3]);
                Cn[0] = C[0];
                zlast4 = zc[3];
              } else if (kind == 2) {
                for (int i = 0; i < 3; ++i) Sn[i] = static_cast<float>(sg) * s[i];
                float zc[6];
                superpoint(j, isw, p, &cm4.AtX(1, ia), C[0], zc);
                Cn[0] = fraction(zc[3]);
                Cn[1] = C[1];
                Cn[2] = C[2];
                zlast4 = zc[3];
              } else {
                for (int i = 0; i < 6; ++i) Sn[i] = static_cast<float>(sg) * s[i];
                // Here C[0] is an offset from zlast4, which a kind 1 or 2 centre may have
                // replaced, so the kinds must run in ascending order. With zlast4 = 0.9, C[0] =
                // 0.25 and sg = 1 the result is 0.15.
                Cn[0] = fraction(zlast4 + static_cast<float>(sg) * C[0]);
                for (int i = 1; i < 6; ++i) Cn[i] = C[i];
              }
              continue;
            }
            // The source argument equals sg * (target argument + phi); expanding its sine and
            // cosine gives the two sums below. For phi = 0 and sg = -1 the sine amplitude changes
            // sign and the cosine amplitude stays.
            float* Sl = cm4.WaveSin(kind, l, n);
            float* Cl = cm4.WaveCos(kind, l, n);
            const float sf = sphi[k - 1], cf = cphi[k - 1], g = static_cast<float>(sg);
            for (int i = 0; i < nc; ++i) {
              Sl[i] = g * cf * s[i] - sf * c[i];
              Cl[i] = cf * c[i] + g * sf * s[i];
            }
          }
        }
      }
    }
    savephase();
  }

  commen.CommenAtFirst[0] = nat;
  cm4.NAtAll = n;
  // Makes the caller's phase current again before specat is called.
  switchphase(saved);
  specat();
}

}  // namespace vorn
