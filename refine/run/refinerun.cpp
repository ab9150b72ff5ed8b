#include "refine/run/refinerun.h"
#include "refine/run/refinethreads.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>
#include <cmath>
#include <set>
#include <string>
#include <thread>

#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/model/commen.h"
#include "crystal/const.h"
#include "crystal/atoms/localsystem.h"
#include "crystal/molec.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/model/scal.h"
#include "crystal/metrics/setmet.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/commands/keywordtables.h"
#include "files/records/m40replace.h"
#include "files/m50/meze.h"
#include "crystal/model/symm.h"
#include "files/reflfiles/pwdc.h"
#include "files/records/structurebackup.h"
#include "files/records/valuetoowide.h"
#include "main/componentslots.h"
#include "main/framestate.h"
#include "platform/blocks/baskeys.h"
#include "platform/kit/clock.h"
#include "platform/blocks/control.h"
#include "platform/window/drawing.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "platform/messages/console.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/maths/products.h"
#include "platform/strings/records.h"
#include "platform/messages/shownerrors.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "platform/files/writefailure.h"
#include "platform/blocks/worksp.h"
#include "platform/blocks/file.h"
#include "refine/run/datasetup.h"
#include "refine/run/refdivergence.h"
#include "refine/constraints/equationcorr.h"
#include "refine/solve/inver.h"
#include "refine/solve/zmena.h"
#include "refine/pass/listformats.h"
#include "refine/pass/loopdistang.h"
#include "refine/commands/nactirefine.h"
#include "refine/pass/normalmatrix.h"
#include "refine/commands/opencommandsrefine.h"
#include "refine/powder/pwdhooks.h"
#include "refine/refine.h"
#include "refine/pass/refloop.h"
#include "refine/run/refprelim.h"
#include "refine/constraints/lebailkeys.h"
#include "refine/constraints/refsetmatrixlimits.h"
#include "refine/pass/rfact.h"
#include "refine/run/refsummary.h"
#include "refine/run/runhooks.h"
#include "refine/constraints/runtext.h"
#include "refine/sf/sfcalc.h"
#include "refine/pass/threadpool.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/messages/femsgshow.h"
#include "toolkit/output/feshowlisting.h"
#include "toolkit/output/listing.h"

namespace vorn {

SavedEquations savedequations;

namespace {

// What the last solution did before a divergence: its largest changes and correlation, for the
// console after the Error and for the listing.
std::vector<std::string> divergencedetails;


constexpr int FragmentUnit = 89;
constexpr int MaxStepBack = 10;

int& ik(int slot) { return cmdref.IntValue(slot); }
float& rk(int slot) { return cmdref.RealValue(slot); }
bool powder() { return baskeys.PowderData != 0; }
bool interactive() { return framestate.RefineInteractive != 0; }

// The state a run keeps for its length.
struct Run {
  std::string base;
  int lst0 = 60;
  float cpu0 = 0.f;
  std::string time0;
  int relax = 0;
  int stopcode = 0;
  int breakflag = 0;
  std::string sideext;  // extension of the last side listing
  std::set<std::string> sides;  // every side listing the run wrote
  int nrefl91 = 0;
  float marqstart = 0.f;
  // The structure files as the run found them; put back when it ends in an Error.
  StructureBackup kept;
  bool keeping = false;
  long errors0 = 0;       // Errors shown before the run
  long errorscycles = 0;  // and before its cycles: an Error that the preparation went past fails nothing
  bool failed = false;
  bool reported = false;  // the failure is in the listing
  bool cycling = false;   // past the preparation
  bool decided = false;   // failed is final (the Fourier run after it has its own end)
  PassRFactors start;     // the R factors of cycle 0, against which the later passes are judged
  PassRFactors best, last;  // the lowest of the run's passes, and its last pass
};

// True when the run ended in an Error: one of its failures, or an Error shown in its cycles.
bool runfailed(const Run& r) {
  return r.failed || (!r.decided && r.cycling && shownerrors().count != r.errorscycles);
}

std::string trimmedleft(const std::string& s) {
  const std::size_t p = s.find_first_not_of(' ');
  return p == std::string::npos ? std::string() : s.substr(p);
}

// The listing names the cycle and the Error with which the run ended.
void reportfailure(Run& r) {
  // A failure in a solution leaves its side listing current: the report goes to the main one.
  if (r.cycling && units.ListingUnit != r.lst0) {
    unitclose(units.ListingUnit);
    units.ListingUnit = r.lst0;
  }
  if (r.reported || !unitopened(units.ListingUnit)) return;
  r.reported = true;
  const ShownErrors& e = shownerrors();
  const bool named = e.count != r.errors0;
  std::string head = !r.cycling ? "The refinement ended in its preparation with an Error"
                         : "The refinement ended in cycle " + std::to_string(klicer.ICycle) + " with an Error";
  newln((named ? 5 : 4) + static_cast<int>(divergencedetails.size()));
  unitwriterecord(units.ListingUnit, "");
  unitwriterecord(units.ListingUnit, head + (named ? ":" : "."));
  if (named) {
    unitwriterecord(units.ListingUnit, trimmedleft(e.line1));
    if (!e.line2.empty()) unitwriterecord(units.ListingUnit, e.line2);
    for (const std::string& l : divergencedetails) unitwriterecord(units.ListingUnit, std::string(8, ' ') + l);
  }
  divergencedetails.clear();
  if (r.keeping)
    unitwriterecord(units.ListingUnit, "The structure files are left as they were before the run.");
}

// Puts the structure files back as the run found them, and the model in memory with them.
void restorefiles(Run& r) {
  if (!r.keeping) return;
  r.keeping = false;
  std::string failed;
  if (!r.kept.restore(&failed)) {
    reportwritefailure("the structure files could not be put back as they were before the run:", failed);
    return;
  }
  iom50(0, 0);
  if (units.ErrFlag == 0) iom40(0, 0);
  units.ErrFlag = 0;
}

void message1(int ninfo, bool neu) {
  femsgshow(1, -1.f, worksp.YMaxBasWin - 80.f + 4.f * static_cast<float>(ninfo), neu);
}

void cycleheader() {
  if (baskeys.GraphicsOn) return;
  const std::string line = "Cycle : " + std::to_string(klicer.ICycle);
  infow.NInfo = 2;
  infow.TextInfo(1) = tofield(line, 75);
  infow.TextInfo(2) = tofield(std::string(line.size(), '='), 75);
  message1(2, true);
  fereleaseoutput();
  fedeferoutput();
}

bool openresult(int unit, const std::string& name) {
  openfile(unit, name, "formatted", "unknown");
  if (units.ErrFlag == 0) return true;
  deletefile(name);
  units.ErrFlag = 0;
  openfile(unit, name, "formatted", "unknown");
  return units.ErrFlag == 0;
}

// Files of the final pass; false on a failure (reported by the open).
bool openfinalfiles(Run& r) {
  if (!openresult(80, r.base + ".m80")) return false;
  if (powder() && !openresult(90, r.base + ".m90")) return false;
  refm80head();
  if (ik(RefFofc) != 0 && !powder()) {
    openfile(83, r.base + ".m83", "formatted", "unknown");
    if (units.ErrFlag != 0) return false;
  }
  if (ik(RefMemOut) == 1) {
    openfile(81, r.base + ".mem", "formatted", "unknown");
    if (units.ErrFlag != 0) return false;
    form.FormatMem = formc.FormatM80.substr(0, 5) + "2f10.3,i5)";
  }
  pwdc.PrfUnit = 0;
  if (powder() && rfact.NStepBack < 1) {
    const int u = nextlogicnumber();
    openfile(u, r.base + ".prf", "formatted", "unknown");
    if (units.ErrFlag != 0) return false;
    pwdc.PrfUnit = u;
    const int nlines = atomy.NAlpha(1) > 1 ? 1 : 0;
    unitwrite(u, "(2i5)", {1, nlines});
  }
  return true;
}

// The label's value in the R-factor message lines rewritten after a change of the factor.
void relabel(const char* label, int offset, float value) {
  for (int k = 1; k <= infow.NInfo; ++k) {
    std::string& line = infow.TextInfo(k);
    const std::size_t p = line.find(label);
    if (p == std::string::npos) continue;
    std::string v;
    recwrite("(f8.4)", {value}, v);
    const std::size_t at = p + static_cast<std::size_t>(offset);
    if (line.size() < at + 8) line.resize(at + 8, ' ');
    line.replace(at, 8, v);
    break;
  }
}

void updatemessage(const char* label, int offset, float value) {
  relabel(label, offset, value);
  if (klicer.RMsgShown != 0) message1(infow.NInfo, false);
}

// Reads the saved normal equations of the last solution; false on a failure.
bool readsaved(Run& r) {
  const int u = 75;
  openfile(u, r.base + ".l75", "unformatted", "unknown");
  if (units.ErrFlag != 0) return false;
  const bool ok = unitreadbinary(u, savedequations.record) == UnitOk;
  unitclose(u);
  if (!ok) {
    fereaderror(u);
    units.ErrFlag = 1;
  }
  return ok;
}

// The R factors of the pass, taken before the R-factor writer turns its weighted sums into roots.
PassRFactors passrfactors() {
  PassRFactors p;
  p.rw = rfact.RwLast;
  if (powder()) {
    p.r = rfact.PwdRp;
  } else {
    const double den = rfact.RDenAll(1);
    p.r = den > 0. ? static_cast<float>(100. * rfact.RNumAll(1) / den) : 0.f;
  }
  return p;
}

void diverged(const std::string& why) {
  divergencedetails.clear();
  if (!zmeny.Top.empty()) {
    std::string line = "the largest change/s.u. of the last solution:";
    for (const auto& [ratio, name] : zmeny.Top) {
      char v[24];
      std::snprintf(v, sizeof v, " %.2f", static_cast<double>(ratio));
      line += " " + name + v + (&name == &zmeny.Top.back().second ? "" : ",");
    }
    divergencedetails.push_back(line);
  }
  if (const std::string c = largestcorrelation(); !c.empty())
    divergencedetails.push_back("its largest correlation: " + c);
  if (!inverc.SplitSite.empty()) divergencedetails.push_back(inverc.SplitSite);
  fechybne(-1.f, -1.f, "the refinement diverged in cycle " + std::to_string(klicer.ICycle), why, 0, 2);
  if (!baskeys.GraphicsOn)
    for (const std::string& l : divergencedetails) consolewrite(std::string(9, ' ') + l);
  units.ErrFlag = 1;
}

// False when an accepted pass diverged from the start of the run (the Error is shown); the
// pass of cycle 0 is the start.
bool believable(Run& r) {
  const PassRFactors cur = passrfactors();
  r.last = cur;
  if (klicer.ICycle == 0) {
    r.start = r.best = cur;
    return true;
  }
  const std::string why = refdivergence(r.start, cur, powder());
  if (why.empty()) {
    r.best.r = std::min(r.best.r, cur.r);
    r.best.rw = std::min(r.best.rw, cur.rw);
    return true;
  }
  diverged(why);
  return false;
}

// False when the solution left a change or an s.u. that is not a number (the Error is shown).
bool finitesolution() {
  if (zmeny.NotFinite.empty()) return true;
  diverged("the s.u. of " + zmeny.NotFinite + " is not a number");
  return false;
}

// Step back after a rejected pass; false when the run must close.
bool stepback(Run& r) {
  unitbackspace(79);
  unitbackspace(79);
  if (++rfact.NStepBack > MaxStepBack) {
    fechybne(-1.f, -1.f, "the dynamical method did not converge in 10 steps", "", 0, 2);
    units.ErrFlag = 1;
    return false;
  }
  r.relax = 0;
  copyfile(r.base + ".l40", r.base + ".m40");
  if (powder()) copyfile(r.base + ".l41", r.base + ".m41");
  copyfile(r.base + ".l50", r.base + ".m50");
  if (units.ErrFlag != 0) return false;
  iom40(0, 0);
  if (units.ErrFlag != 0) return false;
  iom50(0, 0);
  if (units.ErrFlag != 0) return false;
  if (rk(RefUisoLim) > 0.f) refsetmatrixlimits();
  if (powder())
    for (int k = 1; k <= scal.FracBase; ++k) scal.Scale(k) = (0.01f * scal.Scale(k)) * (0.01f * scal.Scale(k));
  if (!readsaved(r)) return false;
  const bool damping = ik(RefKeyDynam) == 1;
  if (damping) {
    rk(RefDamp) /= rk(RefRedDynam);
    rfact.DampCurrent = rk(RefDamp);
  } else {
    rk(RefMarqLam) *= rk(RefRedDynam);
  }
  units.ListingUnit = r.lst0 + 1;
  openfile(units.ListingUnit, r.base + r.sideext, "formatted", "unknown");
  if (units.ErrFlag != 0) return false;
  --klicer.ICycle;
  rfact.NTryDynam = rfact.NStepBack;
  zmeny.NotFinite.clear();
  // The step back starts from what the cycle's solution saved in .l75, as the driver read it.
  if (damping) runinverbackdamp(r.lst0);
  else if (inverfroml75(2, savedequations.record)) inverbackmarq(r.lst0);
  if (units.ErrFlag != 0 || !finitesolution()) return false;
  unitclose(units.ListingUnit);
  unitclose(80);
  unitclose(83);
  if (powder() && pwdc.PrfUnit > 0) unitclose(pwdc.PrfUnit);
  units.ListingUnit = r.lst0;
  if (damping) updatemessage("Dampi", 16, rk(RefDamp));
  else updatemessage("Fudge", 14, rk(RefMarqLam));
  return true;
}

void relaxation(Run& r) {
  if (ik(RefKeyDynam) == 1) {
    if (rfact.DampStart > 0.f && rk(RefDamp) / rfact.DampStart <= 0.9f) {
      rk(RefDamp) *= rk(RefRedDynam);
      rfact.DampCurrent = rk(RefDamp);
      updatemessage("Dampi", 16, rk(RefDamp));
      r.relax = 0;
    }
  } else if (r.marqstart > 0.f && rk(RefMarqLam) / r.marqstart >= 1.1f) {
    rk(RefMarqLam) /= rk(RefRedDynam);
    updatemessage("Fudge", 14, rk(RefMarqLam));
    r.relax = 0;
  }
}

void overviews(Run& r) {
  if (ik(RefCycles) <= 0) return;
  newpg(0);
  titulekvramecku("Changes overview");
  if (ik(RefFSquare) == 1)
    runline("Warning : As refinement is based on F**2 the scale factors are squares of those on M40 file");
  if (powder()) {
    std::string s;
    recwrite("(f8.3)", {npcom.BerarFactor}, s);
    runline("More realisitic s.u.'s can be achieved  by applying the Berar's factor : " + s);
    runline(std::string("The correction has") + (ik(RefEsdCorr) == 0 ? "n't" : "") + " been applied");
  }
  int disabled = 0;
  std::string line;
  for (int i = 1; i <= cm4.NAtAll && i <= 1000; ++i) {
    if (rfact.LargeUiso(i) == 0) continue;
    if (disabled++ == 0) runline("The following atoms were disabled as their Uiso was too large:");
    const std::string name = usedtext(cm4.Atom(i)) + " ";
    if (line.size() + name.size() > 128) {
      runline(line);
      line.clear();
    }
    line += name;
  }
  if (!line.empty()) runline(line);
  if (disabled > 0) {
    const std::string first = disabled == 1 ? "One atom has" : std::to_string(disabled) + " have";
    fechybne(-1.f, -1.f, first + " been disabled - large Uiso", "For more details see the listing", 0, 3);
  }
  runpiszmeny(r.sideext, r.lst0, 4);
}

// The powder model goes over to the refined cell: the molecules keep their Cartesian frame.
void powdertransformation() {
  for (int k = 1; k <= scal.FracBase; ++k) scal.Scale(k) = 100.f * std::sqrt(std::max(scal.Scale(k), 0.f));
  Arr4<float, 3, 3, MaxComp, MaxPhase> old = metrics.OrthoMat;
  std::vector<std::array<float, 9>> rot(static_cast<std::size_t>(molecp.NMolec) + 1);
  auto first = [](int m) { return 20 * (m - 1) + 1; };
  for (int m = 1; m <= molecp.NMolec; ++m)
    std::copy_n(&molecd.RotMol(1, 1, first(m)), 9, rot[static_cast<std::size_t>(m)].begin());
  metrics.UpdateMetricTensors = 1;
  setmet(0);
  for (int m = 1; m <= molecp.NMolec; ++m) {
    const int p = first(m);
    if (molecp.NPosLoc(p) <= 0) continue;
    const int ph = std::max(1, molecp.MolPhase(m)), part = std::max(1, molecp.MolPart(m));
    float t[9];
    multm(&metrics.OrthoMatInv(1, 1, part, ph), &old(1, 1, part, ph), t, 3, 3, 3);
    for (int k = 1; k <= 2; ++k) {
      std::string text = molecp.PosLocDef(k, 1, p), err;
      float x[3], y[3];
      int ierr = 0;
      crlgetxfromatstring(text, m, x, err, ierr);
      if (ierr == 1) continue;
      multm(t, x, y, 3, 3, 1);
      std::string f;
      recwrite("(3f9.6)", {recarr(y, 3)}, f);
      molecp.PosLocDef(k, 1, p) = tofield(f, 27);
    }
  }
  if (units.StructureLocked != 0) return;
  lebailwritem40();
  int slot = 501;
  for (int m = 1; m <= molecp.NMolec; ++m) {
    float t[9], v[3];
    multm(&molecd.RotMolInv(1, 1, first(m)), rot[static_cast<std::size_t>(m)].data(), t, 3, 3, 3);
    multm(t, &molecp.MolRefPoint(1, m), v, 3, 3, 1);
    std::copy_n(v, 3, &molecp.MolRefPoint(1, m));
    for (int i = slot; i < slot + molecp.NMolAt(m); ++i) {
      multm(t, &cm4.AtX(1, i), v, 3, 3, 1);
      std::copy_n(v, 3, &cm4.AtX(1, i));
    }
    slot += molatoms(m);
  }
  lebailwritem40();
}

// A run whose cycles ran out before its changes met "convlim" says so in the listing and on the
// console; its model stands.
void convergencewarning() {
  const float limit = rk(RefConvLim);
  if (ik(RefCycles) <= 0 || ik(RefSimul) != 0 || limit <= 0.f || std::fabs(zmeny.Largest) < limit) return;
  std::string name = usedtext(zmeny.LargestName);
  if (!usedtext(zmeny.LargestOwner).empty()) name += "[" + usedtext(zmeny.LargestOwner) + "]";
  std::string ratio = recfieldf(std::fabs(zmeny.Largest), 12, 2);
  ratio.erase(0, ratio.find_first_not_of(' '));
  const std::string what = "the refinement did not converge in " + std::to_string(klicer.ICycle) +
                           (klicer.ICycle == 1 ? " cycle" : " cycles");
  const std::string why = "(max change/s.u. " + ratio + " for " + name + ")";
  if (unitopened(units.ListingUnit)) {
    newln(2);
    unitwriterecord(units.ListingUnit, "");
    unitwriterecord(units.ListingUnit, "Warning - " + what + " " + why);
  }
  // A run for another component (no message boxes) says it in its listing only. The console
  // takes the whole line; a box has two.
  if (!interactive()) return;
  if (baskeys.GraphicsOn == 0 && units.IgnoreWarnings == 0) consolewrite(" Warning - " + what + " " + why);
  else fechybne(-1.f, -1.f, what, why, 0, 3);
}

void endofrun(Run& r) {
  unitclose(80);
  unitclose(83);
  if (units.ErrFlag != 0) r.failed = true;
  bool failed = runfailed(r);
  if (failed) reportfailure(r);
  else convergencewarning();
  std::string date, t1 = r.time0, t2;
  fedateandtime(date, t2);
  std::string s;
  recwrite("('Program started at ',a8,' ended   at ',a8,' cpu time : ',f9.2)",
           {t1, t2, feetime() - r.cpu0}, s);
  newln(3);
  unitwriterecord(units.ListingUnit, "");
  unitwriterecord(units.ListingUnit, "");
  unitwriterecord(units.ListingUnit, s);
  closelisting();
  units.ListingActive = 0;
  // The basic data keep the count of the reflection file; a locked structure keeps its files.
  if (comsg.NRefPass > 0 && comsg.NRefPass != r.nrefl91 && units.StructureLocked == 0 && !failed) {
    iom50(0, 0);
    if (units.ErrFlag == 0) {
      meze.NoOfRef = comsg.NRefPass;
      iom50(1, 0);
    }
  }
  const bool fourier = !failed && ik(RefCallFour) == 1 && existfile(r.base + ".m80");
  if (klicer.ProgressMark != 0) {
    feflowchartremove();
    klicer.ProgressMark = 0;
    fereleaseoutput();
  }
  if (fourier) {
    iom40(0, 0);
    iom50(0, 0);
    control.FourierFromRefine = 1;
    runfourier();
    control.FourierFromRefine = 0;
    // A failed synthesis leaves the refinement completed.
    units.ErrFlag = 0;
  }
  // The model goes over to the refined cell before the end is announced: a failed write of it
  // fails the run.
  const long before = shownerrors().count;
  if (powder() && !failed) {
    powdertransformation();
    if (units.ErrFlag != 0 || shownerrors().count != before) failed = true;
    units.ErrFlag = 0;
  }
  r.failed = failed;
  r.decided = true;
  // Only a run that ended without an Error has a regular end.
  if (ik(RefSimul) == 0 && interactive() && !failed) {
    feshowlisting(-1.f, -1.f, "RODIVA program", "ref", 0);
    klicer.RMsgShown = klicer.ScaleMsgShown = 0;
  }
  // A failed read of the reflections was reported by the pass with its record, and every
  // other failure by its own routine, so nothing is reported twice here.
}

void closing(Run& r) {
  if (unitopened(FragmentUnit)) unitclose(FragmentUnit, true);
  if (powder()) unitclose(91, true);
  else unitclose(91);
  if (klicer.ScaleMsgShown != 0) femsgclear(2);
  if (klicer.RMsgShown != 0) femsgclear(1);
  klicer.ScaleMsgShown = klicer.RMsgShown = 0;
  fereleaseoutput();
  if (klicer.ProgressMark != 0) {
    feflowchartremove();
    klicer.ProgressMark = 0;
  }
  if (powder() && rfact.LnPwdList > 0) {
    unitclose(rfact.LnPwdList, true);
    rfact.LnPwdList = 0;
  }
  deletefile(r.base + ".l75");
  // The side listings go with the run, also those of a run that failed before its Changes
  // overview read them: the next command of a batch run finds none of them open or on disk.
  for (const std::string& ext : r.sides) {
    const std::string name = r.base + ext;
    if (const int u = unitofname(name); u > 0) unitclose(u);
    deletefile(name);
  }
}

void cleanup() {
  refloopdone();
  restorephase(metrics.KPhaseBasic);
  // A later structure reads its reflections with the usual format.
  refrestoreformat();
  if (commen.ICommen > 0) deletefile(usedpart(units.M50CopyName));
  deletefile(usedpart(units.M40CopyName));
  fereleaseoutput();
  if (unitopened(units.ListingUnit)) closelisting();
  metrics.UpdateMetricTensors = 1;
  // The threads of the passes are not kept past the run.
  threadpoolend();
}

// Ends the cycle (accepted, stepped back or repeated); true when another pass follows.
bool endcycle() {
  if (klicer.ScaleMsgShown != 0) {
    femsgclear(2);
    klicer.ScaleMsgShown = 0;
  }
  if (interactive()) {
    message1(infow.NInfo, klicer.RMsgShown == 0);
    klicer.RMsgShown = 1;
  }
  if (unitopened(FragmentUnit)) {
    unitwriterecord(FragmentUnit, "end");
    unitclose(FragmentUnit);
  }
  if (klicer.ICycle < ik(RefCycles)) {
    ++klicer.ICycle;
    return true;
  }
  runpisrfac();
  return false;
}

enum class After { Next, Overviews, End, Close, Cleanup };

After cycle(Run& r) {
  cycleheader();
  unitrewind(91);
  if (powder()) {
    // A Le Bail cycle computes no structure factors, from its cycle 0 on.
    if (ik(RefDoLeBail) != 0) cm4.NAtAll = cm4.NAtCalc = 0;
    if (klicer.ICycle != 0 && cm4.NAtAll < 1 && ik(RefNLeBail) > 0 && ik(RefSimul) == 0 &&
        klicer.ICycle % ik(RefNLeBail) == 0) {
      runslot(pwdhooks.pwdlebail, 3, "pwdlebail");
      if (units.ErrFlag != 0) return After::Close;
    }
    if (ik(RefDoLeBail) != 0) {
      lebailscaleswap();
      lebailkeysclear();
    }
  }
  klicer.LastCycle = klicer.ICycle == ik(RefCycles) ? 1 : 0;
  klicer.FirstOrLast = klicer.ICycle == 0 || klicer.LastCycle != 0 ? 1 : 0;
  klicer.WithDeriv = klicer.LastCycle != 0 ? 0 : 1;
  klicer.StatListing =
      ik(RefStat) == 1 && (klicer.LastCycle != 0 || (std::abs(ik(RefPrint)) == 1 && klicer.FirstOrLast == 1)) ? 1 : 0;
  if (klicer.LastCycle != 0 && !openfinalfiles(r)) return After::Close;
  if (klicer.LastCycle == 0) pwdc.PrfUnit = 0;
  r.stopcode = 0;
  const long errorsbefore = shownerrors().count;
  if (ik(RefDerTest) < 1) {
    openfile(FragmentUnit, r.base + "_refine.tmp", "formatted", "unknown");
    if (units.ErrFlag == 0) refsummaryhead(FragmentUnit);
    units.ErrFlag = 0;
  }
  if (powder()) {
    runreflooppwd(r.breakflag, r.lst0, r.stopcode);
  } else {
    restorephase(1);
    refloop(r.breakflag, r.lst0, r.stopcode);
  }
  // The model file of the last cycle was put in place beside the pass.
  if (!structurefilesettled()) return After::Close;
  if (ik(RefDerTest) > 0) {
    // The test's dialog shows its refusals of typed parameters as Errors; they and the
    // closing of the dialog are its normal end, only a pass stopped on an error fails.
    r.decided = true;
    if (units.ErrFlag != 0) r.failed = true;
    return After::Cleanup;
  }
  // A pass that ended early failed or was interrupted; one stopped on an error failed too.
  if (r.stopcode == 1 || (r.stopcode == 2 && units.ErrFlag != 0)) {
    if (shownerrors().count == errorsbefore)
      fechybne(-1.f, -1.f, "the refinement has been interrupted in cycle " + std::to_string(klicer.ICycle), "", 0, 2);
    r.failed = true;
  }
  if (r.stopcode == 1) {
    ik(RefCycles) = klicer.ICycle - 1;
    newpg(0);
    runpisrfac();
    ik(RefCycles) = klicer.ICycle;
    return After::Overviews;
  }
  if (r.stopcode == 2 || ik(RefSimul) != 0) return After::End;
  if (!powder()) {
    const double den = rfact.WRDenAll(1);
    rfact.RwLast = den > 0.0 ? static_cast<float>(100.0 * std::sqrt(rfact.WRNumAll(1) / den)) : 0.f;
  }
  if (ik(RefKeyDynam) != 0 && klicer.ICycle > 0 && rfact.NRwHistory > 0 &&
      !refaccept(rfact.RwLast, rfact.RwHistory(rfact.NRwHistory), rk(RefTolDynam))) {
    if (!stepback(r)) return After::Close;
    return endcycle() ? After::Next : After::Overviews;
  }
  if (!believable(r)) return After::Close;
  rfact.NStepBack = 0;
  runrfactorwrite();
  if (klicer.LastCycle != 0) {
    if (rfact.NAll(1) > 0 || powder()) {
      if (ik(RefCycles) > 0) ++infow.NInfo;
      return endcycle() ? After::Next : After::Overviews;
    }
    fechybne(-1.f, -1.f, "no reflections fulfilling selection conditions", "", 0, 3);
    return After::End;
  }
  if (ik(RefKeyDynam) != 0 && ++r.relax > ik(RefNcDynam) && ik(RefNcDynam) > 0) relaxation(r);
  loopdistang(1);
  std::string nn;
  recwrite("(i2.2)", {(r.lst0 + 1 + klicer.ICycle % 6) % 100}, nn);
  r.sideext = ".l" + nn;
  r.sides.insert(r.sideext);
  units.ListingUnit = r.lst0 + 1;
  openfile(units.ListingUnit, r.base + r.sideext, "formatted", "unknown");
  if (units.ErrFlag != 0) return After::Close;
  rfact.NTryDynam = 0;
  zmeny.NotFinite.clear();
  // Values that outgrow their file fields while the R factors rise have run away: the run
  // diverged (a value that outgrows its field from a falling R is the file's Error).
  const std::string rise = refrunaway(r.best, r.last, powder());
  setvaluetoowidequiet(!rise.empty());
  runinver(r.lst0);
  const std::string refused = valuetoowiderefused();
  setvaluetoowidequiet(false);
  if (!refused.empty()) {
    diverged(rise + "; " + refused);
    return After::Close;
  }
  if (units.ErrFlag != 0 || !finitesolution()) return After::Close;
  unitclose(units.ListingUnit);
  units.ListingUnit = r.lst0;
  if (npcom.ScaleChangeTooLarge != 0) {
    npcom.ScaleChangeTooLarge = 0;
    unitrewind(79);
    rfact.NRwHistory = std::max(rfact.NRwHistory - 1, 0);
    klicer.ScaleMsgShown = 1;
    ++rfact.NRepeat;
    npcom.RepeatCycle = 1;
    if (unitopened(FragmentUnit)) {
      unitwriterecord(FragmentUnit, "end");
      unitclose(FragmentUnit);
    }
    return After::Next;
  }
  return endcycle() ? After::Next : After::Overviews;
}

}  // namespace

bool refaccept(float rwcur, float rlast, float toldynam) {
  return rwcur <= rlast * (1.f + toldynam / 100.f) || rwcur <= rlast + 0.01f;
}

void refsummaryhead(int unit) {
  auto put = [unit](const std::string& rec) { unitwriterecord(unit, usedtext(rec)); };
  put("refine");
  std::string s;
  recwrite("('F(000):',1x,f10.0)", {refl.f000(std::max(metrics.KPhase, 1))}, s);
  put(s);
  const int weight = ik(RefWeight);
  const bool fsq = ik(RefFSquare) == 1;
  if (powder() || weight == 0) {
    std::string w = "weight:  sigma";
    if (!powder()) {
      const char q = fsq ? 'I' : 'F';
      const float u = rk(RefUnstab);
      w += ' ';
      if (u <= 0.f) {
        w += std::string("'w=1/\\s^2^(") + q + ")'";
      } else {
        const float v = fsq ? (2.f * u) * (2.f * u) : u * u;
        w += std::string("'w=1/(\\s^2^(") + q + ")+" + runreal(v, "(f10.6)") + q + "^2^)'";
      }
    }
    put(w);
  } else {
    put(std::string("weight:  ") + (weight == 1 ? "unit" : "calc"));
  }
  if (powder()) return;
  if (weight >= 2) {
    put("; Cruikshanck's weight : ");
    put(fsq ? " w=1/(4F^2^(2Fmin+F+2F^2^/Fmax))" : " w=1/(2Fmin+F+2F^2^/Fmax)");
    recwrite("(' Fmin=',f8.1,'   Fmax=',f8.1)", {rk(RefYoMin), rk(RefYoMax)}, s);
    put(s);
    put(";");
  }
  put(std::string("coef:  ") + (fsq ? "Fsqd" : "F"));
  put("siglevr: " + runreal(rk(RefSigLevel), "(f8.3)"));
  recwrite("('extinction:',3i5)", {ik(RefIExt), ik(RefITypeX), ik(RefIDistr)}, s);
  put(s);
}

void refm80head() {
  const std::string f = "(" + std::to_string(modul.NDim) + formc.FormatM80.substr(2);
  const int zeros[6] = {0, 0, 0, 0, 0, 0};
  for (int p = 1; p <= metrics.NPhase; ++p) {
    const float f0 = refl.f000(p);
    const float v[13] = {f0, f0, f0, f0, 0.f, f0, 0.f, f0, 0.f, f0, 0.f, 0.f, 0.f};
    unitwrite(80, f, {recarr(zeros, modul.NDim), p, recarr(v, 13)});
  }
}

void refine(int& mode) {
  Run r;
  r.base = structurebase();
  r.errors0 = shownerrors().count;
  // A locked structure's files are not written by the run.
  if (units.StructureLocked == 0) {
    r.kept.keep(r.base, {".m40", ".m41", ".m50"});
    r.keeping = true;
  }
  r.breakflag = 0;
  // Correlations kept from an earlier run belong to that run's parameters.
  equationcorrclear();
  klicer.RMsgShown = 0;
  klicer.ScaleMsgShown = 0;
  klicer.PwdFirstPass = 1;
  klicer.ProgressShown = 0;
  klicer.ProgressMark = 0;
  npcom.RepeatCycle = 0;
  rfact.NRepeat = 0;
  normeq.NThreads = refinethreads();
  if (const std::string m91 = refmeasuredfile(); mode != 1 && !m91.empty()) {
    normeq.NThreads = refinepassthreads(normeq.NThreads, m91, cm4.NAtCalc, symm.NSymm);
    refloopearly(m91);
  }
  refprelim(mode);
  metrics.UpdateMetricTensors = 0;
  After next = After::Next;
  if (units.ErrFlag != 0) {
    next = After::Close;
    r.failed = true;
  } else if (mode == 1) {
    next = After::Cleanup;
  }
  if (next == After::Next) {
    deletefile(r.base + "_refine.tmp");
    rfact.LnPwdList = 0;
    if (powder() && cm4.NAtAll >= 1 && ik(RefDoLeBail) == 0) {
      rfact.LnPwdList = nextlogicnumber();
      openfile(rfact.LnPwdList, r.base + ".l99", "formatted", "unknown");
      if (units.ErrFlag != 0) next = After::Close;
    }
    r.nrefl91 = meze.NoOfRef;
    r.cpu0 = feetime();
    std::string date;
    fedateandtime(date, r.time0);
    klicer.ICycle = 0;
    r.cycling = true;
    r.errorscycles = shownerrors().count;
    r.relax = 0;
    rfact.NRwHistory = 0;
    rfact.NStepBack = 0;
    rfact.DampStart = rk(RefDamp);
    rfact.DampCurrent = rk(RefDamp);
    r.marqstart = rk(RefMarqLam);
    npcom.ScaleChangeTooLarge = 0;
    resetinverc();
    r.lst0 = units.ListingUnit;
    infow.NInfo = 0;
    deletefile(r.base + ".m80");
  }
  while (next == After::Next) next = cycle(r);
  if (!structurefilesettled()) next = After::Close;
  if (next == After::Close) r.failed = true;
  if (next == After::Overviews) {
    overviews(r);
    next = After::End;
  }
  if (next == After::End) {
    endofrun(r);
    next = After::Close;
  }
  const bool failed = runfailed(r);
  if (failed) reportfailure(r);
  if (next == After::Close) closing(r);
  if (failed) {
    // Nothing of a failed run goes into the structure's summary.
    if (unitopened(FragmentUnit)) unitclose(FragmentUnit);
    deletefile(r.base + "_refine.tmp");
    restorefiles(r);
  }
  cleanup();
  if (failed) units.ErrFlag = 1;
}

namespace {
void refineslot(int mode) {
  int m = mode;
  refine(m);
}
}  // namespace

void installrefine() {
  componentslots.refine = refineslot;
  componentslots.refsummary = refsummary;
  componentslots.opencommandsrefine = opencommandsrefine;
  componentslots.rewritecommandsrefine = rewritecommandsrefine;
}

}  // namespace vorn
