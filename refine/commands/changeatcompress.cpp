/*
 * Converts the local place of a parameter between the full numbering, with fixed group ends from
 * modkon, and the compressed one, whose ends depend on the ADP type, waves and multipoles that the
 * atom or position has. Both converters find the group in one set of ends, keep the distance from
 * the group's start and apply it to the other set. The two resolvers turn last-wave, crenel and
 * sawtooth codes into full indices, which a caller can then compress.
 */
#include "refine/commands/changeatcompress.h"

#include "crystal/atoms.h"
#include "crystal/molec.h"
#include "crystal/atoms/shiftkiat.h"
#include "crystal/modulation/trortho.h"
#include "main/modkon.h"
#include "platform/maths/anhk.h"
#include "crystal/model/modul.h"

namespace vorn {

namespace {

constexpr int AtGroups = 10, MolGroups = 8;
constexpr int AtFullLast = 5530, MolFullLast = 1822;

// Compressed group ends of atom i, as its parameter record is laid out.
void atomends(int i, int* ends) {
  int nw[MaxModKind];
  for (int k = 1; k <= MaxModKind; ++k) nw[k - 1] = cm4.NWave(i, k);
  atomkeygroups(cm4.AdpType(i), cm4.AdpExtra(i), cm4.MultOrder(i), nw, ends);
}

void posends(int p, int* ends) {
  const int m = (p - 1) / 20 + 1;
  poskeygroups(molecp.MolTls(m), molecp.PosNOcc(p), molecp.PosNPos(p), molecp.PosNTls(p), ends);
}

// Group g (1-based) of index k by the ends e[0..n-1]: the first with k <= e; 0 beyond them.
int groupof(int k, const int* e, int n) {
  // An empty group repeats the end before it and is passed over: with ends 10, 10, 14 index 11
  // falls in group 3. Callers rule out k below 1 first.
  for (int g = 1; g <= n; ++g)
    if (k <= e[g - 1]) return g;
  return 0;
}

// Conversions outside the first group, the same for atoms and positions.
void othergroups(int kin, int& kout, int g, const int* from, const int* to, int& err) {
  // Needs g of at least 2. For a group that starts after 84 in from and after 10 in to, 86 becomes
  // 12; past the target's end there is no such parameter.
  kout = kin - from[g - 2] + to[g - 2];
  if (kout > to[g - 1]) err = 1;
}

// The group of the wave-1 code k among the ends e: the first whose end exceeds it.
int wavegroup(int k, const int* e, int n) {
  for (int g = 1; g <= n; ++g)
    if (e[g - 1] > k) return g;
  return 0;
}

// Switches the atoms with an ortho definition to the orthogonalised form for the resolution.
struct OrthoScope {
  explicit OrthoScope(int ortho) : on(ortho != 0) {
    // Must run before the wave counts are read; the destructor switches back on the early error
    // returns too.
    if (on) trortho(1);
  }
  ~OrthoScope() {
    if (on) trortho(0);
  }
  bool on;
};

}  // namespace

void changeatcompress(int kin, int& kout, int i, int mode, int& err) {
  err = 0;
  kout = 0;
  int c[AtGroups];
  atomends(i, c);
  const int* f = modkon.AtGroup.data();
  const int full84 = f[0];
  if (mode == 0) {
    const int g = kin >= 1 ? groupof(kin, f, AtGroups) : 0;
    if (g == 0) {
      err = 1;
    } else if (g > 1) {
      othergroups(kin, kout, g, f, c, err);
    } else if (kin < full84) {
      kout = kin;
      const int basic = c[0] - (cm4.AdpExtra(i) != 0 ? 1 : 0);
      // An isotropic atom keeps six ADP places but uses just the first, index 5, so 6 and up have
      // no counterpart.
      if (kin > basic || (cm4.AdpType(i) == 1 && kin >= 6)) err = 1;
    } else {
      // The last sixth-order term and the rfree slot share full index 84.
      kout = c[0];
      if (cm4.AdpType(i) < 6 && cm4.AdpExtra(i) == 0) err = 1;
    }
  } else {
    const int g = kin >= 1 ? groupof(kin, c, AtGroups) : 0;
    if (g == 0) {
      err = 1;
    } else if (g > 1) {
      kout = kin - c[g - 2] + f[g - 2];
    } else {
      // With rfree present, the last compressed basic place stands for it and goes to the shared
      // index, so the full index alone does not tell it from the sixth-order term.
      kout = kin == c[0] && cm4.AdpExtra(i) != 0 ? full84 : kin;
    }
  }
  if (err != 0) kout = 0;
}

void changemolcompress(int kin, int& kout, int p, int mode, int& err) {
  err = 0;
  kout = 0;
  if (modul.NDim == 3) {
    kout = kin;
    return;
  }
  int d[MolGroups];
  posends(p, d);
  const int* f = modkon.MolGroup.data();
  if (mode == 0) {
    const int g = kin >= 1 ? groupof(kin, f, MolGroups) : 0;
    if (g == 0) {
      err = 1;
    } else if (g > 1) {
      othergroups(kin, kout, g, f, d, err);
    } else {
      kout = kin;
      if (kin > d[0]) err = 1;
    }
  } else {
    const int g = kin >= 1 ? groupof(kin, d, MolGroups) : 0;
    if (g == 0) err = 1;
    else kout = g > 1 ? kin - d[g - 2] + f[g - 2] : kin;
  }
  if (err != 0) kout = 0;
}

void refgetnparat(int& k, int i, int ortho, int& t40, int& err) {
  t40 = 0;
  if (!(k > AtLastWaveCode || (k >= -3 && k <= -1))) return;
  OrthoScope scope(ortho);
  if (k > AtLastWaveCode) {
    const int r = k - AtLastWaveCode;
    const int g = wavegroup(r, modkon.AtGroup.data(), AtGroups - 1);
    const int kind = g - 2;
    if (kind < 1 || cm4.NWave(i, kind) < 1) {
      err = 1;
      return;
    }
    // r is the code for wave 1; adding the terms of the earlier waves moves it to the last. xsin$
    // arrives as 5531 + 218 and with three waves becomes 218 + 2 * 6 = 230.
    k = r + (cm4.NWave(i, kind) - 1) * 2 * anhk.RankComp(kind);
    return;
  }
  const int code = k;
  const int* f = modkon.AtGroup.data();
  if (cm4.ModFun(i, 2) != 0) {
    const int n = cm4.NWave(i, 2);
    // These are cosine terms of the last wave: y for delta, x for x40 and t40. With two waves
    // delta is 5 + 6 = 11 places after f[2].
    k = f[2] + (code == -1 ? 5 : 4) + 6 * (n - 1);
  } else if (cm4.ModFun(i, 1) != 0) {
    k = code == -1 ? f[1] + 1 : f[1] + 2 * cm4.NWave(i, 1);
  } else {
    err = 1;
    return;
  }
  if (code == -3) t40 = 1;
}

void refgetnparmol(int& k, int p, int ortho, int& t40, int& err) {
  t40 = 0;
  if (!(k > MolLastWaveCode || (k >= -3 && k <= -1))) return;
  OrthoScope scope(ortho);
  if (k > MolLastWaveCode) {
    const int r = k - MolLastWaveCode;
    const int g = wavegroup(r, modkon.MolGroup.data(), MolGroups - 1);
    int n = 0, waves = 0;
    switch (g) {
      case 2: n = 1; waves = molecp.PosNOcc(p); break;
      case 3: case 4: n = 3; waves = molecp.PosNPos(p); break;
      case 5: case 6: n = 6; waves = molecp.PosNTls(p); break;
      case 7: n = 9; waves = molecp.PosNTls(p); break;
      default: break;
    }
    if (n == 0 || waves < 1) {
      err = 1;
      return;
    }
    // n is the number of components in one sine or cosine set, so a wave spans 2n places: T11sin$
    // with two waves gives 478 + 12 = 490.
    k = r + (waves - 1) * 2 * n;
    return;
  }
  const int code = k;
  const int* f = modkon.MolGroup.data();
  if (molecp.PosPosFun(p) != 0) {
    k = f[1] + (code == -1 ? 5 : 4) + 6 * (molecp.PosNPos(p) - 1);
  } else if (molecp.PosOccFun(p) != 0) {
    k = code == -1 ? f[0] + 1 : f[0] + 2 * molecp.PosNOcc(p);
  } else {
    err = 1;
    return;
  }
  if (code == -3) t40 = 1;
}

}  // namespace vorn
