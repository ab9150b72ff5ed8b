// The MEM page of the MEM export dialog: algorithm, constraints and the prior.
#include <string>

#include "fourier/memexport.h"
#include "fourier/memexportdialog.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/kart.h"
#include "crystal/model/modul.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

// Control numbers of the page, filled by memmemmake. maxsat is made for more than three dimensions
// and otherwise stays 0, which is why opening and reading it test modul.NDim.
struct MemPage {
  int id = 0;
  int use = 0, sakata = 0, memsys = 0, flat = 0, nonuniform = 0, twochannel = 0, pdc = 0;  // boxes
  int aim = 0, lambda = 0, rate = 0, conorder = 0, conweight = 0, priorfile = 0, priorformat = 0;
  int smin = 0, smax = 0, sigma = 0, maxsat = 0;  // edit windows
};
MemPage p;

bool open(int i) { return edwstatequest(i) == 1; }

// Fills the windows from the settings, so pdcstore has to precede a close whose values should
// return. The saturation index gets its limits, 0 to 20 in steps of 1, after its value.
void pdcopen() {
  const Memexportcmn& m = memexportcmn;
  fequestrealedwopen(p.smin, m.MemPdcSMin, false, false);
  fequestrealedwopen(p.smax, m.MemPdcSMax, false, false);
  fequestrealedwopen(p.sigma, m.MemPdcSigma, false, false);
  if (modul.NDim > 3) {
    fequestintedwopen(p.maxsat, m.MemPdcMaxSat, false);
    fequesteudopen(p.maxsat, 0, 20, 1, 0.f, 0.f, 0.f);
  }
}
// smin answers for the whole group, which pdcopen and pdcclose handle together. When it is closed
// the stored range, sigma and index are kept.
void pdcstore() {
  Memexportcmn& m = memexportcmn;
  if (!open(p.smin)) return;
  fequestrealfromedw(p.smin, m.MemPdcSMin);
  fequestrealfromedw(p.smax, m.MemPdcSMax);
  fequestrealfromedw(p.sigma, m.MemPdcSigma);
  if (modul.NDim > 3) fequestintfromedw(p.maxsat, m.MemPdcMaxSat);
}
void pdcclose() {
  for (int i : {p.smin, p.smax, p.sigma, p.maxsat}) fequestedwclose(i);
}

// Opens the items of a non-uniform prior. The PDC windows hang on a second condition, the PDC box,
// and are closed explicitly when it is off, so the result does not depend on what was shown
// before.
void prioropen() {
  const Memexportcmn& m = memexportcmn;
  fequestcrwopen(p.twochannel, m.MemTwoChannel != 0);
  fequeststringedwopen(p.priorfile, usedpart(m.MemPriorFile));
  fequeststringedwopen(p.priorformat, usedpart(m.MemPriorFormat));
  fequestcrwopen(p.pdc, m.MemPriorSf != 0);
  if (m.MemPriorSf != 0) pdcopen();
  else pdcclose();
}
// The open test lets this be called with a flat prior without harm to the settings. The PDC values
// are read when the box is on; otherwise the former ones remain for the next time it is switched
// on.
void priorstore() {
  Memexportcmn& m = memexportcmn;
  if (!open(p.priorfile)) return;
  m.MemTwoChannel = crwlogicquest(p.twochannel) ? 1 : 0;
  m.MemPriorFile = tofield(edwstringquest(p.priorfile), MemTextLen);
  m.MemPriorFormat = tofield(edwstringquest(p.priorformat), MemTextLen);
  m.MemPriorSf = crwlogicquest(p.pdc) ? 1 : 0;
  if (m.MemPriorSf != 0) pdcstore();
}
// Stores nothing: memmemcheck calls priorstore first, while memmemopen uses this just to bring the
// page into the state of a flat prior.
void priorclose() {
  fequestcrwclose(p.twochannel);
  fequestcrwclose(p.pdc);
  fequestedwclose(p.priorfile);
  fequestedwclose(p.priorformat);
  pdcclose();
}

// Lambda and rate occupy the same place in row 3, so the one is closed before the other is opened.
// Neither value is stored here; the caller must read the outgoing window beforehand or its edit is
// lost.
void rateorlambda(bool memsys) {
  const Memexportcmn& m = memexportcmn;
  if (memsys) {
    fequestedwclose(p.lambda);
    fequestrealedwopen(p.rate, m.MemRate, false, false);
  } else {
    fequestedwclose(p.rate);
    fequestrealedwopen(p.lambda, m.MemLambda, false, false);
  }
}

}  // namespace

void memmemmake(int page) {
  (void)page;
  // Drops the numbers of an earlier dialog, so that maxsat is 0 again if the new structure has no
  // more than three dimensions.
  p = MemPage{};
  p.id = kart.KartLastId;
  const int id = p.id;
  const float xr = 110.f, xe = 160.f, we = 45.f;
  p.use = membox(5.f, 1, "Include MEM", 0, 0);
  fequestlabelmake(id, 5.f, 2, "Algorithm:", "L");
  // The choices pair up by the fourth argument, 3 for the algorithm and 4 for the prior. As on the
  // Kelv page, the last argument is 1 where memmemcheck has to react to the box.
  p.sakata = membox(45.f, 2, "Sakata-Sato", 3, 1);
  p.aim = memwindow(xr, xe, 2, "%Aim", we);
  p.memsys = membox(45.f, 3, "MEMSys", 3, 1);
  p.lambda = memwindow(xr, xe, 3, "%Lambda", we);
  p.rate = memwindow(xr, xe, 3, "%Rate", we);
  fequesteudmake(id, 5.f, 4, 70.f, 4, "%Constraint order", "L", 20.f, defsize.EdwYd, 0);
  // EdwLastMade has to be read right after the making, before the next window replaces it.
  p.conorder = edw.EdwLastMade;
  fequesteudmake(id, xr, 4, xe, 4, "%Static weighting", "L", 20.f, defsize.EdwYd, 0);
  p.conweight = edw.EdwLastMade;
  fequestlinemake(id, 5);
  p.flat = membox(5.f, 6, "Flat prior", 4, 1);
  p.priorfile = memwindow(xr, xe, 6, "Prior file", we);
  p.nonuniform = membox(5.f, 7, "Non-uniform prior", 4, 1);
  p.priorformat = memwindow(xr, xe, 7, "Prior format", we);
  p.twochannel = membox(5.f, 8, "Two channel", 0, 0);
  p.pdc = membox(xr, 8, "PDC", 0, 1);
  p.smin = memwindow(xr, xe - 15.f, 9, "Sin(th)/l from", 20.f);
  p.smax = memwindow(xe + 10.f, xe + 20.f, 9, "to", 20.f);
  p.sigma = memwindow(xr, xe, 10, "Sigma", we);
  if (modul.NDim > 3) {
    fequesteudmake(id, xr, 11, xe, 11, "Max. sat. index", "L", 20.f, defsize.EdwYd, 0);
    p.maxsat = edw.EdwLastMade;
  }
}

// Needs the numbers from memmemmake. An algorithm other than 2 counts as Sakata-Sato and a density
// other than 2 as flat, so an unexpected setting still gives one marked box in each pair.
void memmemopen() {
  const Memexportcmn& m = memexportcmn;
  fequestcrwopen(p.use, m.MemUseMem != 0);
  fequestcrwopen(p.sakata, m.MemAlgorithm != 2);
  fequestcrwopen(p.memsys, m.MemAlgorithm == 2);
  fequestrealedwopen(p.aim, m.MemAim, false, false);
  rateorlambda(m.MemAlgorithm == 2);
  fequestintedwopen(p.conorder, m.MemConOrder, false);
  // The order moves between 2 and 8 in steps of 2, thus 2, 4, 6 or 8, while the weighting below
  // takes every whole number from 0 to 8.
  fequesteudopen(p.conorder, 2, 8, 2, 0.f, 0.f, 0.f);
  fequestintedwopen(p.conweight, m.MemConWeight, false);
  fequesteudopen(p.conweight, 0, 8, 1, 0.f, 0.f, 0.f);
  fequestcrwopen(p.flat, m.MemInitDensity != 2);
  fequestcrwopen(p.nonuniform, m.MemInitDensity == 2);
  if (m.MemInitDensity == 2) prioropen();
  else priorclose();
}

// Stores the page. The two boxes decide the algorithm and the prior, and values belonging to the
// choice not taken keep what they had.
void memmemupdate() {
  Memexportcmn& m = memexportcmn;
  m.MemUseMem = crwlogicquest(p.use) ? 1 : 0;
  fequestintfromedw(p.conorder, m.MemConOrder);
  fequestintfromedw(p.conweight, m.MemConWeight);
  m.MemAlgorithm = crwlogicquest(p.memsys) ? 2 : 1;
  fequestrealfromedw(p.aim, m.MemAim);
  // Lambda and rate are alternatives, so each is read just when its window is on show; the hidden
  // one keeps the value stored when it was closed.
  if (open(p.lambda)) fequestrealfromedw(p.lambda, m.MemLambda);
  if (open(p.rate)) fequestrealfromedw(p.rate, m.MemRate);
  m.MemInitDensity = crwlogicquest(p.nonuniform) ? 2 : 1;
  if (m.MemInitDensity == 2) priorstore();
}

// Changes the visible items after a click. MemAlgorithm and MemInitDensity are not touched here;
// until memmemupdate runs, the boxes alone hold those choices.
void memmemcheck() {
  Memexportcmn& m = memexportcmn;
  const int type = event.CheckType, n = event.CheckNumber;
  if (type == kEventCheckBox && (n == p.sakata || n == p.memsys)) {
    // The open test tells a real change from a click on the algorithm already in force. With
    // lambda on show the page was at Sakata-Sato, so its value is saved, rate takes its place and
    // the cursor follows.
    if (n == p.memsys && open(p.lambda)) {
      fequestrealfromedw(p.lambda, m.MemLambda);
      rateorlambda(true);
      memcursor(p.rate);
    } else if (n == p.sakata && open(p.rate)) {
      fequestrealfromedw(p.rate, m.MemRate);
      rateorlambda(false);
      memcursor(p.lambda);
    }
  } else if (type == kEventCheckBox && (n == p.flat || n == p.nonuniform)) {
    // The same device as for the algorithm: an open prior file window means the non-uniform prior
    // is already shown, and a second click on it does not overwrite the edits with stored values.
    if (n == p.nonuniform && !open(p.priorfile)) {
      prioropen();
      memcursor(p.priorfile);
    } else if (n == p.flat && open(p.priorfile)) {
      priorstore();
      priorclose();
    }
  } else if (type == kEventCheckBox && n == p.pdc) {
    // The box shows its new state by now, so false means PDC has just been switched off and its
    // values are saved before they disappear.
    if (!crwlogicquest(p.pdc)) {
      pdcstore();
      pdcclose();
    } else {
      if (!open(p.smin)) pdcopen();
      memcursor(p.smin);
    }
  } else {
    nebylosetren();
  }
}

// Judges the stored settings, so memmemupdate has to come first. The first failure ends the tests,
// and memrefuse is told which window it concerns.
void memmemcomplete(int& failed) {
  const Memexportcmn& m = memexportcmn;
  const int page = m.MemPageMem;
  failed = 0;
  if (m.MemUseMem == 0) return;
  // Stays 1 through every refusal below and is reset when all the tests have passed.
  failed = 1;
  if (m.MemAim <= 0.f) return memrefuse(page, p.aim, "Aim must be a positive number.", "");
  if (m.MemRate <= 0.f) return memrefuse(page, p.rate, "Rate must be a positive number.", "");
  // A flat prior needs no file, format or sigma, so leftovers from a former choice do not block
  // the export.
  if (m.MemInitDensity == 2) {
    if (usedpart(m.MemPriorFile).empty())
      return memrefuse(page, p.priorfile, "The name of the file with prior", "must not be empty!");
    const std::string f(usedpart(m.MemPriorFormat));
    // The comparison is exact, including case: "TMascii" passes and "tmascii" is refused.
    if (f != "vorn" && f != "TMascii" && f != "TMbinary")
      return memrefuse(page, p.priorformat, "The format of the prior must be", "vorn, TMascii or TMbinary!");
    if (m.MemPriorSf != 0 && m.MemPdcSigma <= 0.f)
      return memrefuse(page, p.sigma, "Sigma must be a positive number.", "");
  }
  failed = 0;
}

}  // namespace vorn
