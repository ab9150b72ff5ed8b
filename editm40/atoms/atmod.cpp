/*
 * Changes the numbers of modulation waves of atoms and molecular positions and gives the added
 * waves starting amplitudes and keys. A group dialog first reduces the counts of its objects to
 * one request, with Keep where they differ, lets readmod() edit it and applies it object by
 * object. For each object the old key layout and keys are saved first, then the key record is
 * resized, and then the new layout is used to fill what was added. Atom indices above 500 belong
 * to molecules.
 */
#include "editm40/atoms/atmod.h"

#include <algorithm>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/model/keys.h"
#include "crystal/molec.h"
#include "crystal/atoms/shiftkiat.h"
#include "crystal/atoms/specpos.h"
#include "editm40/atoms/defgroup.h"
#include "editm40/editm40.h"
#include "editm40/records/em40resizeatomkeys.h"
#include "platform/maths/anhk.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/edw.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestloop.h"

namespace vorn {

namespace {

// One above the largest count that can be requested. A group with differing counts carries it as a
// mark, and effective() then returns each object's own count, while 0 remains a real request to
// remove the waves.
constexpr int Keep = 33;

// The count a request gives an object whose own count is old.
int effective(int request, int old) { return request >= 0 && request < Keep ? request : old; }

// First key of wave w of kind k (1..7) in an atom record with group ends e.
int atomwavekey(const int* e, int k, int w) {
  // The end of one group is the start of the next. The occupational group has one extra key in
  // front, that of A0, hence the 1. With three components a wave takes 6 keys, so wave 3 begins 12
  // places after the group start.
  const int c = anhk.RankComp(k);
  return (k == 1 ? e[1] + 1 : e[k]) + 2 * c * (w - 1);
}

float newamplitude(int i, int k, int w) {
  // The waves a molecule's atoms share with the molecule's first position start at 0.
  if (i > 500 && k <= 3 && cm4.AtMolFlag(i) > 0) {
    const int j = cm4.AtMolFlag(i);
    // If the position has 2 positional waves and the atom is raised to 3, waves 1 and 2 start at 0
    // and wave 3 at 0.001.
    const int n = k == 1 ? molecp.PosNOcc(j) : k == 2 ? molecp.PosNPos(j) : molecp.PosNTls(j);
    if (w <= n) return 0.f;
  }
  return k == 1 ? 0.01f : k == 2 ? 0.001f : k == 3 ? 0.0001f : 0.00001f;
}

// Sine and cosine amplitudes of wave w of kind k of atom i with their s.u.
struct AtomWave {
  // Each pointer addresses the first component, and the others follow it in memory, so callers
  // step through them by index.
  float *sin, *cos, *ssin, *scos;
};
AtomWave atomwave(int i, int k, int w) {
  switch (k) {
    case 1: return {&cm4.OccSin(w, i), &cm4.OccCos(w, i), &csm4.sOccSin(w, i), &csm4.sOccCos(w, i)};
    case 2: return {&cm4.PosSin(1, w, i), &cm4.PosCos(1, w, i), &csm4.sPosSin(1, w, i), &csm4.sPosCos(1, w, i)};
    case 3: return {&cm4.AdpSin(1, w, i), &cm4.AdpCos(1, w, i), &csm4.sAdpSin(1, w, i), &csm4.sAdpCos(1, w, i)};
    case 4: return {&cm4.C3Sin(1, w, i), &cm4.C3Cos(1, w, i), &csm4.sC3Sin(1, w, i), &csm4.sC3Cos(1, w, i)};
    case 5: return {&cm4.D4Sin(1, w, i), &cm4.D4Cos(1, w, i), &csm4.sD4Sin(1, w, i), &csm4.sD4Cos(1, w, i)};
    case 6: return {&cm4.E5Sin(1, w, i), &cm4.E5Cos(1, w, i), &csm4.sE5Sin(1, w, i), &csm4.sE5Cos(1, w, i)};
    default: return {&cm4.F6Sin(1, w, i), &cm4.F6Cos(1, w, i), &csm4.sF6Sin(1, w, i), &csm4.sF6Cos(1, w, i)};
  }
}

// The counts applied to atom i for the first nk kinds (the others keep theirs unless given).
void applyatom(int i, const int* counts, int nk) {
  int old[7], eff[7], olds[10], news[10];
  for (int k = 1; k <= 7; ++k) {
    old[k - 1] = cm4.NWave(i, k);
    eff[k - 1] = effective(counts[k - 1], old[k - 1]);
  }
  atomkeygroups(cm4.AdpType(i), cm4.AdpExtra(i), cm4.MultOrder(i), old, olds);
  const int first = cm4.AtParFirst(i);
  // A copy is needed because resizing rearranges the key record, and the keys of a special
  // function are later taken from their old places.
  const std::vector<int> saved(&keys.Key(first), &keys.Key(first) + std::max(cm4.AtParCount(i), 0));
  // On failure the function ends before it changes the atom's amplitudes or stored counts.
  if (!em40resizeatomkeys(i, cm4.AdpType(i), cm4.AdpExtra(i), cm4.MultOrder(i), eff)) return;
  atomkeygroups(cm4.AdpType(i), cm4.AdpExtra(i), cm4.MultOrder(i), eff, news);
  // AtParFirst is read at each use, so the places are counted from where the record starts after
  // the resizing.
  auto key = [&](int place) -> int& { return keys.Key(cm4.AtParFirst(i) + place); };

  bool before = false, after = false;
  for (int k = 1; k <= nk; ++k) {
    before = before || old[k - 1] > 0;
    after = after || eff[k - 1] > 0;
  }
  // The first modulation of an atom brings in its phason term, starting at 0 with key 0 in the
  // last place of the record.
  if (!before && after && cm4.MultOrder(i) == 0) {
    cm4.Phason(i) = csm4.sPhason(i) = 0.f;
    key(news[9] - 1) = 0;
  }

  // The product of occupancy and basic occupational term is kept.
  if (nk >= 1 && counts[0] >= 1 && counts[0] < Keep && old[0] == 0) {
    int n = 1;
    const int part = cm4.AtPart(i) >= 1 && cm4.AtPart(i) <= MaxComp ? cm4.AtPart(i) : 1;
    specpos(&cm4.AtX(1, i), part, 0.05f, n);
    n = std::max(n, 1);
    // A0 must be computed before Ai is overwritten. With Ai = 0.25 and n = 2, A0 becomes 0.5 and
    // Ai becomes 0.5, so the product is still 0.25.
    cm4.A0(i) = cm4.Ai(i) * static_cast<float>(n);
    cm4.Ai(i) = 1.f / static_cast<float>(n);
    csm4.sA0(i) = 0.f;
    key(0) = 0;
    key(news[1]) = 0;
  } else if (nk >= 1 && counts[0] == 0 && old[0] > 0) {
    // The reverse step when the occupational waves are removed: 0.5 times 0.5 goes back into Ai as
    // 0.25.
    cm4.Ai(i) = cm4.A0(i) * cm4.Ai(i);
    key(0) = 0;
  }

  for (int k = 1; k <= nk; ++k) {
    if (counts[k - 1] <= 0 || counts[k - 1] >= Keep) continue;
    const int c = anhk.RankComp(k);
    int o = old[k - 1], n = eff[k - 1];
    // Going from 2 waves to 4, the contents of wave 2 move to wave 4, and the loop below then
    // fills waves 2 and 3. The move must come first, because that loop overwrites the old slot.
    // Going from 4 to 2, wave 4 replaces wave 2 and nothing is filled.
    if (o != n && o > 0 && n > 0 && cm4.ModFun(i, k) != 0) {
      // The special function's slot stays the last wave.
      const int from = atomwavekey(olds, k, o), to = atomwavekey(news, k, n);
      for (int e = 0; e < 2 * c; ++e) key(to + e) = saved[static_cast<std::size_t>(from + e)];
      AtomWave a = atomwave(i, k, o), b = atomwave(i, k, n);
      for (int e = 0; e < c; ++e) {
        b.sin[e] = a.sin[e];
        b.cos[e] = a.cos[e];
        b.ssin[e] = a.ssin[e];
        b.scos[e] = a.scos[e];
      }
      --o;
      --n;
    }
    // Waves up to the old count keep their amplitudes and keys, and with a smaller or equal count
    // the loop does not run.
    for (int w = o + 1; w <= n; ++w) {
      const int at = atomwavekey(news, k, w);
      for (int e = 0; e < 2 * c; ++e) key(at + e) = 1;
      AtomWave a = atomwave(i, k, w);
      const float v = newamplitude(i, k, w);
      for (int e = 0; e < c; ++e) {
        a.sin[e] = a.cos[e] = v;
        a.ssin[e] = a.scos[e] = 0.f;
      }
    }
  }
  for (int k = 1; k <= 7; ++k) cm4.NWave(i, k) = eff[k - 1];
}

// Kinds offered for a group whose smallest ADP order is adp.
int offeredkinds(int adp) { return adp + 1 == 1 ? 3 : std::min(adp + 1, 7); }

// Amplitude arrays of one positional or TLS block of a position, wave w.
struct PosBlock {
  float *sin, *cos, *ssin, *scos;
  int c;
};
// Blocks 0 and 1 are positional and 2 to 4 are TLS. The key group of a block has the block number
// plus 1, because the occupational keys come first.
PosBlock posblock(int j, int block, int w) {
  Molecp& p = molecp;
  Molecs& s = molecs;
  switch (block) {
    case 0: return {&p.PosRotSin(1, w, j), &p.PosRotCos(1, w, j), &s.sPosRotSin(1, w, j), &s.sPosRotCos(1, w, j), 3};
    case 1: return {&p.PosTransSin(1, w, j), &p.PosTransCos(1, w, j), &s.sPosTransSin(1, w, j), &s.sPosTransCos(1, w, j), 3};
    case 2: return {&p.PosTwSin(1, w, j), &p.PosTwCos(1, w, j), &s.sPosTwSin(1, w, j), &s.sPosTwCos(1, w, j), 6};
    case 3: return {&p.PosLwSin(1, w, j), &p.PosLwCos(1, w, j), &s.sPosLwSin(1, w, j), &s.sPosLwCos(1, w, j), 6};
    default: return {&p.PosSwSin(1, w, j), &p.PosSwCos(1, w, j), &s.sPosSwSin(1, w, j), &s.sPosSwCos(1, w, j), 9};
  }
}

}  // namespace

// The atom's own ADP type decides how many kinds are filled, where atmod() uses the smallest type
// in the group.
void atmodi(int i, const int* counts) { applyatom(i, counts, offeredkinds(cm4.AdpType(i))); }

void molmodi(int p, int m, const int* counts) {
  Molecp& mp = molecp;
  const int old[3] = {mp.PosNOcc(p), mp.PosNPos(p), mp.PosNTls(p)};
  int eff[3], olds[8], news[8];
  for (int k = 0; k < 3; ++k) eff[k] = effective(counts[k], old[k]);
  // The same TLS setting must go to both layout calls and to the resizing, or the computed places
  // would not match the record.
  const int tls = mp.MolTls(m);
  poskeygroups(tls, old[0], old[1], old[2], olds);
  const int first = mp.PosParFirst(p);
  const std::vector<int> saved(&keys.Key(first), &keys.Key(first) + std::max(mp.PosParCount(p), 0));
  shiftkimol(p, tls, eff[0], eff[1], eff[2], 0);
  poskeygroups(tls, eff[0], eff[1], eff[2], news);
  auto key = [&](int place) -> int& { return keys.Key(mp.PosParFirst(p) + place); };

  const bool before = old[0] + old[1] + old[2] > 0, after = eff[0] + eff[1] + eff[2] > 0;
  if (!before && after) {
    mp.PosPhason(p) = molecs.sPosPhason(p) = 0.f;
    key(news[7] - 1) = 0;
  }
  // A0 starts at 1, so the occupancy of the position needs no division as it does for atoms. Both
  // constant terms get key 0.
  if (eff[0] > 0 && old[0] == 0) {
    mp.PosA0(p) = 1.f;
    molecs.sPosA0(p) = 0.f;
    key(news[0]) = 0;
    key(0) = 0;
  }
  // Occupational waves.
  for (int w = old[0] + 1; w <= eff[0]; ++w) {
    // The key of A0 stands at news[0], so wave 1 has the next two places and wave 2 the two after
    // those.
    key(news[0] + 2 * w - 1) = key(news[0] + 2 * w) = 1;
    mp.PosOccSin(w, p) = mp.PosOccCos(w, p) = 0.01f;
    molecs.sPosOccSin(w, p) = molecs.sPosOccCos(w, p) = 0.f;
  }
  // Positional (rotation and translation blocks) and TLS (T, L, S blocks) kinds.
  struct Kind {
    int kind, firstblock, nblocks, fun;
    float value;
  };
  const Kind kinds[2] = {{1, 0, 2, mp.PosPosFun(p), 0.0001f}, {2, 2, 3, mp.PosAdpFun(p), 0.00001f}};
  for (const Kind& kd : kinds) {
    int o = old[kd.kind], n = eff[kd.kind];
    if (counts[kd.kind] <= 0 || counts[kd.kind] >= Keep) continue;
    // A positional special function moves whenever the count changes, a TLS one only when the
    // count grows.
    const bool move = kd.fun != 0 && o > 0 && n > 0 && (kd.kind == 1 ? o != n : n > o);
    for (int b = kd.firstblock; b < kd.firstblock + kd.nblocks; ++b) {
      // Reset for each block, since every block has a last wave of its own to move and the move
      // lowers both numbers.
      int bo = o, bn = n;
      const int per = 2 * posblock(p, b, 1).c;
      if (move) {
        const int from = olds[b + 1] + per * (bo - 1), to = news[b + 1] + per * (bn - 1);
        for (int e = 0; e < per; ++e) key(to + e) = saved[static_cast<std::size_t>(from + e)];
        PosBlock a = posblock(p, b, bo), d = posblock(p, b, bn);
        for (int e = 0; e < a.c; ++e) {
          d.sin[e] = a.sin[e];
          d.cos[e] = a.cos[e];
          d.ssin[e] = a.ssin[e];
          d.scos[e] = a.scos[e];
        }
        --bo;
        --bn;
      }
      for (int w = bo + 1; w <= bn; ++w) {
        for (int e = 0; e < per; ++e) key(news[b + 1] + per * (w - 1) + e) = 1;
        PosBlock a = posblock(p, b, w);
        for (int e = 0; e < a.c; ++e) {
          a.sin[e] = a.cos[e] = kd.value;
          a.ssin[e] = a.scos[e] = 0.f;
        }
      }
    }
  }
  mp.PosNOcc(p) = eff[0];
  mp.PosNPos(p) = eff[1];
  mp.PosNTls(p) = eff[2];
}

// Each molecule owns 20 slots. If the first two molecules have 2 and 3 positions and NMolecFr is
// 0, j = 4 is position 2 of molecule 2, slot 22.
int molposition(int j) {
  int n = 0;
  for (int m = molecp.NMolecFr + 1; m <= molecp.NMolecFr + molecp.NMolecLen; ++m)
    for (int q = 1; q <= molecp.NMolPos(m); ++q)
      if (++n == j) return 20 * (m - 1) + q;
  return -1;
}

// counts is both the starting content of the fields and the result. It stays unchanged when the
// dialog is cancelled.
void readmod(int* counts, int n, int& ich) {
  static const char* const labels[3] = {"%Occupational parameters", "%Positional parameters",
                                        "%ADP harmonic parameters"};
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 120.f, 0, n, "Number of modulation waves", 0, colors.ColorLightGray, 0, 0);
  int firstedw = 0;
  for (int k = 1; k <= n; ++k) {
    const std::string label = k <= 3 ? labels[k - 1] : std::to_string(k - 1) + nty(k - 1) + " order";
    fequestedwmake(id, 5.f, k, 95.f, k, label, "L", 20.f, 0.f, 0);
    if (k == 1) firstedw = edw.EdwLastMade;
    fequestintedwopen(edw.EdwLastMade, counts[k - 1], counts[k - 1] >= Keep);
  }
  ich = fequestloop(id, [](int, int) { nebylosetren(); });
  if (ich == 0) {
    for (int k = 1; k <= n; ++k) {
      // The fields get consecutive numbers as they are made, so the number of the first one is
      // enough to find the rest. No other edit field may be made in between.
      const int w = firstedw + k - 1;
      // A blank field leaves the entry as it came in, so Keep survives for counts that differ
      // within the group.
      if (idel(edwstringquest(w)) == 0) continue;
      int v = 0;
      fequestintfromedw(w, v);
      // Below 0 reads like a blank field: the object keeps its count.
      if (v >= 0) counts[k - 1] = v;
    }
  }
  fequestremove(id);
}

void atmod() {
  int first = 0, last = 0;
  defgroup(first, last, 0);
  if (first <= 0) return;
  // Indices between NAtInd and 501 hold no atoms, so a range that runs across the gap must leave
  // them out.
  auto exists = [](int i) { return (i >= 1 && i <= cm4.NAtInd) || (i > 500 && i <= 500 + cm4.NAtMol); };
  std::vector<int> group;
  for (int i = first; i <= last; ++i)
    if (zakl.AtomSelected(i) && exists(i)) group.push_back(i);
  if (group.empty()) return;
  int counts[7];
  int minadp = 7;
  for (int k = 1; k <= 7; ++k) counts[k - 1] = cm4.NWave(group[0], k);
  for (int i : group) {
    minadp = std::min(minadp, cm4.AdpType(i));
    for (int k = 1; k <= 7; ++k)
      if (cm4.NWave(i, k) != cm4.NWave(group[0], k)) counts[k - 1] = Keep;
  }
  // The smallest ADP type in the group sets the limit: 4 offers 5 kinds and 1 offers 2, but type 0
  // offers 3.
  const int nk = offeredkinds(minadp);
  int ich = 0;
  readmod(counts, nk, ich);
  if (ich != 0) return;
  for (int i : group) applyatom(i, counts, nk);
}

void molmod() {
  bool flags[MaxMolPos] = {};
  int ich = 0;
  defmolgroup(flags, ich);
  if (ich != 0) return;
  std::vector<int> group;
  // The flags follow the list of names from 0, while the group holds position slots, so each
  // chosen name is converted here.
  for (int j = 1; j <= zakl.NMolPosName; ++j)
    if (flags[j - 1] && molposition(j) > 0) group.push_back(molposition(j));
  if (group.empty()) return;
  auto countsof = [](int p, int k) {
    return k == 1 ? molecp.PosNOcc(p) : k == 2 ? molecp.PosNPos(p) : molecp.PosNTls(p);
  };
  int counts[3];
  for (int k = 1; k <= 3; ++k) {
    counts[k - 1] = countsof(group[0], k);
    for (int p : group)
      if (countsof(p, k) != counts[k - 1]) counts[k - 1] = Keep;
  }
  readmod(counts, 3, ich);
  if (ich != 0) return;
  // The molecule is recovered from the slot by reversing the 20-slot numbering: slot 22 gives 21 /
  // 20 + 1 = 2.
  for (int p : group) molmodi(p, (p - 1) / 20 + 1, counts);
}

}  // namespace vorn
