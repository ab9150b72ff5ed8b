/*
 * Runs the molecule dialog as a loop: fill the windows from the model, wait for an event, handle
 * it, repeat. One state object remembers both the molecule and position wanted and those now in
 * the windows; the filling step compares the two and refreshes only what differs. Handlers that
 * change the model first write the typed values back, then mark the windows as out of date so that
 * the next turn shows the new state. Changes go straight into the shared model arrays, and
 * sub-dialogs for TLS, local systems and modulation waves work on the same arrays.
 */
#include "editm40/parameters/em40editmolecules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "crystal/spacegroups/genpg.h"
#include "crystal/model/keys.h"
#include "crystal/atoms/ktat.h"
#include "crystal/atoms/localsystem.h"
#include "crystal/model/molecd.h"
#include "crystal/model/molecp.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/atoms/setpos.h"
#include "editm40/parameters/em40defmollocsyst.h"
#include "editm40/parameters/em40editmodpar.h"
#include "editm40/parameters/em40edittls.h"
#include "editm40/records/em40getangles.h"
#include "editm40/parameters/em40oklock.h"
#include "editm40/parameters/em40pointgroup.h"
#include "editm40/atoms/em40updateatom.h"
#include "files/dialogs/selatoms.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/maths/matinv.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/maths/products.h"
#include "platform/blocks/units.h"
#include "refine/constraints/atspec.h"
#include "refine/commands/equation.h"
#include "refine/commands/kdoco.h"
#include "refine/constraints/seteq.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

constexpr float Width = 270.f;

// m, j and p are the wanted molecule, position and position slot; mload, jload and pload are those
// the windows hold, with 0 for none. Window, box and button numbers stay 0 for items that are not
// made, as the wave items are when modulated is false.
struct Dialog {
  int id = 0, m = 1, j = 1, p = 1, mload = 0, jload = 0, pload = 0, pgindex = 1;
  bool modulated = false, refocus = false;
  int eudmol = 0, butlist = 0, edwname = 0, eudpos = 0, crwref = 0, edwref = 0, edwpg = 0, buthm = 0, butsf = 0,
      butpgsys = 0, crwimproper = 0, butlocal = 0, butsite = 0, edw1 = 0, crw1 = 0, buttls = 0, eudwaves = 0,
      crwcrenel = 0, crwsaw = 0, butmod = 0;
};

int absmol(int m) { return molecp.NMolecFr + m; }
// Twenty position slots per molecule: absolute molecule 3, position 2 is slot (3 - 1) * 20 + 2 =
// 42.
int slot(int m, int j) { return (absmol(m) - 1) * 20 + j; }

std::string shortest(float x) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", static_cast<double>(x));
  return b;
}

// Replaces the event in hand by one for the given window, so the next turn goes there. refocus
// tells the main loop not to finish this event, which would lose the request. The absolute number
// counts from EdwFr: with EdwFr 11, window 3 becomes 13.
void focus(Dialog& d, int local) {
  d.refocus = true;
  event.EventType = kEventEditWindow;
  event.EventNumber = local;
  event.EventNumberAbs = edw.EdwFr + local - 1;
}

bool trivialpg(const std::string& s) {
  const std::string u(usedpart(s));
  return u.empty() || u == "1" || eqigcase(u, "C1");
}

// The kdoco label of parameter k padded so that the seven labels line up.
std::string label(int k) {
  std::string owner, name;
  float v = 0.f, s = 0.f;
  kdoco(k, owner, name, 0, v, s);
  std::string t(usedpart(name));
  // Names of three and five characters are both brought to six.
  if (t.size() == 3) t = "   " + t;
  else if (t.size() == 5) t = " " + t;
  return t;
}

void store(Dialog& d) {
  // Nothing has been loaded yet, or the windows were marked out of date, and their contents must
  // not reach the model. Below, mload and pload are used rather than m and p, since the wanted
  // molecule or position may already have moved on.
  if (d.pload <= 0) return;
  int counts[3] = {};
  em40molnewbasic(absmol(d.mload), d.pload, molecp.PosParFirst(d.pload), d.edw1, d.crw1, counts, d.eudwaves,
                  d.crwcrenel, d.crwsaw);
}

void load(Dialog& d) {
  const int am = absmol(d.m);
  // Molecule windows and position windows are refreshed separately, so a change of position within
  // one molecule leaves the name, reference and point group windows alone.
  if (d.m != d.mload) {
    fequestintedwopen(d.eudmol, d.m, false);
    fequesteudopen(d.eudmol, 1, molecp.NMolecLen, 1, 0.f, 0.f, 0.f);
    fequestintedwopen(d.eudpos, d.j, false);
    fequesteudopen(d.eudpos, 1, molecp.NMolPos(am), 1, 0.f, 0.f, 0.f);
    fequeststringedwopen(d.edwname, usedpart(molecp.MolName(am)));
    for (int k = 0; k < 3; ++k) fequestcrwopen(d.crwref + k, k == molecp.MolRefType(am));
    // The reference window is open only for a point group other than 1 or for the explicit choice.
    // It shows the reference atom, or the three coordinates when no atom is stored.
    if (!trivialpg(molecp.PointGroup(am)) || molecp.MolRefType(am) == 0) {
      std::string t(usedpart(molecp.MolRefAtom(am)));
      if (t.empty())
        t = shortest(molecp.MolRefPoint(1, am)) + " " + shortest(molecp.MolRefPoint(2, am)) + " " +
            shortest(molecp.MolRefPoint(3, am));
      fequeststringedwopen(d.edwref, t);
    } else {
      fequestedwclose(d.edwref);
    }
    fequeststringedwopen(d.edwpg, usedpart(molecp.PointGroup(am)));
    fequestbuttonopen(d.buttls, molecp.MolTls(am) > 0 ? 1 : 3);
  }
  d.p = slot(d.m, d.j);
  if (d.p != d.pload) {
    const int first = molecp.PosParFirst(d.p);
    for (int k = 1; k <= 7; ++k) {
      std::string owner, name;
      float v = 0.f, s = 0.f;
      kdoco(first + k - 1, owner, name, 1, v, s);
      feopenparedwcrw(d.id, d.edw1 + k - 1, d.crw1 + k - 1, label(first + k - 1), v, keys.Key(first + k - 1) != 0,
                      false);
    }
    fequestcrwopen(d.crwimproper, molecp.PosSign(d.p) < 0);
    if (d.modulated) {
      const int w[3] = {molecp.PosNOcc(d.p), molecp.PosNPos(d.p), molecp.PosNTls(d.p)};
      for (int k = 0; k < 3; ++k) {
        fequestintedwopen(d.eudwaves + k, w[k], false);
        fequesteudopen(d.eudwaves + k, 0, MaxWave, 1, 0.f, 0.f, 0.f);
      }
      fequestcrwopen(d.crwcrenel, molecp.PosOccFun(d.p) != 0);
      fequestcrwopen(d.crwsaw, molecp.PosPosFun(d.p) != 0);
    }
  }
  d.mload = d.m;
  d.jload = d.j;
  d.pload = d.p;
  if (d.modulated) {
    // Checked on each load, even when the position is unchanged, because typed wave counts are
    // stored without a reload.
    const bool any = molecp.PosNOcc(d.p) > 0 || molecp.PosNPos(d.p) > 0 || molecp.PosNTls(d.p) > 0;
    fequestbuttonopen(d.butmod, any ? 1 : 3);
  }
}

// Makes the next load refill everything. Since pload 0 also turns store into a no-op, call store
// before this and before the model is changed, or typed values are lost.
void reload(Dialog& d) { d.mload = d.pload = 0; }

void newmolecule(Dialog& d, int m) {
  if (m == d.m) return;
  store(d);  // typed values of the shown position are kept
  d.m = m;
  d.j = 1;
  d.pload = 0;
}

void checkname(Dialog& d) {
  const int am = absmol(d.m);
  std::string t(usedpart(edwstringquest(d.edwname)));
  uprat(t);
  int flag = 0, code = 0;
  // Flag 2 means that the name is taken, and code tells by whom. A molecule may keep its own name:
  // for absolute molecule 2 its own code is -((2 - 1) * 20 + 1) = -21.
  atcheck(t, flag, code);
  // These characters are refused whatever atcheck says; # also separates name and position number
  // in the labels built by localsystem.
  if (t.find_first_of("#*?[]") != std::string::npos) flag = 1;
  if (flag == 1) {
    fechybne(-1.f, -1.f, "Unacceptable symbol in the molecule name", "", 0, 2);
  } else if (flag == 2 && code != -((am - 1) * 20 + 1)) {
    fechybne(-1.f, -1.f, "The name already exists", "", 0, 2);
  } else {
    molecp.MolName(am) = tofield(t, 8);
    fequeststringedwopen(d.edwname, usedpart(molecp.MolName(am)));
    return;
  }
  units.ErrFlag = 0;
  fequeststringedwopen(d.edwname, usedpart(molecp.MolName(am)));
  focus(d, d.edwname);
}

void checkpg(Dialog& d) {
  const int am = absmol(d.m);
  std::string stored;
  // Index 0 means that the symbol is not on the list; the model's symbol is then shown again and
  // the window gets the focus. Otherwise the spelling returned in stored replaces the typed one.
  const int k = em40pointgroup(std::string(usedpart(edwstringquest(d.edwpg))), stored);
  if (k == 0) {
    fechybne(-1.f, -1.f, "the point group isn't on the list", "", 0, 2);
    units.ErrFlag = 0;
    d.pgindex = 1;
    fequeststringedwopen(d.edwpg, usedpart(molecp.PointGroup(am)));
    focus(d, d.edwpg);
    return;
  }
  d.pgindex = k;
  molecp.PointGroup(am) = tofield(stored, 8);
  fequeststringedwopen(d.edwpg, stored);
}

void referencepoint(Dialog& d, int radio) {
  const int am = absmol(d.m);
  store(d);
  // The rotation matrices are rebuilt from the values just stored, before the reference point is
  // worked out.
  crlsetrotmat(d.p);
  // A negative radio means that the text window was edited and the type stays.
  if (radio >= 0) molecp.MolRefType(am) = radio;
  const bool open = edwstatequest(d.edwref) == 1;
  const std::string text = open ? std::string(usedpart(edwstringquest(d.edwref))) : std::string(8, ' ');
  int e = 0;
  crldefmolrefpoint(am, text, e);
  // With 0 the text is kept as the reference atom; with -1 the atom field is blanked, so load
  // shows the coordinates instead. After another error an open window keeps the typed text and
  // gets the focus, and the early return avoids a reload that would overwrite it.
  if (e == 0) molecp.MolRefAtom(am) = tofield(text, 8);
  else if (e == -1) molecp.MolRefAtom(am) = std::string(8, ' ');
  else {
    units.ErrFlag = 0;
    if (open) {
      focus(d, d.edwref);
      return;
    }
  }
  reload(d);
}

void localsystem(Dialog& d) {
  const int am = absmol(d.m), p = d.p;
  store(d);
  crlsetrotmat(p);
  int ich = 0;
  em40defmollocsyst(p, ich);
  if (ich != 0) return;
  float rold[9];
  // The old matrix is saved now because the last crlsetrotmat rebuilds it from the new angles.
  for (int e = 0; e < 9; ++e) rold[e] = (&molecd.RotMol(1, 1, p))[e];
  const int part = molecp.MolPart(am) >= 1 ? molecp.MolPart(am) : 1;
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) {
      // Both frames start as the plain orthogonalisation matrices and stay so without local
      // systems. The first system then replaces both, and a second one replaces only the outgoing
      // frame.
      molecd.PosFrameIn(r, c, p) = metrics.OrthoMat(r, c, part, metrics.KPhase);
      molecd.PosFrameOut(r, c, p) = metrics.OrthoMatInv(r, c, part, metrics.KPhase);
    }
  for (int s = 1; s <= std::min(2, molecp.NPosLoc(p)); ++s) {
    float point[3];
    // The first system is set up at the reference point of the molecule, the second at that point
    // shifted by the translation of the position.
    for (int l = 0; l < 3; ++l) point[l] = molecp.MolRefPoint(l + 1, am) + (s == 2 ? molecp.PosTrans(l + 1, p) : 0.f);
    std::string defs[2] = {molecp.PosLocDef(1, s, p), molecp.PosLocDef(2, s, p)};
    float to[9], from[9];
    int e = 0;

    crlmaketrmattolocal(point, std::string(usedpart(molecp.MolName(am))) + "#" + std::to_string(d.j),
                        molecp.PosLocAxes(s, p), defs, " ", to, from, s == 1 ? am : 0, e);
    if (e != 0) {
      units.ErrFlag = 0;
      return;
    }
    for (int k = 0; k < 9; ++k) {
      if (s == 1) (&molecd.PosFrameIn(1, 1, p))[k] = to[k];
      (&molecd.PosFrameOut(1, 1, p))[k] = from[k];
    }
  }
  float outi[9], ini[9], t[9], rnew[9], det = 0.f;
  matinv(&molecd.PosFrameOut(1, 1, p), outi, det, 3);
  matinv(&molecd.PosFrameIn(1, 1, p), ini, det, 3);
  // Solves PosFrameOut * rnew * PosFrameIn = rold for rnew, so the molecule keeps its orientation
  // while its angles are expressed in the new frames.
  multm(outi, rold, t, 3, 3, 3);
  multm(t, ini, rnew, 3, 3, 3);
  float angles[3];
  em40getangles(rnew, molecp.MolAxialAngles, angles);
  // Angles are rounded to three decimals, 12.34567 to 12.346. The matrices are rebuilt afterwards
  // so that they agree with the rounded values.
  for (int k = 0; k < 3; ++k) molecp.PosAngles(k + 1, p) = 0.001f * static_cast<float>(std::lround(1000.0 * angles[k]));
  crlsetrotmat(p);
  reload(d);
}

void sitesymmetry(Dialog& d) {
  const int am = absmol(d.m);
  store(d);
  // Starting from an empty list, the loop below meets just the equations set up for this molecule.
  equation.NEq = 0;
  equation.NEqUser = 0;
  savephase();
  molspec(am, am);
  for (int q = 1; q <= equation.NEq; ++q)
    if (equation.EqNInd(q) >= 0 && equation.EqDep(q) > 0) keys.Key(equation.EqDep(q)) = 0;
  apeq(0, 0, 0);
  units.ErrFlag = 0;
  reload(d);
}

void modulationmenu(Dialog& d) {
  store(d);
  const int p = d.p;
  struct Item {
    std::string text;
    int kind, c, mode;
    float* s;
    float* cs;
  };
  std::vector<Item> items;
  if (molecp.PosNOcc(p) > 0) items.push_back({"Occupancy", 1, 1, 1, &molecp.PosOccSin(1, p), &molecp.PosOccCos(1, p)});
  if (molecp.PosNPos(p) > 0) {
    // mode follows the order of the key groups, where rotation (2) precedes translation (3), while
    // the menu lists translation first. Reordering the menu is harmless as long as each entry
    // keeps its own mode and arrays.
    items.push_back({"Translation", 2, 3, 3, &molecp.PosTransSin(1, 1, p), &molecp.PosTransCos(1, 1, p)});
    items.push_back({"Rotation", 2, 3, 2, &molecp.PosRotSin(1, 1, p), &molecp.PosRotCos(1, 1, p)});
  }
  if (molecp.PosNTls(p) > 0) {
    items.push_back({"Tensor T", 3, 6, 4, &molecp.PosTwSin(1, 1, p), &molecp.PosTwCos(1, 1, p)});
    items.push_back({"Tensor L", 3, 6, 5, &molecp.PosLwSin(1, 1, p), &molecp.PosLwCos(1, 1, p)});
    items.push_back({"Tensor S", 3, 9, 6, &molecp.PosSwSin(1, 1, p), &molecp.PosSwCos(1, 1, p)});
  }
  if (items.empty()) return;
  std::vector<std::string> texts;
  for (const Item& it : items) texts.push_back(it.text);
  const int k = femenu(-1.f, -1.f, texts, 1, static_cast<int>(texts.size()), 0, 0, 12);
  if (k < 1) return;
  // The menu leaves out kinds without waves, so the choice indexes items and not a fixed kind:
  // with position waves only, choice 2 is Rotation.
  const Item& it = items[static_cast<std::size_t>(k - 1)];
  em40editmodpar(p, molecp.PosParFirst(p), it.kind, it.s, it.cs, it.c, it.mode);
  reload(d);
}

void make(Dialog& d) {
  d.id = nextquestid();
  fequestcreate(d.id, -1.f, -1.f, Width, 0, d.modulated ? 14 : 10, "Molecule edit", 0, colors.ColorLightGray, 0,
                em40oklock());
  const int id = d.id;
  fequesteudmake(id, 5.f, 1, 55.f, 1, "%Molecule #", "L", 20.f, defsize.EdwYd, 1);
  d.eudmol = edw.EdwLastMade;
  fequestbuttonmake(id, 88.f, 1, 22.f, defsize.ButYd, "%List");
  d.butlist = but.ButtonLastMade;
  fequestbuttonopen(d.butlist, molecp.NMolecLen < 2 ? 3 : 1);
  fequestedwmake(id, 115.f, 1, 138.f, 1, "%Name", "L", 40.f, defsize.EdwYd, 1);
  d.edwname = edw.EdwLastMade;
  fequesteudmake(id, 185.f, 1, 232.f, 1, "%Position #", "L", 20.f, defsize.EdwYd, 1);
  d.eudpos = edw.EdwLastMade;
  fequestlabelmake(id, 5.f, 2, "Reference point: ", "L");
  const char* refs[3] = {"%Explicitly", "%Gravity center", "Ge%om. center"};
  for (int k = 0; k < 3; ++k) {
    fequestcrwmake(id, 5.f + defsize.CrwXd + 3.f, 3 + k, 5.f, 3 + k, refs[k], "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
    // Only the first number is kept; the other two are reached as crwref + k, so the three must be
    // made in a row. The wave windows and the seven parameter rows rely on the same rule.
    if (k == 0) d.crwref = cross.CrwLastMade;
  }
  fequestedwmake(id, 60.f, 3, 60.f, 3, " ", "L", 90.f, defsize.EdwYd, 1);
  d.edwref = edw.EdwLastMade;
  fequestlabelmake(id, 210.f, 2, "Point group", "C");
  fequestedwmake(id, 190.f, 3, 190.f, 3, " ", "L", 40.f, defsize.EdwYd, 1);
  d.edwpg = edw.EdwLastMade;
  auto button = [&](float x, int line, const std::string& text, int& b) {
    const float w = fetxlengthunder(text) + 10.f;
    fequestbuttonmake(id, x, line, w, defsize.ButYd, text);
    b = but.ButtonLastMade;
    fequestbuttonopen(b, 1);
    // The width is returned so that a button on the same line can be placed to the right of this
    // one.
    return w;
  };
  button(170.f, 4, "%Hermann-Mauguin short", d.buthm);
  button(170.f, 5, "Schoen%flies", d.butsf);
  button(170.f, 6, "Define coordin%ate system", d.butpgsys);
  fequestlinemake(id, 7);
  fequestcrwmake(id, 5.f + defsize.CheckXd + 3.f, 8, 5.f, 8, "Imp%roper rotation", "L", defsize.CheckXd,
                 defsize.CheckYd, 1, 0);
  d.crwimproper = cross.CrwLastMade;
  const float w = button(80.f, 8, "%Define local coordinate system", d.butlocal);
  button(90.f + w, 8, "Appl%y site symmetry", d.butsite);
  for (int k = 1; k <= 7; ++k) {
    const int line = k <= 4 ? 9 : 10, col = k <= 4 ? k - 1 : k - 4;
    int e = 0, c = 0;
    femakeparedwcrw(id, 5.f + col * 67.f, 28.f + col * 67.f, line, " ", 0.f, false, false, e, c);
    if (k == 1) {
      d.edw1 = e;
      d.crw1 = c;
    }
  }
  button(5.f, 10, "Edit TLS", d.buttls);
  if (d.modulated) {
    fequestlabelmake(id, Width / 2.f, 11, "MODULATIONS:", "C");
    const char* wl[3] = {"Occ%upancy", "Po%sition", "%TLS parameters"};
    for (int k = 0; k < 3; ++k) {
      fequesteudmake(id, 5.f, 12 + k, 70.f, 12 + k, wl[k], "L", 15.f, defsize.EdwYd, 1);
      if (k == 0) d.eudwaves = edw.EdwLastMade;
    }
    fequestcrwmake(id, 110.f + defsize.CheckXd + 3.f, 12, 110.f, 12, "Use %crenel", "L", defsize.CheckXd,
                   defsize.CheckYd, 1, 0);
    d.crwcrenel = cross.CrwLastMade;
    fequestcrwmake(id, 110.f + defsize.CheckXd + 3.f, 13, 110.f, 13, "Use sa%w-tooth", "L", defsize.CheckXd,
                   defsize.CheckYd, 1, 0);
    d.crwsaw = cross.CrwLastMade;
    button(110.f, 14, "Ed%it modulation parameters", d.butmod);
  }
}

void special(Dialog& d, int box, int count, int other) {
  int n = 0;
  fequestintfromedw(d.eudwaves + count - 1, n);
  // Switching the function on takes one more wave and switches the other function off, so the two
  // are not used together. Switching it off gives the wave back, not below zero: 2 becomes 3 and
  // then 2 again.
  if (crwlogicquest(box)) {
    ++n;
    if (crwlogicquest(other)) fequestcrwopen(other, false);
  } else {
    n = std::max(n - 1, 0);
  }
  fequestintedwopen(d.eudwaves + count - 1, n, false);
  fequesteudopen(d.eudwaves + count - 1, 0, MaxWave, 1, 0.f, 0.f, 0.f);
  // The new count is so far only in the window. Focus goes there, and the event of that window
  // stores it.
  focus(d, d.eudwaves + count - 1);
}

void choosepg(Dialog& d, bool hm) {
  std::vector<std::string> names;
  for (int k = 1; k <= pointgroupssymbols.NPointGroups; ++k)
    names.emplace_back(hm ? pointgroupssymbols.PGSymbolHM(k) : pointgroupssymbols.PGSymbolSF(k));
  // Both lists run over the same index, so pgindex preselects the same group in either notation.
  int chosen = d.pgindex, ich = 0;
  seloneatom("Select point group", names.data(), chosen, static_cast<int>(names.size()), ich);
  if (ich != 0 || chosen < 1) return;
  molecp.PointGroup(absmol(d.m)) = tofield(usedpart(names[static_cast<std::size_t>(chosen - 1)]), 8);
  d.pgindex = chosen;
  // The reload is needed because the point group also decides whether the reference window is
  // open.
  reload(d);
}

void handle(Dialog& d) {
  const int t = event.CheckType, n = event.CheckNumber;
  if (t == kEventEditWindow && n == d.eudmol) {
    int m = d.m;
    fequestintfromedw(d.eudmol, m);
    newmolecule(d, std::clamp(m, 1, molecp.NMolecLen));
  } else if (t == kEventButton && n == d.butlist) {
    std::vector<std::string> names;
    for (int m = 1; m <= molecp.NMolecLen; ++m) names.push_back(molecp.MolName(absmol(m)));
    int chosen = d.m, ich = 0;
    seloneatom("Select next molecule", names.data(), chosen, static_cast<int>(names.size()), ich);
    fequestbuttonoff(n);
    if (ich == 0 && chosen >= 1) newmolecule(d, chosen);
  } else if (t == kEventEditWindow && n == d.edwname) {
    checkname(d);
  } else if (t == kEventEditWindow && n == d.eudpos) {
    int j = d.j;
    fequestintfromedw(d.eudpos, j);
    j = std::clamp(j, 1, molecp.NMolPos(absmol(d.m)));
    if (j != d.jload) {
      store(d);
      d.j = j;
    }
  } else if (d.modulated && t == kEventEditWindow && n >= d.eudwaves && n < d.eudwaves + 3) {
    // The modulated test in this condition matters: without modulation eudwaves is 0, and the
    // range would match windows 1 and 2 of the basic part.
    store(d);
  } else if (t == kEventCheckBox && n >= d.crwref && n < d.crwref + 3) {
    referencepoint(d, n - d.crwref);
  } else if (t == kEventEditWindow && n == d.edwref) {
    referencepoint(d, -1);
  } else if (t == kEventButton && n == d.butpgsys) {
    fequestbuttonoff(n);
    int ich = 0;
    em40defpgsyst(absmol(d.m), ich);
  } else if (t == kEventButton && n == d.butlocal) {
    fequestbuttonoff(n);
    localsystem(d);
    if (edwstatequest(d.edwref) == 1) focus(d, d.edwref);
  } else if (t == kEventButton && (n == d.buthm || n == d.butsf)) {
    fequestbuttonoff(n);
    choosepg(d, n == d.buthm);
    if (edwstatequest(d.edwref) == 1) focus(d, d.edwref);
  } else if (t == kEventEditWindow && n == d.edwpg) {
    checkpg(d);
  } else if (t == kEventCheckBox && n == d.crwimproper) {
    // The sign goes directly into the model, as store is not given this box.
    molecp.PosSign(d.p) = crwlogicquest(d.crwimproper) ? -1 : 1;
  } else if (t == kEventButton && n == d.buttls) {
    fequestbuttonoff(n);
    store(d);
    em40edittls(d.p);
    reload(d);
  } else if (d.modulated && t == kEventCheckBox && n == d.crwcrenel) {
    special(d, d.crwcrenel, 1, d.crwsaw);
  } else if (d.modulated && t == kEventCheckBox && n == d.crwsaw) {
    special(d, d.crwsaw, 2, d.crwcrenel);
  } else if (d.modulated && t == kEventButton && n == d.butmod) {
    fequestbuttonoff(n);
    modulationmenu(d);
  } else if (t == kEventButton && n == d.butsite) {
    fequestbuttonoff(n);
    sitesymmetry(d);
  } else {
    nebylosetren();
  }
}

}  // namespace

void em40editmolecules(int& ich) {
  ich = 1;
  if (molecp.NMolecLen < 1) return;
  Dialog d;
  d.modulated = modul.NDimI > 0;
  make(d);
  std::string stored;
  d.pgindex = em40pointgroup(molecp.PointGroup(absmol(1)), stored);
  // An unlisted symbol of the first molecule becomes group 1 before the first load, so the window
  // and pgindex agree from the start.
  if (d.pgindex == 0) {
    d.pgindex = 1;
    molecp.PointGroup(absmol(1)) = tofield("1", 8);
  }
  int flag = 0;
  for (;;) {
    load(d);
    fequestevent(d.id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    // Noted before handle, which may put another event in place. The event is finished only if it
    // was a key, or belonged to the checked item both before and after handling. Otherwise, as
    // when a click on a button ends the editing of a window, it stays for the next turn.
    const bool itself = event.EventType == event.CheckType && event.EventNumber == event.CheckNumber;
    handle(d);
    const bool key = event.EventType == kEventKey;
    if (!d.refocus && (key || (itself && event.EventType == event.CheckType && event.EventNumber == event.CheckNumber)))
      eventdone();
    d.refocus = false;
  }
  // Runs for either value of ich, so values still in the windows reach the model before the dialog
  // is removed.
  store(d);
  fequestremove(d.id);
}

}  // namespace vorn
