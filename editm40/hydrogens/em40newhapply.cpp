/*
 * Gives a parent atom its riding hydrogens in the atom tables and records the matching keep
 * commands. em40newhblock has to run first: it leaves the parent and its block in newhcall, and
 * em40newhapply opens new slots right behind that block. em40newhapply copies the parent into the
 * hydrogens named in keep slot 1, lets em40setnewh compute their coordinates, and only then sets
 * occupancy and ADP, since the occupancy depends on the final position. em40newhkeepwrite composes
 * two commands from the same keep slot and hands them to em40newhkeepline, which edits the list
 * file.
 */
#include <algorithm>
#include <fstream>
#include <string>

#include "crystal/atoms/addspec.h"
#include "crystal/atoms.h"
#include "crystal/model/atomy.h"
#include "crystal/atoms/ktat.h"
#include "crystal/molec.h"
#include "crystal/atoms/molpgimages.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/atoms/setmol.h"
#include "crystal/atoms/shiftkiat.h"
#include "crystal/atoms/specpos.h"
#include "crystal/metrics/tensors.h"
#include "editm40/editm40.h"
#include "editm40/hydrogens/em40newath.h"
#include "editm40/hydrogens/em40setnewh.h"
#include "files/commands/makekeywordfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/metrics.h"
#include "platform/files/wholefiles.h"
#include "refine/editor/refkeepcommand.h"
#include "refine/commands/refrestraints.h"

namespace vorn {

NewhRun newhrun;
NewhCall newhcall;

void resetnewhrun() { newhrun = NewhRun{}; }

namespace {

// The slot s made free for a new atom of the atomic part: the atoms from s on move up by one
// with their key stretches; s gets an empty stretch where the keys of s - 1 end.
void openslot(int s, int part) {
  Cm4& c = cm4;
  if (s <= c.NAtAll) atsun(s, c.NAtAll, s + 1);
  ++c.NAtIndPart(part);
  ++c.NAtIndLen;
  ++c.NAtInd;
  ++c.NAtAll;
  // The atoms of later phases have moved up by one, so their start offsets follow; an offset of 0
  // stays 0.
  for (int q = metrics.KPhase + 1; q <= MaxPhase; ++q)
    if (c.NAtIndFrPhase(q) > 0) ++c.NAtIndFrPhase(q);
  c.AtParFirst(s) = s > 1 ? c.AtParFirst(s - 1) + c.AtParCount(s - 1) : KeyAtomFirst;
  c.AtParCount(s) = 0;
}

// A new model atom at the end of the model atoms of molecule m (slot s); the point-group
// images of the molecule move up and are made anew.
void openmolslot(int m, int s) {
  Cm4& c = cm4;
  Molecp& mp = molecp;
  const int n = mp.NMolAt(m);
  // The new atom needs a slot for itself and one in each image. With 4 model atoms and 8 slots in
  // total, copies is 2: the slots behind move by 2 and the total becomes 10 for 5 model atoms.
  const int copies = std::max(1, mp.MolNAtAll(m) > n ? mp.MolNAtAll(m) / std::max(n, 1) : 1);
  const int last = 500 + c.NAtMol;
  if (s <= last) atsun(s, last, s + copies);
  c.NAtMol += copies;
  mp.MolSlotLast += copies;
  ++mp.NMolAt(m);
  if (mp.MolNAtAll(m) > n) mp.MolNAtAll(m) += copies;
  c.AtParFirst(s) = c.AtParFirst(s - 1) + c.AtParCount(s - 1);
  c.AtParCount(s) = 0;
  // The image slots between the new atom and the moved ones take no keys.
  for (int k = s + 1; k < s + copies; ++k) {
    c.AtParFirst(k) = c.AtParFirst(s);
    c.AtParCount(k) = 0;
  }
}

void keysoff(int s) {
  for (int k = 0; k < cm4.AtParCount(s); ++k) keys.Key(cm4.AtParFirst(s) + k) = 0;
}

bool resize(int s, int adp, const int* nw) {
  return shiftkiat(s, adp, cm4.AdpExtra(s), cm4.MultOrder(s), nw[0], nw[1], nw[2], nw[3], nw[4], nw[5], nw[6], 0);
}

// First molecule slot of molecule m.
int molfirst(int m) {
  int s = 501;
  for (int k = 1; k < m; ++k) s += molatoms(k);
  return s;
}

// The point-group images of molecule m made anew from its model atoms, with their names
// ("name/k") and key stretches (all keys 0) right after the model atoms' keys; the records
// behind the molecule take their keys along.
void molimages(int m) {
  Cm4& c = cm4;
  const int first = molfirst(m), n = molecp.NMolAt(m), total = molatoms(m);
  if (n < 1 || total <= n) return;
  molpgimages(m, first);
  const int copies = total / n;
  const int e = c.AtParFirst(first + n - 1) + c.AtParCount(first + n - 1);
  int oldend = e;
  for (int i = first + n; i < first + total; ++i)
    if (c.AtParCount(i) > 0) oldend = std::max(oldend, c.AtParFirst(i) + c.AtParCount(i));
  int need = 0;
  for (int j = 0; j < n; ++j) need += c.AtParCount(first + j);
  need *= copies - 1;
  // The images must end at e + need. With e = 130, need = 30 and the old image keys ending at 150,
  // delta is 10 and the records behind the molecule move up by 10.
  const int delta = e + need - oldend;
  const int last = 500 + c.NAtMol;
  if (delta != 0) {
    auto move = [&](int i) {
      if (c.AtParCount(i) <= 0) return;
      const int f = c.AtParFirst(i), k = c.AtParCount(i);
      if (delta > 0)
        for (int q = f + k - 1; q >= f; --q) keys.Key(q + delta) = keys.Key(q);
      else
        for (int q = f; q < f + k; ++q) keys.Key(q + delta) = keys.Key(q);
      c.AtParFirst(i) += delta;
    };
    // Moving up begins with the last record and its last key, moving down with the first, so that
    // a key is read before its place is overwritten.
    if (delta > 0)
      for (int i = last; i >= first + total; --i) move(i);
    else
      for (int i = first + total; i <= last; ++i) move(i);
  }
  int k = e;
  for (int b = 1; b < copies; ++b) {
    const std::string suffix = "/" + std::to_string(b);
    for (int j = 0; j < n; ++j) {
      const int i = first + b * n + j, a = first + j;
      const std::string name(usedpart(c.Atom(a)));
      // Name and suffix together take at most 7 characters: "/1" leaves 5 for the name of the
      // model atom.
      c.Atom(i) = tofield(name.substr(0, std::min<size_t>(name.size(), 7 - suffix.size())) + suffix, 8);
      c.AtParFirst(i) = k;
      c.AtParCount(i) = c.AtParCount(a);
      for (int q = 0; q < c.AtParCount(i); ++q) keys.Key(k + q) = 0;
      k += c.AtParCount(i);
    }
  }
  c.KeyMolAtLast = c.AtParFirst(last) + c.AtParCount(last) - 1;
}

}  // namespace

void em40newhblock(int p) {
  NewhCall& nc = newhcall;
  nc.Parent = p;
  if (p <= 500) {
    const int part = std::clamp(cm4.AtPart(p), 1, MaxComp);
    // The parts lie one after another. With NAtIndFr 0, 5 atoms in part 1 and 3 in part 2, a
    // parent in part 2 gives the block 6 to 8.
    int first = cm4.NAtIndFr + 1;
    for (int k = 1; k < part; ++k) first += cm4.NAtIndPart(k);
    nc.Molecule = 0;
    nc.BlockFirst = first;
    nc.BlockEnd = first + cm4.NAtIndPart(part) - 1;
  } else {
    // molatoms counts the images too, so the search steps over whole molecules, while BlockEnd
    // stops at the last model atom: a new hydrogen goes between the model atoms and their images.
    int m = 1, s = 501;
    while (m < molecp.NMolec && s + molatoms(m) <= p) s += molatoms(m++);
    nc.Molecule = m;
    nc.BlockFirst = s;
    nc.BlockEnd = s + molecp.NMolAt(m) - 1;
  }
}

void em40newhapply(bool formap) {
  NewhCall& nc = newhcall;
  Keepc& kc = keepc;
  const int p = nc.Parent;
  const int part = std::clamp(cm4.AtPart(p), 1, MaxComp);
  int m = 0;
  specpos(&cm4.AtX(1, p), part, 0.1f, m);
  // The occupancy is carried over free of the parent's site factor m and divided by the hydrogen's
  // own factor below. A parent with Ai 0.5 and m = 2 gives w = 1, and a hydrogen with factor 1
  // gets 1.
  const float w = cm4.Ai(p) * static_cast<float>(std::max(m, 1));
  nc.Reused = false;
  int parent = p;
  for (int h = 1; h <= kc.KeepNH(1); ++h) {
    const std::string n(usedpart(kc.KeepAtName(7 + h, 1)));
    int s = ktatmol(n);
    if (s >= 1) {
      if (cm4.Ai(s) > 0.f) nc.Reused = true;
    } else {
      // BlockEnd grows with each insertion, so several new hydrogens stand behind the parent's
      // block in their order in the keep slot.
      s = nc.BlockEnd + 1;
      if (nc.Molecule == 0) {
        openslot(s, part);
        if (parent >= s) ++parent;
      } else {
        openmolslot(nc.Molecule, s);
        if (parent >= s) parent += 1;
      }
      ++nc.BlockEnd;
      savephase();
    }
    // The stretch of s sized to the parent's groups, then the parent's values without its keys.
    int nw[7];
    for (int k = 1; k <= 7; ++k) nw[k - 1] = cm4.NWave(parent, k);
    const int adp = cm4.AdpType(parent);
    // resize takes these two values from the slot itself, so they have to be set before it is
    // called.
    cm4.AdpExtra(s) = cm4.AdpExtra(parent);
    cm4.MultOrder(s) = cm4.MultOrder(parent);
    if (!resize(s, adp, nw)) return;
    for (int k = 1; k <= 7; ++k) cm4.NWave(s, k) = nw[k - 1];
    cm4.AdpType(s) = adp;
    kc.KeepAt(7 + h, 1) = s;
    // The hydrogen must keep its own key stretch, so start and length are saved here and put back
    // after atcopy.
    const int first = cm4.AtParFirst(s), count = cm4.AtParCount(s);
    atcopy(parent, s);
    cm4.AtParFirst(s) = first;
    cm4.AtParCount(s) = count;
    cm4.AdpExtra(s) = cm4.AdpExtra(parent);
    cm4.AtType(s) = zakl.HydrogenType;
    cm4.Atom(s) = tofield(std::string_view(n).substr(0, 8), 8);
    keysoff(s);
    cm4.NAtCalc = cm4.NAtAll;
    if (nc.Molecule > 0) molimages(nc.Molecule);
    if (molecp.NMolec > 0) setmol(0, 0);
  }
  nc.Parent = parent;
  kc.KeepAt(1, 1) = parent;
  // Slot 1 is the working record whether or not the table holds commands.
  const int nkeep = kc.NKeep;
  // em40setnewh ignores numbers above NKeep, so an empty table would leave the hydrogens on top of
  // the parent.
  kc.NKeep = std::max(nkeep, 1);
  em40setnewh(1);
  kc.NKeep = nkeep;
  for (int h = 1; h <= kc.KeepNH(1); ++h) {
    const int s = kc.KeepAt(7 + h, 1);
    if (s < 1) continue;
    int mh = 1;
    specpos(&cm4.AtX(1, s), part, 0.1f, mh);
    cm4.Ai(s) = formap ? 0.f : w / static_cast<float>(std::max(mh, 1));
    csm4.sAi(s) = 0.f;
    for (int k = 1; k <= 6; ++k) csm4.sBeta(k, s) = 0.f;
    // An isotropic parent's value is already here from the copy; for other ADP types boueq derives
    // one from the parent's tensor. The result is scaled: 0.05 with the factor 1.2 gives 0.06.
    float v = cm4.Beta(1, s);
    if (cm4.AdpType(s) >= 2) {
      float sv = 0.f;
      boueq(&cm4.Beta(1, parent), &csm4.sBeta(1, parent), cm4.AdpInB != 0 ? 1 : 0, v, sv, part);
    }
    // Only the first two wave groups survive. The ADP becomes a single isotropic number, so the
    // groups from 3 on and their keys have to go.
    int nw[7];
    for (int k = 1; k <= 7; ++k) nw[k - 1] = k >= 3 ? 0 : cm4.NWave(s, k);
    if (!resize(s, 1, nw)) return;
    cm4.AdpType(s) = 1;
    for (int k = 3; k <= 7; ++k) {
      cm4.NWave(s, k) = 0;
      cm4.ModFun(s, k) = 0;
    }
    for (int k = 1; k <= 6; ++k) cm4.Beta(k, s) = 0.f;
    cm4.Beta(1, s) = newhrun.AdpFactor * v;
    keysoff(s);
  }
  // Coordinates, occupancies and key counts have changed since the images were made in the first
  // loop, so they are built once more.
  if (nc.Molecule > 0) {
    molimages(nc.Molecule);
    setmol(0, 0);
  }
  if (!formap) nc.Applied += kc.KeepNH(1);
}

void em40newhkeepline(const std::string& command, const std::string& typeword, const std::string& parent) {
  const std::string file = keywordfilename("keep");
  // A list that cannot be read is appended to.
  int found = 0;
  std::ifstream in(file);
  std::string line;
  for (int i = 1; found == 0 && std::getline(in, line); ++i) {
    // Words 1, 2 and 4 decide, and the third is read only to get past it. Case does not matter, so
    // the lowered line still matches a parent written in capitals.
    std::string low = line;
    mala(low);
    int k = 0;
    std::string w[4];
    for (auto& x : w) kus(low, k, x);
    if ((w[0] == "keep" || w[0] == "!keep") && eqigcase(w[1], typeword) && eqigcase(w[3], parent)) found = i;
  }
  // The same file is written next, so the reading stream is closed first.
  in.close();
  const std::string out = tofield(command, 256);
  if (found > 0)
    rewritelinesonfile(file, found, found, &out, 1);
  else
    appendfile(file, &out, 1);
}

void em40newhkeepwrite(int& ich) {
  Keepc& kc = keepc;
  ich = 0;
  const std::string parent(usedpart(kc.KeepAtName(1, 1)));
  std::string command;
  em40keepwritecommand(command, ich);
  if (ich != 0) return;
  em40newhkeepline(command, "hydro", parent);
  const int type = kc.KeepType(1);
  const float dist = kc.KeepDist(1);
  // The ADP command is composed from the same slot with type and distance exchanged for a moment.
  // Both are put back before ich is tested, so the geometry record also survives a failed
  // composition.
  kc.KeepDist(1) = newhrun.AdpFactor;
  kc.KeepType(1) = 31;
  std::string adp;
  em40keepwritecommand(adp, ich);
  kc.KeepType(1) = type;
  kc.KeepDist(1) = dist;
  if (ich != 0) return;
  em40newhkeepline(adp, "ADP", parent);
}

}  // namespace vorn
