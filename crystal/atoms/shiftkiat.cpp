/*
 * Resizes one record in the key vector and slides the records behind it by the difference, so that
 * neither gap nor overlap arises. Both entry points take the same path: lay out the old groups
 * from the stored descriptors and the new ones from the arguments, save the old keys, move the
 * followers, update count and last index, then fill the resized record. Because the old layout is
 * read from the current fields of the atom or position, the caller must store the new descriptors
 * after the call, not before.
 */
#include "crystal/atoms/shiftkiat.h"

#include <algorithm>
#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/molec.h"
#include "platform/maths/anhk.h"
#include "platform/strings/fieldtext.h"
#include "platform/messages/messages.h"
#include "platform/blocks/units.h"

namespace vorn {

// nw holds seven wave counts. Two waves in nw[0] take 2 * 2 + 1 = 5 keys; the other kinds take 2 *
// RankComp(k) keys per wave and no extra one.
void atomkeygroups(int adptype, int adpextra, int multorder, const int* nw, int* ends) {
  int size[10];
  const int order = std::clamp(adptype, 0, 6);
  size[0] = std::max(anhk.RankCumul(order + 1), 10) + (adpextra != 0 ? 1 : 0);
  size[1] = multorder == 0 ? 0 : multorder == 1 ? 3 : 4 + (multorder - 1) * (multorder - 1);
  size[2] = nw[0] > 0 ? 2 * nw[0] + 1 : 0;
  bool waves = nw[0] > 0;
  for (int k = 2; k <= 7; ++k) {
    size[k + 1] = 2 * anhk.RankComp(k) * nw[k - 1];
    if (nw[k - 1] > 0) waves = true;
  }
  size[9] = waves && multorder == 0 ? 1 : 0;
  int end = 0;
  // ends[g] is the offset just past group g, so group g starts at ends[g - 1] and ends[9] is the
  // record length.
  for (int g = 0; g < 10; ++g) ends[g] = end += size[g];
}

// The closing key exists only if one of the groups 1..6 does. With tls 1, npos 2 and no other
// waves the sizes 28, 0, 12, 12, 0, 0, 0, 1 give the ends 28, 28, 40, 52, 52, 52, 52, 53.
void poskeygroups(int tls, int nocc, int npos, int ntls, int* ends) {
  int size[8] = {tls > 0 ? 28 : 7, nocc > 0 ? 2 * nocc + 1 : 0, 6 * npos, 6 * npos,
                 12 * ntls, 12 * ntls, 18 * ntls, 0};
  for (int g = 1; g < 7; ++g)
    if (size[g] != 0) size[7] = 1;
  int end = 0;
  for (int g = 0; g < 8; ++g) ends[g] = end += size[g];
}

namespace {

// First key of the molecule positions; the atom records end before it.
constexpr int MolKeyFirst = 127040;

// Moves the record first..first+count-1 by d elements, in the order that overwrites nothing
// before it has been moved; the vacated elements become 0.
void moverecord(int first, int count, int d) {
  // d must not be 0, since the second branch would then copy each key onto itself and clear it;
  // the callers test for that.
  if (d < 0) {
    for (int k = first; k < first + count; ++k) {
      keys.Key(k + d) = keys.Key(k);
      keys.Key(k) = 0;
    }
  } else {
    for (int k = first + count - 1; k >= first; --k) {
      keys.Key(k + d) = keys.Key(k);
      keys.Key(k) = 0;
    }
  }
}

// The record's new content: zeros, then each group's leading keys from the saved record.
void carrygroups(int first, const std::vector<int>& saved, const int* olds, const int* news,
                 int ngroups, int keepkeysmode, int oldcount) {
  const int newcount = news[ngroups - 1];
  // In both cases the surviving keys already stand at their final offsets, so just the added tail
  // is cleared.
  if (keepkeysmode != 0 || std::equal(olds, olds + ngroups, news)) {
    for (int k = std::max(oldcount, 0); k < newcount; ++k) keys.Key(first + k) = 0;
    return;
  }
  for (int k = 0; k < newcount; ++k) keys.Key(first + k) = 0;
  // If a first group of 10 is followed by 3 wave keys and a closing key, and the wave group grows
  // to 5, offsets 10..12 are copied, 13 and 14 stay 0 and the closing key goes from 13 to 15.
  for (int g = 0; g < ngroups; ++g) {
    const int oldstart = g == 0 ? 0 : olds[g - 1], newstart = g == 0 ? 0 : news[g - 1];
    const int n = std::min(news[g] - newstart, olds[g] - oldstart);
    for (int k = 0; k < n; ++k) keys.Key(first + newstart + k) = saved[oldstart + k];
  }
}

void atomsummary() {
  // The last atom of a range is enough to find its end because the records lie in atom order.
  // Without independent atoms the range ends one before its start, that is, it is empty.
  cm4.KeyIndLast = cm4.NAtInd > 0 ? cm4.AtParFirst(cm4.NAtInd) + cm4.AtParCount(cm4.NAtInd) - 1
                                  : KeyAtomFirst - 1;
  cm4.KeyGenFirst = cm4.KeyIndLast + 1;
  cm4.KeyMolAtFirst = cm4.NAtAll > 0 ? cm4.AtParFirst(cm4.NAtAll) + cm4.AtParCount(cm4.NAtAll)
                                     : KeyAtomFirst;
  cm4.KeyGenLast = cm4.KeyMolAtFirst - 1;
  const int last = 500 + cm4.NAtMol;
  cm4.KeyMolAtLast = cm4.NAtMol > 0 ? cm4.AtParFirst(last) + cm4.AtParCount(last) - 1
                                    : cm4.KeyMolAtFirst;
}

}  // namespace

bool shiftkiat(int iat, int adptypenew, int adpextranew, int multordernew, int nw1, int nw2,
               int nw3, int nw4, int nw5, int nw6, int nw7, int keepkeysmode) {
  int olds[10] = {}, news[10];
  const int oldcount = cm4.AtParCount(iat);
  if (oldcount >= 1) {
    int nw[7];
    for (int k = 1; k <= 7; ++k) nw[k - 1] = cm4.NWave(iat, k);
    atomkeygroups(cm4.AdpType(iat), cm4.AdpExtra(iat), cm4.MultOrder(iat), nw, olds);
  }
  const int nwnew[7] = {nw1, nw2, nw3, nw4, nw5, nw6, nw7};
  atomkeygroups(adptypenew, adpextranew, multordernew, nwnew, news);
  const int d = news[9] - oldcount;
  // Only growth can run out of room, and the test precedes every write so that a refusal has
  // nothing to undo.
  if (d > 0) {
    // The last atom record, independent or model atom, after the move.
    int end = cm4.AtParFirst(iat) + news[9] - 1;
    const int last = molecp.NMolec > 0 ? 500 + cm4.NAtMol : cm4.NAtAll;
    for (int i = iat + 1; i <= last; ++i)
      if ((i <= cm4.NAtAll || i > 500) && cm4.AtParCount(i) > 0)
        end = std::max(end, cm4.AtParFirst(i) + cm4.AtParCount(i) - 1 + d);
    if (end >= MolKeyFirst) {
      fechybne(-1.f, -1.f, "the parameters of the atoms would exceed the " + std::to_string(MolKeyFirst - KeyAtomFirst) + " places kept for them",
               "the atom \"" + std::string(usedpart(cm4.Atom(iat))) + "\" is left unchanged", 0, 2);
      units.ErrFlag = 1;
      return false;
    }
  }

  std::vector<int> saved;
  // The copy must precede the clearing and the moves, which destroy the tail of a shrinking
  // record.
  if (keepkeysmode == 0 && oldcount > 0)
    saved.assign(&keys.Key(cm4.AtParFirst(iat)), &keys.Key(cm4.AtParFirst(iat)) + oldcount);
  // Padding to the full group length keeps carrygroups within the vector when the stored count is
  // smaller than the layout says.
  saved.resize(std::max(olds[9], 0), 0);

  // Elements the record gives up are cleared before the records behind move into them, so
  // nothing stale stays past the end when no record follows.
  for (int k = news[9]; k < oldcount; ++k) keys.Key(cm4.AtParFirst(iat) + k) = 0;
  if (d != 0) {
    const int last = molecp.NMolec > 0 ? 500 + cm4.NAtMol : cm4.NAtAll;
    // A shrinking record pulls the nearest follower first, a growing one pushes the farthest
    // first; the reverse order would overwrite records not yet moved.
    const int from = d < 0 ? iat + 1 : last, to = d < 0 ? last : iat + 1, step = d < 0 ? 1 : -1;
    for (int i = from; d < 0 ? i <= to : i >= to; i += step) {
      if (!(i <= cm4.NAtAll || i > 500)) continue;
      moverecord(cm4.AtParFirst(i), cm4.AtParCount(i), d);
      cm4.AtParFirst(i) += d;
    }
  }
  cm4.AtParCount(iat) = news[9];
  atomsummary();
  carrygroups(cm4.AtParFirst(iat), saved, olds, news, 10, keepkeysmode, oldcount);
  return true;
}

void shiftkimol(int j, int tlsnew, int noccnew, int nposnew, int ntlsnew, int keepkeysmode) {
  int olds[8] = {}, news[8];
  const int oldcount = molecp.PosParCount(j);
  // Position code 23 gives 22 / 20 + 1 = 2, the third position of molecule 2.
  const int molecule = (j - 1) / 20 + 1;
  if (oldcount >= 1)
    poskeygroups(molecp.MolTls(molecule), molecp.PosNOcc(j), molecp.PosNPos(j),
                 molecp.PosNTls(j), olds);
  poskeygroups(tlsnew, noccnew, nposnew, ntlsnew, news);
  const int d = news[7] - oldcount;

  std::vector<int> saved;
  if (keepkeysmode == 0 && oldcount > 0)
    saved.assign(&keys.Key(molecp.PosParFirst(j)), &keys.Key(molecp.PosParFirst(j)) + oldcount);
  saved.resize(std::max(olds[7], 0), 0);

  const int nmol = molecp.NMolecLen;
  for (int k = news[7]; k < oldcount; ++k) keys.Key(molecp.PosParFirst(j) + k) = 0;
  if (d != 0) {
    auto move = [&](int m, int p) {
      const int code = 20 * (m - 1) + p;
      // Records are stored in order of their code, so those up to j stay where they are.
      if (code <= j) return;
      moverecord(molecp.PosParFirst(code), molecp.PosParCount(code), d);
      molecp.PosParFirst(code) += d;
    };
    if (d > 0) {
      for (int m = nmol; m >= 1; --m)
        for (int p = molecp.NMolPos(m); p >= 1; --p) move(m, p);
    } else {
      for (int m = 1; m <= nmol; ++m)
        for (int p = 1; p <= molecp.NMolPos(m); ++p) move(m, p);
    }
  }
  molecp.PosParCount(j) = news[7];
  if (nmol >= 1 && molecp.NMolPos(nmol) >= 1) {
    const int last = 20 * (nmol - 1) + molecp.NMolPos(nmol);
    molecp.KeyPosLast = molecp.PosParFirst(last) + molecp.PosParCount(last) - 1;
  }
  // This comes last because the new tail of a growing record held the followers' keys until they
  // moved.
  carrygroups(molecp.PosParFirst(j), saved, olds, news, 8, keepkeysmode, oldcount);
}

}  // namespace vorn
