/*
 * Moves one molecule position by an operation held in trma and writes the result in place or into
 * another slot of the same molecule. em40trmol settles the plain values and the key record first,
 * then positionimage finds sign, translation and rotation and leaves the old point in xs and its
 * image in xt. In a modulated structure wavephases turns xt and the wave map into a sign, sine and
 * cosine per wave, which rephase applies to harmonic waves. Crenels and saw-teeth are mapped
 * through image by their edges or centre instead. The matrices, shifts and wave map of trma must
 * be ready before the call.
 */
#include "editm40/transform/em40trmol.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "crystal/model/cm4.h"
#include "crystal/model/keys.h"
#include "crystal/model/molecd.h"
#include "crystal/model/molecp.h"
#include "crystal/model/ortho.h"
#include "crystal/modulation/setor.h"
#include "crystal/atoms/shiftkiat.h"
#include "crystal/model/waves.h"
#include "editm40/records/em40getangles.h"
#include "editm40/transform/em40trat.h"
#include "editm40/trma.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "platform/maths/matinv.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/maths/products.h"

namespace vorn {

namespace {

// Works on all NDim coordinates, so arrays of six floats are needed for x and y even where only
// the first three are of interest. Callers keep x and y apart.
void image(const float* x, float* y, int k, int p) {
  const int n = modul.NDim;
  multm(&trma.TrMat(1, k, p), x, y, n, n, 1);
  for (int i = 0; i < n; ++i) y[i] += trma.TrShift(i + 1, k, p);
}

// Removes float rounding from sines and cosines near 0 and ±1. The cosine of -pi/2 comes out as a
// tiny number, not 0, and would otherwise leave small false amplitudes in waves that should
// vanish.
float snap(float v) {
  if (std::fabs(v) < 0.001f) return 0.f;
  if (std::fabs(std::fabs(v) - 1.f) < 0.001f) return v > 0.f ? 1.f : -1.f;
  return v;
}

// Sine and cosine amplitudes (nc per wave) with their s.u.
struct Amp {
  // Sines, cosines, then the s.u. of each, as bare pointers into the model arrays; wave n,
  // component j stands at (n - 1) * nc + j with j from 0.
  float *s, *c, *ss, *sc;
};

struct Phases {
  // Indexed by wave number from 1, so element 0 is only a filler. e is -1 where the wave map
  // reverses the wave, otherwise 1; sn and cs belong to the phase shift.
  std::vector<float> e, sn, cs;
};

// Harmonic waves 1..nh of a set of nc-component amplitudes renumbered and rephased from a copy.
void rephase(Amp src, Amp dst, int nc, int nh, const Phases& ph, int k) {
  // The source is copied in full because src and dst may be the same arrays and a wave may move to
  // another number. Without the copy, a wave written early would be read again later as if it were
  // still untransformed.
  const std::vector<float> s(src.s, src.s + nc * nh), c(src.c, src.c + nc * nh),
      ss(src.ss, src.ss + nc * nh), sc(src.sc, src.sc + nc * nh);
  for (int n = 1; n <= nh; ++n) {
    // The map gives the target wave with a sign; the sign is already in ph.e, so only the size is
    // used here. The lower limit 1 keeps the target index inside the arrays.
    const int m = std::max(std::abs(trma.TrWaveMap(n, k)), 1);
    const float e = ph.e[n], sn = ph.sn[n], cs = ph.cs[n];
    for (int j = 0; j < nc; ++j) {
      const int o = (n - 1) * nc + j, t = (m - 1) * nc + j;
      // Example with e = 1 and an image coordinate of 0.25 for a wave of index 1: the phase is
      // -pi/2, so sn = -1 and cs = 0. A wave with s = 1 and c = 2 becomes s = 2 and c = -1.
      dst.s[t] = e * cs * s[o] - sn * c[o];
      dst.c[t] = cs * c[o] + e * sn * s[o];
      // The s.u. go through the same linear combination as the amplitudes, with the absolute value
      // taken so that none turns negative.
      dst.ss[t] = std::fabs(e * cs * ss[o] - sn * sc[o]);
      dst.sc[t] = std::fabs(cs * sc[o] + e * sn * ss[o]);
    }
  }
}

// Crenel slots of an occupation wave set whose last d waves are crenels.
void crenel(float* osin, float* ocos, float* sosin, float* socos, int nw, float a0, const float* x3,
            int k, int isw) {
  const int d = modul.NDimI, ndim = modul.NDim;
  // Reads come from copies because the slot written may belong to a crenel wave that the loop has
  // yet to read.
  const std::vector<float> s(osin, osin + nw), c(ocos, ocos + nw), ss(sosin, sosin + nw), sc(socos, socos + nw);
  for (int n = nw - d + 1; n <= nw; ++n) {
    // Internal direction of this crenel, 1 to d. With nw = 5 and d = 2, waves 4 and 5 give
    // directions 1 and 2.
    const int j0 = n - nw + d;
    // With two or more internal dimensions each crenel keeps its own width in the cosine slot;
    // with one, the width is the mean occupancy a0.
    const float w = d >= 2 ? c[n - 1] : a0;
    float p1[6] = {}, p2[6] = {}, q1[6], q2[6];
    for (int j = 0; j < 3; ++j) p1[j] = p2[j] = x3[j];
    // Both edges are mapped rather than the centre alone, since their images also show which
    // internal axis the crenel lies along afterwards. Centre 0.3 and width 0.4 give edges 0.1 and
    // 0.5; a reversal of x4 makes them -0.1 and -0.5, hence centre 0.7 after reduction and width
    // 0.4.
    p1[2 + j0] = s[n - 1] - 0.5f * w;
    p2[2 + j0] = s[n - 1] + 0.5f * w;
    image(p1, q1, k, isw);
    image(p2, q2, k, isw);
    for (int j = 4; j <= ndim; ++j) {
      // The first internal coordinate in which the image edges differ decides the new slot. If
      // they differ in none, nothing is written and the slots keep what they held.
      if (std::fabs(q2[j - 1] - q1[j - 1]) <= 0.00001f) continue;
      const int slot = nw - d + (j - 3);
      osin[slot - 1] = em40reducex4(0.5f * (q1[j - 1] + q2[j - 1]));
      sosin[slot - 1] = ss[n - 1];
      // With one internal dimension the width stays in a0, so the cosine slot is cleared.
      ocos[slot - 1] = d >= 2 ? std::fabs(q2[j - 1] - q1[j - 1]) : 0.f;
      socos[slot - 1] = d >= 2 ? sc[n - 1] : 0.f;
      break;
    }
  }
}

// Saw-tooth in the last translation wave: amplitude times e0, centre mapped.
void sawtooth(float* sn, float* cs, const float* x3, float e0, int k, int isw) {
  float p[6] = {}, q[6];
  for (int j = 0; j < 3; ++j) p[j] = x3[j];
  // cs[0] holds the centre along the first internal coordinate. It is mapped together with the
  // real-space point because the operation may mix that point into the internal coordinate.
  p[3] = cs[0];
  image(p, q, k, isw);
  for (int j = 0; j < 3; ++j) sn[j] *= e0;
  // cs[1] is not touched, so it passes through the operation unchanged.
  cs[0] = em40reducex4(q[3]);
  cs[2] = 0.f;
}

// Model atoms stand from slot 501 on, molecule after molecule. If molatoms gives 10 and 7 for the
// first two molecules, the third starts at 518.
int firstmodelatom(int m) {
  int s = 501;
  for (int i = 1; i < m; ++i) s += molatoms(i);
  return s;
}

// The values of position psrc of molecule m copied into pdst.
void copyposition(int psrc, int pdst, int m) {
  Molecp& mp = molecp;
  Molecs& ms = molecs;
  mp.PosRefAtom(pdst) = mp.PosRefAtom(psrc);
  mp.PosAi(pdst) = mp.PosAi(psrc);
  ms.sPosAi(pdst) = ms.sPosAi(psrc);
  mp.PosA0(pdst) = mp.PosA0(psrc);
  ms.sPosA0(pdst) = ms.sPosA0(psrc);
  mp.PosPhason(pdst) = mp.PosPhason(psrc);
  ms.sPosPhason(pdst) = ms.sPosPhason(psrc);
  mp.NPosLoc(pdst) = mp.NPosLoc(psrc);
  for (int a = 1; a <= 2; ++a) {
    mp.PosLocAxes(a, pdst) = mp.PosLocAxes(a, psrc);
    for (int b = 1; b <= 2; ++b) mp.PosLocDef(a, b, pdst) = mp.PosLocDef(a, b, psrc);
  }
  for (int a = 1; a <= 3; ++a)
    for (int b = 1; b <= 3; ++b) {
      // The frames have to be in the target before positionimage runs, because it inverts the
      // target's frames to find the angles.
      molecd.PosFrameIn(a, b, pdst) = molecd.PosFrameIn(a, b, psrc);
      molecd.PosFrameOut(a, b, pdst) = molecd.PosFrameOut(a, b, psrc);
    }
  mp.PosOccFun(pdst) = mp.PosOccFun(psrc);
  mp.PosPosFun(pdst) = mp.PosPosFun(psrc);
  mp.PosAdpFun(pdst) = mp.PosAdpFun(psrc);
  // Cleared so that the copy does not share the set of its source; orthoposition gives it a set of
  // its own later, if the source has one.
  mp.PosOrthoSel(pdst) = 0;
  // TLS tensors are copied only when the molecule uses them, and unturned like the rest of the
  // values here.
  if (mp.MolTls(m) != 0) {
    for (int i = 1; i <= 6; ++i) {
      mp.PosT(i, pdst) = mp.PosT(i, psrc);
      mp.PosL(i, pdst) = mp.PosL(i, psrc);
      ms.sPosT(i, pdst) = ms.sPosT(i, psrc);
      ms.sPosL(i, pdst) = ms.sPosL(i, psrc);
    }
    for (int i = 1; i <= 9; ++i) {
      mp.PosS(i, pdst) = mp.PosS(i, psrc);
      ms.sPosS(i, pdst) = ms.sPosS(i, psrc);
    }
  }
}

// Handedness, translation and rotation of the image: the reference point r moved by the
// operator, the rotation turned by it and its angles found again (RotMol = sign FrameOut
// R(angles) FrameIn).
void positionimage(int psrc, int pdst, int isw, int k, const float* r, float* xs, float* xt) {
  Molecp& mp = molecp;
  Molecs& ms = molecs;
  mp.PosSign(pdst) = static_cast<int>(std::lround(static_cast<float>(mp.PosSign(psrc)) * trma.TrDetSign(k)));
  // The point moved is the reference point plus the old translation. Taking the reference point
  // off the image again gives the new translation, so the molecule's reference point itself stays
  // fixed for all its positions.
  for (int j = 0; j < 3; ++j) xs[j] = r[j] + mp.PosTrans(j + 1, psrc);
  image(xs, xt, k, isw);
  for (int j = 0; j < 3; ++j) mp.PosTrans(j + 1, pdst) = xt[j] - r[j];
  // Results go through local arrays here and for the rotation below, because in place the source
  // and the target are the same storage.
  float strans[3];
  multmq(&trma.TrRot(1, k, isw), &ms.sPosTrans(1, psrc), strans, 3, 3, 1);
  for (int j = 0; j < 3; ++j) ms.sPosTrans(j + 1, pdst) = strans[j];
  float rot[9];
  multm(&trma.TrRot(1, k, isw), &molecd.RotMol(1, 1, psrc), rot, 3, 3, 3);
  for (int i = 0; i < 9; ++i) (&molecd.RotMol(1, 1, pdst))[i] = rot[i];
  {
    // RotMol = sign FrameOut R(angles) FrameIn.
    float fo[9], fi[9], w[9], a[9], det = 0.f;
    // The stated product is solved for the angle matrix: inverse FrameOut on the left, inverse
    // FrameIn on the right, both applied to the new RotMol.
    matinv(&molecd.PosFrameOut(1, 1, pdst), fo, det, 3);
    matinv(&molecd.PosFrameIn(1, 1, pdst), fi, det, 3);
    multm(fo, rot, w, 3, 3, 3);
    multm(w, fi, a, 3, 3, 3);
    // Uses the sign already updated above. An operation with negative determinant flips both the
    // sign and the matrix, so taking the sign out leaves a rotation that angles can describe.
    if (mp.PosSign(pdst) < 0)
      for (float& v : a) v = -v;
    float ang[3];
    em40getangles(a, mp.MolAxialAngles, ang);
    for (int j = 0; j < 3; ++j) mp.PosAngles(j + 1, pdst) = ang[j];
    float ri[9];
    // The stored inverse must follow each change of RotMol, or the two would describe different
    // orientations.
    matinv(rot, ri, det, 3);
    for (int i = 0; i < 9; ++i) (&molecd.RotMolInv(1, 1, pdst))[i] = ri[i];
  }
  for (int j = 1; j <= 3; ++j) ms.sPosAngles(j, pdst) = ms.sPosAngles(j, psrc);
}

// Phase factors of the waves of the position and its model atoms at the image's internal
// coordinates xt.
Phases wavephases(int psrc, int m, int k, const float* xt) {
  const Molecp& mp = molecp;
  const int d = modul.NDimI, kph = metrics.KPhase;
  const int first = firstmodelatom(m), nat = mp.NMolAt(m);
  // The tables must reach the highest wave number used by the position or by any model atom, as
  // both are rephased from the same tables.
  int maxw = std::max({mp.PosNOcc(psrc), mp.PosNPos(psrc), mp.PosNTls(psrc)});
  for (int i = first; i < first + nat; ++i)
    for (int kind = 1; kind <= 3; ++kind) maxw = std::max(maxw, cm4.NWave(i, kind));
  // The range of waves now needed is noted in trma as well; the wave map itself is only read here.
  trma.TrMaxWave = maxw;
  Phases ph;
  ph.e.assign(maxw + 1, 1.f);
  ph.sn.assign(maxw + 1, 0.f);
  ph.cs.assign(maxw + 1, 1.f);
  for (int n = 1; n <= maxw; ++n) {
    const int map = trma.TrWaveMap(n, k), mm = std::abs(map);
    ph.e[n] = map >= 0 ? 1.f : -1.f;
    float a = 0.f;
    if (mm >= 1)
      for (int j = 0; j < d; ++j)
        a += static_cast<float>(waves.KWave(j + 1, mm, kph)) * -2.f * kPiF * xt[3 + j];
    ph.sn[n] = snap(std::sin(a));
    ph.cs[n] = snap(std::cos(a));
  }
  return ph;
}

// Waves of the position: occupancy with its crenel, translation and rotation with their
// saw-tooth, and the TLS waves.
void positionwaves(int psrc, int pdst, int isw, int k, const Phases& ph, float e0, const float* xs) {
  Molecp& mp = molecp;
  Molecs& ms = molecs;
  const int d = modul.NDimI;
  const int nocc = mp.PosNOcc(psrc), npos = mp.PosNPos(psrc), ntls = mp.PosNTls(psrc);
  if (nocc > 0) {
    // Crenels take the last d slots, which hold centres and widths instead of amplitudes;
    // rephasing them would destroy them.
    const int nh = mp.PosOccFun(psrc) != 0 ? nocc - d : nocc;
    rephase({&mp.PosOccSin(1, psrc), &mp.PosOccCos(1, psrc), &ms.sPosOccSin(1, psrc), &ms.sPosOccCos(1, psrc)},
            {&mp.PosOccSin(1, pdst), &mp.PosOccCos(1, pdst), &ms.sPosOccSin(1, pdst), &ms.sPosOccCos(1, pdst)}, 1,
            std::max(nh, 0), ph, k);
    if (mp.PosOccFun(psrc) != 0) {
      // crenel works within one set of arrays, so the untransformed crenel waves are first put
      // into the target. In place this copies values onto themselves.
      for (int n = nh + 1; n <= nocc; ++n) {
        mp.PosOccSin(n, pdst) = mp.PosOccSin(n, psrc);
        mp.PosOccCos(n, pdst) = mp.PosOccCos(n, psrc);
        ms.sPosOccSin(n, pdst) = ms.sPosOccSin(n, psrc);
        ms.sPosOccCos(n, pdst) = ms.sPosOccCos(n, psrc);
      }
      crenel(&mp.PosOccSin(1, pdst), &mp.PosOccCos(1, pdst), &ms.sPosOccSin(1, pdst), &ms.sPosOccCos(1, pdst), nocc,
             mp.PosA0(psrc), xs, k, isw);
    }
  }
  if (npos > 0) {
    // Here only the last wave is special, whatever the number of internal dimensions, unlike the d
    // slots of the occupancy.
    const bool special = mp.PosPosFun(psrc) != 0;
    const int nh = special ? npos - 1 : npos;
    rephase({&mp.PosTransSin(1, 1, psrc), &mp.PosTransCos(1, 1, psrc), &ms.sPosTransSin(1, 1, psrc),
             &ms.sPosTransCos(1, 1, psrc)},
            {&mp.PosTransSin(1, 1, pdst), &mp.PosTransCos(1, 1, pdst), &ms.sPosTransSin(1, 1, pdst),
             &ms.sPosTransCos(1, 1, pdst)},
            3, nh, ph, k);
    rephase({&mp.PosRotSin(1, 1, psrc), &mp.PosRotCos(1, 1, psrc), &ms.sPosRotSin(1, 1, psrc),
             &ms.sPosRotCos(1, 1, psrc)},
            {&mp.PosRotSin(1, 1, pdst), &mp.PosRotCos(1, 1, pdst), &ms.sPosRotSin(1, 1, pdst),
             &ms.sPosRotCos(1, 1, pdst)},
            3, nh, ph, k);
    if (special) {
      for (int j = 1; j <= 3; ++j) {
        mp.PosTransSin(j, npos, pdst) = mp.PosTransSin(j, npos, psrc);
        mp.PosTransCos(j, npos, pdst) = mp.PosTransCos(j, npos, psrc);
        ms.sPosTransSin(j, npos, pdst) = ms.sPosTransSin(j, npos, psrc);
        ms.sPosTransCos(j, npos, pdst) = ms.sPosTransCos(j, npos, psrc);
        // The rotation has no counterpart to the saw-tooth, so its part of that wave is set to 0.
        mp.PosRotSin(j, npos, pdst) = mp.PosRotCos(j, npos, pdst) = 0.f;
        ms.sPosRotSin(j, npos, pdst) = ms.sPosRotCos(j, npos, pdst) = 0.f;
      }
      sawtooth(&mp.PosTransSin(1, npos, pdst), &mp.PosTransCos(1, npos, pdst), xs, e0, k, isw);
    }
  }
  if (ntls > 0) {
    // T and L waves have 6 components each and S waves 9; all three share the wave count ntls.
    rephase({&mp.PosTwSin(1, 1, psrc), &mp.PosTwCos(1, 1, psrc), &ms.sPosTwSin(1, 1, psrc), &ms.sPosTwCos(1, 1, psrc)},
            {&mp.PosTwSin(1, 1, pdst), &mp.PosTwCos(1, 1, pdst), &ms.sPosTwSin(1, 1, pdst), &ms.sPosTwCos(1, 1, pdst)},
            6, ntls, ph, k);
    rephase({&mp.PosLwSin(1, 1, psrc), &mp.PosLwCos(1, 1, psrc), &ms.sPosLwSin(1, 1, psrc), &ms.sPosLwCos(1, 1, psrc)},
            {&mp.PosLwSin(1, 1, pdst), &mp.PosLwCos(1, 1, pdst), &ms.sPosLwSin(1, 1, pdst), &ms.sPosLwCos(1, 1, pdst)},
            6, ntls, ph, k);
    rephase({&mp.PosSwSin(1, 1, psrc), &mp.PosSwCos(1, 1, psrc), &ms.sPosSwSin(1, 1, psrc), &ms.sPosSwCos(1, 1, psrc)},
            {&mp.PosSwSin(1, 1, pdst), &mp.PosSwCos(1, 1, pdst), &ms.sPosSwSin(1, 1, pdst), &ms.sPosSwCos(1, 1, pdst)},
            9, ntls, ph, k);
  }
}

// Model atoms, shared by every position of the molecule: their waves rephased in place.
void modelatomwaves(int m, int isw, int k, const Phases& ph, float e0, const float* xs) {
  // Since source and target are the same here, a second call for the same operation would shift
  // the phases twice. When several positions of a molecule are transformed, only one of the calls
  // may ask for it.
  const int d = modul.NDimI;
  const int first = firstmodelatom(m), nat = molecp.NMolAt(m);
  for (int i = first; i < first + nat; ++i) {
    const int no = cm4.NWave(i, 1), np = cm4.NWave(i, 2), na = cm4.NWave(i, 3);
    if (no > 0) {
      const int nh = cm4.ModFun(i, 1) != 0 ? no - d : no;
      rephase({&cm4.OccSin(1, i), &cm4.OccCos(1, i), &csm4.sOccSin(1, i), &csm4.sOccCos(1, i)},
              {&cm4.OccSin(1, i), &cm4.OccCos(1, i), &csm4.sOccSin(1, i), &csm4.sOccCos(1, i)}, 1, std::max(nh, 0),
              ph, k);
      // The model atom's own width and waves are used, but the real-space point mapped with them
      // is that of the position, xs.
      if (cm4.ModFun(i, 1) != 0)
        crenel(&cm4.OccSin(1, i), &cm4.OccCos(1, i), &csm4.sOccSin(1, i), &csm4.sOccCos(1, i), no, cm4.A0(i), xs, k,
               isw);
    }
    if (np > 0) {
      const bool special = cm4.ModFun(i, 2) != 0;
      rephase({&cm4.PosSin(1, 1, i), &cm4.PosCos(1, 1, i), &csm4.sPosSin(1, 1, i), &csm4.sPosCos(1, 1, i)},
              {&cm4.PosSin(1, 1, i), &cm4.PosCos(1, 1, i), &csm4.sPosSin(1, 1, i), &csm4.sPosCos(1, 1, i)}, 3,
              special ? np - 1 : np, ph, k);
      if (special) sawtooth(&cm4.PosSin(1, np, i), &cm4.PosCos(1, np, i), xs, e0, k, isw);
    }
    if (na > 0)
      rephase({&cm4.AdpSin(1, 1, i), &cm4.AdpCos(1, 1, i), &csm4.sAdpSin(1, 1, i), &csm4.sAdpCos(1, 1, i)},
              {&cm4.AdpSin(1, 1, i), &cm4.AdpCos(1, 1, i), &csm4.sAdpSin(1, 1, i), &csm4.sAdpCos(1, 1, i)}, 6, na, ph,
              k);
  }
}

// Orthogonalised functions of the position: its own set for a copy, the interval's centre
// mapped.
void orthoposition(int psrc, int pdst, int m, int isw, int k, bool copy, const float* xs) {
  Molecp& mp = molecp;
  const int io = mp.PosOrthoSel(psrc);
  int it = io;
  if (copy) {
    it = em40copyortho(io);
    mp.PosOrthoSel(pdst) = it;
  }
  std::string name(usedpart(mp.MolName(m)));
  name.resize(std::min<std::size_t>(name.size(), 12));
  // The number after the sign counts within the molecule: slot 43 of molecule 3 gives 43 - 40 = 3.
  name += "#" + std::to_string(pdst - 20 * (m - 1));
  ortho.OrthoName(it) = tofield(name, 12);
  ortho.OrthoAt(it) = -pdst;
  float p[6] = {}, q[6];
  for (int j = 0; j < 3; ++j) p[j] = xs[j];
  // The centre is read from the source set io; in place this is also the set written, and its old
  // centre is replaced only after the mapping.
  p[3] = ortho.OrthoX40(io);
  image(p, q, k, isw);
  ortho.OrthoX40(it) = em40reducex4(q[3]);
}

}  // namespace

void em40trmol(int psrc, int pdst, int isw, int k, bool rephaseatoms) {
  Molecp& mp = molecp;
  const int d = modul.NDimI;
  // Each molecule owns 20 position slots: 20 still belongs to molecule 1, 21 to molecule 2. The
  // target must lie in the same block, since m is used for both.
  const int m = (psrc - 1) / 20 + 1;
  const bool copy = pdst != psrc;
  const float* r = &mp.MolRefPoint(1, m);
  if (copy) copyposition(psrc, pdst, m);
  // Keys: the target's record is sized anew and all its keys are fixed.
  shiftkimol(pdst, mp.MolTls(m), mp.PosNOcc(psrc), mp.PosNPos(psrc), mp.PosNTls(psrc), 1);
  mp.PosNOcc(pdst) = mp.PosNOcc(psrc);
  mp.PosNPos(pdst) = mp.PosNPos(psrc);
  mp.PosNTls(pdst) = mp.PosNTls(psrc);
  // The first parameter and the count are read after shiftkimol, so that the loop runs over the
  // resized record.
  for (int i = 0; i < mp.PosParCount(pdst); ++i) keys.Key(mp.PosParFirst(pdst) + i) = 0;
  float xs[6] = {}, xt[6] = {};
  positionimage(psrc, pdst, isw, k, r, xs, xt);
  // Without internal dimensions there are no waves to treat, and xt has served its purpose.
  if (d <= 0) return;
  const Phases ph = wavephases(psrc, m, k, xt);
  const int maxw = static_cast<int>(ph.e.size()) - 1;
  // Sign for the saw-teeth, taken from the map of wave d; if fewer than d waves were tabulated it
  // is 1, which also avoids reading past the table.
  const float e0 = d <= maxw ? ph.e[d] : 1.f;
  positionwaves(psrc, pdst, isw, k, ph, e0, xs);
  if (rephaseatoms) modelatomwaves(m, isw, k, ph, e0, xs);
  if (mp.PosOrthoSel(psrc) > 0) orthoposition(psrc, pdst, m, isw, k, copy, xs);
}

}  // namespace vorn
