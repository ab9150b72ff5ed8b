/*
 * Runs the radiation and formula page of a dialog: wavelengths, polarisation, temperature,
 * chemical formula, density and absorption. em50radiationmake creates the controls and fills them
 * from the shared blocks, em50radiationrefresh sets their states, em50radiationcheck answers one
 * event at a time, and em50radiationupdate reads the fields back. Item numbers are shared through
 * pg, so make has to come first. Most edits stay in the fields until update, while radiation type,
 * polarisation and the button actions change the shared blocks at once.
 */
#include "editm50/em50radiation.h"

#include <cmath>
#include <string>
#include <vector>

#include "crystal/scattering/atomdata.h"
#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/model/cm4.h"
#include "crystal/model/comp.h"
#include "crystal/scattering/formula.h"
#include "editm50/editm50.h"
#include "editm50/em50formfactors.h"
#include "editm50/em50radiationcontrols.h"
#include "editm50/em50readallformfactors.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/tubelines.h"
#include "platform/blocks/but.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/strings/numbertext.h"
#include "platform/strings/records.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "platform/maths/locate.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

// Item numbers of the page (dialog-local), kept for the life of the program.
struct Page {
  int id = 0;
  RadiationControls rc;
  int temp = 0, formula = 0, units = 0;
  int fill = 0, frommodel = 0, density = 0;
  int pressed = 0;  // the button to release after its action
};
// A single page is alive at a time, because em50radiationmake resets this object.
Page pg;

// Two letters per anode, so anode k starts at 2 * (k - 1): k = 5 starts at 8 and gives "Cu".
// LamType is this same number, hence the order must match the tube tables.
const char* const TubeNames = "TiCrFeCoCuMoAg";

// Anode whose alpha1 (or mean) lies within 0.0001 of lambda; 0 none.
int anodeof(const float* table, float lambda) { return locateinarray(lambda, table, NTubes, 0.0001f); }

float realof(int i) {
  float x = 0.f;
  fequestrealfromedw(i, x);
  return x;
}

// Makes the next event look as if it came from the given field. Local numbers start at 1, so the
// absolute number is EdwFr + edwlocal - 1. Calling noresume afterwards would wipe this event out.
void focus(int edwlocal) {
  event.EventType = kEventEditWindow;
  event.EventNumber = edwlocal;
  event.EventNumberAbs = edw.EdwFr + edwlocal - 1;
}

// The card's loop waits for the next event.
void noresume() {
  em50basic.Resume = 0;
  event.EventType = event.EventNumber = event.EventNumberAbs = 0;
}

bool shown(int edwlocal) { return edwstatequest(edwlocal) == 1; }
bool opened(int crwlocal) { return crwstatequest(crwlocal) != 0 && crwstatequest(crwlocal) != 4; }

bool formulablank() { return usedpart(cabs.Formula).empty(); }

// Only atoms of the current phase count, since the formula belongs to that phase.
bool modelhasatoms() {
  for (int i = 1; i <= cm4.NAtInd; ++i)
    if (cm4.AtPhase(i) == metrics.KPhase) return true;
  return false;
}

// Applies the common radiation rules to the controls and then acts on what became of the second
// wavelength. When it has just been opened the cursor goes there; otherwise the pending event is
// cleared. Closing it also drops the anode.
void staterules() {
  switch (em50radiationrules(pg.rc, atomy.Radiation, atomy.LpFactor, atomy.MonAngle, atomy.LamType)) {
    case SecondLength::Closed:
      noresume();
      atomy.LamType = 0;
      break;
    case SecondLength::Kept: noresume(); break;
    case SecondLength::Opened: focus(pg.rc.Lam2); break;
  }
  // The formula buttons.
  fequestbuttonopen(pg.density, formulablank() ? 3 : 1);
  fequestbuttonopen(pg.frommodel, formulablank() || !modelhasatoms() ? 3 : 1);
}

std::string shortnumber(float x, const char* format) {
  std::string s;
  recwrite(format, {x}, s);
  zdrcnicisla(s, 1);
  return std::string(usedpart(s));
}

std::string fixed(float x, const char* format) {
  std::string s;
  recwrite(format, {x}, s);
  return s;
}

// Lines beyond MaxInfo are dropped silently. The caller sets NInfo to 0 before the first line.
void infoline(const std::string& text) {
  if (infow.NInfo >= MaxInfo) return;
  ++infow.NInfo;
  infow.TextInfo(infow.NInfo) = tofield(text, 75);
}

// Counts of the page's atom types from the atoms of the model; the formula text.
std::vector<float> countsfrommodel(int z, std::string& text) {
  const int kp = metrics.KPhase;
  // Types are numbered from 1, so element 0 stays unused.
  std::vector<float> count(static_cast<std::size_t>(atomy.NAtFormula) + 1, 0.f);
  // The number of general positions in the cell, doubled when ICentro is 1. With ICentro 1, one
  // lattice vector, 4 operators and z = 4 this is 8, so factor is 2: an atom with Ai = 1 counts 2
  // per formula unit, one with Ai = 0.5 counts 1.
  const float m = static_cast<float>((3 - symm.ICentro) * symm.NLattVec * symm.NSymm);
  const float factor = m / static_cast<float>(z);
  for (int i = 1; i <= cm4.NAtInd; ++i) {
    if (cm4.AtPhase(i) != kp) continue;
    const int t = cm4.AtType(i);
    if (t < 1 || t > atomy.NAtFormula) continue;
    const int part = cm4.AtPart(i) >= 1 ? cm4.AtPart(i) : 1;
    // Atoms of another composite part are scaled to the cell of part 1. If the cell of part 2 has
    // half the volume, each of its atoms counts twice.
    float c = cm4.Ai(i) * factor * metrics.CellVolume(1, kp) / metrics.CellVolume(part, kp);
    // A crenel or sawtooth atom exists only over part of the internal period, so its count is
    // multiplied by that width: 0.4 leaves 40 % of the atoms.
    if (cm4.NWave(i, 1) > 0) {
      c *= cm4.A0(i);  // a crenel keeps its width there
    } else if (cm4.NWave(i, 2) > 0 && cm4.ModFun(i, 2) == 1) {
      c *= cm4.PosCos(2, cm4.NWave(i, 2), i);  // the sawtooth's width
    }
    count[static_cast<std::size_t>(t)] += c;
  }
  text.clear();
  for (int t = 1; t <= atomy.NAtFormula; ++t) {
    if (t > 1) text += ' ';
    text += usedpart(atomy.AtTypeName(t, kp));
    const float c = count[static_cast<std::size_t>(t)];
    // A count of 1 is left out, as is usual in formulas; a count of 0 is written.
    if (std::fabs(c - 1.f) >= 0.0001f) text += shortnumber(c, "(f15.3)");
  }
  return count;
}

// "Calculate density" (frommodel false) and "Formula from M40".
void densityandabsorption(bool frommodel) {
  const int kp = metrics.KPhase;
  int z = 0;
  fequestintfromedw(pg.units, z);
  cabs.NUnits = z;
  const float volume = metrics.CellVolume(1, kp);
  // z and the volume are divisors below, so both must be positive before anything is computed.
  if (z < 1 || volume <= 0.f) {
    fechybne(-1.f, -1.f, z < 1 ? "the number of formula units must be at least 1"
                               : "the cell volume is not defined yet", "", 0, 2);
    return;
  }
  infow.NInfo = 0;
  std::vector<std::string> symbols;
  std::vector<float> counts, weights;
  std::string built;
  // The three lists run in parallel, one entry per type. From the model they follow the atom types
  // of the phase with their stored weights; from the typed formula they follow the parsed symbols,
  // with weights from the atom file.
  if (frommodel) {
    std::vector<float> c = countsfrommodel(z, built);
    for (int t = 1; t <= atomy.NAtFormula; ++t) {
      symbols.emplace_back(usedpart(atomy.AtTypeName(t, kp)));
      counts.push_back(c[static_cast<std::size_t>(t)]);
      weights.push_back(atomy.AtWeight(t, kp));
    }
    infoline("Formula from M40 : " + built);
  } else {
    cabs.Formula = tofield(edwstringquest(pg.formula), 80);
    int ich = 0;
    if (!formulablank()) pitfor(ich);
    for (int t = 1; t <= cabs.NFormula; ++t) {
      const std::string sym(usedpart(cabs.FormulaAt(t, kp)));
      symbols.push_back(sym);
      counts.push_back(cabs.FormulaCount(t, kp));
      float w = 0.f;
      int ierr = 0;
      realfromatomfile(sym, "atweight", w, 0, ierr);
      weights.push_back(w);
    }
  }
  // Cross-sections: from .m94 when it gives them, else from the data files.
  if (units.ExistM(6) == 0) {
    // The table is cleared and marked as not given, which makes the loop below look up each type.
    for (int t = 1; t <= MaxAtType; ++t) m94info.AtAbs(t) = 0.f;
    m94info.AtAbsGiven = 0;
  } else {
    // iom94 reads into the shared blocks, so the typed number of units, the number of composite
    // parts and the cell volume are saved and put back. Without this the result could rest on the
    // values of the .m94 file.
    const int keepz = cabs.NUnits, keepncomp = comp.NComp;
    const float keepvol = metrics.CellVolume(1, kp);
    iom94(0);
    units.ErrFlag = 0;
    cabs.NUnits = keepz;
    comp.NComp = keepncomp;
    metrics.CellVolume(1, kp) = keepvol;
  }
  double w = 0., s = 0.;
  for (std::size_t t = 0; t < symbols.size(); ++t) {
    const int k = static_cast<int>(t) + 1;
    if (m94info.AtAbsGiven == 0 && k <= MaxAtType) {
      float mu = m94info.AtAbs(k);
      int ierr = 0;
      crlreadabscoeff(symbols[t], mu, ierr);
      m94info.AtAbs(k) = mu;
    }
    w += static_cast<double>(counts[t]) * weights[t];
    // With cross-sections in barn and the volume in cubic angstroms the quotient is in cm**-1; the
    // factor 0.1 turns it into mm**-1.
    s += 0.1 * counts[t] * (k <= MaxAtType ? m94info.AtAbs(k) : 0.f);
  }
  // 1.66 converts atomic mass units per cubic angstrom to g/cm**3. For NaCl, 58.44 with z = 4 and
  // a volume of 179.4 gives 2.16.
  const float density = static_cast<float>(1.66 * w * z / volume);
  const float mu = static_cast<float>(s * z / volume);
  infoline("Molecular weight : " + fixed(static_cast<float>(w), "(f8.2)"));
  infoline("Calculated density =" + fixed(density, "(f8.4)") + " g.cm**(-3)");
  if (atomy.Radiation == 1) {
    std::string head = "Absorption coefficient mi";
    if (atomy.LamType >= 1)
      head += "(" + std::string(TubeNames + 2 * (atomy.LamType - 1), 2) + "-Kalfa) =";
    else
      head += " =";
    infoline(head + fixed(mu, "(f9.3)") + " mm**-1");
  } else if (atomy.Radiation == 2) {
    infoline("Absorption coefficient mi =" + fixed(mu, "(f9.6)") + " mm**-1");
  }
  feinfoout(-1.f, -1.f, "INFORMATION");
  if (!frommodel) return;
  bool differ = false;
  // The comparison goes by position: model type t is set against formula entry t. The counts
  // vector starts at 0, hence t - 1.
  for (int t = 1; t <= atomy.NAtFormula; ++t)
    if (std::fabs(counts[static_cast<std::size_t>(t - 1)] - cabs.FormulaCount(t, kp)) >= 0.001f) differ = true;
  if (differ && feyesno(-1.f, -1.f, "Do you want to update the formula correspondingly?", 0)) {
    for (int t = 1; t <= atomy.NAtFormula; ++t) cabs.FormulaCount(t, kp) = counts[static_cast<std::size_t>(t - 1)];
    cabs.Formula = tofield(built, 80);
    // The field must show the new text too, because later actions and em50radiationupdate read the
    // formula from it again.
    fequeststringedwopen(pg.formula, cabs.Formula);
  }
}

// Replaces the atom types of the phase by the symbols of the typed formula and reloads their form
// factors. The question is asked only when there are types to lose.
void fillformfactors() {
  const int kp = metrics.KPhase;
  if (atomy.NAtFormula >= 1 &&
      !feyesno(-1.f, -1.f, "Do you really want to overwrite the old form factor tables?", 0))
    return;
  cabs.Formula = tofield(edwstringquest(pg.formula), 80);
  int ich = 0;
  if (!formulablank()) pitfor(ich);
  for (int i = 1; i <= cabs.NFormula; ++i) {
    const std::string sym(usedpart(cabs.FormulaAt(i, kp)));
    atomy.AtTypeName(i, kp) = tofield(sym, 2);
    atomy.AtTypeFull(i, kp) = tofield(sym, 7);
  }
  // The count is set before the tables are read, so that it agrees with the names just stored.
  atomy.NAtFormula = cabs.NFormula;
  em50readallformfactors();
  em50ffc.CurAtType = 1;
}

// The chosen anode sets LamType and fills the wavelength fields. The cursor then goes to the first
// wavelength, while a dismissed menu leaves all as it was.
void maketargets() {
  const int k = em50targetmenu(pg.rc.Targets);
  if (k == 0) {
    noresume();
    return;
  }
  atomy.LamType = k;
  em50targetlines(pg.rc, k, realof(pg.rc.Lam1), crwlogicquest(pg.rc.Doublet));
  focus(pg.rc.Lam1);
}

}  // namespace

void em50radiationmake(int id) {
  // Drops the item numbers of an earlier page. Below, each number is picked up right after its
  // control is made, before the next one replaces the "last made" value.
  pg = Page{};
  pg.id = id;
  const float w = quest.QuestXMax(id) - quest.QuestXMin(id);
  const float xbox = w - 55.f, wbox = 50.f;
  const float crx = defsize.CrwXd;
  const float x1 = 5.f, x2 = x1 + crx + 3.f + std::max(fetxlength("%X-rays"), fetxlength("%Neutrons")) + 20.f;
  pg.rc = em50radiationcontrolsmake(id, 1, x2, xbox, wbox, "Monochomator an%gle");
  fequestedwmake(id, xbox - 5.f, 7, xbox, 7, "Datcoll t%emperature", "R", wbox, defsize.EdwYd, 0);
  pg.temp = edw.EdwLastMade;
  fequestlinemake(id, 8);
  fequestedwmake(id, x1, 9, 60.f, 9, "%Formula", "L", w - 5.f - 60.f, defsize.EdwYd, 1);
  pg.formula = edw.EdwLastMade;
  fequestedwmake(id, x1, 10, 60.f, 10, "Formula %units", "L", 20.f, defsize.EdwYd, 0);
  pg.units = edw.EdwLastMade;
  const float bw = fetxlength("Fi%ll form factors") + 10.f;
  fequestbuttonmake(id, 100.f, 10, bw, defsize.ButYd, "Fi%ll form factors");
  pg.fill = but.ButtonLastMade;
  fequestbuttonmake(id, 100.f, 11, bw, defsize.ButYd, "For%mula from M40");
  pg.frommodel = but.ButtonLastMade;
  fequestbuttonmake(id, 100.f, 12, bw, defsize.ButYd, "%Calculate density");
  pg.density = but.ButtonLastMade;

  for (int k = 1; k <= 2; ++k) fequestcrwopen(pg.rc.RadFirst + k - 1, k == atomy.Radiation);
  if (atomy.Radiation == 1 && atomy.LpFactor < 3)
    fequestcrwopen(pg.rc.Doublet, atomy.NAlpha(1) > 1);
  // The mean wavelength stands in when no alpha1 is stored.
  fequestrealedwopen(pg.rc.Lam1, atomy.KAlpha1 > 0.f ? atomy.KAlpha1 : atomy.LamAve, false, false);
  // Depends on the doublet box having been opened just above: the alpha2 and ratio fields appear
  // only when it is open and checked.
  if (opened(pg.rc.Doublet) && crwlogicquest(pg.rc.Doublet)) {
    fequestrealedwopen(pg.rc.Lam2, atomy.KAlpha2, false, false);
    fequestrealedwopen(pg.rc.Ratio, atomy.KAlphaRatio, false, false);
  }
  fequestrealedwopen(pg.temp, atomy.DatCollTemp, false, false);
  fequeststringedwopen(pg.formula, cabs.Formula);
  // With no number of units stored, the number of general positions is taken, or 1 if the symmetry
  // is not set up yet.
  if (cabs.NUnits < 1)
    cabs.NUnits = symm.NSymm < 1 || symm.NLattVec < 1 ? 1 : (3 - symm.ICentro) * symm.NLattVec * symm.NSymm;
  fequestintedwopen(pg.units, cabs.NUnits, false);
  fequestbuttonopen(pg.fill, formulablank() ? 3 : 1);
}

// Needed after em50radiationmake, which opens the form factor button but leaves the other two
// formula buttons to these rules.
void em50radiationrefresh() { staterules(); }

// Compares the item in event with the numbers in pg and runs its action. Branches that finish
// their work call noresume, those that want more input set the focus, and an unknown item goes to
// nebylosetren.
void em50radiationcheck() {
  const int t = event.CheckType, n = event.CheckNumber;
  if (t == kEventCheckBox && n >= pg.rc.RadFirst && n < pg.rc.RadFirst + 2) {
    atomy.Radiation = crwlogicquest(pg.rc.RadFirst) ? 1 : 2;
    // Only X-rays have the doublet box, so it is closed before the rules look at the controls.
    if (atomy.Radiation != 1) fequestcrwclose(pg.rc.Doublet);
    staterules();
    // Entry 1 of the per-radiation lists is copied after the rules have run, so it agrees with the
    // values in use.
    atomy.RadType(1) = atomy.Radiation;
    atomy.LpFactorRad(1) = atomy.LpFactor;
  } else if (t == kEventCheckBox && n >= pg.rc.PolFirst && n < pg.rc.PolFirst + 3) {
    em50polarisationpressed(pg.rc, atomy.LpFactor);
    staterules();
    atomy.LpFactorRad(1) = atomy.LpFactor;
  } else if (t == kEventCheckBox && n == pg.rc.Doublet) {
    staterules();
  } else if (t == kEventEditWindow && n == pg.formula) {
    cabs.Formula = tofield(edwstringquest(pg.formula), 80);
    if (!formulablank()) {
      int ich = 0;
      pitfor(ich);
      // The buttons open only for a formula that could be parsed; otherwise the cursor returns to
      // the field.
      if (ich == 0) {
        fequestbuttonopen(pg.fill, 1);
        fequestbuttonopen(pg.density, 1);
        if (modelhasatoms()) fequestbuttonopen(pg.frommodel, 1);
      } else {
        focus(pg.formula);
      }
    }
  } else if (t == kEventButton && n == pg.rc.Targets) {
    pg.pressed = n;
    maketargets();
  } else if (t == kEventButton && n == pg.fill) {
    pg.pressed = n;
    fillformfactors();
    noresume();
  } else if (t == kEventButton && (n == pg.density || n == pg.frommodel)) {
    pg.pressed = n;
    densityandabsorption(n == pg.frommodel);
    noresume();
  } else if (t != kCheckEnded && n != 0) {
    nebylosetren();
  }
  // Releases the button once its action is over, whichever branch handled it.
  if (pg.pressed > 0) {
    fequestbuttonopen(pg.pressed, 1);
    pg.pressed = 0;
  }
}

// Copies the fields into the shared blocks and calls em50radiationblock1 last, when they are
// complete. A hidden monochromator angle keeps its former value.
void em50radiationupdate() {
  const bool doublet = opened(pg.rc.Doublet) && crwlogicquest(pg.rc.Doublet);
  atomy.NAlpha(1) = doublet ? 2 : 1;
  if (shown(pg.rc.MonAngle)) atomy.MonAngle = realof(pg.rc.MonAngle);
  atomy.KAlpha1 = realof(pg.rc.Lam1);
  atomy.LamAve = atomy.KAlpha1;
  if (!doublet) {
    // A single line is looked up among the alpha1 values, a doublet among the means, as these are
    // the wavelengths each case yields.
    atomy.LamType = anodeof(TubeKAlpha1, atomy.KAlpha1);
  } else {
    atomy.KAlpha2 = realof(pg.rc.Lam2);
    atomy.KAlphaRatio = realof(pg.rc.Ratio);
    // The mean is weighted by the alpha2 to alpha1 ratio: 1.54056 and 1.54439 with ratio 0.5 give
    // 1.54184.
    atomy.LamAve = (atomy.KAlpha1 + atomy.KAlpha2 * atomy.KAlphaRatio) / (atomy.KAlphaRatio + 1.f);
    atomy.LamType = anodeof(TubeLamAve, atomy.LamAve);
  }
  if (atomy.NRad < 1) atomy.NRad = 1;
  atomy.DatCollTemp = realof(pg.temp);
  cabs.Formula = tofield(edwstringquest(pg.formula).substr(0, 80), 80);
  fequestintfromedw(pg.units, cabs.NUnits);
  em50radiationblock1();
}

}  // namespace vorn
