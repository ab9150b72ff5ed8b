/*
 * Keeps the numbered list of orthogonalization definitions in ortho consistent with the atoms and
 * molecule positions they name. defortho calls trortho(0), then shows the list dialog again and
 * again, acting on what it returns, and ends with trortho(1), recalcorthopar or onestepback. The
 * objects are found by name through ktatmol, whose code is positive for an atom, negative for a
 * molecule position and 0 for neither; orthointerval turns that code into a centre and a width.
 * OrthoSel and PosOrthoSel hold definition numbers, so linkortho has to run after the numbering
 * changes. zmortho takes a separate path: it writes a copy without definitions and then reads the
 * model back.
 */
#include "editm40/modulation/defortho.h"

#include <algorithm>
#include <cstdio>

#include "crystal/atoms.h"
#include "crystal/atoms/ktat.h"
#include "crystal/molec.h"
#include "crystal/modulation/trortho.h"
#include "editm40/modulation/em40ortho.h"
#include "editm40/records/onestepback.h"
#include "files/m40/iom40.h"
#include "files/dialogs/selatoms.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/blocks/selw.h"
#include "platform/blocks/units.h"
#include "platform/blocks/updownc.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestselw.h"
#include "toolkit/dialogs/fequestupdown.h"

namespace vorn {

namespace {

constexpr int NF = 65;       // the constant and the sine and cosine of 32 waves
constexpr int PerPage = 12;  // definitions shown on one page of the list

// Gives definition k a full starting state before it has a name or an interval: all 65 functions
// are on, and OrthoLimit equals that count. The flags must be set because updatedefinition passes
// them on to em40updateortho.
void resetdefinition(int k) {
  for (int j = 1; j <= NF; ++j) ortho.OrthoUse(j, k) = 1;
  ortho.OrthoLimit(k) = static_cast<float>(NF);
  ortho.OrthoEps(k) = 0.95f;
  ortho.OrthoDelta(k) = 1.f;
  ortho.OrthoX40(k) = 0.f;
}

// Any nonzero flag counts as one, so the result lies between 0 and 65 and includes the constant,
// flag 1.
int countflags(int k) {
  int n = 0;
  for (int j = 1; j <= NF; ++j) n += ortho.OrthoUse(j, k) != 0;
  return n;
}

// The automatic choice of definition k from its interval and epsilon.
void updatedefinition(int k) {
  // em40updateortho works on a plain array from 0, while OrthoUse counts from 1, hence the copy
  // there and back. OrthoLimit is counted again afterwards so that it agrees with the returned
  // flags.
  int sel[NF];
  for (int j = 1; j <= NF; ++j) sel[j - 1] = ortho.OrthoUse(j, k);
  const std::string name(usedpart(ortho.OrthoName(k)));
  em40updateortho(name, ortho.OrthoX40(k), ortho.OrthoDelta(k), ortho.OrthoEps(k), sel, static_cast<int>(name.size()));
  for (int j = 1; j <= NF; ++j) ortho.OrthoUse(j, k) = sel[j - 1];
  ortho.OrthoLimit(k) = static_cast<float>(countflags(k));
}

// Definition k from its object's interval; false when the object is missing or has neither.
bool refreshdefinition(int k) {
  float x40 = 0.f, delta = 0.f;
  if (!orthointerval(ktatmol(usedpart(ortho.OrthoName(k))), x40, delta)) return false;
  ortho.OrthoX40(k) = x40;
  ortho.OrthoDelta(k) = delta;
  // A negative epsilon is replaced before updatedefinition passes it on; other values are kept.
  if (ortho.OrthoEps(k) < 0.f) ortho.OrthoEps(k) = 0.95f;
  updatedefinition(k);
  return true;
}

// The fixed width of nine keeps the delta and x40 columns aligned: 0.25 becomes 0.2500 with three
// blanks before it. snprintf cuts anything longer than 15 characters instead of overrunning the
// buffer.
std::string number(float x) {
  char b[16];
  std::snprintf(b, sizeof b, "%9.4f", static_cast<double>(x));
  return b;
}

// How the list dialog was left. Page means that it must be built again, which happens after an
// update of the values as well as after a change of page.
enum class ListEnd { Ok, Esc, Edit, Delete, New, Page };

// The list dialog; k: the definition acted on for Edit and Delete.
ListEnd listdialog(int& current, int& page, bool cannew, int& k) {
  // Rounds up to whole pages: 25 definitions give (25 + 11) / 12 = 3 pages, the last one showing
  // 25 to 25. An empty list still has one page, with from 1 and to 0, so the row loops do nothing.
  // The clamp matters after a deletion that has removed the last page.
  const int n = ortho.NOrtho;
  const int pages = std::max(1, (n + PerPage - 1) / PerPage);
  page = std::clamp(page, 1, pages);
  const int from = PerPage * (page - 1) + 1, to = std::min(PerPage * page, n);
  // The highlighted definition must be on the visible page; otherwise the first row takes over.
  if (current < from || current > to) current = from;
  const float width = fetxlength(std::string(49, '0')) + 10.f;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, width, 0, PerPage + 3, "Orthogonalization parameters", 0, colors.ColorLightGray, 0,
                0);
  fequestlabelmake(id, 5.f, 1, "Atom/Molecule", "L");
  fequestlabelmake(id, 5.f + fetxlength(std::string(22, '0')), 1, "delta         x40", "L");
  const float lw = width - 25.f;
  int selw0 = 0;
  for (int d = from; d <= to; ++d) {
    const std::string line = tofield(usedpart(ortho.OrthoName(d)), 12) + std::string(8, ' ') +
                             number(ortho.OrthoDelta(d)) + number(ortho.OrthoX40(d));
    fequestselwmake(id, 5.f, 2 + d - from, line, lw, defsize.EdwYd, 0, 0);
    // The number of the first row is enough, because selected() finds the others by adding their
    // offset to it.
    if (d == from) selw0 = selw.SelwLastMade;
    fequestselwopen(selw.SelwLastMade, d == current);
  }
  // Both arrows stay 0 when a single page holds the whole list.
  int up = 0, down = 0;
  if (n > PerPage) {
    fequestupdownmake(id, width - 15.f, 2, defsize.UpDownXd, defsize.UpDownYd, "up");
    up = updownc.UpDownLastMade;
    fequestupdownopen(up, page > 1 ? 1 : 3);
    fequestupdownmake(id, width - 15.f, PerPage + 1, defsize.UpDownXd, defsize.UpDownYd, "down");
    down = updownc.UpDownLastMade;
    fequestupdownopen(down, page < pages ? 1 : 3);
  }
  // Makes a button, opens it and disables it when it has no use at present. The returned number is
  // what the event loop compares with the number of the pressed button.
  auto button = [&](float x, int line, const char* label, bool on) {
    fequestbuttonmake(id, x, line, 50.f, defsize.ButYd, label);
    const int b = but.ButtonLastMade;
    fequestbuttonopen(b, 1);
    if (!on) fequestbuttondisable(b);
    return b;
  };
  const float c = width / 2.f;
  const int bupdate = button(c - 55.f, PerPage + 2, "%Update", n > 0);
  const int ball = button(c + 5.f, PerPage + 2, "Update %all", n > 0);
  const int bedit = button(c - 85.f, PerPage + 3, "%Edit", n > 0);
  const int bdelete = button(c - 25.f, PerPage + 3, "%Delete", n > 0);
  // A new definition needs both an object without one and a free place in the table.
  const int bnew = button(c + 35.f, PerPage + 3, "%New", cannew && n < MaxOrtho);
  // Several rows can be found selected. With rows 3 and 5 selected, last = true gives 5 and last =
  // false gives 3; 0 means that none is.
  auto selected = [&](bool last) {
    int s = 0;
    for (int d = from; d <= to; ++d)
      if (selwlogicquest(selw0 + d - from)) {
        s = d;
        if (!last) break;
      }
    return s;
  };
  ListEnd end = ListEnd::Ok;
  int ich = 0, flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) {
      end = ich == 0 ? ListEnd::Ok : ListEnd::Esc;
      break;
    }
    // Type and number are copied before eventdone, so the tests below do not depend on what it
    // leaves in event.
    const int t = event.CheckType, b = event.CheckNumber;
    eventdone();
    if (t == kEventUpDown && (b == up || b == down)) {
      // The page number belongs to the caller, so the next listdialog call opens on the new page.
      page += b == up ? -1 : 1;
      end = ListEnd::Page;
      break;
    }
    if (t != kEventButton) continue;
    fequestbuttonoff(b);
    // One loop serves both buttons: it runs from 1 to n for all, or from one to one for a single
    // definition. A definition whose object gives no interval keeps its values. Ending with Page
    // rebuilds the rows with the new delta and x40.
    if (b == bupdate || b == ball) {
      const int one = selected(true);
      if (b == bupdate && one == 0) continue;
      if (b == bupdate) current = one;
      for (int d = b == ball ? 1 : one; d <= (b == ball ? n : one); ++d) refreshdefinition(d);
      end = ListEnd::Page;
      break;
    }
    if (b == bedit || b == bdelete) {
      k = selected(false);
      end = k == 0 ? ListEnd::Ok : (b == bedit ? ListEnd::Edit : ListEnd::Delete);
      break;
    }
    if (b == bnew) {
      end = ListEnd::New;
      break;
    }
  }
  fequestremove(id);
  return end;
}

// The name chosen from the candidates, empty when none was.
std::string choosecandidate() {
  const std::vector<std::string> c = orthocandidates();
  if (c.empty()) return {};
  // The choice counts from 1, and it is checked against the list size before it becomes an index
  // from 0.
  int chosen = 1, ich = 0;
  seloneatom("Select atom/molecule", c.data(), chosen, static_cast<int>(c.size()), ich);
  if (ich != 0 || chosen < 1 || chosen > static_cast<int>(c.size())) return {};
  return c[static_cast<std::size_t>(chosen - 1)];
}

// The edit dialog of definition k; true when it ended with Ok.
bool editdialog(int k) {
  constexpr float Width = 210.f;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, Width, 0, 13, "Define/Edit orthogonalization parameters", 0, colors.ColorLightGray,
                0, 0);
  fequestedwmake(id, 5.f, 1, 30.f, 1, "%name", "L", 45.f, defsize.EdwYd, 0);
  const int ename = edw.EdwLastMade;
  fequeststringedwopen(ename, usedpart(ortho.OrthoName(k)));
  fequestedwmake(id, 80.f, 1, 100.f, 1, "%delta", "L", 30.f, defsize.EdwYd, 0);
  const int edelta = edw.EdwLastMade;
  fequestrealedwopen(edelta, ortho.OrthoDelta(k), false, false);
  fequestedwmake(id, 135.f, 1, 150.f, 1, "%x40", "L", 30.f, defsize.EdwYd, 0);
  const int ex40 = edw.EdwLastMade;
  fequestrealedwopen(ex40, ortho.OrthoX40(k), false, false);
  fequestbuttonmake(id, 185.f, 1, 22.f, defsize.ButYd, "%take from M40");
  const int btake = but.ButtonLastMade;
  fequestbuttonopen(btake, 1);
  fequestlabelmake(id, Width / 2.f, 2, "Define/edit waves to be used in orthogonalization", "C");
  fequestedwmake(id, 5.f, 3, 70.f, 3, "%Maximal epsilon", "L", 30.f, defsize.EdwYd, 0);
  const int eeps = edw.EdwLastMade;
  // An epsilon above 1 is shown as 1.
  fequestrealedwopen(eeps, std::min(ortho.OrthoEps(k), 1.f), false, false);
  fequestbuttonmake(id, 110.f, 3, 40.f, defsize.ButYd, "%Calculate");
  const int bcalc = but.ButtonLastMade;
  fequestbuttonopen(bcalc, 1);
  // Number of the first check box; the other 63 are addressed relative to it, so no other check
  // box may be made in between.
  int box0 = 0;
  for (int col = 0; col < 4; ++col) {
    const float x = 5.f + 50.f * static_cast<float>(col);
    fequestlabelmake(id, x + 22.f, 4, "sin", "C");
    fequestlabelmake(id, x + 34.f, 4, "cos", "C");
  }
  for (int w = 1; w <= 32; ++w) {
    const int line = 5 + (w - 1) / 4;
    const float x = 5.f + 50.f * static_cast<float>((w - 1) % 4);
    std::string label = std::to_string(w);
    if (label.size() < 2) label = " " + label;
    label += nty(w);
    fequestcrwmake(id, x, line, x + 20.f, line, label, "L", defsize.CheckXd, defsize.CheckYd, 0, 0);
    if (w == 1) box0 = cross.CrwLastMade;
    fequestcrwmake(id, x + 32.f, line, x + 32.f, line, "", "L", defsize.CheckXd, defsize.CheckYd, 0, 0);
  }
  // Box b stands for flag b + 1, as flag 1 is the constant and has no box. Wave 3 therefore has
  // boxes 5 and 6 and flags 6 and 7.
  auto showboxes = [&] {
    for (int b = 1; b <= 64; ++b) fequestcrwopen(box0 + b - 1, ortho.OrthoUse(b + 1, k) != 0);
  };
  showboxes();
  int ich = 0, flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    const int t = event.CheckType, b = event.CheckNumber;
    eventdone();
    if (t != kEventButton) continue;
    fequestbuttonoff(b);
    if (b == btake) {
      // The name is taken from the edit window, so one just typed is used before it is stored. The
      // candidates are offered when the window is empty.
      std::string name(usedpart(edwstringquest(ename)));
      if (name.empty()) {
        name = choosecandidate();
        if (!name.empty()) fequeststringedwopen(ename, name);
      }
      if (name.empty()) {
        fechybne(-1.f, -1.f, "the atom/molecule wasn't specified", "", 0, 2);
        continue;
      }
      const int code = ktatmol(name);
      float x40 = 0.f, delta = 0.f;
      if (code == 0) {
        fechybne(-1.f, -1.f, "the atom/molecule \"" + name + "\" doesn't exist", "", 0, 2);
      } else if (!orthointerval(code, x40, delta)) {
        fechybne(-1.f, -1.f,
                 code > 0 ? "specified atom have neither Crenel nor sawtooth"
                          : "specified position have neither Crenel nor sawtooth",
                 "", 0, 2);
      } else {
        // The interval goes into the windows alone; the definition receives it when the dialog
        // ends with Ok.
        fequestrealedwopen(edelta, delta, false, false);
        fequestrealedwopen(ex40, x40, false, false);
        event.EventType = kEventEditWindow;
        event.EventNumber = edelta;
        // The absolute number is the window number shifted by the start of this range: EdwFr 11
        // and edelta 2 give 12.
        event.EventNumberAbs = edw.EdwFr + edelta - 1;
      }
    } else if (b == bcalc) {
      // The calculation uses the numbers now in the windows, not the stored ones. Epsilon, flags
      // and limit are written to the definition at once, as showboxes reads the flags from there.
      float delta = 0.f, x40 = 0.f, eps = 0.f;
      fequestrealfromedw(edelta, delta);
      fequestrealfromedw(ex40, x40);
      fequestrealfromedw(eeps, eps);
      // Zero or a negative epsilon is replaced by 0.95, and the window is updated to show the
      // value really used.
      if (eps <= 0.f) {
        eps = 0.95f;
        fequestrealedwopen(eeps, eps, false, false);
      }
      ortho.OrthoEps(k) = eps;
      const std::string name(usedpart(edwstringquest(ename)));
      int sel[NF];
      for (int j = 1; j <= NF; ++j) sel[j - 1] = ortho.OrthoUse(j, k);
      em40updateortho(name, x40, delta, eps, sel, static_cast<int>(name.size()));
      for (int j = 1; j <= NF; ++j) ortho.OrthoUse(j, k) = sel[j - 1];
      ortho.OrthoLimit(k) = static_cast<float>(countflags(k));
      showboxes();
    }
  }
  if (ich == 0) {
    // Starts at 1 for the constant, which has no box: six ticked boxes give a limit of 7.
    ortho.OrthoLimit(k) = 1.f;
    for (int b = 1; b <= 64; ++b) {
      const bool on = crwlogicquest(box0 + b - 1);
      ortho.OrthoUse(b + 1, k) = on ? 1 : 0;
      if (on) ortho.OrthoLimit(k) += 1.f;
    }
    // Names are stored as fields of 12 characters, the same form a new definition gets. Windows
    // and boxes must be read before fequestremove takes the dialog away.
    ortho.OrthoName(k) = tofield(usedpart(edwstringquest(ename)), 12);
    fequestrealfromedw(edelta, ortho.OrthoDelta(k));
    fequestrealfromedw(ex40, ortho.OrthoX40(k));
    fequestrealfromedw(eeps, ortho.OrthoEps(k));
  }
  fequestremove(id);
  return ich == 0;
}

}  // namespace

bool orthointerval(int code, float& x40, float& delta) {
  // With one modulation dimension or none, d is 1, and w below is simply the last occupancy wave.
  const int d = std::max(modul.NDimI, 1);
  if (code > 0 && code <= MaxAtom) {
    const int a = code;
    const int w1 = cm4.NWave(a, 1), w2 = cm4.NWave(a, 2);
    // The crenel is tested first and wins when the atom also has a saw-tooth. Its parameters start
    // d - 1 waves before the last: with w1 = 4 and d = 2, w is 3. The centre is in the sine term;
    // the width is in A0 for d = 1 and otherwise in the cosine term.
    if (w1 > 0 && cm4.ModFun(a, 1) == 1) {
      const int w = std::max(w1 - d + 1, 1);
      x40 = cm4.OccSin(w, a);
      delta = d == 1 ? cm4.A0(a) : cm4.OccCos(w, a);
      return true;
    }
    // A saw-tooth keeps its centre and width in the first two cosine components of the last
    // positional wave.
    if (w2 > 0 && cm4.ModFun(a, 2) == 1) {
      x40 = cm4.PosCos(1, w2, a);
      delta = cm4.PosCos(2, w2, a);
      return true;
    }
    return false;
  }
  // Positions follow the same scheme as atoms, with their own arrays. Code 0 fails both range
  // tests and ends in false.
  if (code < 0 && -code <= MaxMolPos) {
    const int j = -code;
    const int w1 = molecp.PosNOcc(j), w2 = molecp.PosNPos(j);
    if (w1 > 0 && molecp.PosOccFun(j) == 1) {
      const int w = std::max(w1 - d + 1, 1);
      x40 = molecp.PosOccSin(w, j);
      delta = d == 1 ? molecp.PosA0(j) : molecp.PosOccCos(w, j);
      return true;
    }
    if (w2 > 0 && molecp.PosPosFun(j) == 1) {
      x40 = molecp.PosTransCos(1, w2, j);
      delta = molecp.PosTransCos(2, w2, j);
      return true;
    }
  }
  return false;
}

std::vector<std::string> orthocandidates() {
  std::vector<std::string> c;
  auto consider = [&](const std::string& name, int code) {
    float x40 = 0.f, delta = 0.f;
    if (name.empty() || !orthointerval(code, x40, delta)) return;
    // An object that already has a definition is left out, so the list cannot offer it twice.
    if (ktat(ortho.OrthoName.data(), ortho.NOrtho, name) > 0) return;
    c.push_back(name);
  };
  for (int i = 1; i <= cm4.NAtInd; ++i) consider(std::string(usedpart(cm4.Atom(i))), i);
  // The atoms of the molecule models start at 501, apart from the NAtInd atoms of the loop above.
  for (int i = 501; i <= 500 + cm4.NAtMol && i <= MaxAtom; ++i) consider(std::string(usedpart(cm4.Atom(i))), i);
  // The codes reserve 20 positions for a molecule: position 3 of molecule 2 gets -(20 * 1 + 3) =
  // -23 and a name ending in #3.
  for (int m = 1; m <= molecp.NMolec; ++m)
    for (int p = 1; p <= molecp.NMolPos(m); ++p)
      consider(std::string(usedpart(molecp.MolName(m))) + "#" + std::to_string(p), -(20 * (m - 1) + p));
  return c;
}

void linkortho() {
  // Old links are cleared first, because objects no longer named by a definition would otherwise
  // keep a stale number. If two definitions name the same object, the later one stays linked.
  for (int i = 1; i <= MaxAtom; ++i) cm4.OrthoSel(i) = 0;
  for (int j = 1; j <= MaxMolPos; ++j) molecp.PosOrthoSel(j) = 0;
  for (int d = 1; d <= ortho.NOrtho; ++d) {
    const int code = ktatmol(usedpart(ortho.OrthoName(d)));
    if (code > 0) {
      cm4.OrthoSel(code) = d;
    } else if (code < 0) {
      // The link of a position is passed on to the atoms that belong to it, those whose AtMolFlag
      // is the position number.
      molecp.PosOrthoSel(-code) = d;
      for (int at = cm4.NAtInd + 1; at <= cm4.NAtAll; ++at)
        if (cm4.AtMolFlag(at) == -code) cm4.OrthoSel(at) = d;
    }
  }
}

void deleteortho(int k) {
  if (k < 1 || k > ortho.NOrtho) return;
  // The object has to be looked up before the shift below overwrites the name in place k.
  const int code = ktatmol(usedpart(ortho.OrthoName(k)));
  if (code > 0) cm4.OrthoSel(code) = 0;
  else if (code < 0) molecp.PosOrthoSel(-code) = 0;
  // All fields of a definition must move together. Deleting 2 of 4 copies 3 to 2 and 4 to 3; the
  // old contents of place 4 remain but lie beyond NOrtho.
  for (int d = k; d < ortho.NOrtho; ++d) {
    ortho.OrthoName(d) = ortho.OrthoName(d + 1);
    ortho.OrthoX40(d) = ortho.OrthoX40(d + 1);
    ortho.OrthoDelta(d) = ortho.OrthoDelta(d + 1);
    for (int j = 1; j <= NF; ++j) ortho.OrthoUse(j, d) = ortho.OrthoUse(j, d + 1);
    ortho.OrthoLimit(d) = ortho.OrthoLimit(d + 1);
    ortho.OrthoEps(d) = ortho.OrthoEps(d + 1);
    ortho.OrthoN(d) = ortho.OrthoN(d + 1);
    ortho.OrthoAt(d) = ortho.OrthoAt(d + 1);
  }
  --ortho.NOrtho;
  // The definitions after k now have numbers lower by one, so the links are built again from the
  // names.
  linkortho();
}

void defortho(int& ich) {
  ich = 0;
  bool changed = false;
  trortho(0);
  int current = 1, page = 1;
  bool ok = true;
  for (;;) {
    // Asked again on each turn, since adding or deleting a definition changes which objects are
    // still free.
    const bool cannew = !orthocandidates().empty();
    int k = 0;
    const ListEnd end = listdialog(current, page, cannew, k);
    if (end == ListEnd::Ok || end == ListEnd::Esc) {
      ok = end == ListEnd::Ok;
      break;
    }
    if (end == ListEnd::Page) continue;
    if (end == ListEnd::Edit) {
      current = k;
      if (editdialog(k)) changed = true;
    } else if (end == ListEnd::Delete) {
      deleteortho(k);
      current = 1;
      changed = true;
    } else if (end == ListEnd::New && ortho.NOrtho < MaxOrtho) {
      const std::string name = choosecandidate();
      if (name.empty()) continue;
      // The definition is built in the place after the last one, and NOrtho is raised at the end.
      // Leaving early through continue therefore keeps the list as it was.
      const int d = ortho.NOrtho + 1;
      resetdefinition(d);
      // updatedefinition reads the name and the interval from the table, so both must be there
      // before it is called.
      ortho.OrthoName(d) = tofield(name, 12);
      float x40 = 0.f, delta = 0.f;
      if (!orthointerval(ktatmol(name), x40, delta)) continue;
      ortho.OrthoX40(d) = x40;
      ortho.OrthoDelta(d) = delta;
      updatedefinition(d);
      ortho.NOrtho = d;
      current = d;
      linkortho();
    }
  }
  if (!changed) {
    trortho(1);
  } else if (ok) {
    recalcorthopar();
  } else {
    // Cancelling after an accepted edit or deletion goes back through onestepback and tells the
    // caller with ich = 1.
    ich = 1;
    onestepback();
  }
}

void zmortho(int& ich) {
  // ich stays 0 even when writing fails; errors are reported through units.ErrFlag.
  ich = 0;
  // The conversion must come before NOrtho is set to 0, and both before the writing, so that the
  // new file is written with no definitions counted.
  trorthos(0);
  ortho.NOrtho = 0;
  const std::string base(usedpart(file.StructureName));
  // Cleared so that the tests below see errors of this writing and not an earlier one.
  units.ErrFlag = 0;
  openfile(units.M40Unit, base + ".m49", "formatted", "unknown");
  if (units.ErrFlag == 0) iom40only(1, 0);
  // The unit is closed after a failed write too, before the model is read back.
  if (unitopened(units.M40Unit)) unitclose(units.M40Unit);
  // The model goes back to the definitions and orthogonalised amplitudes of .m40 also after a
  // failed write, so that nothing of it is lost.
  const int failed = units.ErrFlag;
  // Cleared for the reading, then set again if the writing had failed, so an error of the writing
  // takes precedence over one of the reading.
  units.ErrFlag = 0;
  iom40only(0, 0);
  if (failed != 0) units.ErrFlag = failed;
  if (units.ErrFlag != 0) return;
  const std::string line = "The new file : " + base.substr(0, std::min<std::size_t>(base.size(), 60)) +
                           ".m49 created which contains the regular";
  infow.NInfo = 2;
  // The base name is cut to 60 characters and the line to 75, the width of the text field.
  infow.TextInfo(1) = tofield(line.substr(0, std::min<std::size_t>(line.size(), 75)), 75);
  infow.TextInfo(2) = tofield("harmonic waves instead of the orthogonalized ones", 75);
  feinfoout(-1.f, -1.f, "Information");
}

}  // namespace vorn
