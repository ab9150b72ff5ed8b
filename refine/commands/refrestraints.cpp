/*
 * Turns the restraint commands into binary records of one file, and the keep command into an entry
 * of `keepc` plus, except for ADP riding, records of the same file. Both readers walk the command
 * with a position k, make an AtomRef of each atom text, check that the atoms of a group belong
 * together and pass them to writerecord. That function opens the file at the first record and adds
 * the rotations and parameter indices from refsetrestrainpar. The readers share the unit number,
 * so closerestraintfile has to follow the last command of a block.
 */
#include "refine/commands/refrestraints.h"

#include <cstring>
#include <string>
#include <vector>

#include "crystal/atoms/atsym.h"
#include "crystal/model/cm4.h"
#include "crystal/symmetry/gammaint.h"
#include "crystal/atoms/ktat.h"
#include "crystal/model/molecp.h"
#include "crystal/atoms/shiftkiat.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/blocks/nactic.h"
#include "platform/files/openfile.h"
#include "platform/files/recordplace.h"
#include "crystal/model/symm.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/blocks/file.h"
#include "refine/commands/nactirefine.h"

namespace vorn {

Keepc keepc;

// Resets the counters and leaves the arrays as they are: entries count only up to NKeep, and the
// next commands overwrite them.
void resetkeepc() {
  keepc.NKeep = 0;
  keepc.KeepNMax = 0;
  keepc.KeepAnchor = 0;
}

namespace {

// Unit of the open restraint file, 0 while there is none; it lives between commands so that their
// records follow each other in one file.
int restraintunit = 0;

template <class T>
void put(std::string& b, const T& v) {
  b.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Builds the whole record in memory and writes it in one call. With NDim 3 and 4-byte numbers it
// takes 16 bytes of header and, per atom, 80 of text and 132 of data, so a distance record has 440
// bytes. False means that the file could not be opened or written; an opening failure also clears
// the unit, so the next record tries again.
bool writerecord(int kind, float target, float su, const std::vector<AtomRef>& atoms) {
  if (restraintunit == 0 || !unitopened(restraintunit)) {
    restraintunit = nextlogicnumber();
    openfile(restraintunit, structurebase() + ".l95", "unformatted", "unknown");
    if (units.ErrFlag != 0) {
      restraintunit = 0;
      return false;
    }
  }
  const int ndim = modul.NDim;
  std::string b;
  put(b, kind);
  put(b, static_cast<int>(atoms.size()));
  put(b, target);
  put(b, su);
  for (const AtomRef& a : atoms) b += tofield(a.text, 80);
  for (const AtomRef& a : atoms) {
    // gamma starts at zero because refsetrestrainpar fills it only for NDim above 3, while the
    // record carries its nine numbers in either case.
    int isw = 0, kph = 0, first = 0, wave = 0;
    float rot3[9], rotn[36], gamma[9] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
    refsetrestrainpar(a.ia, a.isym, isw, kph, first, wave, rot3, rotn, gamma);
    put(b, a.ia);
    b.append(reinterpret_cast<const char*>(rot3), sizeof rot3);
    // The lengths of this block and of the shift depend on NDim, so a record can be read back only
    // with the same NDim.
    b.append(reinterpret_cast<const char*>(rotn), sizeof(float) * static_cast<std::size_t>(ndim * ndim));
    b.append(reinterpret_cast<const char*>(a.shift), sizeof(float) * static_cast<std::size_t>(ndim));
    b.append(reinterpret_cast<const char*>(gamma), sizeof gamma);
    put(b, first);
    put(b, wave);
  }
  return unitwritebinary(restraintunit, b.data(), b.size()) == UnitOk;
}

void problem(const std::string& keyword, const std::string& text) {
  fechybne(-1.f, -1.f, "problem in \"" + keyword + "\" command", withrecordplace(units.CommandUnit, text), 1, 4);
}

std::string keywordof(int slot) { return std::string(usedpart(nactic.KeyName(slot))); }

}  // namespace

// Slots up to 500 carry the molecule in AtMolFlag as 20 (m - 1) + p: flags 1 to 20 give molecule
// 1, flag 21 gives 2. Above 500 the atoms of the molecules follow one another, so with 12 atoms in
// molecule 1 the slots 501 to 512 are its own and 513 starts molecule 2.
int refatommolecule(int ia) {
  if (ia <= 500) return cm4.AtMolFlag(ia) > 0 ? (cm4.AtMolFlag(ia) - 1) / 20 + 1 : 0;
  int last = 500;
  for (int m = 1; m <= molecp.NMolec; ++m) {
    last += molatoms(m);
    if (ia <= last) return m;
  }
  return 0;
}

// Pass a fresh AtomRef: the molecule branch sets neither isym nor shift and relies on their
// defaults. a.text is set even when the look-up fails.
bool refrestraintatom(std::string text, AtomRef& a, std::string& error) {
  if (text.size() > 80) text.resize(80);
  uprat(text);
  a.text = text;
  int ia = 0, isym = 1, icenter = 1, ierr = 0;
  float t[6] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
  int ishift[3] = {0, 0, 0};
  atomsymcode(text, ia, isym, icenter, t, ishift, ierr);
  if (ierr == 0 && ia > 0) {
    a.ia = ia;
    a.isym = isym;
    for (int i = 0; i < modul.NDim; ++i) a.shift[i] = t[i];
    return true;
  }
  // The text was no ordinary atom; an index above 500 shows that it names an atom of a molecule.
  if (molecp.NMolec > 0 && ktatmol(text) > 500) {
    a.ia = ktatmol(text);
    return true;
  }
  if (ierr == 2) {
    error = "The symmetry part isn't correct : " + text;
  } else {
    std::string shown = text;
    // The fixed part of the message has 21 characters, which leaves 59 for the name if the message
    // is to fit into 80.
    const std::size_t room = 80 - std::strlen("Atom \"\" doesn't exist");
    if (shown.size() > room) shown.resize(room);
    error = "Atom \"" + shown + "\" doesn't exist";
  }
  return false;
}

// Takes the whole text as a name, without looking for a symmetry part. isym and shift keep what
// the caller passed, so the AtomRef should be fresh.
bool refplainatom(std::string text, AtomRef& a, std::string& error) {
  if (text.size() > 80) text.resize(80);
  uprat(text);
  a.text = text;
  a.ia = ktatmol(text);
  if (a.ia > 0) return true;
  error = "Atom \"" + text + "\" doesn't exist";
  return false;
}

// The tests run in the order part, molecule, phase, and the first difference gives the message. If
// the first atom is outside molecules and the second in molecule 1, the molecule test fails with
// moleculealways true and is passed over with false.
bool refsamegroup(const AtomRef& first, const AtomRef& a, std::string& error, const char* gap,
                  bool moleculealways) {
  const char* what = nullptr;
  if (cm4.AtPart(a.ia) != cm4.AtPart(first.ia))
    what = "are not from the same composite part";
  else if ((moleculealways || refatommolecule(first.ia) != 0) && refatommolecule(a.ia) != refatommolecule(first.ia))
    what = "are not from the same molecule";
  else if (cm4.AtPhase(a.ia) != cm4.AtPhase(first.ia))
    what = "are not from the same phase";
  if (what == nullptr) return true;
  error = "\"" + first.text + "\" \"" + a.text + "\"" + gap + what;
  return false;
}

// Clearing the unit makes the next writerecord open the file anew.
void closerestraintfile() {
  if (restraintunit != 0) closeifopened(restraintunit);
  restraintunit = 0;
}

void refsetrestrainpar(int atom, int isym, int& isw, int& kph, int& first, int& wavestart,
                       float* rot3, float* rotn, float* gamma) {
  isw = cm4.AtPart(atom) > 0 ? cm4.AtPart(atom) : 1;
  kph = cm4.AtPhase(atom) > 0 ? cm4.AtPhase(atom) : 1;
  first = cm4.AtParFirst(atom) + 1;
  const int ndim = modul.NDim;
  wavestart = 0;
  // The positional waves start after the third parameter group, whose end depends on the ADP type
  // and wave numbers of this atom; hence the group ends are worked out for each atom.
  if (ndim > 3) {
    int nw[7];
    for (int k = 1; k <= 7; ++k) nw[k - 1] = cm4.NWave(atom, k);
    int ends[10];
    atomkeygroups(cm4.AdpType(atom), cm4.AdpExtra(atom), cm4.MultOrder(atom), nw, ends);
    wavestart = cm4.AtParFirst(atom) + ends[2];
  }
  // A negative isym uses the matrix of its absolute value with all signs turned: -3 gives minus
  // matrix 3. Zero counts as the identity, operator 1.
  const int op = isym < 0 ? -isym : (isym == 0 ? 1 : isym);
  const float sign = isym < 0 ? -1.f : 1.f;
  const float* r = &symm.SymmRot(1, op, isw, kph);
  for (int i = 0; i < ndim * ndim; ++i) rotn[i] = sign * r[i];
  // Picks the leading 3 x 3 block out of columns of length ndim: for NDim 4, rot3[5] (column 1,
  // row 2) comes from rotn[6].
  for (int c = 0; c < 3; ++c)
    for (int l = 0; l < 3; ++l) rot3[3 * c + l] = rotn[ndim * c + l];
  if (ndim > 3) getgammaintinv(isym == 0 ? 1 : isym, isw, kph, gamma);
}

// Reads target and s.u. once, then groups of atoms up to the end of the command. Each group is
// written as soon as it is complete, so a fault in a later group stops the reading but leaves the
// earlier records in the file.
void readrestraint(int slot) {
  const std::string keyword = keywordof(slot);
  const int g = slot - 104;  // 2, 3 or 4 atoms per group
  int k = nactic.KeyPos;
  float target = 0.f, su = 0.f;
  // The star is tried on a copy of the position, so that without a star the same word can still be
  // read as the target.
  int probe = k;
  bool ok = true;
  if (modul.NDim > 3 && refword(probe) == "*") {
    target = -999.f;
    k = probe;
  } else {
    ok = refwordreal(nactic.KeyCommand, k, target);
  }
  // A zero s.u. would divide the weight of the restraint by zero.
  ok = ok && refwordreal(nactic.KeyCommand, k, su) && su > 0.f;
  if (!ok) {
    chybanacteni(slot);
    return;
  }
  for (;;) {
    std::string w = refword(k);
    if (w.empty()) return;
    std::vector<AtomRef> atoms;
    for (int a = 1; a <= g; ++a) {
      if (a > 1) w = refword(k);
      // The command ended inside a group: five atoms for three-atom groups give one record and
      // then this message.
      if (w.empty()) {
        chybanacteni(slot);
        return;
      }
      // A semicolon may close a group and must be attached to its last atom, as in "C1 C2; C3 C4";
      // the groups are counted off by g, so it may be left out.
      if (a == g && w.back() == ';') w.pop_back();
      AtomRef ref;
      std::string error;
      if (!refrestraintatom(w, ref, error) ||
          (!atoms.empty() && !refsamegroup(atoms.front(), ref, error, " ", true))) {
        problem(keyword, error);
        return;
      }
      atoms.push_back(ref);
    }
    if (!writerecord(1, target, su, atoms)) return;
  }
}

// Fills entry NKeep + 1 while reading and raises NKeep only when all words are accepted, so the
// next command reuses the entry of a failed one. Records are written after that; a file failure
// there leaves the entry counted.
void readkeep() {
  Keepc& kc = keepc;
  const std::string keyword = keywordof(109);
  const std::string command(usedpart(nactic.KeyCommand));
  if (kc.NKeep >= MaxKeep) {
    fechybne(-1.f, -1.f, "the number of keep commands exceeds the limit",
             withrecordplace(units.CommandUnit, "The omitted command : " + command), 1, 4);
    return;
  }
  const int c = kc.NKeep + 1;
  int k = nactic.KeyPos;
  std::string error;
  // Sets the message without showing it, and returns false so that it can end a condition. At most
  // 25 characters of the command are quoted.
  auto tooshort = [&] {
    std::string shown = command;
    const std::size_t lead = shown.find_first_not_of(' ');
    shown = lead == std::string::npos ? std::string() : shown.substr(lead);
    if (shown.size() > 25) shown = shown.substr(0, 25) + "...";
    error = "the command \"" + shown + "\" is too short";
    return false;
  };
  auto word = [&](std::string& w) { w = refword(k); return !w.empty() || tooshort(); };
  // Reads the word first and converts it from its own start, so that the message can quote the
  // word as typed.
  auto integer = [&](int& v) {
    std::string w;
    if (!word(w)) return false;
    int kk = 0;
    if (refwordint(w, kk, v)) return true;
    error = "incorrect integer \"" + w + "\"";
    return false;
  };
  auto real = [&](float& v) {
    std::string w;
    if (!word(w)) return false;
    int kk = 0;
    if (refwordreal(w, kk, v)) return true;
    error = "incorrect real \"" + w + "\"";
    return false;
  };
  auto fail = [&] { problem(keyword, error); };

  std::string typeword, kindword;
  if (!word(typeword)) return fail();
  const int type = islovo(typeword, kc.KeepTypeWord.data(), 3);
  if (type == 0) {
    error = "Incorrect type \"" + typeword + "\"";
    return fail();
  }
  if (!word(kindword)) return fail();
  const int kindall = islovo(kindword, kc.KeepKindWord.data(), 6);
  // The six kind words form one list, and these are the first and last places belonging to each
  // type. "geom rigid" has type 2 and place 5, hence kind 5 - 4 + 1 = 2 and KeepType 22; an
  // unknown word gives 0, which lies below each range.
  static const int firstkind[3] = {1, 4, 6}, lastkind[3] = {3, 5, 6};
  if (kindall < firstkind[type - 1] || kindall > lastkind[type - 1]) {
    error = "Incorrect type \"" + kindword + "\"";
    return fail();
  }
  const int kind = kindall - firstkind[type - 1] + 1;
  kc.KeepType(c) = 10 * type + kind;
  std::vector<AtomRef> slots(KeepSlots + 1);
  // KeepAt holds the bare index; a symmetry part of the atom survives in the table only through
  // the text in KeepAtName.
  auto store = [&](int slot, const AtomRef& a) {
    slots[static_cast<std::size_t>(slot)] = a;
    kc.KeepAt(slot, c) = a.ia;
    kc.KeepAtName(slot, c) = tofield(a.text, 80);
  };
  // Compares with slot 1, so the central or reference atom must be stored before the first call.
  auto sameasfirst = [&](const AtomRef& a) { return refsamegroup(slots[1], a, error, " ", true); };

  if (type == 1) {
    const bool apical = kind == 3;
    // Number of places around the central atom: 4 tetrahedral, 3 trigonal, 6 for apical.
    const int nmax = kind == 1 ? 4 : kind == 2 ? 3 : 6;
    kc.KeepNMax = nmax;
    std::string w;
    AtomRef central;
    if (!word(w) || !refplainatom(w, central, error)) return fail();
    store(1, central);
    int n = 0, m = 1;
    if (!integer(n)) return fail();
    if (!apical && !integer(m)) return fail();
    if (n < 0 || m < 1) {
      error = "incorrect integer \"" + std::to_string(n < 0 ? n : m) + "\"";
      return fail();
    }
    if (n > nmax) {
      error = "The number of " + std::to_string(n) + " neighbors atoms exceeds the limit";
      return fail();
    }
    // Every record needs its neighbours: apical two, one hydrogen one, the angles nmax - m.
    const int need = apical ? 2 : m == 1 ? 1 : nmax - m;
    if (n < need) {
      error = "The number of neighbor atoms is too small";
      return fail();
    }
    // One atom beyond the nmax places is allowed: the anchor, which gives the torsion and takes no
    // place itself.
    if (n + m > nmax + 1) {
      error = "The number of " + std::to_string(n + m) + " Neighbor+H atoms exceeds the limit";
      return fail();
    }
    kc.KeepAngle(c) = 0.f;
    std::vector<AtomRef> neighbours;
    for (int i = 1; i <= n; ++i) {
      // True for the neighbour that goes beyond the places: tetrahed with n = 2 and m = 3 makes
      // the second one the anchor (3 + 2 = 5). Its angle stands before its name in the command,
      // and it goes to slot 7 instead of 3.
      const bool anchor = !apical && m + i == nmax + 1;
      if (anchor && !real(kc.KeepAngle(c))) return fail();
      AtomRef a;
      if (!word(w) || !refrestraintatom(w, a, error) || !sameasfirst(a)) return fail();
      store(anchor ? 7 : 1 + i, a);
      neighbours.push_back(a);
    }
    if (!real(kc.KeepDist(c))) return fail();
    std::vector<AtomRef> hydrogens;
    for (int i = 1; i <= m; ++i) {
      // Hydrogens are read as plain names, so a symmetry part is not looked for.
      AtomRef h;
      if (!word(w) || !refplainatom(w, h, error) || !sameasfirst(h)) return fail();
      store(7 + i, h);
      hydrogens.push_back(h);
    }
    kc.KeepNNeigh(c) = n;
    kc.KeepNH(c) = m;
    kc.NKeep = c;
    const bool withanchor = n + m > nmax;
    const float angle = kind == 1 ? 109.4712f : 120.f;
    for (int i = 1; i <= m; ++i) {
      const AtomRef& h = hydrogens[static_cast<std::size_t>(i) - 1];
      // For a single hydrogen one record holds it with the central atom and all neighbours, so no
      // separate angles are written.
      if (apical || m == 1) {
        std::vector<AtomRef> all{h, central};
        all.insert(all.end(), neighbours.begin(), neighbours.end());
        if (!writerecord(2, kc.KeepDist(c), 0.001f, all)) return;
        continue;
      }
      if (!writerecord(-1, kc.KeepDist(c), 0.001f, {h, central})) return;
      // The check against need makes sure that these neighbours exist. Tetrahed with two hydrogens
      // gives two angles for each, with three hydrogens one.
      for (int j = 1; j <= nmax - m; ++j)
        if (!writerecord(-1, angle, 0.01f, {h, central, neighbours[static_cast<std::size_t>(j) - 1]}))
          return;
      // With one neighbour place the hydrogens could still turn about the bond to it, so a torsion
      // or an angle between hydrogens is added below.
      if (nmax - m != 1) continue;
      if (withanchor) {
        // The hydrogens are spread evenly about the bond and the torsion is brought into (-180,
        // 180]: a KeepAngle of 60 with three hydrogens gives 60, 180 and 300, stored as -60.
        float t = kc.KeepAngle(c) + static_cast<float>(i - 1) * (kind == 1 ? 120.f : 180.f);
        while (t > 180.f) t -= 360.f;
        while (t <= -180.f) t += 360.f;
        if (!writerecord(-1, t, 0.01f, {h, central, neighbours.front(), neighbours.back()})) return;
      } else if (i >= 2) {
        // Without an anchor each hydrogen from the second on is held against the one before it.
        if (!writerecord(-1, angle, 0.01f, {h, central, hydrogens[static_cast<std::size_t>(i) - 2]}))
          return;
      }
    }
    return;
  }

  if (type == 2) {
    std::vector<AtomRef> atoms;
    for (std::string w = refword(k); !w.empty(); w = refword(k)) {
      AtomRef a;
      if (!refrestraintatom(w, a, error)) return fail();
      if (!atoms.empty() && !refsamegroup(atoms.front(), a, error, " ", true)) return fail();
      atoms.push_back(a);
    }
    if (atoms.empty()) {
      tooshort();
      return fail();
    }
    if (static_cast<int>(atoms.size()) > KeepSlots) {
      error = "The number of " + std::to_string(atoms.size()) + " atoms exceeds the limit";
      return fail();
    }
    // Storing waits until the count is checked, since slots beyond KeepSlots do not exist; for
    // this reason the loop above compares with atoms.front() and not with slot 1.
    for (std::size_t i = 0; i < atoms.size(); ++i) store(static_cast<int>(i) + 1, atoms[i]);
    kc.KeepNNeigh(c) = static_cast<int>(atoms.size());
    kc.NKeep = c;
    // Plane and rigid give the same kind of record; the difference is kept in KeepType, 21 or 22.
    writerecord(3, 0.f, 0.001f, atoms);
    return;
  }

  // ADP riding: the reference atom, the factor and the riding atoms; no record.
  std::string w;
  AtomRef ref;
  if (!word(w) || !refplainatom(w, ref, error)) return fail();
  store(1, ref);
  // For ADP riding KeepDist holds the factor, not a distance.
  if (!real(kc.KeepDist(c))) return fail();
  std::vector<AtomRef> riding;
  for (w = refword(k); !w.empty(); w = refword(k)) {
    AtomRef a;
    if (!refplainatom(w, a, error) || !sameasfirst(a)) return fail();
    riding.push_back(a);
  }
  // Riding atoms start at slot 8, which leaves 43 of the 50 slots.
  if (static_cast<int>(riding.size()) > KeepSlots - 7) {
    error = "The number of " + std::to_string(riding.size()) + " atoms exceeds the limit";
    return fail();
  }
  for (std::size_t i = 0; i < riding.size(); ++i) store(8 + static_cast<int>(i), riding[i]);
  kc.KeepNH(c) = static_cast<int>(riding.size());
  kc.NKeep = c;
}

}  // namespace vorn
