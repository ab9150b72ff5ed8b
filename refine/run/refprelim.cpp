/*
 * Prepares a refinement: opens the listing, reads commands and basic data, adjusts the refinement
 * keys phase by phase, applies equations and restraints, rewrites the parameter file and checks
 * the size of the normal matrix. The steps exchange data through shared blocks such as keys, cm4,
 * molecp and npcom instead of arguments. Failure travels in units.ErrFlag, which is tested after
 * the steps that can raise it and ends the preparation. Order matters, because later steps count
 * or list the keys that earlier ones have changed.
 */
#include "refine/run/refprelim.h"

#include <algorithm>
#include <string>

#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/model/commen.h"
#include "crystal/model/comp.h"
#include "crystal/symmetry/comsym.h"
#include "crystal/scattering/inform50.h"
#include "crystal/model/keys.h"
#include "crystal/model/molecp.h"
#include "crystal/model/phaseswitch.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/commands/keywordtables.h"
#include "platform/blocks/baskeys.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "platform/messages/shownerrors.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/blocks/title.h"
#include "platform/blocks/units.h"
#include "platform/blocks/file.h"
#include "platform/files/wholefiles.h"
#include "refine/sf/accur.h"
#include "refine/constraints/atspec.h"
#include "refine/run/datasetup.h"
#include "refine/commands/equation.h"
#include "refine/commands/kdoco.h"
#include "refine/pass/loopdistang.h"
#include "refine/commands/nactirefine.h"
#include "refine/commands/opencommandsrefine.h"
#include "refine/run/phasesetup.h"
#include "refine/refine.h"
#include "refine/commands/refinelists.h"
#include "refine/listing/refinform.h"
#include "refine/commands/refrestraints.h"
#include "refine/constraints/keeprotor.h"
#include "refine/constraints/refsetkeep.h"
#include "refine/constraints/lebailkeys.h"
#include "refine/constraints/refsetmatrixlimits.h"
#include "refine/listing/restraintlisting.h"
#include "refine/pass/rfact.h"
#include "refine/constraints/runtext.h"
#include "refine/constraints/setkeys.h"
#include "refine/constraints/seteq.h"
#include "refine/constraints/setpwd.h"
#include "refine/constraints/setres.h"
#include "refine/constraints/setuppopv.h"
#include "refine/sf/sfcalc.h"
#include "refine/constraints/userequationnumbers.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

constexpr int MaxRefined = 2000;
// The packed triangle of a matrix of MaxRefined rows: 2000 x 2001 / 2 = 2001000.
constexpr long long MaxMatrixElements = 2001000;

// Returns a reference, so a command value can also be overwritten through it, as is done to force
// RefCycles to 0.
int& ik(int slot) { return cmdref.IntValue(slot); }
bool powder() { return baskeys.PowderData != 0; }

// First atom slot (from 501) of the model atoms of molecule m.
int firstmodelatom(int m) {
  // Molecules lie one after another: with molatoms of 10 and 6, the third molecule begins at 501 +
  // 10 + 6 = 517.
  int slot = 501;
  for (int k = 1; k < m; ++k) slot += molatoms(k);
  return slot;
}

// Key of local item j (1 the occupancy) of the first position of molecule m.
int& poskey(int m, int j) { return keys.Key(molecp.PosParFirst(20 * (m - 1) + 1) + j - 1); }
// Key of coordinate l of atom slot i.
int& coordkey(int i, int l) { return keys.Key(cm4.AtParFirst(i) + l); }

// A model atom's coordinate key goes where the molecule's translation is refined.
void moleculecoordinaterule(int kp) {
  for (int m = 1; m <= molecp.NMolec; ++m) {
    // A stored phase of 0 counts as phase 1; molecules without a position have no translation keys
    // to look at.
    if (std::max(1, molecp.MolPhase(m)) != kp || molecp.NMolPos(m) < 1) continue;
    const int first = firstmodelatom(m);
    int atom = 0;
    // Stops at the first atom with a nonzero Ai. That one atom gives up its coordinates for the
    // whole molecule; if none is found, atom stays 0 and no coordinate key is touched.
    for (int i = first; i < first + molecp.NMolAt(m) && atom == 0; ++i)
      if (cm4.Ai(i) != 0.f) atom = i;
    for (int l = 1; l <= 3; ++l) {
      // Items 5 to 7 of the position are the translation, matched to coordinates 1 to 3.
      int& t = poskey(m, 4 + l);
      // A key of -2 is a mark: it fixes the atom's coordinate as a refined translation would, but
      // is then itself set to 0. The test must therefore come before the reset.
      if (atom != 0 && (t > 0 || t == -2)) coordkey(atom, l) = 0;
      if (t == -2) t = 0;
    }
  }
}

// A molecule with at most two atoms of fixed position cannot refine its rotation.
void moleculerotationrule() {
  for (int m = 1; m <= molecp.NMolec; ++m) {
    if (molatoms(m) > molecp.NMolAt(m) || molecp.NMolPos(m) < 1) continue;
    const int first = firstmodelatom(m);
    int n = 0;
    // Only atoms with a nonzero Ai and all three coordinate keys at 0 count as fixed; one free
    // coordinate is enough to leave an atom out.
    for (int i = first; i < first + molecp.NMolAt(m); ++i)
      if (cm4.Ai(i) != 0.f && coordkey(i, 1) == 0 && coordkey(i, 2) == 0 && coordkey(i, 3) == 0) ++n;
    // A turn about the line through two points moves neither, so two fixed atoms cannot define an
    // orientation. Items 2 to 4, the rotation, are switched off; with three fixed atoms they stay
    // as set.
    if (n <= 2)
      for (int j = 2; j <= 4; ++j) poskey(m, j) = 0;
  }
}

bool phasehasatoms(int p) {
  // An atom or a molecule is enough, and phase 0 again means phase 1.
  for (int i = 1; i <= cm4.NAtInd; ++i)
    if (std::max(1, cm4.AtPhase(i)) == p) return true;
  for (int m = 1; m <= molecp.NMolec; ++m)
    if (std::max(1, molecp.MolPhase(m)) == p) return true;
  return false;
}

bool powdermodelcheck() {
  // A model with no atoms at all passes here; the error is for a powder model where some phases
  // have atoms and another has none, as in two phases with atoms in the first only.
  if (ik(RefDoLeBail) != 0 || !powder() || cm4.NAtAll < 1) return true;
  for (int p = 1; p <= metrics.NPhase; ++p) {
    if (phasehasatoms(p)) continue;
    fechybne(-1.f, -1.f, "the phase \"" + std::string(usedpart(metrics.PhaseName(p))) + "\" does not contain any atom.",
             "You can make only a le Bail fit.", 0, 2);
    units.ErrFlag = 1;
    return false;
  }
  return true;
}

void parameterregions() {
  npcom.KiEndMain = cm4.KeyIndLast;
  npcom.KiEndAt = cm4.KeyIndLast;
  if (molecp.NMolec > 0) {
    npcom.KiBegMolAt = cm4.KeyMolAtFirst;
    npcom.KiEndMolAt = cm4.KeyMolAtLast;
    npcom.KiEndMolPos = std::max(molecp.MolParLast, molecp.KeyPosLast);
  } else {
    // Without molecules the bounds are zeroed, so none remain from a structure handled before.
    npcom.KiBegMolAt = npcom.KiEndMolAt = npcom.KiEndMolPos = 0;
  }
}

// Step of the phase loop for phase kp (current); false on an error.
bool phase(int kp) {
  inform50();
  // Terms not refined: the basic data's into the table of every data block.
  if (atomy.RefOfAnom == 0)
    for (int b = 1; b <= std::clamp(atomy.NRad, 1, MaxRad); ++b)
      for (int t = 1; t <= atomy.NAtFormula && t <= MaxAtType; ++t) {
        // The loop bounds keep both indices inside the tables, and an NRad below 1 still fills
        // block 1.
        atomy.FPrime(t, b) = atomy.FFra(t, kp);
        atomy.FDoublePrime(t, b) = atomy.FFia(t, kp);
      }
  const bool modulated = modul.NDimI > 0;
  if (modulated) {
    refmodulationsetup();
    if (units.ErrFlag != 0) return false;
  }
  reff000();
  if (units.ErrFlag != 0) return false;
  const bool hasmodel = cm4.NAtIndLen > 0 || molecp.NMolecLen > 0;
  if (hasmodel || powder()) {
    if (ik(RefAutKeys) == 1 || ik(RefAutSpec) == 1) runline("");
    if (ik(RefAutSpec) == 1) {
      setspec();
      if (units.ErrFlag != 0) return false;
      // setpwd ties the powder parameters of every phase: once, or the ties would repeat.
      if (powder() && kp == 1) setpwd();
    }
    if (ik(RefAutKeys) != 0) moleculecoordinaterule(kp);
    // Both branches end in resetseteq, so it runs at most once per phase and after setspec, setpwd
    // and setuppopv have made their changes.
    if (ik(RefAutEln) == 1 && baskeys.MultipoleModel != 0 && cm4.MultipoleMax > 0) {
      setuppopv();
      resetseteq();
    } else if (ik(RefAutSpec) == 1) {
      resetseteq();
    }
    const int d = modul.NDimI;
    // Applies to a modulated powder phase with a model but no waves, a single component and no le
    // Bail fit. Three keys per modulation dimension are cleared: for d = 2 and kp = 2 these are
    // 26648 to 26653.
    if (d > 0 && powder() && ik(RefDoLeBail) == 0 && hasmodel && std::max(comp.NComp, 1) == 1 && cm4.NWaveMax == 0)
      for (int k = 0; k < 3 * d; ++k) keys.Key(26548 + 100 * (kp - 1) + k) = 0;
  }
  restorephase(kp);
  refmethodlines();
  refmolpointgroups();
  savephase();
  return true;
}

void errorboth(const std::string& line1, const std::string& line2) {
  fechybne(-1.f, -1.f, line1, line2, 1, 2);
}

}  // namespace

bool refsizecheck(int npar, long long nmatel) {
  // With no cycles to run, the limits do not matter and any size passes.
  if (ik(RefCycles) <= 0) return true;
  if (npar > MaxRefined) {
    errorboth("The number of refined parameters " + std::to_string(npar) + " exceeds",
              "the limit - " + std::to_string(MaxRefined));
    units.ErrFlag = 1;
    return false;
  }
  // Nothing to refine is reported but is no failure: the cycles drop to 0, ErrFlag stays as it was
  // and the run goes on.
  if (npar == 0) {
    ik(RefCycles) = 0;
    errorboth("nothing to refine, the number of cycles reduced to 0", "");
    return true;
  }
  if (nmatel > MaxMatrixElements) {
    std::string n;
    recwrite("(i10)", {static_cast<int>(nmatel)}, n);
    errorboth("the maximal number of matrix elements exceeded", "The number of elements of normal matrix is " + n);
    units.ErrFlag = 1;
    return false;
  }
  return true;
}

void refprelim(int mode) {
  const std::string base = structurebase();
  // The model in memory is what a failed read left: refining it would write it back.
  if (units.ReadErrM40 != 0 || units.ReadErrM41 != 0 || units.ReadErrM50 != 0) {
    units.ErrFlag = 1;
    return;
  }
  accur.accfail = 0;
  title.ListingTitle = tofield("Refinement program", 80);
  openfile(units.ListingUnit, base + ".ref", "formatted", "unknown");
  if (units.ErrFlag != 0) return;
  newpg(1);
  units.ListingActive = 1;
  openfile(79, base + ".l79", "formatted", "unknown");
  if (units.ErrFlag != 0) return;
  defaultrefine();
  comsym(0, 0);
  nactirefine();
  if (units.ErrFlag != 0) return;
  // Basic data that read with an Error (a type without its scattering factors) refine nothing.
  const long shown = shownerrors().count;
  iom50(0, 0);
  if (units.ErrFlag == 0 && shownerrors().count != shown) units.ErrFlag = 1;
  if (units.ErrFlag != 0) return;
  reddynamcheck();
  if (!powdermodelcheck()) return;
  // Zero cycles also make refsizecheck pass at once.
  if (ik(RefSimul) != 0 || units.StructureLocked != 0) ik(RefCycles) = 0;
  // Remembers the number of equations before the automatic steps of the phase loop; seteq below is
  // given this count.
  equation.NEqUser = equation.NEq;
  parameterregions();
  refinform();
  if (ik(RefAutKeys) == 1) {
    setkeys();
    if (units.ErrFlag != 0) return;
  }
  for (int kp = 1; kp <= metrics.NPhase; ++kp) {
    restorephase(kp);
    if (!phase(kp)) return;
  }
  refdatasetoptions();
  if (units.ErrFlag != 0) return;
  userequationnumbers();
  titulekvramecku("User defined constrains/restrains");
  const bool restraints = existfile(base + ".l95");
  if (equation.NEqUser == 0 && vazby.NRestric == 0 && !restraints) runline("None");
  if (cm4.NAtAll > 0 || molecp.NMolec > 0 || powder()) {
    seteq(1, equation.NEqUser);
    if (units.ErrFlag != 0) return;
    if (vazby.NRestric > 0) setres(1);
    // Cleared even when NKeep is 0, so that no entries of an earlier run survive.
    keeprotors.clear();
    if (keepc.NKeep > 0) refsetkeep();
    if (units.ErrFlag != 0) return;
  }
  // The copies are taken before iom40 below rewrites the parameters, so .s40 and .s41 hold the
  // state from before the automatic key changes.
  copyfile(base + ".m40", base + ".s40");
  if (powder()) {
    copyfile(base + ".m41", base + ".s41");
    if (units.ErrFlag != 0) return;
  }
  // Comes after the phase loop, so coordinates fixed by moleculecoordinaterule are counted as
  // fixed here.
  if (ik(RefAutKeys) != 0) moleculerotationrule();
  // A locked structure keeps its basic files as they are.
  if (units.StructureLocked == 0) iom40(1, 0);
  if (units.ErrFlag != 0) return;
  if (powder()) comsym(0, 0);
  loopdistang(0);
  if (units.ErrFlag != 0) return;
  if (klicer.NRestrUser > 0) listrestraints();
  listkeepcommands();
  lebailkeyshold();
  // Sets the sizes that refsizecheck tests next, hence its place after the last changes to the
  // keys.
  refsetmatrixlimits();
  if (!refsizecheck(npcom.NPar, npcom.NMatEl)) return;
  rfact.LargeUiso.fill(0);
  // Preparation alone ends here, with keys and matrix size settled but before refreflectionsource.
  if (mode == 1) return;
  refreflectionsource();
  if (units.ErrFlag != 0) return;
}

}  // namespace vorn
