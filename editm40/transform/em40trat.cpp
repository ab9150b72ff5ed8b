#include "editm40/transform/em40trat.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "crystal/atoms/addspec.h"
#include "crystal/model/cm4.h"
#include "crystal/model/keys.h"
#include "crystal/model/ortho.h"
#include "crystal/modulation/setor.h"
#include "crystal/atoms/shiftkiat.h"
#include "crystal/model/waves.h"
#include "editm40/modulation/em40ortho.h"
#include "editm40/records/em40resizeatomkeys.h"
#include "editm40/trma.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/maths/products.h"

namespace vorn {

namespace {

constexpr int RankComp[7] = {1, 3, 6, 10, 15, 21, 28};

// Static values of order l (0 occupancy, 1 position, 2 beta, 3..6 anharmonic) and their s.u.
float* staticval(int l, int i) {
  switch (l) {
    case 0: return &cm4.Ai(i);
    case 1: return &cm4.AtX(1, i);
    case 2: return &cm4.Beta(1, i);
    case 3: return &cm4.C3(1, i);
    case 4: return &cm4.D4(1, i);
    case 5: return &cm4.E5(1, i);
    default: return &cm4.F6(1, i);
  }
}
float* staticsu(int l, int i) {
  switch (l) {
    case 0: return &csm4.sAi(i);
    case 1: return &csm4.sAtX(1, i);
    case 2: return &csm4.sBeta(1, i);
    case 3: return &csm4.sC3(1, i);
    case 4: return &csm4.sD4(1, i);
    case 5: return &csm4.sE5(1, i);
    default: return &csm4.sF6(1, i);
  }
}
float* wavesu(int kind, bool sine, int n, int i) {
  switch (kind) {
    case 1: return sine ? &csm4.sOccSin(n, i) : &csm4.sOccCos(n, i);
    case 2: return sine ? &csm4.sPosSin(1, n, i) : &csm4.sPosCos(1, n, i);
    case 3: return sine ? &csm4.sAdpSin(1, n, i) : &csm4.sAdpCos(1, n, i);
    case 4: return sine ? &csm4.sC3Sin(1, n, i) : &csm4.sC3Cos(1, n, i);
    case 5: return sine ? &csm4.sD4Sin(1, n, i) : &csm4.sD4Cos(1, n, i);
    case 6: return sine ? &csm4.sE5Sin(1, n, i) : &csm4.sE5Cos(1, n, i);
    default: return sine ? &csm4.sF6Sin(1, n, i) : &csm4.sF6Cos(1, n, i);
  }
}
const float* tensormat(int l, int k, int p) {
  switch (l) {
    case 1: return &trma.TrRot(1, k, p);
    case 2: return &trma.TrAdp(1, k, p);
    case 3: return &trma.TrAnh3(1, k, p);
    case 4: return &trma.TrAnh4(1, k, p);
    case 5: return &trma.TrAnh5(1, k, p);
    default: return &trma.TrAnh6(1, k, p);
  }
}

float snap(float v) {
  if (std::fabs(v) < 0.001f) return 0.f;
  if (std::fabs(std::fabs(v) - 1.f) < 0.001f) return v > 0.f ? 1.f : -1.f;
  return v;
}

// Image of the superspace point x (NDim components) under operation k, part p.
void image(const float* x, float* y, int k, int p) {
  const int n = modul.NDim;
  multm(&trma.TrMat(1, k, p), x, y, n, n, 1);
  for (int i = 0; i < n; ++i) y[i] += trma.TrShift(i + 1, k, p);
}

// One kind's sine and cosine amplitudes with their s.u., read before anything is written.
struct KindCopy {
  int nc = 0, nw = 0;
  std::vector<float> s, c, ss, sc;
  void take(int kind, int i) {
    nc = RankComp[kind - 1];
    nw = std::clamp(cm4.NWave(i, kind), 0, MaxWave);
    s.assign(nc * nw, 0.f);
    c = ss = sc = s;
    for (int n = 1; n <= nw; ++n)
      for (int j = 0; j < nc; ++j) {
        const int o = (n - 1) * nc + j;
        s[o] = cm4.WaveSin(kind, n, i)[j];
        c[o] = cm4.WaveCos(kind, n, i)[j];
        ss[o] = wavesu(kind, true, n, i)[j];
        sc[o] = wavesu(kind, false, n, i)[j];
      }
  }
};

// Name of the copy: the first n <= 7 characters of the source followed by letter.
std::string copyname(const std::string& src, char letter) {
  std::string used(usedpart(src));
  used.resize(std::min<std::size_t>(used.size(), 7));
  used += letter;
  return tofield(used, 8);
}

// One image of atom isrc by operator k of part isw into idst: the source's values read before
// the target is written (the same slot in place) and the phase factors of its waves.
struct AtomImage {
  int isrc = 0, idst = 0, isw = 1, k = 1;
  int ndim = 3, d = 0, kph = 1;
  bool copy = false, modulated = false;
  KindCopy kc[MaxModKind + 1];
  float stat[7][28], sstat[7][28];
  float a0 = 0.f;
  float xs[6] = {}, xt[6] = {};
  std::vector<float> e, sn, cs;
  float e0 = 1.f;
};

// The target slot made a copy of the source with its own keys and name (the source renamed
// with "a" for the first copy); false when its keys cannot be made.
bool copyslot(const AtomImage& im) {
  const int isrc = im.isrc, idst = im.idst, k = im.k;
  const int first = cm4.AtParFirst(idst), count = cm4.AtParCount(idst);
  const std::string srcname = cm4.Atom(isrc);
  atcopy(isrc, idst);
  cm4.AdpExtra(idst) = cm4.AdpExtra(isrc);
  for (int kind = 1; kind <= MaxModKind; ++kind) cm4.NWaveOrtho(idst, kind) = cm4.NWaveOrtho(isrc, kind);
  cm4.AtRfree(idst) = cm4.AtRfree(isrc);
  cm4.AtParFirst(idst) = first;
  cm4.AtParCount(idst) = count;
  cm4.Atom(idst) = copyname(srcname, static_cast<char>('a' + k));
  if (k == 1) {
    cm4.Atom(isrc) = copyname(srcname, 'a');
    const int io = cm4.OrthoSel(isrc);
    if (im.modulated && io > 0) ortho.OrthoName(io) = tofield(usedpart(cm4.Atom(isrc)), 12);
  }
  int nw[7];
  for (int kind = 1; kind <= 7; ++kind) nw[kind - 1] = cm4.NWave(idst, kind);
  // Sizes only: the stretch was made for the new slot, so its keys start at 0.
  cm4.AtParCount(idst) = 0;
  if (!shiftkiat(idst, cm4.AdpType(idst), cm4.AdpExtra(idst), cm4.MultOrder(idst), nw[0], nw[1], nw[2], nw[3], nw[4],
                 nw[5], nw[6], 1))
    return false;
  for (int j = 0; j < cm4.AtParCount(idst); ++j) keys.Key(cm4.AtParFirst(idst) + j) = 0;
  return true;
}

// Phase factors of the waves: the sign of each wave's mapping and the phase its wave vector
// takes at the image's internal coordinates.
void wavephases(AtomImage& im) {
  int maxw = 0;
  for (int kind = 1; kind <= MaxModKind; ++kind) maxw = std::max(maxw, im.kc[kind].nw);
  trma.TrMaxWave = maxw;
  im.e.assign(maxw + 1, 1.f);
  im.sn.assign(maxw + 1, 0.f);
  im.cs.assign(maxw + 1, 1.f);
  const int d = im.d;
  if (im.modulated) {
    float phi[3] = {};
    for (int j = 0; j < d; ++j) phi[j] = -kTwoPiF * im.xt[3 + j];
    for (int n = 1; n <= maxw; ++n) {
      const int map = trma.TrWaveMap(n, im.k), m = std::abs(map);
      im.e[n] = map >= 0 ? 1.f : -1.f;
      float a = 0.f;
      if (m >= 1)
        for (int j = 0; j < d; ++j) a += static_cast<float>(waves.KWave(j + 1, m, im.kph)) * phi[j];
      im.sn[n] = snap(std::sin(a));
      im.cs[n] = snap(std::cos(a));
    }
  }
  im.e0 = d >= 1 && d <= maxw ? im.e[d] : 1.f;
}

// The harmonic waves of the kind (the first nh) turned by the rank's tensor t and shifted by
// their phase factors, into the waves the operator maps them to.
void harmonicwaves(const AtomImage& im, int kind, int nc, const float* t, int nh) {
  const KindCopy& src = im.kc[kind];
  const int idst = im.idst, k = im.k;
  std::vector<float> vs(nc), vc(nc), svs(nc), svc(nc);
  for (int n = 1; n <= std::max(nh, 0); ++n) {
    const int o = (n - 1) * nc;
    if (t) {
      multm(t, &src.s[o], vs.data(), nc, nc, 1);
      multm(t, &src.c[o], vc.data(), nc, nc, 1);
      multmq(t, &src.ss[o], svs.data(), nc, nc, 1);
      multmq(t, &src.sc[o], svc.data(), nc, nc, 1);
    } else {
      vs.assign(&src.s[o], &src.s[o] + nc);
      vc.assign(&src.c[o], &src.c[o] + nc);
      svs.assign(&src.ss[o], &src.ss[o] + nc);
      svc.assign(&src.sc[o], &src.sc[o] + nc);
    }
    const int m = std::max(std::abs(trma.TrWaveMap(n, k)), 1);
    const int mm = im.modulated ? m : n;
    float* ts = cm4.WaveSin(kind, mm, idst);
    float* tc = cm4.WaveCos(kind, mm, idst);
    float* tss = wavesu(kind, true, mm, idst);
    float* tsc = wavesu(kind, false, mm, idst);
    const float en = im.e[n], csn = im.cs[n], snn = im.sn[n];
    for (int j = 0; j < nc; ++j) {
      ts[j] = en * csn * vs[j] - snn * vc[j];
      tc[j] = csn * vc[j] + en * snn * vs[j];
      tss[j] = std::fabs(en * csn * svs[j] - snn * svc[j]);
      tsc[j] = std::fabs(csn * svc[j] + en * snn * svs[j]);
    }
  }
}

// Crenels: both edges mapped, the axis along which they now differ takes the interval.
void crenelimage(const AtomImage& im) {
  const KindCopy& src = im.kc[1];
  const int d = im.d, idst = im.idst;
  for (int n = src.nw - d + 1; n <= src.nw; ++n) {
    const int j0 = n - src.nw + d;
    const float x40 = src.s[n - 1];
    const float w = d >= 2 ? src.c[n - 1] : im.a0;
    float p1[6] = {}, p2[6] = {}, q1[6], q2[6];
    for (int j = 0; j < 3; ++j) p1[j] = p2[j] = im.xs[j];
    p1[2 + j0] = x40 - 0.5f * w;
    p2[2 + j0] = x40 + 0.5f * w;
    image(p1, q1, im.k, im.isw);
    image(p2, q2, im.k, im.isw);
    for (int j = 4; j <= im.ndim; ++j) {
      if (std::fabs(q2[j - 1] - q1[j - 1]) <= 0.00001f) continue;
      const int slot = src.nw - d + (j - 3);
      cm4.OccSin(slot, idst) = em40reducex4(0.5f * (q1[j - 1] + q2[j - 1]));
      csm4.sOccSin(slot, idst) = src.ss[n - 1];
      if (d >= 2) {
        cm4.OccCos(slot, idst) = std::fabs(q2[j - 1] - q1[j - 1]);
        csm4.sOccCos(slot, idst) = src.sc[n - 1];
      } else {
        cm4.OccCos(slot, idst) = 0.f;
        csm4.sOccCos(slot, idst) = 0.f;
      }
      break;
    }
  }
}

// Saw-tooth: the amplitude turned, the centre mapped, the width kept.
void sawtoothimage(const AtomImage& im) {
  const KindCopy& src = im.kc[2];
  const int idst = im.idst, k = im.k, isw = im.isw;
  const int n = src.nw, o = (n - 1) * 3;
  float v[3], sv[3];
  multm(&trma.TrRot(1, k, isw), &src.s[o], v, 3, 3, 1);
  multmq(&trma.TrRot(1, k, isw), &src.ss[o], sv, 3, 3, 1);
  float p[6] = {}, q[6];
  for (int j = 0; j < 3; ++j) p[j] = im.xs[j];
  p[3] = src.c[o];
  image(p, q, k, isw);
  for (int j = 0; j < 3; ++j) {
    cm4.PosSin(j + 1, n, idst) = im.e0 * v[j];
    csm4.sPosSin(j + 1, n, idst) = std::fabs(sv[j]);
    cm4.PosCos(j + 1, n, idst) = src.c[o + j];
    csm4.sPosCos(j + 1, n, idst) = src.sc[o + j];
  }
  cm4.PosCos(1, n, idst) = em40reducex4(q[3]);
}

// The tensors of rank 0 up to the ADP's order: the static value turned and the waves of the
// kind that goes with the rank.
void tensorimages(const AtomImage& im) {
  const int isrc = im.isrc, idst = im.idst, k = im.k, isw = im.isw, d = im.d;
  const int adp = cm4.AdpType(isrc);
  const int lmax = std::max(adp, 1);
  for (int l = 0; l <= lmax; ++l) {
    if (l == 2 && adp < 2) continue;  // Uiso stays as it is
    const int nc = RankComp[l];
    const float* t = l > 0 ? tensormat(l, k, isw) : nullptr;
    // Static value.
    if (l == 1) {
      multmq(t, im.sstat[1], &csm4.sAtX(1, idst), 3, 3, 1);
    } else if (l >= 2) {
      multm(t, im.stat[l], staticval(l, idst), nc, nc, 1);
      multmq(t, im.sstat[l], staticsu(l, idst), nc, nc, 1);
    } else {
      cm4.Ai(idst) = im.stat[0][0];
      csm4.sAi(idst) = im.sstat[0][0];
      cm4.A0(idst) = im.a0;
    }
    // Waves of kind l + 1.
    const int kind = l + 1;
    if (kind > MaxModKind) continue;
    const KindCopy& src = im.kc[kind];
    if (src.nw < 1) continue;
    const int fun = kind <= 2 ? cm4.ModFun(isrc, kind) : 0;
    const bool special = fun != 0;
    const int nh = !special ? src.nw : kind == 1 ? src.nw - d : src.nw - 1;
    harmonicwaves(im, kind, nc, t, nh);
    if (!special || !im.modulated) continue;
    if (kind == 1) crenelimage(im);
    else if (kind == 2) sawtoothimage(im);
  }
}

// The orthogonalised functions follow the interval of the image: its own set for a copy, the
// interval's centre mapped and the amplitudes refitted over it.
void orthoimage(const AtomImage& im) {
  const int isrc = im.isrc, idst = im.idst, k = im.k, isw = im.isw, d = im.d;
  const int adp = cm4.AdpType(isrc);
  const int io = cm4.OrthoSel(isrc);
  int it = io;
  if (im.copy) {
    it = em40copyortho(io);
    cm4.OrthoSel(idst) = it;
  }
  ortho.OrthoName(it) = tofield(usedpart(cm4.Atom(idst)), 12);
  ortho.OrthoAt(it) = idst;
  float p[6] = {}, q[6];
  for (int j = 0; j < 3; ++j) p[j] = im.xs[j];
  p[3] = ortho.OrthoX40(io);
  image(p, q, k, isw);
  ortho.OrthoX40(it) = em40reducex4(q[3]);
  mator(ortho.OrthoX40(it), ortho.OrthoDelta(it), &ortho.OrthoUse(1, it), ortho.OrthoN(it), &ortho.OrthoMat(1, 1, it),
        &ortho.OrthoMatInv(1, 1, it), idst);
  // The amplitudes refitted over the interval of the image: the crenel, else the saw-tooth.
  float x40 = 0.f, delta = 0.f;
  const int no = cm4.NWave(idst, 1), np = cm4.NWave(idst, 2);
  if (cm4.ModFun(idst, 1) != 0 && no >= 1) {
    x40 = cm4.OccSin(no, idst);
    delta = d >= 2 ? cm4.OccCos(no, idst) : cm4.A0(idst);
  } else if (np >= 1) {
    x40 = cm4.PosCos(1, np, idst);
    delta = cm4.PosCos(2, np, idst);
  }
  if (delta <= 0.f) return;
  int counts[MaxModKind];
  for (int kind = 1; kind <= MaxModKind; ++kind) counts[kind - 1] = cm4.NWave(idst, kind);
  for (int kind = 2; kind <= std::min(std::max(adp, 2) + 1, MaxModKind); ++kind) {
    if (counts[kind - 1] < 1) continue;
    int ierr = 0;
    const int want = cm4.NWaveOrtho(idst, kind) > 0 ? cm4.NWaveOrtho(idst, kind) : counts[kind - 1];
    em40recalcortho(x40, delta, staticval(kind - 1, idst), cm4.WaveSin(kind, 1, idst), cm4.WaveCos(kind, 1, idst),
                    RankComp[kind - 1], counts[kind - 1], want, cm4.ModFun(idst, kind), &ortho.OrthoUse(1, it), ierr);
  }
  if (em40resizeatomkeys(idst, cm4.AdpType(idst), cm4.AdpExtra(idst), cm4.MultOrder(idst), counts))
    for (int kind = 1; kind <= MaxModKind; ++kind) cm4.NWave(idst, kind) = counts[kind - 1];
}

}  // namespace

int em40copyortho(int io) {
  const int it = ++ortho.NOrtho;
  ortho.OrthoDelta(it) = ortho.OrthoDelta(io);
  ortho.OrthoLimit(it) = ortho.OrthoLimit(io);
  ortho.OrthoEps(it) = ortho.OrthoEps(io);
  ortho.OrthoN(it) = ortho.OrthoN(io);
  for (int j = 1; j <= OrthoOrder; ++j) ortho.OrthoUse(j, it) = ortho.OrthoUse(j, io);
  return it;
}

float em40reducex4(float x) {
  float f = std::trunc(x);
  if (x < 0.f) f -= 1.f;
  return x - f;
}

void em40trat(int isrc, int idst, int isw, int k) {
  AtomImage im;
  im.isrc = isrc;
  im.idst = idst;
  im.isw = isw;
  im.k = k;
  im.ndim = modul.NDim;
  im.d = modul.NDimI;
  im.kph = metrics.KPhase;
  im.copy = idst != isrc;
  im.modulated = im.d > 0;

  // Sources read before the target is written (the same slot in place).
  for (int kind = 1; kind <= MaxModKind; ++kind) im.kc[kind].take(kind, isrc);
  for (int l = 0; l <= 6; ++l)
    for (int j = 0; j < RankComp[l]; ++j) {
      im.stat[l][j] = staticval(l, isrc)[j];
      im.sstat[l][j] = staticsu(l, isrc)[j];
    }
  im.a0 = cm4.A0(isrc);
  if (im.copy && !copyslot(im)) return;

  // Position.
  for (int j = 0; j < 3; ++j) im.xs[j] = im.stat[1][j];
  image(im.xs, im.xt, k, isw);
  for (int j = 1; j <= 3; ++j) cm4.AtX(j, idst) = im.xt[j - 1];
  wavephases(im);
  tensorimages(im);
  if (im.modulated && cm4.OrthoSel(isrc) > 0 && cm4.AtMolFlag(idst) == 0) orthoimage(im);
}

}  // namespace vorn
