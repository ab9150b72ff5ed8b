/*
 * Carries values between the editors' dialogs and the stored records of atoms and molecule
 * positions. The basic rows are copied field by field, value and key together. A new definition is
 * applied in a fixed order: wave counts first, through atmodi or molmodi, then the function
 * switches, then start values and keys for a function just switched on. The key indexes are worked
 * out from the record as it stands after the counts have changed, so that order must be kept. The
 * counts array brings the resulting wave counts back to the caller.
 */
#include "editm40/atoms/em40updateatom.h"

#include <algorithm>
#include <cmath>

#include "crystal/atoms.h"
#include "crystal/model/keys.h"
#include "crystal/atoms/ktat.h"
#include "crystal/molec.h"
#include "editm40/atoms/atmod.h"
#include "editm40/editm40.h"
#include "editm40/records/em40resizeatomkeys.h"
#include "editm40/modulation/zmtf.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/edw.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/modul.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"

namespace vorn {

namespace {

// An item number of 0 or less stands for a field the dialog does not have.
bool edwopen(int i) { return i > 0 && edwstatequest(i) == 1; }

// The switch a check box gives: the stored one when the box is closed.
int switchof(int box, int stored) {
  if (box <= 0 || crwstatequest(box) == 4 || crwstatequest(box) == 0) return stored;
  return crwlogicquest(box) ? 1 : 0;
}

// Crenel width along each of d internal coordinates from the basic occupational term.
float crenelwidth(float a0, int d) {
  // The d widths multiply back to the occupancy: a0 0.25 and d 2 give 0.5 along each coordinate. A
  // negative a0 would make pow return NaN, hence the test.
  if (d == 1) return 0.f;
  return a0 > 0.f ? std::pow(a0, 1.f / static_cast<float>(d)) : 0.f;
}

}  // namespace

void em40updateatom(int i, std::string& name, int& adp, int& type, int* counts, int& mult1, int& first,
                    int& nbasic) {
  name = tofield(cm4.Atom(i), 8);
  adp = cm4.AdpType(i);
  type = cm4.AtType(i);
  for (int k = 1; k <= 7; ++k) counts[k - 1] = cm4.NWave(i, k);
  mult1 = cm4.MultOrder(i) + 1;
  first = cm4.AtParFirst(i);
  // One occupancy and three coordinates, then one isotropic or six anisotropic values.
  nbasic = cm4.AdpType(i) == 1 ? 5 : 10;
}

void em40atomnewbasic(int i, int first, int nedw, int ncrw, int nbasic) {
  if (i <= 0) return;
  // Fields, boxes and keys run in step: occupancy at offset 0, coordinates at 1 to 3, ADP from 4
  // on, with nbasic - 4 giving 1 or 6 rows.
  feupdateparamandkeys(nedw, ncrw, &cm4.Ai(i), &keys.Key(first), 1);
  feupdateparamandkeys(nedw + 1, ncrw + 1, &cm4.AtX(1, i), &keys.Key(first + 1), 3);
  feupdateparamandkeys(nedw + 4, ncrw + 4, &cm4.Beta(1, i), &keys.Key(first + 4), nbasic - 4);
}

void em40updateatomspecial(int i, int mol, std::string_view name, int first, int type, int adp, int& mult1,
                           int* counts) {
  cm4.Atom(i) = tofield(name, 8);
  cm4.AtType(i) = type;
  // The order conversions need an atom with an own ADP on both sides; otherwise (an atom
  // taken from or to its molecule's TLS) only the key record follows the new order.
  if (cm4.AdpType(i) >= 1 && adp >= 1) {
    zmanhi(i, adp);
  } else if (cm4.AdpType(i) != adp) {
    int nw[7];
    // The first two kinds keep their waves whatever the order; adp 3 keeps kinds 1 to 4 and
    // empties 5 to 7.
    for (int k = 1; k <= 7; ++k) nw[k - 1] = k <= std::max(adp, 0) + 1 || k <= 2 ? cm4.NWave(i, k) : 0;
    // When the record cannot be resized, the name and type are already stored, but the ADP order
    // and wave counts stay as they were.
    if (!em40resizeatomkeys(i, adp, cm4.AdpExtra(i), cm4.MultOrder(i), nw)) return;
    for (int k = 1; k <= 7; ++k) cm4.NWave(i, k) = nw[k - 1];
  }
  cm4.AdpType(i) = adp;
  if (modul.NDim <= 3) {
    if (baskeys.MultipoleModel != 0) {
      if (mult1 >= 3 && edwopen(em40c.EudMultOrder)) {
        int order = 0;
        fequestintfromedw(em40c.EudMultOrder, order);
        // The field holds the order, which lies two below the level: order 2 gives mult1 5 and
        // level 4 for zmmult.
        mult1 = order + 3;
      }
      zmmult(i, mult1 - 1);
    }
    return;
  }
  const int d = modul.NDim - 3;
  int nk = adp + 1;
  // An atom of a molecule without an own ADP still has three kinds of waves to read, not one.
  if (mol > 0 && nk == 1) nk = 3;
  int window = em40c.EudWaves;
  for (int j = 1; j <= 7; ++j) {
    if (j > nk) {
      counts[j - 1] = 0;
      continue;
    }
    const int w = window > 0 ? window + j - 1 : 0;
    if (edwopen(w)) {
      fequestintfromedw(w, counts[j - 1]);
    } else {
      // A closed field has nothing to read, so the stored count is passed on unchanged.
      counts[j - 1] = cm4.NWave(i, j);
    }
  }
  const int c0 = cm4.ModFun(i, 1), c1 = switchof(em40c.CrwCrenel, c0);
  const int s0 = cm4.ModFun(i, 2), s1 = switchof(em40c.CrwSawTooth, s0);
  // While the counts change, a function being switched is taken as plain waves.
  cm4.ModFun(i, 1) = std::min(c1, c0);
  // A switch going from 0 to 1 or from 1 to 0 has the minimum 0; an unchanged one keeps its value.
  cm4.ModFun(i, 2) = std::min(s1, s0);
  atmodi(i, counts);
  cm4.ModFun(i, 1) = c1;
  cm4.ModFun(i, 2) = s1;
  // The caller gets what the record now holds, which need not be what was typed.
  for (int j = 1; j <= 7; ++j) counts[j - 1] = cm4.NWave(i, j);
  // The key of the basic occupational term, behind the static block and the extra parameter.
  const int k = cm4.AtParFirst(i) + em40staticsize(adp) + (cm4.AdpExtra(i) != 0 ? 1 : 0);
  (void)first;
  const int w1 = cm4.NWave(i, 1);
  // The crenel occupies the last d occupational waves: with d 2 and w1 4 these are waves 3 and 4.
  // Wave w has its two keys at k + 2w - 1 and k + 2w, so wave 3 has k + 5 and k + 6. With fewer
  // than d waves there is no place for it and nothing is set.
  if (c1 != c0 && c1 != 0 && w1 >= d) {
    const float delta = crenelwidth(cm4.A0(i), d);
    keys.Key(k) = 0;
    for (int j = 1; j <= d; ++j) {
      const int w = w1 - d + j;
      cm4.OccSin(w, i) = 0.f;
      cm4.OccCos(w, i) = delta;
      keys.Key(k + 2 * w - 1) = keys.Key(k + 2 * w) = 0;
    }
  }
  // Positional keys follow the basic occupational term and its pairs: w1 2 gives k + 5. Without
  // occupational waves there is no basic term either, and they start at k itself.
  const int kp = w1 > 0 ? k + 1 + 2 * w1 : k;
  const int w2 = cm4.NWave(i, 2);
  if (s1 != s0 && s1 == 1 && w2 > 0) {
    for (int c = 1; c <= 3; ++c) {
      cm4.PosSin(c, w2, i) = 0.001f;
      cm4.PosCos(c, w2, i) = 0.f;
    }
    cm4.PosCos(2, w2, i) = 1.f;
    // Each positional wave has six keys, three sines and three cosines; with w2 3 the last wave
    // has kp + 12 to kp + 17.
    for (int e = 0; e < 6; ++e) keys.Key(kp + 6 * (w2 - 1) + e) = 0;
  }
}

void em40molnewbasic(int m, int p, int first, int nedw, int ncrw, int* counts, int nedwmod, int crwcrenel,
                     int crwsaw) {
  if (p <= 0) return;
  feupdateparamandkeys(nedw, ncrw, &molecp.PosAi(p), &keys.Key(first), 1);
  feupdateparamandkeys(nedw + 1, ncrw + 1, &molecp.PosAngles(1, p), &keys.Key(first + 1), 3);
  feupdateparamandkeys(nedw + 4, ncrw + 4, &molecp.PosTrans(1, p), &keys.Key(first + 4), 3);
  if (modul.NDim <= 3) return;
  const int d = modul.NDim - 3;
  const int own[3] = {molecp.PosNOcc(p), molecp.PosNPos(p), molecp.PosNTls(p)};
  for (int j = 1; j <= 3; ++j) {
    counts[j - 1] = own[j - 1];
    if (edwopen(nedwmod + j - 1)) fequestintfromedw(nedwmod + j - 1, counts[j - 1]);
  }
  const int c0 = molecp.PosOccFun(p), c1 = switchof(crwcrenel, c0);
  const int s0 = molecp.PosPosFun(p), s1 = switchof(crwsaw, s0);
  molecp.PosOccFun(p) = std::min(c1, c0);
  molecp.PosPosFun(p) = std::min(s1, s0);
  molmodi(p, m, counts);
  molecp.PosOccFun(p) = c1;
  molecp.PosPosFun(p) = s1;
  // The static block of a position has 7 parameters, occupancy, three angles and three
  // translations, and 21 more when the molecule has TLS tensors.
  const int k = molecp.PosParFirst(p) + (molecp.MolTls(m) > 0 ? 28 : 7);
  const int w1 = molecp.PosNOcc(p);
  if (c1 != c0 && c1 != 0 && w1 >= d) {
    const float delta = crenelwidth(molecp.PosA0(p), d);
    keys.Key(k) = 0;
    for (int j = 1; j <= d; ++j) {
      const int w = w1 - d + j;
      molecp.PosOccSin(w, p) = 0.f;
      molecp.PosOccCos(w, p) = delta;
      keys.Key(k + 2 * w - 1) = keys.Key(k + 2 * w) = 0;
    }
  }
  const int kp = w1 > 0 ? k + 1 + 2 * w1 : k;
  const int w2 = molecp.PosNPos(p);
  if (s1 != s0 && s1 == 1 && w2 > 0) {
    for (int c = 1; c <= 3; ++c) {
      molecp.PosRotSin(c, w2, p) = 0.001f;
      molecp.PosRotCos(c, w2, p) = 0.f;
      molecp.PosTransSin(c, w2, p) = molecp.PosTransCos(c, w2, p) = 0.f;
    }
    molecp.PosRotCos(2, w2, p) = 1.f;
    // Rotational and translational waves have a key block each, the second 6 * w2 behind the
    // first: w2 2 clears kp + 6 to kp + 11 and kp + 18 to kp + 23.
    for (int e = 0; e < 6; ++e) {
      keys.Key(kp + 6 * (w2 - 1) + e) = 0;
      keys.Key(kp + 6 * (w2 - 1) + 6 * w2 + e) = 0;
    }
  }
  for (int j = 1; j <= 3; ++j) counts[j - 1] = j == 1 ? molecp.PosNOcc(p) : j == 2 ? molecp.PosNPos(p) : molecp.PosNTls(p);
}

void atcheck(std::string_view name, int& ich, int& code) {
  ich = 0;
  if (name.find_first_of("#*?[]") != std::string_view::npos) ich = 1;
  code = ktatmol(name);
  // A taken name overrides the result for a forbidden character, and code is set in either case.
  if (code != 0) ich = 2;
}

}  // namespace vorn
