/*
 * Rebuilds the atoms of the molecular positions behind the independent atoms. For each molecule it
 * switches to the molecule's phase, settles the reference point, makes the point-group images and
 * lets setpos generate one set of atoms per position. Model atoms occupy slots from 501 on,
 * generated atoms those after NAtInd. In Mode 0 the generated atoms also get key records, and the
 * keys of the model atoms are moved to follow them.
 */
#include "crystal/atoms/setmol.h"

#include <string>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/atoms/ktat.h"
#include "crystal/molec.h"
#include "crystal/atoms/molpgimages.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/atoms/setpos.h"
#include "crystal/atoms/specat.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/strings/records.h"

namespace vorn {

namespace {

std::string i4(int n) {
  std::string s;
  recwrite("(i4)", {n}, s);
  return s;
}

// Length of the key record of a generated atom.
int keylength(int a) {
  // One occupation and two positional waves give 10 + 3 + 12 + 1 = 26; the final 1 is added once
  // if there is any wave.
  int n = 10;
  const int w1 = cm4.NWave(a, 1), w2 = cm4.NWave(a, 2), w3 = cm4.NWave(a, 3);
  if (w1 > 0 || w2 > 0 || w3 > 0) {
    if (w1 > 0) n += 2 * w1 + 1;
    n += 6 * w2 + 12 * w3 + 1;
  }
  return n;
}

}  // namespace

void setmol(int Mode, int ToListing) {
  for (int p = 1; p <= metrics.NPhase; ++p) {
    cm4.NAtMolLenPhase(p) = 0;
    cm4.NAtMolFrPhase(p) = 0;
    cm4.NAtPosFrPhase(p) = 0;
  }
  cm4.NAtMol = 0;
  cm4.NAtAll = cm4.NAtInd;

  // The slot limit is checked for every molecule before any atom is generated, so a failure
  // leaves the atom list as it was.
  int count = cm4.NAtInd;
  for (int m = 1; m <= molecp.NMolec; ++m) {
    count += molecp.NMolPos(m) * molatoms(m);
    if (count > MaxAtAll) {
      fechybne(-1.f, -1.f,
               "the number of all atoms >" + i4(count) + " is larger than the limit =" +
                   i4(MaxAtAll),
               "", ToListing, 2);
      units.ErrFlag = 1;
      return;
    }
  }

  int last = 500;
  int previous = 0;
  for (int m = 1; m <= molecp.NMolec; ++m) {
    const int ph = molecp.MolPhase(m);
    restorephase(ph);
    // Start and length restart at each change of phase, so molecules of one phase must be
    // adjacent. Both starts are the slot before the first atom.
    if (ph != previous) {
      cm4.NAtMolFr = last;
      cm4.NAtPosFr = cm4.NAtAll;
      cm4.NAtMolLen = 0;
      previous = ph;
    }
    const int n = molatoms(m);
    cm4.NAtMolLen += n;
    cm4.NAtMol += n;
    savephase();
    const int first = last + 1;
    const int lastat = last + n;
    last = lastat;

    if (idel(molecp.MolRefAtom(m)) > 0) {
      // ktat counts from the first model atom, hence first + i - 1. The point must be settled
      // before the positions, whose translations are measured from it.
      const int i = ktat(&cm4.Atom(first), n, molecp.MolRefAtom(m));
      if (i > 0)
        for (int l = 1; l <= 3; ++l) molecp.MolRefPoint(l, m) = cm4.AtX(l, first + i - 1);
    }
    // The point-group images follow the model atoms they are made of.
    molpgimages(m, first);
    for (int p = 1; p <= molecp.NMolPos(m); ++p) {
      // Twenty position slots per molecule: position 3 of molecule 2 is J = 23.
      const int J = 20 * (m - 1) + p;
      if (idel(molecp.PosRefAtom(J)) > 0) {
        const int i = ktat(&cm4.Atom(1), cm4.NAtInd, molecp.PosRefAtom(J));
        // With this translation the moved reference point falls exactly on the named atom.
        if (i > 0 && cm4.AtPhase(i) == metrics.KPhase)
          for (int l = 1; l <= 3; ++l)
            molecp.PosTrans(l, J) = cm4.AtX(l, i) - molecp.MolRefPoint(l, m);
      }
      setpos(m, p, J, first, lastat, molecp.MolPart(m));
    }
    const int generated = molecp.NMolPos(m) * n;
    if (Mode == 0) {
      // Runs after setpos, because the record length depends on the wave counts it writes.
      for (int a = cm4.NAtAll + 1; a <= cm4.NAtAll + generated; ++a) {
        cm4.AtParFirst(a) = cm4.KeyGenLast + 1;
        cm4.AtParCount(a) = keylength(a);
        cm4.KeyGenLast += cm4.AtParCount(a);
      }
    }
    cm4.NAtAll += generated;
  }

  if (Mode == 0) {
    // The model-atom keys must start at KeyGenLast + 1: with KeyGenLast 120 and KeyMolAtFirst 101,
    // s is 20.
    const int s = cm4.KeyGenLast - cm4.KeyMolAtFirst + 1;
    if (s != 0 && cm4.KeyMolAtLast >= cm4.KeyMolAtFirst) {
      // The two ranges may overlap: copied from the far end first.
      if (s > 0)
        for (int i = cm4.KeyMolAtLast; i >= cm4.KeyMolAtFirst; --i) keys.Key(i + s) = keys.Key(i);
      else
        for (int i = cm4.KeyMolAtFirst; i <= cm4.KeyMolAtLast; ++i) keys.Key(i + s) = keys.Key(i);
    }
    cm4.KeyMolAtFirst += s;
    cm4.KeyMolAtLast += s;
    for (int a = 501; a <= last; ++a) cm4.AtParFirst(a) += s;
    // Cleared after the move, since the grown range can cover the old place of the model-atom
    // keys.
    for (int i = cm4.KeyGenFirst; i <= cm4.KeyGenLast; ++i)
      if (i >= 1) keys.Key(i) = 0;
  }
  specat();
}

}  // namespace vorn
