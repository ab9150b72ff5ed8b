/*
 * Prepares the data side of a refinement run in two stages. The options stage lists twinning and
 * settles satellite overlap for a single crystal, or adapts the record format for powder, then
 * sets the listing formats and normalises the extinction parameters. The source stage opens a
 * reflection file on unit 91 or fills the powder pattern, measured or simulated. Failures travel
 * through units.ErrFlag, which is tested after the steps that can raise it. The changed record
 * format and the simulation limits outlive the call, so refrestoreformat has to follow a powder
 * run to undo the former.
 */
#include "refine/run/datasetup.h"

#include <cmath>
#include <string>

#include "crystal/model/atomy.h"
#include "crystal/model/commen.h"
#include "crystal/const.h"
#include "crystal/model/scal.h"
#include "crystal/model/twin.h"
#include "files/dialogs/generquest.h"
#include "files/commands/keywordtables.h"
#include "files/m50/meze.h"
#include "files/reflfiles/pwdm92.h"
#include "files/reflfiles/pwdp.h"
#include "main/componentslots.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "platform/blocks/file.h"
#include "platform/files/wholefiles.h"
#include "refine/pass/listformats.h"
#include "refine/commands/nactirefine.h"
#include "refine/powder/pwdhooks.h"
#include "refine/refine.h"
#include "refine/constraints/runtext.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/output/listing.h"

namespace vorn {

TwoThetaLimits twothetalimits;

namespace {

// The reflection-record format as it was before a powder run changed it; empty when unchanged.
std::string savedformat;

int& ik(int slot) { return cmdref.IntValue(slot); }

// Only reports and raises ErrFlag; control comes back, so the caller has to return by itself.
void stop(const std::string& line1, const std::string& line2) {
  fechybne(-1.f, -1.f, line1, line2, 0, 2);
  units.ErrFlag = 1;
}

std::string squeezed(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

void listtwins() {
  const int u = units.ListingUnit;
  newln(2);
  unitwriterecord(u, "");
  unitwriterecord(u, "Crystal is supposed to be a twin composed from " + std::to_string(twin.NTwin % 10) + " twin fractions");
  newln(3);
  unitwriterecord(u, "");
  unitwriterecord(u, "The twinning matrices are : ");
  unitwriterecord(u, "");
  // Starts at domain 2, the first domain having no matrix listed. The rows are assembled index by
  // index because RTw is addressed as row, column, domain.
  for (int d = 2; d <= twin.NTwin; ++d) {
    newln(4);
    for (int i = 1; i <= 3; ++i) {
      std::string row;
      recwrite("('|',3f7.3,'|')", {twin.RTw(i, 1, d), twin.RTw(i, 2, d), twin.RTw(i, 3, d)}, row);
      unitwriterecord(u, row);
    }
    unitwriterecord(u, "");
  }
  if (units.HKLF5Form == 1) {
    runline("The reflection file of type HKLF5 will be used");
    return;
  }
  if (twinc.CheckRan <= 0) {
    std::string s;
    recwrite("('Reflections are supposed to be overlapped if difference h1-h2 is smaller then ',f8.2,' deg')",
             {cmdref.RealValue(RefTwDiff)}, s);
    runline(s);
    if (modul.NDimI > 0)
      runline("Twin overlap is checked for reflections with satellite indices from interval(" +
              std::to_string(-ik(RefMMaxTw)) + "," + std::to_string(ik(RefMMaxTw)) + ")");
  }
}

// Turns the overlap option off where it cannot apply: a value below 1, a three-dimensional first
// phase or a commensurate structure. A positive "overdif" selects the test by angle and needs no
// fixed partner; without it a single partner vector is built, which works for four indices only.
void overlapoption() {
  int& overlap = ik(RefOverlap);
  const int ndim1 = modul.NDimPhase(1) > 0 ? modul.NDimPhase(1) : modul.NDim;
  if (overlap < 1 || ndim1 == 3 || commen.ICommen > 0) {
    overlap = 0;
    return;
  }
  const float overdiff = cmdref.RealValue(RefOverDiff);
  if (overdiff > 0.f) {
    std::string s;
    recwrite("('Reflections will be checked for possible overlap within sphere delta(theta)<',f5.3)", {overdiff}, s);
    newln(2);
    unitwriterecord(units.ListingUnit, s);
    unitwriterecord(units.ListingUnit, "Overlap is checked for reflections with satellite indices from interval(" +
                                           std::to_string(-overlap) + "," + std::to_string(overlap) + ")");
    return;
  }
  if (ndim1 != 4) {
    stop("this overlap option is applicable just 4d case", "Try to use \"overdif\" command");
    return;
  }
  // The satellite order changes by -overlap and the main indices by the nearest whole multiple of
  // q, so both reflections fall close together. With overlap = 2 and q = (0, 0, 0.48), 0.96 rounds
  // to 1 and the vector is (0,0,1,-2).
  for (int i = 1; i <= 3; ++i)
    twinc.OverlapVec(i) = static_cast<int>(std::lround(static_cast<float>(overlap) * modul.QVec(i, 1, 1, metrics.KPhase)));
  twinc.OverlapVec(4) = -overlap;
  std::string v = "(";
  for (int i = 1; i <= 4; ++i) v += std::to_string(twinc.OverlapVec(i)) + (i < 4 ? "," : ")");
  runline("Reflection (h,k,l,m) is supposed to be overlapped with (h,k,l,m) + or - " + squeezed(v));
}

}  // namespace

// Works on the 12 extinction values of each radiation, two blocks of six starting at 1 and 7. With
// iext 0 all are cleared, with iext 1 only the leading value of the chosen type stays, and with
// iext 2 one whole block stays. At least one radiation is handled even if NRad is 0.
void refextinctionnorm() {
  const int iext = ik(RefIExt), itypex = ik(RefITypeX);
  const int nrad = std::max(atomy.NRad, 1);
  for (int r = 1; r <= nrad; ++r) {
    float* e = &scal.ExtPar(1, r);
    if (iext == 0) {
      for (int k = 0; k < 12; ++k) e[k] = 0.f;
    } else if (iext == 1) {
      for (int k = 1; k <= 12; ++k) {
        // 13 - 6 * itypex gives position 7 for type 1 and position 1 for type 2; type 3 keeps
        // both.
        const bool keep = itypex == 3 ? (k == 1 || k == 7) : k == 13 - 6 * itypex;
        if (!keep) e[k - 1] = 0.f;
      }
    } else if (iext == 2 && (itypex == 1 || itypex == 2)) {
      // The mixed type has no anisotropic normalisation: its values stay as read.
      const int p = 13 - 6 * itypex, q = 8 - p;
      // q is the start of the block not in use: p = 7 gives q = 1, and p = 1 gives q = 7.
      for (int k = q; k <= q + 5; ++k) e[k - 1] = 0.f;
      bool isotropic = true;
      for (int k = p + 1; k <= p + 5; ++k)
        if (e[k - 1] != 0.f) isotropic = false;
      // An isotropic start is spread over the three diagonal terms. A leading value of 0.5 becomes
      // 0.25 in each for type 1, but 4 for type 2, where it is inverted first; zero or a negative
      // value starts from 0.01, giving 0.0001. Afterwards the block is no longer isotropic by this
      // test, so a repeated call does not square it again.
      if (isotropic) {
        float v = 0.01f;
        if (e[p - 1] > 0.f) v = p == 1 ? 1.f / e[p - 1] : e[p - 1];
        for (int k = p; k <= p + 2; ++k) e[k - 1] = v * v;
      }
    }
  }
}

void refdatasetoptions() {
  if (baskeys.PowderData == 0) {
    ik(RefEsdCorr) = 0;
    // The Fo classes of the control listings from the intensity limits of the data.
    for (int i = 1; i <= 8; ++i) klicer.StatLimit(i) = std::sqrt(std::max(meze.FLimits(i), 0.f));
    if (meze.NoOfRef <= 0) meze.NoOfRef = 2000;
    if (twin.NTwin < 2) {
      if (units.HKLF5Form == 1) {
        stop("the reflection file has HKLF5 form but no twinning is defined.", "");
        return;
      }
    } else {
      listtwins();
    }
    overlapoption();
    if (units.ErrFlag != 0) return;
  } else {
    // Three intensity fields in the powder record.
    std::string& f = formc.FormatRefl;
    // The last " e15.6" becomes "3e15.6": the repeat count overwrites the blank, so the length of
    // the format is unchanged.
    const std::size_t last = f.rfind(" e15.6");
    if (last != std::string::npos) {
      // Only the first change is saved; a later one must not replace the original with an already
      // altered format.
      if (savedformat.empty()) savedformat = f;
      f[last] = '3';
    }
  }
  setlistformats();
  refextinctionnorm();
}

void refrestoreformat() {
  // Empty means nothing to undo, so a second call does no harm, and the clearing below lets the
  // next powder run save afresh.
  if (savedformat.empty()) return;
  formc.FormatRefl = savedformat;
  savedformat.clear();
}

// The limits 3 and 150 with step 0.01 round to 14700 points. The first lies at min, so the last
// lies one step short of max, at 149.99. The negated comparison also rejects a NaN step.
int simulatedpoints(const TwoThetaLimits& l) {
  if (!(l.step > 0.f)) return -1;
  const long n = std::lround((l.max - l.min) / l.step);
  return n > MaxPwdPoints || n < 1 ? -1 : static_cast<int>(n);
}

bool twothetadialog() {
  // Edits go to a copy, and the shared limits change only on acceptance, so Esc leaves them as
  // they were.
  TwoThetaLimits l = twothetalimits;
  auto toomany = [&]() {
    const long n = l.step > 0.f ? std::lround((l.max - l.min) / l.step) : 0;
    if (n <= MaxPwdPoints) return false;
    std::string s;
    recwrite("('the number of desired points ',i7)", {static_cast<int>(n)}, s);
    fechybne(-1.f, -1.f, s, "is larger than the limit of " + std::to_string(MaxPwdPoints) + " points", 1, 2);
    return true;
  };
  if (!baskeys.GraphicsOn) {
    // Without graphics the dialog ends with its values, as Enter would end it.
    if (toomany()) return false;
    twothetalimits = l;
    return true;
  }
  const int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 180.f, 3, 0, "Define 2theta limits", 0, colors.ColorLightGray, 0, 0);
  const char* labels[3] = {"2*Theta(m%in)", "2*Theta(m%ax)", "2*Theta(%step)"};
  float* values[3] = {&l.min, &l.max, &l.step};
  int first = 0;
  for (int k = 0; k < 3; ++k) {
    fequestedwmake(id, 5.f, k + 1, 100.f, k + 1, labels[k], "L", 70.f, defsize.EdwYd, 0);
    if (k == 0) first = edw.EdwLastMade;
    fequestrealedwopen(edw.EdwLastMade, *values[k], false, false);
  }
  int ich = 0;
  for (;;) {
    int q = id;
    fequestevent(q, 0, ich);
    // Events other than the closing of the dialog are passed on and the wait resumes.
    if (event.CheckType != kCheckEnded) {
      nebylosetren();
      continue;
    }
    if (ich != 0) break;
    // Reading by first + k relies on the three edit fields having been numbered consecutively when
    // made.
    for (int k = 0; k < 3; ++k) fequestrealfromedw(first + k, *values[k]);
    // Too many points keeps the dialog open after the message, so that the values can be
    // corrected.
    if (!toomany()) break;
  }
  fequestremove(id);
  if (ich != 0) return false;
  twothetalimits = l;
  return true;
}

std::string refmeasuredfile() {
  return baskeys.PowderData == 0 && ik(RefSimul) == 0 ? structurebase() + ".m91" : std::string();
}

// A single-crystal run ends with unit 91 open, on the generated .l91 file or the measured .m91. A
// powder run fills pwdp instead and then goes through the pwdlebail slot.
void refreflectionsource() {
  const bool simul = ik(RefSimul) != 0;
  const std::string base = structurebase();
  if (baskeys.PowderData == 0) {
    if (simul) {
      generquest(1, 0);
      if (units.ErrFlag != 0) return;
    }
    openfile(91, simul ? base + ".l91" : refmeasuredfile(), "formatted", "old");
    return;
  }
  if (simul) {
    if (!twothetadialog()) {
      units.ErrFlag = 1;
      return;
    }
    const int n = simulatedpoints(twothetalimits);
    pwdp.NPnts = n;
    for (int i = 1; i <= n; ++i) {
      // Each angle is computed from its index rather than by adding steps, so rounding errors do
      // not pile up along the pattern.
      pwdp.DegPwd(i) = twothetalimits.min + static_cast<float>(i - 1) * twothetalimits.step;
      pwdp.YoPwd(i) = 2.f;
      pwdp.YsPwd(i) = 2.f;
    }
    // The simulated pattern has the same constant in every point, so there is nothing to refine
    // against and the cycles are set to 0.
    ik(RefCycles) = 0;
  } else {
    pwdm92nacti();
    if (units.ErrFlag != 0) return;
  }
  runslot(pwdhooks.pwdlebail, 2, "pwdlebail");
  if (units.ErrFlag != 0) return;
  // Reached only when the slot raised no error; after a failure the old .prf file stays.
  deletefile(base + ".prf");
}

}  // namespace vorn
