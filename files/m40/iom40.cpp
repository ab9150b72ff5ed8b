/*
 * Moves the whole structure-parameter model between units.M40Unit and the shared blocks cm4,
 * molecp and scal. Reading takes the commands, counts, overall records, atoms, molecules and
 * uncertainties in file order, then completes the model and turns to the powder file; writing
 * keeps that order but, on a unit of its own, goes to a copy that is put in place at the end.
 * Atoms and molecules draw their parameter numbers from the running cm4.NextParam, so these
 * sections cannot change places. units.ErrFlag carries the outcome from step to step, and
 * per-phase data must be loaded before use and saved after a change.
 */
#include "files/m40/iom40.h"

#include <string>
#include <string_view>
#include <unordered_set>

#include "crystal/model/cm4.h"
#include "crystal/model/comp.h"
#include "crystal/model/keys.h"
#include "crystal/model/molecp.h"
#include "crystal/model/ortho.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/model/scal.h"
#include "crystal/atoms/setmol.h"
#include "crystal/modulation/setor.h"
#include "crystal/modulation/trortho.h"
#include "files/m40/ioat.h"
#include "files/m40/iom41.h"
#include "files/m40/iomol.h"
#include "files/m40/m40commands.h"
#include "files/m40/m40counts.h"
#include "files/m40/m40overall.h"
#include "files/records/m40replace.h"
#include "files/m50/setbasic.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

// The model atoms of molecules start at slot 501, directly behind this limit, as duplicates()
// relies on.
constexpr int MaxIndAtoms = 500;
constexpr int PowderKeyFirst = 26501, PowderKeyLast = 27039;
constexpr int ProfileUnit = 41;

struct Call {
  bool opened = false;  // the caller's unit, on another file than the structure's own
  std::string target;   // base name + ".m40"
  // Base name of the powder file: the structure's own, or that of the caller's file when opened is
  // true.
  std::string m41base;
};

// Tells whose file the unit is on. With structure abc, a unit already open on abc.m40 counts as
// the structure's own and opened stays false; one open on other.m40 sets opened, and m41base
// becomes other.
Call start() {
  Call call;
  const std::string base(usedpart(file.StructureName));
  call.target = base + ".m40";
  call.m41base = base;
  std::string name, form;
  if (unitopened(units.M40Unit) && unitinquire(units.M40Unit, name, form)) {
    name = std::string(usedpart(name));
    call.opened = name != call.target;
    if (call.opened) call.m41base = name.substr(0, name.find('.'));
  }
  cm4.MaxAdpOrder = 0;
  return call;
}

// The key ranges that setmol works with: independent atoms, generated atoms (none yet), and
// the model atoms of molecules from MolParamFirst.
void marks() {
  // AtParamLast and MolParamFirst must be set before the call. An empty range is coded as last =
  // first - 1: with AtParamLast 700 the generated range becomes 701 to 700. The molecule range is
  // left empty in the same way until readm40 has read the molecules.
  cm4.KeyIndLast = cm4.AtParamLast;
  cm4.KeyGenFirst = cm4.KeyIndLast + 1;
  cm4.KeyGenLast = cm4.KeyGenFirst - 1;
  cm4.KeyMolAtFirst = cm4.MolParamFirst;
  cm4.KeyMolAtLast = cm4.KeyMolAtFirst - 1;
}

bool emptymodel() { return cm4.NAtInd < 1 && molecp.NMolec < 1; }

// Must run before marks(): it puts AtParamLast one below KeyAtomFirst, from which marks() derives
// ranges that hold nothing.
void clearcounts() {
  for (int p = 1; p <= MaxPhase; ++p) {
    cm4.NAtIndLenPhase(p) = 0;
    cm4.NAtIndFrPhase(p) = 0;
    molecp.NMolecLenPhase(p) = 0;
    molecp.NMolecFrPhase(p) = 0;
    for (int c = 1; c <= MaxComp; ++c) {
      cm4.NAtIndPartPhase(c, p) = 0;
      molecp.NMolecPartPhase(c, p) = 0;
    }
  }
  cm4.NAtIndLen = cm4.NAtIndFr = 0;
  molecp.NMolecLen = molecp.NMolecFr = 0;
  for (int c = 1; c <= MaxComp; ++c) {
    cm4.NAtIndPart(c) = 0;
    molecp.NMolecPart(c) = 0;
  }
  cm4.NAtInd = cm4.NAtAll = 0;
  molecp.NMolec = 0;
  scal.OverallADP = 0.f;
  cm4.NextParam = KeyAtomFirst;
  cm4.AtParamLast = KeyAtomFirst - 1;
  cm4.MolParamFirst = cm4.MolParamMark = KeyAtomFirst;
}

void summary() {
  newln(1);
  unitwriterecord(units.ListingUnit, "");
  for (int p = 1; p <= metrics.NPhase; ++p) {
    restorephase(p);
    newln(comp.NComp + 4);
    std::string head = "M40 file contains";
    if (metrics.NPhase > 1) head += " - " + std::string(usedpart(metrics.PhaseName(p)));
    unitwriterecord(units.ListingUnit, head);
    for (int c = 1; c <= comp.NComp; ++c) {
      std::string line;
      recwrite("('Number of atoms : ',i3,' number of ','rigid body modulated parts : ',i3)",
               {cm4.NAtIndPart(c), molecp.NMolecPart(c)}, line);
      if (comp.NComp > 1) {
        std::string part;
        recwrite("(' for composite part #',i1)", {c}, part);
        line += part;
      }
      unitwriterecord(units.ListingUnit, line);
    }
    unitwriterecord(units.ListingUnit, "");
  }
}

// Independent atoms of every phase and part; false on a read or write error. An invalid atom
// (its message shown) is remembered in invalid and the loop goes on.
bool atoms(int klic, int tisk, bool& invalid) {
  // Slots run on over parts and phases without a gap. With 3 and 2 atoms in the two parts of phase
  // 1, phase 2 starts at slot 6.
  int slot = 1;
  for (int p = 1; p <= metrics.NPhase; ++p) {
    if (klic == 0)
      restorephase(p);
    else
      switchphase(p);
    for (int c = 1; c <= comp.NComp; ++c) {
      const int n = cm4.NAtIndPart(c);
      if (n > 0) ioat(slot, slot + n - 1, c, 0, klic, tisk);
      slot += n;
      if (units.ErrFlag == 1) return false;
      if (units.ErrFlag == 2) {
        invalid = true;
        // Clearing the flag lets the following atoms be read and reported too; invalid keeps the
        // fact for the caller.
        units.ErrFlag = 0;
      }
    }
    savephase();
  }
  return true;
}

// Molecule records of every phase; false on an error (a message shown when ErrFlag is 2).
bool molecules(int klic, int tisk) {
  if (molecp.NMolec < 1) return true;
  for (int p = 1; p <= metrics.NPhase; ++p) {
    if (klic == 0)
      restorephase(p);
    else
      switchphase(p);
    iomol(klic, tisk);
    // ErrFlag is left as iomol set it, because readm40 tells a reported error (2) from a plain
    // read error by it.
    if (units.ErrFlag != 0) return false;
    savephase();
  }
  return true;
}

// Standard uncertainties of all phases, atoms first, then the molecules; a missing or short
// section leaves them all 0.
void uncertainties(int klic) {
  int slot = 1;
  // The first failure ends both loops: the records are sequential, so nothing behind a gap could
  // be matched to its atom or molecule.
  bool ok = true;
  for (int p = 1; p <= metrics.NPhase && ok; ++p) {
    if (klic == 0)
      restorephase(p);
    else
      switchphase(p);
    const int n = cm4.NAtIndLen;
    // A phase without atoms counts as done and ioats is not called for it.
    ok = n < 1 || ioats(slot, slot + n - 1, klic) == 0;
    slot += n;
  }
  for (int p = 1; p <= metrics.NPhase && ok && molecp.NMolec > 0; ++p) {
    if (klic == 0)
      restorephase(p);
    else
      switchphase(p);
    ok = iomols(klic) == 0;
  }
  if (ok) return;
  // A read may have filled some slots before it failed, so atoms and molecules are both reset
  // instead of keeping a mixture. When writing, the same failure is a real error.
  if (klic == 0) {
    resetcsm4();
    resetmolecs();
  } else {
    units.ErrFlag = 1;
  }
}

void completion(int klic, int tisk, bool reading) {
  setmol(klic, tisk);
  if (units.ErrFlag != 0) return;
  setor(klic, tisk);
  if (reading && ortho.NOrtho > 0) {
    trortho(0);
    trortho(1);
  }
  int slot = 1;
  for (int p = 1; p <= metrics.NPhase; ++p) {
    switchphase(p);
    // NWaveMax is worked out anew for each phase as the largest wave count over its atoms and all
    // modulation kinds: counts 2, 0 and 3 give 3. It stays 0 when NDim is 3 or less. The savephase
    // below stores it with the phase.
    int most = 0;
    if (modul.NDim > 3)
      for (int i = slot; i < slot + cm4.NAtIndLen; ++i)
        for (int k = 1; k <= MaxModKind; ++k)
          if (cm4.NWave(i, k) > most) most = cm4.NWave(i, k);
    cm4.NWaveMax = most;
    slot += cm4.NAtIndLen;
    savephase();
  }
}

// True when two of the atoms and model atoms have the same name.
bool duplicates() {
  // One set serves both loops, so an independent atom and a model atom with the same name also
  // count as duplicates.
  std::unordered_set<std::string_view> names;
  for (int i = 1; i <= cm4.NAtInd; ++i)
    if (!names.insert(usedpart(cm4.Atom(i))).second) return true;
  for (int i = 501; i <= 500 + cm4.NAtMol; ++i)
    if (!names.insert(usedpart(cm4.Atom(i))).second) return true;
  return false;
}

bool powderfile() { return baskeys.PowderData != 0; }

// Without powder data the powder keys are set to 0, even when only is true, so that none left from
// earlier remains set. With powder data, only leaves the file and the keys untouched.
void powder(int klic, int tisk, bool only, const Call& call) {
  if (!powderfile()) {
    for (int k = PowderKeyFirst; k <= PowderKeyLast; ++k) keys.Key(k) = 0;
    return;
  }
  if (only) return;
  // The flag may hold -1 for duplicate names. It is put aside so that iom41 starts from 0, and
  // comes back if the powder file goes well: -1 gives -1 after success and 2 after a failure.
  const int saved = units.ErrFlag;
  units.ErrFlag = 0;
  openfile(ProfileUnit, call.m41base + ".m41", "formatted", "unknown");
  if (units.ErrFlag != 0) {
    units.ErrFlag = 2;
    return;
  }
  // iom41 works on units.M40Unit, so that number is pointed at the profile unit for the call and
  // must be put back before the parameter file is touched again.
  const int unit = units.M40Unit;
  units.M40Unit = ProfileUnit;
  iom41(klic, tisk, call.m41base);
  units.M40Unit = unit;
  if (unitopened(ProfileUnit)) unitclose(ProfileUnit);
  units.ErrFlag = units.ErrFlag != 0 ? 2 : saved;
}

// The powder file written to its copy, left open on its unit for m40replace; false after a
// reported failure (the copy deleted).
bool powdercopy(int klic, int tisk, const Call& call) {
  const std::string target = call.m41base + ".m41";
  if (unitopen(ProfileUnit, m40copyname(target), UnitForm::Formatted, "replace") != UnitOk) {
    fechybne(-1.f, -1.f, "the file cannot be written:", target, tisk, 2);
    m40discard(ProfileUnit, target);
    units.ErrFlag = 1;
    return false;
  }
  const int unit = units.M40Unit;
  units.M40Unit = ProfileUnit;
  iom41(klic, tisk, call.m41base);
  units.M40Unit = unit;
  // Success returns with the copy still open; the caller decides its fate once the parameter file
  // is settled.
  if (units.ErrFlag == 0) return true;
  m40discard(ProfileUnit, target);
  units.ErrFlag = 1;
  return false;
}

// A unit that the caller opened on another file stays open; one on the structure's own file is
// closed.
void finish(const Call& call) {
  if (!call.opened && unitopened(units.M40Unit)) unitclose(units.M40Unit);
  restorephase(metrics.KPhaseBasic);
}

// Whether the unit holds a record that is not blank from position from on; the unit is left
// where it was.
bool textafter(int unit, long long from) {
  const long long at = unittell(unit);
  // A position that cannot be told or reached counts as no text.
  if (from < 0 || at < 0 || unitseek(unit, from) != UnitOk) return false;
  bool found = false;
  std::string line;
  // A record that cannot be read counts as text, so a damaged file is not taken for an empty one.
  for (int rc; !found && (rc = unitreadrecord(unit, line)) != UnitEnd;)
    found = rc != UnitOk || line.find_first_not_of(' ') != std::string::npos;
  unitseek(unit, at);
  return found;
}

// Failures are gathered in failed and judged in one place after the sections, because a failed
// count record may only mean that the file ends there. invalid marks errors whose message has been
// shown.
void readm40(int tisk, bool only) {
  const Call call = start();
  scal.MaxSc = 6;
  if (!call.opened) {
    openfile(units.M40Unit, call.target, "formatted", "old");
    if (units.ErrFlag != 0) return;
  }
  // The defaults go in before any record is read, so they hold for whatever the file does not
  // give.
  setbasicm40(only ? 1 : 0);
  units.ErrFlag = 0;
  cm4.NextParam = KeyAtomFirst;
  cm4.NAtInd = cm4.NAtAll = 0;
  molecp.NMolec = 0;
  bool invalid = false;
  bool failed = false;
  const int commands = m40commandsread(tisk);
  if (commands == M40CommandsError) {
    units.ErrFlag = 1;
    finish(call);
    return;
  }
  units.ErrFlag = 0;
  // Kept for textafter(), which looks from here on to see whether anything follows the commands.
  const long long countsfrom = unittell(units.M40Unit);
  if (commands == M40CommandsRead) {
    m40counts(0, tisk);
    if (units.ErrFlag != 0) {
      // Counts beyond the tables end the read at once with the flag m40counts set; any other
      // failure goes on to the check for an empty file.
      if (cm4.NAtInd > MaxIndAtoms || molecp.NMolec > MaxMolec) {
        finish(call);
        return;
      }
      failed = true;
    }
  }
  // An empty model still marks the end of its (empty) atom range: the powder keys before it
  // are counted by the refinement.
  if (!failed && emptymodel()) {
    clearcounts();
    marks();
  }
  if (!failed && !emptymodel()) {
    cm4.NAtAll = cm4.NAtInd;
    if (tisk == 1) summary();
    m40overall(0, tisk);
    failed = units.ErrFlag != 0;
    if (!failed) failed = !atoms(0, tisk, invalid);
    if (!failed) {
      // Must stand between atoms() and molecules(), which both advance NextParam. If the atoms
      // leave it at 801, the atom range ends at 800 and the molecules start at 801.
      cm4.AtParamLast = cm4.NextParam - 1;
      cm4.MolParamFirst = cm4.MolParamMark = cm4.NextParam;
      marks();
      failed = !molecules(0, tisk);
      if (failed && units.ErrFlag == 2) invalid = true;
      // Extends the molecule range, which marks() left empty, to the last number given out.
      cm4.KeyMolAtLast = cm4.NextParam - 1;
    }
    if (!failed && invalid) failed = true;
    if (!failed) uncertainties(0);
  }
  if (failed) {
    if (emptymodel() && !textafter(units.M40Unit, countsfrom)) {
      // The file ends before its counts: an empty model.
      units.ErrFlag = 0;
    } else {
      if (!invalid) fereaderror(units.M40Unit);
      units.ErrFlag = 1;
      finish(call);
      return;
    }
  } else if (!emptymodel()) {
    completion(0, tisk, true);
    if (units.ErrFlag != 0) {
      finish(call);
      return;
    }
    // Not a failure: the model stays loaded, and powder() hands the -1 on unless the profile file
    // fails.
    if (duplicates()) units.ErrFlag = -1;
  }
  powder(0, tisk, only, call);
  finish(call);
}

void writem40(int klic, int tisk, bool only) {
  const Call call = start();
  // The loops below load other phases into the current-phase blocks, so changes to the present one
  // must be stored first or they would be lost.
  savephase();
  units.ErrFlag = 0;
  // A unit of the caller's is written where it stands.
  if (!call.opened && unitopen(units.M40Unit, m40copyname(call.target), UnitForm::Formatted, "replace") != UnitOk) {
    fechybne(-1.f, -1.f, "the file cannot be written:", call.target, tisk, 2);
    units.ErrFlag = 1;
    restorephase(metrics.KPhaseBasic);
    return;
  }
  bool invalid = false;
  m40commandswrite();
  if (units.ErrFlag == 0) m40counts(1, tisk);
  if (units.ErrFlag == 0) m40overall(klic, tisk);
  if (units.ErrFlag == 0) atoms(klic, tisk, invalid);
  if (units.ErrFlag == 0) {
    // Molecule numbers restart at the mark between atoms and molecules, not at the place the
    // counter has reached.
    cm4.NextParam = cm4.MolParamMark;
    cm4.MolParamMark = cm4.NextParam;
    if (!molecules(klic, tisk)) units.ErrFlag = 1;
  }
  if (units.ErrFlag == 0) uncertainties(klic);
  if (units.ErrFlag == 0 && !emptymodel()) completion(klic, tisk, false);
  // Both files are written to their copies before either is put in place, so that a failure of
  // one leaves both as they were.
  const bool withm41 = powderfile() && !only;
  if (units.ErrFlag == 0 && withm41 && !powdercopy(klic, tisk, call)) units.ErrFlag = 1;
  // The caller's unit is neither replaced nor discarded here; only the flag is brought to 1 on an
  // error.
  if (call.opened) {
    if (units.ErrFlag != 0) units.ErrFlag = 1;
  } else if (units.ErrFlag != 0) {
    m40discard(units.M40Unit, call.target);
    units.ErrFlag = 1;
  } else {
    m40replace(units.M40Unit, call.target);
  }
  // The profile copy goes in place only if the flag is still 0 after the parameter file was dealt
  // with; otherwise it is dropped.
  if (withm41 && unitopened(ProfileUnit)) {
    if (units.ErrFlag == 0) structurefilereplace(ProfileUnit, call.m41base + ".m41");
    else m40discard(ProfileUnit, call.m41base + ".m41");
  }
  if (!powderfile()) powder(klic, tisk, only, call);
  restorephase(metrics.KPhaseBasic);
}

void iom40call(int klic, int tisk, bool only) {
  if (klic == 0)
    readm40(tisk, only);
  else
    writem40(klic, tisk, only);
}

}  // namespace

void iom40(int klic, int tisk) { iom40call(klic, tisk, false); }

void iom40only(int klic, int tisk) { iom40call(klic, tisk, true); }

}  // namespace vorn
