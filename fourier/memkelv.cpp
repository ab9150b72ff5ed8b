// The Kelv page of the MEM export dialog: items of maxima at atoms (A) and of all maxima (L)
// share their places and are shown by the choice of maxima.
#include <string>

#include "fourier/memexport.h"
#include "fourier/memexportdialog.h"
#include "platform/blocks/but.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/kart.h"
#include "crystal/model/modul.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

// Control numbers of the page, set by memkelvmake and used by the functions below to reach their
// boxes and windows. The projection box, the border and the t windows keep 0 when modul.NDimI is
// 0, so whatever opens or reads them stands behind a test of NDimI. The two flags remember whether
// a label is drawn, since labels are made and removed by place and text.
struct KelvPage {
  int id = 0;
  int use = 0, atoms = 0, all = 0, writem40 = 0, fullcell = 0, absolute = 0, relative = 0, fract = 0,
      angstrom = 0, charge = 0, chabs = 0, chrel = 0, projection = 0;  // boxes
  int density = 0, output = 0, tolerance = 0, m40file = 0, natoms = 0, plimit = 0, chlimlist = 0,
      chlimit = 0, border = 0;  // edit windows
  int tstart[3] = {}, tend[3] = {}, tstep[3] = {};
  int select = 0;
  bool positionshown = false, tlabelshown = false;
};
KelvPage k;

constexpr float XRight = 110.f;

// State 1 marks a window that is on show. The store functions ask for it first, so that a closed
// window is not read over a setting.
bool open(int i) { return edwstatequest(i) == 1; }

// Acts as a switch with memory: asking for the state already reached returns at once, so the label
// is neither drawn twice nor removed while absent. The removal repeats the place and text of the
// making, and both calls have to change together.
void positionlabel(bool show) {
  if (show == k.positionshown) return;
  if (show) fequestlabelmake(k.id, XRight, 5, "Position:", "L");
  else fequestlabelremove(k.id, XRight, 5, "Position:", "L");
  k.positionshown = show;
}
void tlabel(bool show) {
  if (show == k.tlabelshown) return;
  if (show) fequestlabelmake(k.id, XRight, 9, "t-sections:", "L");
  else fequestlabelremove(k.id, XRight, 9, "t-sections:", "L");
  k.tlabelshown = show;
}

// Opening fills the items from memexportcmn, not from what they last held, so edits must be stored
// there before a close if they are to come back. KelvPosition 2 means relative; another value
// shows absolute.
void atomitems(bool show) {
  const Memexportcmn& m = memexportcmn;
  if (!show) {
    fequestbuttonclose(k.select);
    fequestedwclose(k.tolerance);
    fequestcrwclose(k.absolute);
    fequestcrwclose(k.relative);
    positionlabel(false);
    return;
  }
  fequestbuttonopen(k.select, 1);
  fequestrealedwopen(k.tolerance, m.KelvTolerance, false, false);
  positionlabel(true);
  fequestcrwopen(k.absolute, m.KelvPosition != 2);
  fequestcrwopen(k.relative, m.KelvPosition == 2);
}

void m40items(bool show) {
  const Memexportcmn& m = memexportcmn;
  if (!show) {
    fequestedwclose(k.m40file);
    fequestedwclose(k.natoms);
    return;
  }
  fequeststringedwopen(k.m40file, usedpart(m.KelvM40File));
  fequestintedwopen(k.natoms, m.KelvNumberOfAtoms, false);
}
// The state of m40file speaks for natoms too, because m40items opens and closes the two together.
// With them closed, both settings stay as they are.
void m40store() {
  Memexportcmn& m = memexportcmn;
  if (!open(k.m40file)) return;
  m.KelvM40File = tofield(edwstringquest(k.m40file), MemTextLen);
  fequestintfromedw(k.natoms, m.KelvNumberOfAtoms);
}

void allitems(bool show) {
  const Memexportcmn& m = memexportcmn;
  if (!show) {
    fequestcrwclose(k.writem40);
    fequestcrwclose(k.fullcell);
    m40items(false);
    return;
  }
  fequestcrwopen(k.writem40, m.KelvWriteM40 != 0);
  fequestcrwopen(k.fullcell, m.KelvFullCell != 0);
  // The m40 windows hang on the box as well as on the choice of maxima: with KelvWriteM40 at 0
  // they are closed while the two boxes above are open.
  m40items(m.KelvWriteM40 != 0);
}

void chargeitems(bool show) {
  const Memexportcmn& m = memexportcmn;
  if (!show) {
    fequestedwclose(k.chlimlist);
    fequestcrwclose(k.chabs);
    fequestcrwclose(k.chrel);
    fequestedwclose(k.chlimit);
    return;
  }
  fequestrealedwopen(k.chlimlist, m.KelvChLimList, false, false);
  fequestcrwopen(k.chabs, m.KelvChLimAbsolute != 0);
  fequestcrwopen(k.chrel, m.KelvChLimAbsolute == 0);
  fequestrealedwopen(k.chlimit, m.KelvChLimit, false, false);
}
// The one test of chlimlist covers the whole group, which chargeitems opens and closes as a unit.
// An item taken out of that unit would need a test of its own here.
void chargestore() {
  Memexportcmn& m = memexportcmn;
  if (!open(k.chlimlist)) return;
  fequestrealfromedw(k.chlimlist, m.KelvChLimList);
  fequestrealfromedw(k.chlimit, m.KelvChLimit);
  m.KelvChLimAbsolute = crwlogicquest(k.chabs) ? 1 : 0;
}

// Windows are indexed from 0 and the settings from 1, hence j + 1: with NDimI = 2 the windows 0
// and 1 show KelvTStart(1) and KelvTStart(2). Rows beyond NDimI were not made and are not touched.
void titems(bool show) {
  const Memexportcmn& m = memexportcmn;
  tlabel(show);
  for (int j = 0; j < modul.NDimI; ++j) {
    if (show) {
      fequestrealedwopen(k.tstart[j], m.KelvTStart(j + 1), false, false);
      fequestrealedwopen(k.tend[j], m.KelvTEnd(j + 1), false, false);
      fequestrealedwopen(k.tstep[j], m.KelvTStep(j + 1), false, false);
    } else {
      for (int i : {k.tstart[j], k.tend[j], k.tstep[j]}) fequestedwclose(i);
    }
  }
  if (show) fequestrealedwopen(k.border, m.KelvAddBorder, false, false);
  else fequestedwclose(k.border);
}
// The border window stands for the whole t group, as titems opens and closes it along with the
// start, end and step windows. While projection is on they are closed and the stored sections
// survive.
void tstore() {
  Memexportcmn& m = memexportcmn;
  if (!open(k.border)) return;
  fequestrealfromedw(k.border, m.KelvAddBorder);
  for (int j = 0; j < modul.NDimI; ++j) {
    fequestrealfromedw(k.tstart[j], m.KelvTStart(j + 1));
    fequestrealfromedw(k.tend[j], m.KelvTEnd(j + 1));
    fequestrealfromedw(k.tstep[j], m.KelvTStep(j + 1));
  }
}

}  // namespace

void memkelvmake(int page) {
  (void)page;
  // Clears the numbers and label flags of an earlier dialog. A flag left true would make
  // positionlabel or tlabel skip drawing on the new page.
  k = KelvPage{};
  k.id = kart.KartLastId;
  const int id = k.id;
  k.use = membox(5.f, 1, "Include Kelv", 0, 0);
  k.density = memwindow(5.f, 70.f, 2, "%Density file", 135.f);
  k.output = memwindow(5.f, 70.f, 3, "%Output filebase", 135.f);
  fequestlabelmake(id, 5.f, 4, "Maxima:", "L");
  // The two boxes of one choice share the fourth argument: 7 for the maxima, 8 for the position, 9
  // for the scale and 12 for the charge limit. The last argument is 1 for the boxes that
  // memkelvcheck acts on and 0 for the others.
  k.atoms = membox(35.f, 4, "atoms", 7, 1);
  k.all = membox(65.f, 4, "all", 7, 1);
  k.tolerance = memwindow(XRight, 160.f, 4, "%Tolerance", 40.f);
  k.writem40 = membox(XRight, 4, "Create m40", 0, 1);
  k.m40file = memwindow(165.f, 165.f, 4, "", 40.f);
  fequestbuttonmake(id, 5.f, 5, 60.f, defsize.ButYd, "%Select atoms");
  // The number has to be taken before another button is made, as ButtonLastMade holds the latest
  // one.
  k.select = but.ButtonLastMade;
  k.fullcell = membox(5.f, 5, "List maxima in full cell", 0, 0);
  k.absolute = membox(140.f, 5, "absolute", 8, 0);
  k.relative = membox(175.f, 5, "relative", 8, 0);
  k.natoms = memwindow(XRight, 170.f, 5, "Number of atoms", 35.f);
  fequestlabelmake(id, 5.f, 6, "Scale:", "L");
  k.fract = membox(35.f, 6, "fract.", 9, 0);
  k.angstrom = membox(65.f, 6, "A", 9, 0);
  k.plimit = memwindow(XRight, 160.f, 6, "Density limit", 40.f);
  k.charge = membox(5.f, 7, "Integrate charge", 0, 1);
  k.chlimlist = memwindow(5.f, 70.f, 8, "Charge limit", 35.f);
  k.chabs = membox(XRight, 8, "absolute", 12, 0);
  k.chrel = membox(150.f, 8, "relative", 12, 0);
  k.chlimit = memwindow(5.f, 70.f, 9, "Fract. for c.o.c.", 35.f);
  // Without modulation dimensions these items do not exist, and the same test guards them in
  // memkelvopen, memkelvupdate and memkelvcheck.
  if (modul.NDimI > 0) {
    k.projection = membox(5.f, 10, "Projection", 0, 1);
    for (int j = 0; j < modul.NDimI; ++j) {
      k.tstart[j] = memwindow(XRight, 130.f, 10 + j, "start", 15.f);
      k.tend[j] = memwindow(148.f, 158.f, 10 + j, "end", 15.f);
      k.tstep[j] = memwindow(175.f, 190.f, 10 + j, "step", 15.f);
    }
    k.border = memwindow(5.f, 70.f, 11, "Add border", 35.f);
  }
}

// Puts the settings on the page; memkelvmake must have run to supply the numbers. The dependent
// groups follow the settings, so a page opened again shows the same items as when it was stored.
void memkelvopen(int page) {
  (void)page;
  const Memexportcmn& m = memexportcmn;
  fequestcrwopen(k.use, m.MemUseKelv != 0);
  fequeststringedwopen(k.density, usedpart(m.KelvDensityFile));
  fequeststringedwopen(k.output, usedpart(m.KelvOutputBase));
  const bool atoms = m.KelvMaxima == 2;
  fequestcrwopen(k.atoms, atoms);
  fequestcrwopen(k.all, !atoms);
  allitems(!atoms);
  atomitems(atoms);
  fequestcrwopen(k.fract, m.KelvScale == 2);
  fequestcrwopen(k.angstrom, m.KelvScale != 2);
  fequestcrwopen(k.charge, m.KelvCenterOfCharge != 0);
  chargeitems(m.KelvCenterOfCharge != 0);
  fequestrealedwopen(k.plimit, m.KelvPLimit, false, false);
  if (modul.NDimI > 0) {
    fequestcrwopen(k.projection, m.KelvProjection != 0);
    titems(m.KelvProjection == 0);
  }
}

// Carries the page back into the settings. Groups that are hidden by the present choices keep
// their stored values, so switching a choice back later restores them.
void memkelvupdate() {
  Memexportcmn& m = memexportcmn;
  m.MemUseKelv = crwlogicquest(k.use) ? 1 : 0;
  m.KelvDensityFile = tofield(edwstringquest(k.density), MemTextLen);
  m.KelvOutputBase = tofield(edwstringquest(k.output), MemTextLen);
  // One branch is read, according to the maxima chosen: with atoms on, KelvFullCell and
  // KelvWriteM40 are left alone, and with all on, the tolerance and position are.
  if (crwlogicquest(k.atoms)) {
    m.KelvMaxima = 2;
    fequestrealfromedw(k.tolerance, m.KelvTolerance);
    m.KelvPosition = crwlogicquest(k.relative) ? 2 : 1;
  } else {
    m.KelvMaxima = 1;
    m.KelvFullCell = crwlogicquest(k.fullcell) ? 1 : 0;
    m.KelvWriteM40 = crwlogicquest(k.writem40) ? 1 : 0;
    if (m.KelvWriteM40 != 0) m40store();
  }
  fequestrealfromedw(k.plimit, m.KelvPLimit);
  if (!crwlogicquest(k.charge)) {
    m.KelvCenterOfCharge = 0;
  } else {
    m.KelvCenterOfCharge = 1;
    chargestore();
  }
  m.KelvScale = crwlogicquest(k.fract) ? 2 : 1;
  if (modul.NDimI > 0) {
    if (!crwlogicquest(k.projection)) {
      m.KelvProjection = 0;
      tstore();
    } else {
      m.KelvProjection = 1;
    }
  }
}

// Reacts to a click by storing the items about to vanish, closing them and opening their
// successors. The store has to come first, because a reopened item is filled from the settings.
void memkelvcheck(int page) {
  (void)page;
  Memexportcmn& m = memexportcmn;
  const int type = event.CheckType, n = event.CheckNumber;
  // The selection works directly on the KelvAtom array. The button is shown pressed while it runs,
  // and the event is then zeroed so that the click counts as used up.
  if (type == kEventButton && n == k.select) {
    fequestbuttonon(k.select);
    memselectatoms(m.KelvAtom.data());
    fequestbuttonoff(k.select);
    event.EventType = event.EventNumber = event.EventNumberAbs = 0;
  } else if (type == kEventCheckBox && n == k.all) {
    m.KelvMaxima = 1;
    // The tolerance is closed already when this box is clicked while in force, so it is read just
    // when open.
    if (open(k.tolerance)) fequestrealfromedw(k.tolerance, m.KelvTolerance);
    m.KelvPosition = crwlogicquest(k.relative) ? 2 : 1;
    // The old group goes before the new one comes, since the tolerance window and the m40 box
    // start at the same place in row 4.
    atomitems(false);
    allitems(true);
  } else if (type == kEventCheckBox && n == k.atoms) {
    m.KelvMaxima = 2;
    m.KelvWriteM40 = crwlogicquest(k.writem40) ? 1 : 0;
    // The name and the number of atoms are saved while their windows still exist; allitems(false)
    // closes them.
    if (m.KelvWriteM40 != 0) m40store();
    m.KelvFullCell = crwlogicquest(k.fullcell) ? 1 : 0;
    allitems(false);
    atomitems(true);
  } else if (type == kEventCheckBox && n == k.writem40) {
    // The box has already changed when the check runs, so a false answer means it was just
    // switched off. KelvWriteM40 itself is not set here but in memkelvupdate or on a change to
    // atoms.
    if (!crwlogicquest(k.writem40)) {
      m40store();
      m40items(false);
    } else {
      m40items(true);
    }
  } else if (type == kEventCheckBox && n == k.projection && modul.NDimI > 0) {
    // The sense is reversed against the other boxes: the t-sections are wanted when projection is
    // off, so switching it on stores and hides them.
    if (!crwlogicquest(k.projection)) {
      titems(true);
    } else {
      tstore();
      titems(false);
    }
  } else if (type == kEventCheckBox && n == k.charge) {
    if (!crwlogicquest(k.charge)) {
      chargestore();
      chargeitems(false);
    } else {
      chargeitems(true);
    }
  }
}

// Tests the settings and not the windows, so memkelvupdate has to run before it. A page that is
// not included passes with whatever it holds.
void memkelvcomplete(int& failed) {
  const Memexportcmn& m = memexportcmn;
  const int page = m.MemPageKelv;
  failed = 0;
  if (m.MemUseKelv == 0) return;
  // Set ahead of the tests so that each early return through memrefuse leaves 1; the 0 at the end
  // is reached when no test refuses.
  failed = 1;
  if (usedpart(m.KelvDensityFile).empty())
    return memrefuse(page, k.density, "The name of the density file", "must not be empty!");
  if (usedpart(m.KelvOutputBase).empty())
    return memrefuse(page, k.output, "The name of the output filebase", "must not be empty!");
  if (m.KelvWriteM40 != 0 && usedpart(m.KelvM40File).empty())
    return memrefuse(page, k.m40file, "The name of the m40 file", "must not be empty!");
  failed = 0;
}

}  // namespace vorn
