/*
 * Prepares and runs a Fourier map: fourier() calls fouprelim(), then the summation and the peak
 * search where these are asked for. fouprelim() reads the commands and the symmetry, fixes the map
 * region, opens the reflection input and the scratch file, writes the listing header and fills the
 * coefficient list, or takes an existing map from .m81. The steps talk through shared blocks
 * (limits, klicef, fourinput, fourcoefs), so their order matters. Failure travels in
 * units.ErrFlag, which has to be tested after a step before the next one uses its results.
 */
#include "fourier/fouprelim.h"

#include <cmath>
#include <string>

#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/model/cm4.h"
#include "crystal/model/comp.h"
#include "crystal/symmetry/comsym.h"
#include "crystal/model/scal.h"
#include "files/reset/crlbcorrectatomnames.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "fourier/deflim.h"
#include "fourier/fourblocks.h"
#include "fourier/fourcoef.h"
#include "fourier/fourcommands.h"
#include "fourier/fourregion.h"
#include "fourier/fouriersum.h"
#include "fourier/m81file.h"
#include "fourier/peaks.h"
#include "fourier/setcommandsfourier.h"
#include "main/componentslots.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/control.h"
#include "platform/blocks/konst.h"
#include "platform/files/createtmpfile.h"
#include "platform/files/existfile.h"
#include "platform/files/fetmpfiles.h"
#include "platform/files/structurenames.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/nactic.h"
#include "platform/files/openfile.h"
#include "platform/dll/pointer.h"
#include "platform/strings/records.h"
#include "platform/messages/shownerrors.h"
#include "crystal/model/symm.h"
#include "platform/blocks/title.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "platform/maths/numerics.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/output/feshowlisting.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

constexpr int M81Unit = 81, ScratchUnit = 82, RefUnit = 86;

// Gives nullptr for a number outside the list. listingheader turns that into an error, and
// fouprelim uses it to tell a wrong map type from a refused question.
const char* maptypetext(int maptype) {
  switch (maptype) {
    case 1: return "F(obs)**2 - Patterson";
    case 2: return "F(calc)**2 - checking Patterson";
    case 3: return "F(obs)**2-F(calc)**2 - difference Patterson";
    case 4: return "F(obs) - Fourier";
    case 5: return "F(calc) - checking Fourier";
    case 6: return "F(obs)-F(cal) - difference Fourier";
    case 7: return "dynamic multipole deformation map";
    case 8: return "static multipole deformation map";
    case 9: return "general deformation map";
    case 15: return "1/0 - shape function";
    default: return nullptr;
  }
}

// A group of listing lines after one blank line.
void listgroup(std::initializer_list<std::string> lines) {
  // The count includes the blank line, so a group of two lines asks for 3.
  newln(1 + static_cast<int>(lines.size()));
  unitwriterecord(units.ListingUnit, " ");
  for (const std::string& l : lines) unitwriterecord(units.ListingUnit, l);
}

std::string fmt(std::string_view format, std::initializer_list<RecOut> items) {
  std::string s;
  recwrite(format, items, s);
  return s;
}

// The files of a failed run: the map being made and the scratch file.
void cleanup(bool newmap) {
  // A map that was only opened for reading must survive a failed run, so .m81 goes only when this
  // run was making it.
  if (newmap) {
    closeifopened(M81Unit);
    deletefile(structurebase() + ".m81");
  }
  // The name is all blanks until openinputs sets it, so a run that fails earlier has no scratch
  // file to remove.
  if (idel(klicef.ScratchFile) > 0) {
    closeifopened(ScratchUnit);
    deletefile(klicef.ScratchFile);
    fetmpfilesclear(klicef.ScratchFile);
  }
}

// Step 13 of the preparation: the reflection input and the scratch file.
bool openinputs(bool havem80) {
  const std::string base = structurebase();
  if (havem80) {
    openfile(80, base + ".m80", "formatted", "old");
    if (units.ErrFlag != 0) return false;
    std::string first, second;
    // The second record decides the number format of the whole file, so a .m80 with fewer than two
    // records is refused. The rewind below puts the file back at its first record.
    if (unitreadrecord(80, first) != UnitOk || unitreadrecord(80, second) != UnitOk) {
      fereaderror(80);
      units.ErrFlag = 1;
      return false;
    }
    second = tofield(second, 80);
    mala(second);
    fourinput.unit = 80;
    fourinput.format = m80format(second);
    unitrewind(80);
  } else {
    openfile(91, base + ".m91", "formatted", "old");
    if (units.ErrFlag != 0) return false;
    fourinput.unit = 91;
    fourinput.powder = baskeys.PowderData != 0;
  }
  std::string name = "vm82";
  int len = 0;
  createtmpfile(name, len, 0);
  // The name is stored and registered before the file is opened, so that cleanup can find it even
  // when the open fails.
  klicef.ScratchFile = tofield(name.substr(0, static_cast<std::size_t>(len)), 256);
  fetmpfilesadd(klicef.ScratchFile);
  openfile(ScratchUnit, usedpart(klicef.ScratchFile), "unformatted", "unknown");
  return units.ErrFlag == 0;
}

// The listing header; false when the run stops (ErrFlag set).
bool listingheader() {
  const int maptype = fourint(FourMaptype);
  const char* text = maptypetext(maptype);
  if (text == nullptr) {
    fechybne(-1.f, -1.f, "wrong map type", "", 1, 2);
    units.ErrFlag = 1;
    return false;
  }
  listgroup({"Type of map : " + std::string(text)});
  if (fourreal(FourCutting) > 0.f)
    listgroup({"Reflections with  |Fo| > " + fmt("(f10.2)", {fourreal(FourCutting)}) + " * |Fc| " +
               "will not be used in the synthesis"});
  if (fourint(FourWeight) < 1)
    listgroup({"No weighting of reflections will be applied"});
  else
    listgroup({"Weighting of reflection based on chi-square will be applied"});
  if (fourint(FourChkforeq) == 0) {
    infow.NInfo = 3;
    infow.TextInfo(1) = tofield("The set of reflections will not be checked for presence", 75);
    infow.TextInfo(2) = tofield("of eqiuvalent or identical reflections. You have be sure", 75);
    infow.TextInfo(3) = tofield("that only Laue independent set of reflection is used.", 75);
    if (!feyesnoheader(-1.f, klicef.WindowY, "Do you really want to continue?", 1)) {
      units.ErrFlag = 1;
      return false;
    }
    listgroup({"The set of reflections will not be checked for presence of eqiuvalent or identical reflections"});
  } else {
    listgroup({"Relevant coefficients of equivalent and identical reflections will be averaged before Fourier summation"});
  }
  // An upper limit of 0 or less would make fourcoefpasses drop every reflection above it, so it is
  // widened to 10 before it is printed and used.
  if (fourreal(FourSnlmx) <= 0.f) setfourreal(FourSnlmx, 10.f);
  listgroup({"Limits of sin(th)/lambda for acceptance are : " +
             fmt("(2f10.6)", {fourreal(FourSnlmn), fourreal(FourSnlmx)})});
  if (comp.NComp > 1)
    listgroup({"Fourier for subsystem #" + fmt("(i1)", {fourint(FourSubsys)}) + " will be calculated"});
  newln(2 + modul.NDim);
  unitwriterecord(units.ListingUnit, " ");
  unitwriterecord(units.ListingUnit, "Scope of the map :");
  Limits& l = limits;
  for (int j = 1; j <= modul.NDim; ++j) {
    // An axis with fewer than two points becomes a section at the middle of its range: 0.2 to 0.3
    // is fixed at 0.25. This changes the limits themselves, not only the listing.
    if (l.MapPoints(j) < 2) {
      l.MapFirst(j) = l.MapLast(j) = 0.5f * (l.MapFirst(j) + l.MapLast(j));
      unitwriterecord(units.ListingUnit, fmt("(a2,' fixed to',f8.4)", {labelf.MapAxisLabel(j), l.MapFirst(j)}));
    } else {
      unitwriterecord(units.ListingUnit, fmt("(a2,' from',f8.4,' to',f8.4,' step',f7.4)",
                                             {labelf.MapAxisLabel(j), l.MapFirst(j), l.MapLast(j), l.MapStep(j)}));
    }
  }
  std::string digits;
  for (int j = 1; j <= modul.NDim; ++j) digits += static_cast<char>('0' + l.MapAxis(j));
  listgroup({"Orientation : " + digits});
  return true;
}

// The current phase's symmetry of a Patterson map: centrosymmetric, no translations.
void pattersonsymmetry() {
  const int kp = metrics.KPhase;
  symm.ICentro = 1;
  symm.ICentroPhase(kp) = 1;
  // Every part, so that a subsystem map gets the Patterson symmetry too.
  for (int p = 1; p <= comp.NComp; ++p)
    for (int is = 1; is <= symm.NSymm; ++is)
      for (int j = 1; j <= 6; ++j) symm.SymmTrans(j, is, p, kp) = 0.f;
}

}  // namespace

void peakcountdefaults() {
  const int kp = metrics.KPhase;
  // A negative count means not given. The default is the number of atoms expected per asymmetric
  // unit plus 10 spare peaks; outside Patterson, Fo and Fc maps the atoms already in the model are
  // taken off first, with at least 10 peaks left.
  if (fourint(FourPositive) < 0) {
    float a1 = 0.f, a2 = 0.f;
    for (int i = 1; i <= cm4.NAtCalc; ++i) {
      const int t = cm4.AtType(i);
      if (t < 1 || t > MaxAtType) continue;
      // The first form factor value splits the model atoms into light (below 2) and heavier ones,
      // to match the split of the formula into H and the rest below.
      if (atomy.FFBasic(1, t, kp) >= 2.f)
        a1 += cm4.Ai(i);
      else
        a2 += cm4.Ai(i);
    }
    float f1 = 0.f, f2 = 0.f;
    for (int i = 1; i <= cabs.NFormula; ++i) {
      if (eqigcase(cabs.FormulaAt(i, kp), "H"))
        f2 += cabs.FormulaCount(i, kp);
      else
        f1 += cabs.FormulaCount(i, kp);
    }
    // The number of general positions in the cell: operators times lattice vectors, doubled for a
    // centre. With 20 non-hydrogen atoms per formula, 4 formula units and m = 4, f1 is 20, so an
    // Fo map asks for 30 peaks. A difference map with 18 of them in the model and no hydrogen
    // anywhere asks for 20 - 18 + 10 = 12.
    const float m = static_cast<float>((symm.ICentro == 1 ? 2 : 1) * symm.NLattVec * std::max(1, symm.NSymm));
    const float z = static_cast<float>(cabs.NUnits);
    f1 *= z / m;
    f2 *= z / m;
    int positive = 0;
    if (klicef.PattersonRun)
      positive = 50;
    else if (fourint(FourMaptype) == 4 || fourint(FourMaptype) == 5)
      positive = nint(f1) + 10;
    else
      positive = std::max(10, nint(f1) - nint(a1) + nint(f2) - nint(a2) + 10);
    setfourint(FourPositive, positive);
  }
  if (fourint(FourNegative) < 0) setfourint(FourNegative, 10);
  // The cap holds for numbers given by the user as well as for the defaults.
  setfourint(FourPositive, std::min(fourint(FourPositive), 500));
  setfourint(FourNegative, std::min(fourint(FourNegative), 500));
}

void budebreak() {
  // A No leaves everything as it was, ErrFlag included, so the caller goes on. After a Yes the map
  // and the scratch file are gone, and the caller must test ErrFlag and stop.
  if (!feyesno(-1.f, 30.f, "Do you really want to cancel the Fourier summation?", 0)) return;
  closeifopened(M81Unit);
  deletefile(structurebase() + ".m81");
  closeifopened(ScratchUnit);
  deletefile(klicef.ScratchFile);
  fetmpfilesclear(klicef.ScratchFile);
  feflowchartremove();
  units.ErrFlag = 1;
}

void fouprelim() {
  const std::string base = structurebase();
  units.ErrFlag = 0;
  klicef.ScratchFile = std::string(256, ' ');
  fourinput = FourInput();
  fourcoefs.clear();
  deletefile(base + "_fourier.tmp");
  openfile(units.ListingUnit, base + ".fou", "formatted", "unknown");
  if (units.ErrFlag != 0) return;
  units.ListingActive = 1;
  title.ListingTitle = tofield("Program for n-dimensional Fourier synthesis", 80);
  newpg(1);
  // The marks are set before the commands are read, so that a limit left out can be told from one
  // given as 0.
  for (int i = 1; i <= 6; ++i) limits.LimFirst(i) = NotGiven;
  iom40uniquenames();
  if (units.ErrFlag != 0) return;
  defaultfourier();
  nactifourier();
  if (units.ErrFlag != 0) return;
  const bool adpasb = cm4.AdpInB != 0;
  const int adpslot = adpasb ? FourBiso : FourUiso;
  // The count of the keyword decides, not its value, so an explicit 0 is kept and does not fall
  // back to the overall ADP.
  klicef.SharpAdp = nactic.KeyCount(adpslot) > 0 ? fourreal(adpslot) : scal.OverallADP;
  klicef.WindowY = control.FourierFromRefine != 0 ? 20.f : -1.f;
  iom50(0, 0);
  if (units.ErrFlag != 0) return;
  comsym(0, 1);
  if (units.ErrFlag != 0) return;
  // Below four dimensions there is a single part. Otherwise the number is held within 1..NComp,
  // because it indexes the matrices and symmetry of the parts: 3 with two parts becomes 2.
  setfourint(FourSubsys, modul.NDim < 4 ? 1 : std::max(1, std::min(fourint(FourSubsys), comp.NComp)));
  klicef.PattersonRun = fourint(FourMaptype) <= 3;
  const bool havem80 = existfile(base + ".m80");
  // Map type 1 needs only observed amplitudes and can do with .m91. The other types need
  // calculated values from .m80, unless an existing map is to be used as it stands.
  if (fourint(FourMaptype) != 1 && !havem80 &&
      (fourint(FourCalc) == 1 || !existfile(base + ".m81"))) {
    fechybne(-1.f, -1.f, "the M80 file doesn't exist (" + fileplace(base + ".m80") + ")",
             "first you have to run RODIVA to get phases and/or Fcalc", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  // A zero step would give no grid at all.
  if (fourreal(FourStep) <= 0.f) setfourreal(FourStep, 0.25f);
  deflim();
  bool newmap = fourint(FourCalc) == 1;
  // newmap is captured by reference: when an unreadable map is replaced further down, a later
  // failure removes the .m81 too.
  auto fail = [&]() {
    cleanup(newmap);
    units.ErrFlag = 1;
  };
  if (newmap && !openinputs(havem80)) return fail();
  // Map type 9 subtracts a second set of calculated values. The unit is set only here, and
  // readreference reports an error when it is 0.
  if (fourint(FourMaptype) == 9 && baskeys.MultipoleModel != 0) {
    openfile(RefUnit, usedpart(klicef.RefM80File), "formatted", "old");
    if (units.ErrFlag != 0) return fail();
    fourinput.refunit = RefUnit;
  }
  bool fromheader = false;
  if (!newmap) {
    M81Header h;
    if (m81open(M81Unit, base + ".m81", h)) {
      // The stored map rules over the commands: its region, type and part replace what was read,
      // and the Patterson flag has to follow the new type.
      m81tolimits(h);
      setfourint(FourMaptype, h.MapType);
      // The last digit of PhasePart is the part, so 12 gives part 2; a last digit of 0 counts as
      // part 1.
      setfourint(FourSubsys, std::max(1, h.PhasePart % 10));
      klicef.PattersonRun = h.MapType <= 3;
      fromheader = true;
    } else {
      // An unreadable map is made anew.
      closeifopened(M81Unit);
      // fourier() decides by this keyword whether to sum, so it must change together with newmap.
      setfourint(FourCalc, 1);
      newmap = true;
      if (!openinputs(havem80)) return fail();
    }
  }
  float s0 = 1.f;
  // The region is worked out only when no map header has supplied it. s0 stays 1 outside Patterson
  // runs, where the sharpening is not applied.
  if (!fromheader) {
    if (klicef.PattersonRun) s0 = sharpreference();
    klicef.SharpFactor = adpasb ? 1.f : kEightPiSqF;
    fourregion();
    if (units.ErrFlag != 0) return fail();
  }
  // This must come before the coefficient passes, which read the translations for the phase shifts
  // of the images; with zero translations the images of a squared amplitude all keep its sign.
  if (klicef.PattersonRun) pattersonsymmetry();
  for (int j = 1; j <= 6; ++j)
    labelf.MapAxisLabel(j) = j <= modul.NDim ? std::string("x") + static_cast<char>('0' + limits.MapAxis(j)) : "  ";
  if (fourint(FourPeaks) == 1) peakcountdefaults();
  if (fourint(FourChkforeq) == 0) {
    // A No to the question returns at once.
    if (!listingheader()) {
      // listingheader returns false for a wrong map type and for a No alike; only the first goes
      // through fail().
      if (maptypetext(fourint(FourMaptype)) == nullptr) fail();
      return;
    }
  } else if (!listingheader()) {
    return fail();
  }
  if (newmap) {
    makecostab();
    unitrewind(ScratchUnit);
    femouseshape(3);
    fourcoefpasses(s0);
    // This call stands before the error test so that it is made after a failed pass too.
    femouseshape(0);
    if (units.ErrFlag != 0) {
      feflowchartremove();
      return fail();
    }
    // The passes leave the scratch file at its end; reading has to begin at the first coefficient.
    unitrewind(ScratchUnit);
    feflowchartremove();
  }
  // The first three map axes must all be crystal axes 1 to 3, otherwise an internal coordinate is
  // among the plotted ones and cannot be reduced to a point.
  if (!klicef.SatellitesPresent && limits.MapAxis(1) <= 3 && limits.MapAxis(2) <= 3 && limits.MapAxis(3) <= 3) {
    // Without satellites the map does not depend on the internal coordinates.
    for (int k = 4; k <= 3 + modul.NDimI; ++k) {
      limits.MapPoints(k) = 1;
      limits.MapFirst(k) = limits.MapLast(k) = 0.f;
      limits.MapStep(k) = 0.1f;
    }
    // The number of sections must follow the reduced axes. A map of 20 x 30 x 40 x 10 points keeps
    // 40 sections, those of the third axis.
    limits.SectionCount = limits.MapPoints(3);
  }
}

void fourier() {
  units.ErrFlag = 0;
  // The count is taken before the run, so that only errors shown during this run spoil its regular
  // end.
  const long errors = shownerrors().count;
  fouprelim();
  // The keyword is read after the preparation, which sets it to 1 when an existing map could not
  // be read.
  if (units.ErrFlag == 0 && fourint(FourCalc) == 1) fouriersum();
  if (units.ErrFlag == 0 && fourint(FourPeaks) == 1) peaks(0, M81Unit);
  closeifopened(M81Unit);
  // The result is saved before the closing steps and put back at the end, so the caller sees the
  // state of the run whatever those steps do to ErrFlag.
  const int err = units.ErrFlag;
  closelisting();
  // Only a run that ended without an Error has a regular end.
  const bool regular = err == 0 && shownerrors().count == errors;
  if (regular && control.FourierFromRefine == 0) feshowlisting(-1.f, -1.f, "FOURIER program", "fou", 0);
  // The Patterson symmetry is in memory only: the copies that tell the main program to read
  // the structure again go.
  if (klicef.PattersonRun) {
    if (idel(units.M40CopyName) > 0) deletefile(usedpart(units.M40CopyName));
    if (idel(units.M50CopyName) > 0) deletefile(usedpart(units.M50CopyName));
  }
  units.ErrFlag = err;
}

// The main program reaches this component through function slots, so this must run before either
// slot is called.
void installfourier() {
  componentslots.fourier = fourier;
  componentslots.setcommandsfourier = setcommandsfourier;
}

}  // namespace vorn
