/*
 * Builds a new structure from the current one and gives it calculated intensities with random
 * noise. The dialog fills a Choice, the files are copied under the new name, and the program then
 * switches to that name and drops all phases but the chosen one. A refinement run with zero cycles
 * leaves its reflections in .m83, which are read back, spoiled and written to .m90. Only a
 * complete .m90 is renamed to .m91. The indices come either from the copied .m91 or, in generate
 * mode, from the run itself, and generate mode also sets the scale and the statistics limits.
 */
#include "main/crlmakesimstr.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "crystal/model/cm4.h"
#include "crystal/scattering/reflindices.h"
#include "crystal/model/scal.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/m50/meze.h"
#include "main/componentslots.h"
#include "main/copyinto.h"
#include "main/createnewphase.h"
#include "main/framestate.h"
#include "main/outputstructure.h"
#include "main/question.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/session/deletepomfiles.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/files/existfile.h"
#include "platform/files/fechdir.h"
#include "platform/files/fegetcurrentdir.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/maths/heapsort.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/maths/random.h"
#include "platform/strings/records.h"
#include "platform/files/structurenames.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/blocks/updownc.h"
#include "platform/session/usagerecord.h"
#include "platform/files/wholefiles.h"
#include "toolkit/draw/febottominfo.h"
#include "toolkit/widgets/febutton.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/files/fefilemanager.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestupdown.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

// It multiplies sig of each reflection, so 0 writes the calculated intensities without noise.
float level = 1.f;  // the noise level, kept for the run of the program

// The answers of the dialog. They outlive a refused name, so the dialog opens again with what was
// entered before. The phase counts from 1.
struct Choice {
  std::string name;
  bool generate = false;
  int phase = 1;
};

std::string phasename(int p) { return std::string(usedpart(metrics.PhaseName(p))); }

// The dialog; false on Esc.
bool simdialog(Choice& c, bool withm91) {
  // The phase line exists only with several phases and is the last one, so lines is also its row:
  // 5 with an .m91, 3 without.
  const bool phases = metrics.NPhase > 1;
  const int lines = (withm91 ? 4 : 2) + (phases ? 1 : 0);
  // Each turn builds the dialog anew; a refused name or a "no" to rewriting comes back here.
  for (;;) {
    const int id = nextquestid();
    fequestcreate(id, -1.f, -1.f, 220.f, 0, lines, "Simulated structure", 0, colors.ColorLightGray, 0, 0);
    const float xe = 5.f + fetxlengthunder("%Name of the structure") + 5.f;
    fequestedwmake(id, 5.f, 1, xe, 1, "%Name of the structure", "L", 100.f, defsize.EdwYd, 0);
    const int ename = edw.EdwLastMade;
    fequeststringedwopen(ename, c.name);
    const float xb = xe + 100.f + 5.f;
    fequestbuttonmake(id, xb, 1, 220.f - 5.f - xb, defsize.ButYd, "%Browse");
    const int browse = but.ButtonLastMade;
    fequestbuttonopen(browse, 1);
    fequestedwmake(id, 5.f, 2, xe, 2, "%sig(I) level", "L", 30.f, defsize.EdwYd, 0);
    const int elevel = edw.EdwLastMade;
    fequestrealedwopen(elevel, level, false, false);
    int use = 0, gen = 0;
    if (withm91) {
      // The radio boxes at the margin, their labels right of them.
      const float xl = 5.f + defsize.CrwXd + 3.f;
      fequestcrwmake(id, xl, 3, 5.f, 3, "%Use only indices from M91", "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
      use = cross.CrwLastMade;
      fequestcrwmake(id, xl, 4, 5.f, 4, "%Generate indices within a specified region", "L", defsize.CrwXd,
                     defsize.CrwYd, 1, 1);
      gen = cross.CrwLastMade;
      fequestcrwopen(use, !c.generate);
      fequestcrwopen(gen, c.generate);
    }
    int ephase = 0, arrow = 0;
    if (phases) {
      const float xp = 5.f + fetxlengthunder("Select %phase to be simulated") + 3.f;
      fequestedwmake(id, 5.f, lines, xp, lines, "Select %phase to be simulated", "L", 40.f, defsize.EdwYd, 0);
      ephase = edw.EdwLastMade;
      fequeststringedwopen(ephase, phasename(c.phase));
      fequestupdownmake(id, xp + 42.f, lines, 7.f, defsize.EdwYd, "down");
      arrow = updownc.UpDownLastMade;
      fequestupdownopen(arrow, 1);
    }
    int ich = 0, slot = id;
    for (int flag = 0;; flag = 1) {
      fequestevent(slot, flag, ich);
      if (event.CheckType == kCheckEnded) break;
      if (event.CheckType == kEventButton && event.CheckNumberAbs == browse) {
        std::string chosen(edwstringquest(ename));
        int fc = 0;
        fefilemanager("Define name of the simulated structure", chosen, " ", 1, 0, fc);
        if (fc == 0) {
          std::string fname;
          extractfilename(chosen, fname);
          fequeststringedwopen(ename, usedpart(fname));
        }
        fequestbuttonoff(browse);
        event.EventType = event.EventNumber = event.EventNumberAbs = 0;
        continue;
      }
      if (event.CheckType == kEventUpDown && arrow > 0 && event.CheckNumberAbs == arrow) {
        std::vector<std::string> items;
        for (int p = 1; p <= metrics.NPhase; ++p) items.push_back(phasename(p));
        // The items stand in phase order, so the returned number is the phase itself; below 1
        // nothing was chosen and the phase stays.
        const int k = femenu(edwxminquest(ephase), edwyminquest(ephase), items, 1, metrics.NPhase, 0, 0, 8);
        if (k >= 1) {
          c.phase = k;
          fequeststringedwopen(ephase, phasename(k));
        }
        event.EventType = event.EventNumber = event.EventNumberAbs = 0;
        continue;
      }
      nebylosetren();
    }
    // The windows are read before fequestremove takes the dialog away. On Esc the noise level
    // keeps its old value.
    if (ich == 0) {
      c.name = std::string(usedpart(edwstringquest(ename)));
      fequestrealfromedw(elevel, level);
      // The order of the tests matters: without an .m91 the radio boxes were not made and use is
      // still 0, so it must not be queried. Powder data force generation whatever the box says.
      c.generate = !withm91 || baskeys.PowderData != 0 || !crwlogicquest(use);
      if (phases) {
        // A phase name typed into the window chooses it as well.
        const std::string typed(usedpart(edwstringquest(ephase)));
        // A text that matches no phase leaves the earlier choice in force.
        for (int p = 1; p <= metrics.NPhase; ++p)
          if (phasename(p) == typed) c.phase = p;
      }
    }
    fequestremove(id);
    if (ich != 0) return false;
    // The name may carry a directory, so the emptiness test looks at the file part alone.
    std::string base;
    extractfilename(c.name, base);
    const std::string current = structurebase();
    if (usedpart(base).empty()) {
      fechybne(-1.f, -1.f, "the name of the simulated structure is empty", "", 0, 2);
      continue;
    }
    if (c.name == current) {
      fechybne(-1.f, -1.f, "the simulated structure needs a name of its own", "", 0, 2);
      continue;
    }
    if (!structureexists(c.name) ||
        askyesno({}, "The structure \"" + c.name + "\" already exists, rewrite it?", false))
      return true;
  }
}

// Sets several refinement keywords at once. Calls belong between callopencommandsrefine and
// callrewritecommandsrefine, which take the commands in and write them back.
void keywords(std::initializer_list<std::pair<const char*, float>> list) {
  for (const auto& [k, v] : list) setcommandkeyword(k, false, v);
}

}  // namespace

// Sorts v in place, so the caller loses its order. For n = 16 the first limit is the mean of the
// 2nd and 3rd smallest values and the seventh that of the 14th and 15th.
void eighthlimits(float* v, int n, float margin, float* limits) {
  if (n < 1) return;
  heap(n, v);
  limits[7] = v[n - 1] + margin;
  for (int k = 1; k <= 7; ++k) {
    // Integer division gives 0 for small lists, which the clamp lifts to 1: with n = 3 and k = 1,
    // 3/8 = 0 becomes j = 1, j1 = 2. With n = 1 both indices are 1 and the limit is the value
    // itself.
    const int j = std::clamp(k * n / 8, 1, n);
    const int j1 = std::min(j + 1, n);
    limits[k - 1] = (v[j - 1] + v[j1 - 1]) / 2.f;
  }
}

void crlmakesimstr() {
  if (cm4.NAtCalc < 1) {
    fechybne(-1.f, -1.f, "the file m40 is empty, nothing to simulate", "", 0, 2);
    return;
  }
  const std::string old = structurebase();
  Choice c;
  if (!simdialog(c, existfile(old + ".m91"))) return;
  // The new structure: copies of the current one's files.
  for (const char* ext : {".m40", ".m41", ".m50", ".m91", ".m92", ".m94", ".m95", ".smr", ".cvf"})
    if (existfile(old + ext) && !copyinto(old + ext, c.name + ext)) return;
  // Until here the old structure is the current one, so a failed copy returns without any switch.
  deletepomfiles();
  std::string dir, base;
  extractdirectory(c.name, dir);
  extractfilename(c.name, base);
  if (!usedpart(dir).empty() && fechdir(usedpart(dir)) == 0) fegetcurrentdir();
  base = std::string(usedpart(base));
  // Name and length must change together, as the name is a field of 80 characters and the length
  // counts only its used part. No later return switches back: the new structure stays current even
  // after an error.
  file.StructureName = tofield(base, 80);
  file.StructureNameLen = static_cast<int>(base.size());
  febottominfo(" ");
  deletepomfiles();
  // Going from the last phase down keeps the numbers of the phases still to be visited. With three
  // phases and phase 2 chosen, 3 goes first, then 1, and the survivor ends as phase 1.
  for (int p = metrics.NPhase; p >= 1; --p)
    if (p != c.phase) deletephasebatch(p);
  metrics.KPhase = 1;
  // The calculation run.
  callopencommandsrefine();
  if (units.ErrFlag != 0) return;
  // With zero cycles the run calculates without refining the parameters.
  keywords({{"cycles", 0.f}, {"callfour", 0.f}, {"selsat", -2.f}, {"fofc", 2.f}});
  baskeys.PowderData = 0;
  if (c.generate) {
    keywords({{"simul", 1.f}});
    // A unit scale and zeroed ExtPar must be in .m40 before the run, so that the calculated values
    // come out unscaled; the real scale is found from them afterwards.
    scal.Scale(1) = 1.f;
    for (int k = 1; k <= 12; ++k) scal.ExtPar(k, 1) = 0.f;
    iom40(1, 0);
    if (units.ErrFlag != 0) return;
    keywords({{"iext", 0.f}});
  } else {
    keywords({{"simul", 0.f}});
  }
  callrewritecommandsrefine(1);
  // The basic data are written and then read again, followed by the parameters, so that the run
  // starts from what the files hold.
  iom50(1, 0);
  if (units.ErrFlag == 0) iom50(0, 0);
  if (units.ErrFlag == 0) iom40(0, 0);
  if (units.ErrFlag != 0) return;
  framestate.RefineInteractive = 0;
  // A listing left by an earlier run must not be taken for this one's.
  deletefile(base + ".m83");
  callrefine(0);
  if (units.ErrFlag != 0 || !existfile(base + ".m83")) {
    units.ErrFlag = 0;
    fechybne(-1.f, -1.f, "the calculation of the simulated structure did not end,", "no reflections were simulated",
             0, 2);
    return;
  }
  const int u83 = nextlogicnumber();
  openfile(u83, base + ".m83", "formatted", "old");
  if (units.ErrFlag != 0) return;
  const int u90 = nextlogicnumber();
  openfile(u90, base + ".m90", "formatted", "unknown");
  if (units.ErrFlag != 0) {
    unitclose(u83);
    return;
  }
  const int nd = modul.NDim;
  // For three dimensions this is (3i4,2e15.5,f9.2): three indices, then fo, fc and sf.
  const std::string in = "(" + std::to_string(nd) + "i4,2e15.5,f9.2)";
  // Reads one record into the caller's variables. The result separates the end of the file
  // (RecEnd) from a bad record, which is anything else but RecOk.
  auto next = [&](int* ih, float& fo, float& fc, float& sf) {
    const int rc = unitread(u83, in, {RecIn(RecKind::Int, ih, nd), fo, fc, sf});
    return rc;
  };
  // Six places, so NDim must not go beyond 6.
  int ih[6] = {0, 0, 0, 0, 0, 0};
  float fo = 0.f, fc = 0.f, sf = 0.f;
  bool failed = false;
  if (c.generate) {
    // A first pass finds the largest fc squared, which the scale brings to 100000. If it is
    // 2500000, the scale is sqrt(0.04) = 0.2, and 0.2 squared times 2500000 gives 100000. An empty
    // list leaves the scale at 1 and avoids a division by zero.
    float icmax = 0.f;
    for (int rc; (rc = next(ih, fo, fc, sf)) != RecEnd;) {
      if (rc != RecOk) {
        failed = true;
        break;
      }
      icmax = std::max(icmax, fc * fc);
    }
    if (!failed && icmax > 0.f) {
      scal.Scale(1) = std::sqrt(100000.f / icmax);
      iom40(1, 0);
    }
    // The second pass reads the same records again from the start.
    unitrewind(u83);
  }
  std::vector<float> s, f;
  const std::string outform = "(" + std::to_string(nd) + "i4,2f9.1,3i2,f8.4)";
  bool ok = true;
  while (!failed && ok) {
    const int rc = next(ih, fo, fc, sf);
    if (rc == RecEnd) break;
    if (rc != RecOk) {
      failed = true;
      break;
    }
    // For I = F*F the error is 2*F*sigma(F): fo = 10 and sf = 0.5 give sig = 10.
    float ic = fc * fc, sig = 2.f * fo * sf;
    if (c.generate) {
      ic *= scal.Scale(1) * scal.Scale(1);
      // Generated reflections have no measured error, so the square root of the intensity serves:
      // 400 gives 20. The floor of 0.1 keeps sig above zero for absent reflections.
      sig = std::max(std::sqrt(ic), 0.1f);
    }
    // Weak reflections can become negative here and are written as such.
    const float i = ic + gasdev() * sig * level;
    const int codes[3] = {1, 0, 1};
    ok = unitwrite(u90, outform, {recarr(ih, nd), i, sig, recarr(codes, 3), 0.f}) == RecOk;
    if (c.generate) {
      float h[3], sinthl = 0.f, sinthlq = 0.f;
      fromindsinthl(ih, h, sinthl, sinthlq, 1, 0);
      ++meze.NoOfRef;
      // Only reflections above three sig enter the limits: with sig = 20 the intensity must exceed
      // 60.
      if (i > 3.f * sig) {
        s.push_back(sinthl);
        f.push_back(i);
      }
    }
  }
  // A bad record in either pass ends here, before the rename, so .m91 is not replaced.
  if (failed) {
    fereaderror(u83);
    unitclose(u83);
    unitclose(u90);
    return;
  }
  if (c.generate) {
    if (ok) ok = unitwriterecord(u90, " 999") == UnitOk;
    // The two lists are sorted separately, which is harmless now that their pairing is no longer
    // needed. If no reflection passed the three-sig test, both are empty and the limits keep their
    // values.
    eighthlimits(s.data(), static_cast<int>(s.size()), 0.000001f, &meze.SLimits(1));
    eighthlimits(f.data(), static_cast<int>(f.size()), 0.1f, &meze.FLimits(1));
    iom50(1, 0);
  }
  // The simulation keywords are switched off again, even after a failed write, so that the next
  // ordinary refinement does not simulate.
  callopencommandsrefine();
  keywords({{"fofc", 0.f}, {"simul", 0.f}});
  callrewritecommandsrefine(1);
  iom50(1, 0);
  unitclose(u83);
  // The close stands before ok in the condition so that it is carried out even when a write has
  // failed; its own failure counts as well.
  ok = unitclose(u90) == UnitOk && ok;
  if (!ok) {
    fechybne(-1.f, -1.f, "the file \"" + base + ".m90\" could not be written", "", 0, 2);
    return;
  }
  movefile(base + ".m90", base + ".m91", 0);
}

}  // namespace vorn
