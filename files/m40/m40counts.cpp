/*
 * Takes the phases in ascending order and reads or writes their atom and molecule counts. While
 * reading, the totals so far become the offset of the next phase, so the order of the phases fixes
 * where their atoms and molecules lie in the common lists. Each phase is saved before the next one
 * replaces it in the shared blocks. The limits are tested after the walk, when the phase current
 * on entry is back.
 */
#include "files/m40/m40counts.h"

#include <string>

#include "crystal/model/cm4.h"
#include "crystal/model/comp.h"
#include "crystal/model/molecp.h"
#include "crystal/params.h"
#include "crystal/model/phaseswitch.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

constexpr int MaxIndAtoms = 500;

// Pairs of the parts, the ADP kind and the rotation kind: at most 2 x 3 + 2 numbers.
bool phaseline(int klic) {
  int v[2 * MaxComp + 2];
  const int nc = comp.NComp;
  int n = 0;
  if (klic != 0) {
    for (int c = 1; c <= nc; ++c) {
      v[n++] = cm4.NAtIndPart(c);
      v[n++] = molecp.NMolecPart(c);
    }
    v[n++] = cm4.AdpInB;
    v[n++] = molecp.MolAxialAngles;
    return unitwrite(units.M40Unit, "(11i5)", {recarr(v, n)}) == RecOk;
  }
  // NComp must already belong to this phase, as it fixes the length of the record. With two parts
  // there are six numbers: v[0] and v[2] count atoms, v[1] and v[3] molecules, v[4] and v[5] hold
  // the two kinds.
  n = 2 * nc + 2;
  if (unitread(units.M40Unit, "(11i5)", {recarrin(v, n)}) != RecOk) return false;
  cm4.NAtIndLen = 0;
  molecp.NMolecLen = 0;
  // A negative count is a damaged record.
  for (int i = 0; i < n; ++i)
    if (i < 2 * nc && v[i] < 0) return false;
  for (int c = 1; c <= nc; ++c) {
    cm4.NAtIndPart(c) = v[2 * c - 2];
    molecp.NMolecPart(c) = v[2 * c - 1];
    cm4.NAtIndLen += cm4.NAtIndPart(c);
    molecp.NMolecLen += molecp.NMolecPart(c);
  }
  cm4.AdpInB = v[2 * nc];
  molecp.MolAxialAngles = v[2 * nc + 1];
  return true;
}

bool counts(int klic) {
  if (klic == 0) {
    cm4.NAtInd = 0;
    molecp.NMolec = 0;
  }
  for (int p = 1; p <= metrics.NPhase; ++p) {
    // Reading loads each phase afresh; writing keeps what the current phase holds.
    if (klic == 0)
      restorephase(p);
    else
      switchphase(p);
    if (klic == 0) {
      // The offset is the total before this phase: with 10 and 5 atoms in two phases the offsets
      // are 0 and 10, and the total ends at 15.
      cm4.NAtIndFr = cm4.NAtInd;
      molecp.NMolecFr = molecp.NMolec;
    }
    if (!phaseline(klic)) return false;
    if (klic == 0) {
      cm4.NAtInd += cm4.NAtIndLen;
      molecp.NMolec += molecp.NMolecLen;
      // A count beyond the molecule slots cannot be read into them.
      if (molecp.NMolec > MaxMolec) return true;
    }
    for (int i = 1; i <= molecp.NMolecLen; ++i) {
      // Molecule slots run through all phases, so the number within the phase is shifted by the
      // offset.
      const int j = molecp.NMolecFr + i;
      const int code = klic == 0
                           ? unitread(units.M40Unit, "(11i5)", {molecp.NMolAt(j), molecp.NMolPos(j)})
                           : unitwrite(units.M40Unit, "(11i5)", {molecp.NMolAt(j), molecp.NMolPos(j)});
      if (code != RecOk) return false;
      if (klic == 0 && (molecp.NMolAt(j) < 0 || molecp.NMolPos(j) < 0)) return false;
    }
    savephase();
  }
  return true;
}

}  // namespace

void m40counts(int klic, int tisk) {
  const int start = metrics.KPhase;
  const bool ok = counts(klic);
  // A start below 1 means that no phase was current, so there is none to return to.
  if (start >= 1) switchphase(start);
  if (!ok) {
    units.ErrFlag = 1;
    return;
  }
  if (klic != 0) return;
  // The walk stops with success as soon as this limit is passed, so that the message comes from
  // here; the number named is then the total up to that phase.
  if (molecp.NMolec > MaxMolec) {
    fechybne(-1.f, -1.f,
             "the number of rigid body parts " + std::to_string(molecp.NMolec) + " exceeds the limit " +
                 std::to_string(MaxMolec),
             "", tisk, 2);
    units.ErrFlag = 1;
  } else if (cm4.NAtInd > MaxIndAtoms) {
    fechybne(-1.f, -1.f,
             "the number of atoms " + std::to_string(cm4.NAtInd) + " exceeds the limit " +
                 std::to_string(MaxIndAtoms),
             "", tisk, 2);
    units.ErrFlag = 1;
  }
}

}  // namespace vorn
