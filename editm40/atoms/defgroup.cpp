/*
 * Turns picks made in list dialogs into marks and ranges over atom slots, and routes a command to
 * the atomic or the molecular part. defgroup runs up to two selections, the second over the model
 * atoms of the molecules, and both write their marks into the shared zakl.AtomSelected.
 * defmolgroup offers molecule positions instead, from the name list that setmolname fills just
 * before. zmvln branches on the item numbers that selpart returns, so the numbering there must
 * stay fixed.
 */
#include "editm40/atoms/defgroup.h"

#include <memory>
#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/molec.h"
#include "editm40/atoms/atmod.h"
#include "editm40/editm40.h"
#include "editm40/records/setmolname.h"
#include "files/dialogs/selatoms.h"
#include "toolkit/questions/femenu.h"

namespace vorn {

namespace {

// First slot of molecule m's atoms (model atoms, then their images), from 501.
int firstmolslot(int m) {
  // With 12 and 8 slots in molecules 1 and 2, molecule 3 starts at 501 + 12 + 8 = 521.
  int slot = 501;
  for (int k = 1; k < m; ++k) slot += molatoms(k);
  return slot;
}

}  // namespace

void defgroup(int& first, int& last, int atomiconly) {
  first = last = 0;
  zakl.AtomSelected.fill(false);
  const int n = cm4.NAtIndLen, from = cm4.NAtIndFr;
  if (n > 0) {
    std::vector<std::string> names;
    std::vector<int> types;
    // NAtIndFr is the slot before the first one: from 10 and n 3 give slots 11 to 13.
    for (int i = from + 1; i <= from + n; ++i) {
      names.push_back(cm4.Atom(i));
      types.push_back(cm4.AtType(i));
    }
    std::unique_ptr<bool[]> sel(new bool[static_cast<std::size_t>(n)]());
    int ich = 0;
    selatoms("Select atoms from atomic part", names.data(), sel.get(), types.data(), n, 1, ich);
    if (ich == 0) {
      for (int k = 1; k <= n; ++k) {
        if (!sel[static_cast<std::size_t>(k - 1)]) continue;
        zakl.AtomSelected(from + k) = true;
        last = from + k;
        if (first == 0) first = from + k;
      }
    } else {
      first = 0;
    }
  }
  if (atomiconly == 1 || cm4.NAtMol <= 0 || molecp.NMolecLen <= 0) return;
  zakl.NMolAtList = 0;
  for (int m = molecp.NMolecFr + 1; m <= molecp.NMolecFr + molecp.NMolecLen; ++m) {
    const int s = firstmolslot(m);
    for (int k = 0; k < molecp.NMolAt(m) && zakl.NMolAtList < MaxAtAll; ++k) {
      const int l = ++zakl.NMolAtList;
      zakl.MolAtSlot(l) = s + k;
      zakl.MolAtName(l) = cm4.Atom(s + k);
      zakl.MolAtType(l) = cm4.AtType(s + k);
      zakl.MolAtFlag(l) = false;
    }
  }
  if (zakl.NMolAtList <= 0) return;
  int ich = 0;
  selatoms("Select atoms from molecular part", zakl.MolAtName.data(), zakl.MolAtFlag.data(),
           zakl.MolAtType.data(), zakl.NMolAtList, 1, ich);
  if (ich != 0) {
    // Marks of the atomic part may still be set at this point, so callers have to go by first.
    first = 0;
    return;
  }
  // The marks of the images go too, while the list offered just the model atoms.
  for (int m = molecp.NMolecFr + 1; m <= molecp.NMolecFr + molecp.NMolecLen; ++m) {
    const int s = firstmolslot(m);
    for (int k = 0; k < molatoms(m); ++k) zakl.AtomSelected(s + k) = false;
  }
  for (int l = 1; l <= zakl.NMolAtList; ++l) zakl.AtomSelected(zakl.MolAtSlot(l)) = zakl.MolAtFlag(l);
  for (int i = 501; i <= 500 + cm4.NAtMol && i <= MaxAtom; ++i) {
    if (!zakl.AtomSelected(i)) continue;
    last = i;
    if (first == 0) first = i;
  }
}

void defmolgroup(bool* flags, int& ich) {
  ich = 0;
  for (int k = 0; k < MaxMolPos; ++k) flags[k] = false;
  if (molecp.NMolecLen <= 0) return;
  setmolname();
  const int types[1] = {0};
  selatoms("Select molecules", zakl.MolPosName.data(), flags, types, zakl.NMolPosName, 1, ich);
}

int selpart(int whole) {
  if (molecp.NMolecLen <= 0) return 0;
  std::vector<std::string> items;
  // Without atoms the numbering starts at 1, so that "Molecular parameters" is item 1 in either
  // case and "Whole structure" item 2.
  const int first = cm4.NAtIndLen + cm4.NAtMol < 1 ? 1 : 0;
  if (first == 0) items.push_back("Atomic parameters");
  items.push_back("Molecular parameters");
  if (whole == 1) items.push_back("Whole structure");
  const int last = first + static_cast<int>(items.size()) - 1;
  const int chosen = femenu(-1.f, -1.f, items, first, last, 1, 0, 20);
  return chosen >= first && chosen <= last ? chosen : -1;
}

void zmvln(int& ich) {
  ich = 0;
  // Without molecules selpart answers 0 and atmod opens with no question asked.
  const int part = selpart(0);
  if (part == 0) {
    atmod();
  } else if (part == 1) {
    molmod();
  } else {
    ich = 1;
  }
}

}  // namespace vorn
