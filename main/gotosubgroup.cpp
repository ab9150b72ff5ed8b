/*
 * Lets the user choose symmetry operators in a dialog, completes the choice to a group and passes
 * it on when its index is above 1. A SubgroupList holds the working operators, and subgroupsort()
 * builds the sorted indices from which the pages are drawn. Completion runs on the shared symmetry
 * block, so that block is saved before and restored after. Any change of the selection, inversion
 * or centring discards the completed result, and OK is refused until subgroupcomplete() has run
 * again. Switching the centring changes the shared block itself, so leaving without a subgroup has
 * to switch it back.
 */
#include "main/gotosubgroup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "crystal/symmetry/completesym.h"
#include "crystal/model/comp.h"
#include "crystal/symmetry/copysymmoperator.h"
#include "crystal/symmetry/ctisym.h"
#include "crystal/spacegroups/findsmbsg.h"
#include "crystal/symmetry/normcentr.h"
#include "crystal/spacegroups/smbop.h"
#include "platform/blocks/but.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/session/deletepomfiles.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/blocks/selw.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "platform/blocks/updownc.h"
#include "platform/files/wholefiles.h"
#include "platform/blocks/colors.h"
#include "toolkit/widgets/febutton.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestselw.h"
#include "toolkit/dialogs/fequestupdown.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/widgets/feupdown.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

constexpr int PerPage = 8;

// The stored operator j of every part as a working operator.
SubgroupOp fromstored(int j) {
  // The working arrays count from 0 and the stored ones from 1. Only the first n x n and n
  // elements are filled, packed for the current dimension.
  SubgroupOp o;
  const int n = modul.NDim, kp = metrics.KPhase;
  for (int p = 1; p <= comp.NComp; ++p) {
    for (int k = 1; k <= n * n; ++k) o.rot[p - 1][k - 1] = symm.SymmRot(k, j, p, kp);
    for (int k = 1; k <= n; ++k) o.trans[p - 1][k - 1] = symm.SymmTrans(k, j, p, kp);
  }
  return o;
}

// Working operator o into stored slot j of every part, its 3 x 3 block and text remade.
void tostored(const SubgroupOp& o, int j) {
  // Fills one slot only; the caller has to set symm.NSymm to match.
  const int n = modul.NDim, kp = metrics.KPhase;
  for (int p = 1; p <= comp.NComp; ++p) {
    for (int k = 1; k <= n * n; ++k) symm.SymmRot(k, j, p, kp) = o.rot[p - 1][k - 1];
    for (int k = 1; k <= n; ++k) symm.SymmTrans(k, j, p, kp) = o.trans[p - 1][k - 1];
    copysymmoperator(j, j, p);
  }
}

// The first three components of the operator's text, superspace coordinates by their letters.
std::string operatortext(const SubgroupOp& o) {
  std::string texts[6];
  codesym(o.rot[0].data(), o.trans[0].data(), texts, 0, SymmTextLen);
  if (modul.NDim == 3) {
    std::string line;
    makesymmst(line, texts);
    return std::string(usedpart(line));
  }
  std::string line;
  for (int k = 0; k < 3; ++k) {
    std::string t = texts[k];
    // Replaces the first occurrence of each name, so "-x2+1/2" becomes "-y+1/2" and "x4" becomes
    // "t".
    for (int c = 1; c <= 6; ++c) {
      const std::string x = "x" + std::to_string(c);
      const std::size_t at = t.find(x);
      if (at != std::string::npos) t.replace(at, 2, std::string(1, "xyztuv"[c - 1]));
    }
    // Inner blanks go because a blank separates the components in the finished line.
    t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
    if (k > 0) line += ' ';
    line += t;
  }
  return line;
}

struct Element {
  std::string symbol;
  int axis[3] = {0, 0, 0};
  int order = 1;
  float det = 1.f;
};

// Classifies the operator by its first part only; the symbol, axis, order and determinant feed the
// list line and the sort key.
Element element(const SubgroupOp& o) {
  Element e;
  std::string ss;
  smbop(o.rot[0].data(), o.trans[0].data(), 1, 1.f, 1, e.symbol, ss, e.axis, e.order, e.det);
  return e;
}

// Compares a with sign times b, so a sign of -1 finds the rotation that differs from b by the
// inversion.
bool samerot(const float* a, const float* b, float sign, int n) {
  for (int k = 0; k < n * n; ++k)
    if (std::fabs(a[k] - sign * b[k]) > 0.001f) return false;
  return true;
}

// Equal translations up to whole lattice translations.
bool sametrans(const float* a, const float* b, int n) {
  for (int k = 0; k < n; ++k) {
    // Translations of 1/2 and -1/2 differ by exactly 1 and so are equal. Centring vectors are not
    // taken into account here.
    const float d = a[k] - b[k];
    if (std::fabs(d - std::round(d)) > 0.0001f) return false;
  }
  return true;
}

struct Saved {
  int nsymm, icentro, nlattvec, number, crsystem, crsystemaxis;
  std::string symbol, lattice;
  std::vector<SubgroupOp> ops;
  float shift[6];
  std::vector<float> centr;
};

// count is the number of operator slots to keep. It may exceed symm.NSymm, because
// subgroupcomplete() can write into slots beyond the present operators.
Saved savestored(int count) {
  Saved s;
  const int kp = metrics.KPhase;
  s.nsymm = symm.NSymm;
  s.icentro = symm.ICentro;
  s.nlattvec = symm.NLattVec;
  s.number = symm.SpaceGroupNumber;
  s.crsystem = symm.CrSystem;
  s.crsystemaxis = symm.CrSystemAxis;
  s.symbol = symm.GroupSymbol;
  s.lattice = symm.LatticeSymbol;
  for (int j = 1; j <= count; ++j) s.ops.push_back(fromstored(j));
  for (int k = 0; k < 6; ++k) s.shift[k] = symm.OriginShift(k + 1, kp);
  // All the vectors are kept, not just the first NLattVec: with the centring switched off that
  // count is 1, yet the others are needed to switch it on again.
  for (int p = 1; p <= MaxComp; ++p)
    for (int v = 1; v <= MaxLattVec; ++v)
      for (int k = 1; k <= 6; ++k) s.centr.push_back(symm.CentrVec(k, v, p, kp));
  return s;
}

void restorestored(const Saved& s) {
  const int kp = metrics.KPhase;
  for (std::size_t j = 0; j < s.ops.size(); ++j) tostored(s.ops[j], static_cast<int>(j) + 1);
  // Slots past the saved ones may still hold operators from a trial completion; the old count puts
  // them outside the list again.
  symm.NSymm = s.nsymm;
  symm.ICentro = s.icentro;
  symm.NLattVec = s.nlattvec;
  symm.SpaceGroupNumber = s.number;
  symm.CrSystem = s.crsystem;
  symm.CrSystemAxis = s.crsystemaxis;
  symm.GroupSymbol = s.symbol;
  symm.LatticeSymbol = s.lattice;
  for (int k = 0; k < 6; ++k) symm.OriginShift(k + 1, kp) = s.shift[k];
  // s.centr is a flat list, so the loops must nest exactly as in savestored().
  std::size_t i = 0;
  for (int p = 1; p <= MaxComp; ++p)
    for (int v = 1; v <= MaxLattVec; ++v)
      for (int k = 1; k <= 6; ++k) symm.CentrVec(k, v, p, kp) = s.centr[i++];
}

std::string origintext() {
  std::string out;
  for (int k = 1; k <= 3; ++k) {
    std::string f;
    tofract(symm.OriginShift(k, metrics.KPhase), f);
    if (k > 1) out += ' ';
    out += std::string(usedpart(f));
  }
  zdrcnicisla(out, 3);
  return std::string(usedpart(out));
}

// The three-dimensional part of a (3+1) symbol: before the first "(", or between the colons.
std::string cutsymbol(const std::string& sym) {
  // Both "A:Pnma:s0" and "Pnma(00g)0s0" give "Pnma". A symbol with neither mark is returned whole.
  const std::size_t colon = sym.find(':');
  if (colon != std::string::npos) {
    const std::size_t next = sym.find(':', colon + 1);
    return sym.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
  }
  return sym.substr(0, sym.find('('));
}

}  // namespace

bool subgroupclosed() {
  const int before = symm.NSymm;
  const Saved saved = savestored(symm.NSymm);
  int ierr = 0;
  setignoreeto(true);
  completesym(0, ierr);
  resetignoree();
  // A group gains nothing from completion, so an unchanged count without an error shows closure,
  // while three operators growing to four do not pass. The test must come before restorestored()
  // puts the old count back.
  const bool closed = ierr == 0 && symm.NSymm == before;
  restorestored(saved);
  return closed;
}

void subgroupsort(SubgroupList& s) {
  const int n = modul.NDim;
  // The text column is at least 40 characters wide and grows to the longest operator, so the
  // columns behind it line up.
  s.width = 40;
  std::vector<std::string> texts(s.ops.size());
  for (std::size_t i = 0; i < s.ops.size(); ++i) {
    texts[i] = operatortext(s.ops[i]);
    s.width = std::max(s.width, static_cast<int>(texts[i].size()));
  }
  std::vector<int> bases(s.ops.size());
  for (std::size_t i = 0; i < s.ops.size(); ++i) {
    const Element e = element(s.ops[i]);
    char dir[32];
    std::snprintf(dir, sizeof dir, "(%d,%d,%d)", e.axis[0], e.axis[1], e.axis[2]);
    s.ops[i].line = tofield(texts[i], static_cast<std::size_t>(s.width)) + " | " + tofield(e.symbol, 2) + " | " + dir;
    // The key is built from the direction, weighted most heavily by the size of its components,
    // and the order, which is added three times. Axis (0,0,1) with order 2 gives 200 + 2000 +
    // 30000 + 100000 + 6 = 132206. A negative determinant adds 1, putting the improper operator
    // just behind the proper one.
    int base = 0;
    for (int k = 1; k <= 3; ++k) {
      const int u = e.axis[k - 1];
      base += (u + 2) * static_cast<int>(std::lround(std::pow(10.0, k + 1))) + 100000 * std::abs(u) + e.order;
    }
    if (e.det < -0.01f) ++base;
    bases[i] = base;
    int c = 0;
    for (std::size_t j = 0; j < i; ++j)
      if (bases[j] == base) ++c;
    // Operators with the same base are numbered in storage order: the first 132206 gets key
    // 13220600, the second 13220601.
    s.ops[i].key = 100 * base + c;
  }
  (void)n;
  // Only the first s.l operators are listed. Indices are sorted rather than the operators, because
  // the inversion and centring switches rely on the storage order of s.ops.
  s.order.resize(static_cast<std::size_t>(s.l));
  for (int p = 0; p < s.l; ++p) s.order[static_cast<std::size_t>(p)] = p;
  std::stable_sort(s.order.begin(), s.order.end(), [&](int a, int b) {
    return s.ops[static_cast<std::size_t>(a)].key < s.ops[static_cast<std::size_t>(b)].key;
  });
}

void subgroupstart(SubgroupList& s) {
  s = SubgroupList{};
  s.nsymm = symm.NSymm;
  s.icentro = symm.ICentro;
  for (int j = 1; j <= symm.NSymm; ++j) s.ops.push_back(fromstored(j));
  if (symm.ICentro == 1) {
    const int n = modul.NDim;
    // With ICentro 1 the stored operators lack their inverted partners, which are appended here.
    // Applying the inversion first turns (R, t) into (-R, t), so the translation stays. Four
    // stored operators give eight, with the partner of operator j at j + 4.
    for (int j = 0; j < s.nsymm; ++j) {
      SubgroupOp o = s.ops[static_cast<std::size_t>(j)];
      for (int p = 0; p < comp.NComp; ++p)
        for (int k = 0; k < n * n; ++k) o.rot[static_cast<std::size_t>(p)][static_cast<std::size_t>(k)] *= -1.f;
      s.ops.push_back(o);
    }
  }
  // The list opens with the stored operators, all selected; the partners wait beyond s.l until the
  // inversion is switched off.
  s.l = s.nsymm;
  for (int i = 0; i < static_cast<int>(s.ops.size()); ++i) s.ops[static_cast<std::size_t>(i)].sel = i < s.nsymm;
  subgroupsort(s);
}

void subgroupinversion(SubgroupList& s, bool on) {
  s.inversionon = on;
  s.completed = false;
  s.symbol.clear();
  // Switching off only lengthens the list to take in the partners, and each operator keeps its
  // mark. Switching on selects the whole stored half again, so a partial choice is lost.
  if (!on) {
    s.l = static_cast<int>(s.ops.size());
  } else {
    s.l = s.nsymm;
    for (int i = 0; i < static_cast<int>(s.ops.size()); ++i) s.ops[static_cast<std::size_t>(i)].sel = i < s.nsymm;
  }
  subgroupsort(s);
}

void subgroupcentring(SubgroupList& s, bool on) {
  const int n = modul.NDim, kp = metrics.KPhase;
  s.centringon = on;
  s.completed = false;
  s.symbol.clear();
  // Must be noted before the sizes change, since it tells whether the partners are in the list
  // now.
  const bool listedall = s.l == static_cast<int>(s.ops.size());
  if (!on) {
    const int c = symm.NLattVec;
    // Reduced without the centring that the list now spells out.
    symm.NLattVec = 1;
    // Each operator is replaced by a run of c copies, one for each centring vector. With c = 2,
    // operators 0 and 1 fill places 0-1 and 2-3, so the stored half still comes before the
    // partners, and the other branch can undo the step.
    std::vector<SubgroupOp> out;
    for (const SubgroupOp& o : s.ops)
      for (int v = 1; v <= c; ++v) {
        SubgroupOp w = o;
        for (int p = 0; p < comp.NComp; ++p) {
          for (int k = 0; k < n; ++k) w.trans[static_cast<std::size_t>(p)][static_cast<std::size_t>(k)] += symm.CentrVec(k + 1, v, p + 1, kp);
          normcentr(w.trans[static_cast<std::size_t>(p)].data());
        }
        out.push_back(w);
      }
    s.ops = out;
    s.nsymm *= c;
    s.l *= c;
    s.centring = c;
    symm.NLattVec = 1;
  } else {
    const int c = s.centring;
    std::vector<SubgroupOp> out;
    // Takes the first of each run of c, the copy made with vector 1. This works only while s.ops
    // is in the order in which it was expanded.
    for (std::size_t i = 0; i < s.ops.size(); i += static_cast<std::size_t>(c)) out.push_back(s.ops[i]);
    s.ops = out;
    s.nsymm /= c;
    s.l /= c;
    // The vectors themselves stayed in the block, so setting the count brings the centring back.
    symm.NLattVec = c;
    s.centring = 1;
  }
  // The shared block has to follow the new list. Only the first nsymm operators go there, because
  // symm.ICentro still stands for the partners.
  symm.NSymm = s.nsymm;
  for (int j = 0; j < s.nsymm; ++j) tostored(s.ops[static_cast<std::size_t>(j)], j + 1);
  // A list that showed the partners goes on showing them; the scaled s.l covers the other case.
  if (listedall) s.l = static_cast<int>(s.ops.size());
  for (int i = 0; i < static_cast<int>(s.ops.size()); ++i) s.ops[static_cast<std::size_t>(i)].sel = i < s.nsymm;
  subgroupsort(s);
}

void subgroupcomplete(SubgroupList& s) {
  const int n = modul.NDim;
  const Saved saved = savestored(std::max(s.l, symm.NSymm));
  // The first operator belongs to every subset, even when the user has deselected it.
  s.ops[0].sel = true;
  int m = 0;
  for (int i = 0; i < s.l; ++i)
    if (s.ops[static_cast<std::size_t>(i)].sel) tostored(s.ops[static_cast<std::size_t>(i)], ++m);
  symm.NSymm = m;
  // With the inversion switched off, the partners are operators of their own in the selection. The
  // flag must then not imply them, or the subset would always contain the inversion.
  if (symm.ICentro == 1 && !s.inversionon) symm.ICentro = 2;
  int ierr = 0;
  completesym(1, ierr);
  std::string grp;
  setignoreeto(true);
  // The crystal system of the group is no guide to that of the subgroup.
  symm.CrSystem = symm.CrSystemAxis = 0;
  findsmbsg(grp, 0, 1);
  resetignoree();
  grp = std::string(usedpart(grp));
  // The modulation part is cut off, so "Pnma(00g)0s0" becomes "Pnma"; a symbol starting with "?"
  // is left whole.
  if (n == 4 && !grp.empty() && grp[0] != '?') grp = grp.substr(0, grp.find('('));
  s.symbol = grp.empty() ? std::string("?") : grp;
  // Origin, order and index are read here because restorestored() below replaces the trial group
  // with the original one.
  s.origin = origintext();
  s.subgrouporder = symm.NSymm;
  // Both counts treat inversion and centring alike, so eight listed operators and four in the
  // subgroup give index 2.
  s.index = symm.NSymm > 0 ? s.l / symm.NSymm : 0;
  // Operators added by the completion are looked up in the list and marked, so the user sees the
  // whole subgroup and not just the part chosen.
  for (int j = m + 1; j <= symm.NSymm; ++j) {
    const SubgroupOp added = fromstored(j);
    for (int i = 0; i < s.l; ++i) {
      const SubgroupOp& cand = s.ops[static_cast<std::size_t>(i)];
      // With the inversion on, the list holds one operator of each pair, and an added one may be
      // its partner. saved.icentro is asked because the trial may have changed the shared value.
      const bool rot = samerot(added.rot[0].data(), cand.rot[0].data(), 1.f, n) ||
                       (saved.icentro == 1 && s.inversionon && samerot(added.rot[0].data(), cand.rot[0].data(), -1.f, n));
      if (rot && sametrans(added.trans[0].data(), cand.trans[0].data(), n)) {
        s.ops[static_cast<std::size_t>(i)].sel = true;
        break;
      }
    }
  }
  restorestored(saved);
  s.completed = true;
}

namespace {

// A widget number of 0 means that the widget was not made. The shown texts are kept because a
// label is removed by giving its position and text again.
struct Dialog {
  int id = 0;
  int firstselw = 0;
  int up = 0, down = 0;
  int inversion = 0, centring = 0;
  int complete = 0, refresh = 0;
  int page = 1;
  float width = 0.f;
  int lines = 0;
  float xsub = 0.f, xorg = 0.f, xind = 0.f;
  std::string shownsymbol, shownorigin, shownindex;
};

// Rounds up, so 16 operators need two pages and 17 need three; an empty list still has one.
int pages(const SubgroupList& s) { return std::max(1, (s.l + PerPage - 1) / PerPage); }

void showpage(Dialog& d, const SubgroupList& s) {
  const int p1 = PerPage * (d.page - 1);
  for (int k = 0; k < d.lines; ++k) {
    const int pos = p1 + k, i = d.firstselw + k;
    // Rows past the end are closed: page 2 of twelve operators fills positions 8 to 11 and closes
    // the last four rows.
    if (pos < s.l) {
      const SubgroupOp& o = s.ops[static_cast<std::size_t>(s.order[static_cast<std::size_t>(pos)])];
      fequestselwchangetext(i, o.line);
      fequestselwopen(i, o.sel);
    } else {
      fequestselwclose(i);
    }
  }
  // Both arrows are made together or not at all, so one test is enough.
  if (d.up > 0) {
    if (d.page <= 1) feupdowndisable(d.up);
    else feupdownoff(d.up);
    if (d.page >= pages(s)) feupdowndisable(d.down);
    else feupdownoff(d.down);
  }
}

// Has to run before the stored positions or texts change, as these must be the ones the labels
// were drawn with. Empty texts were not drawn and are passed over.
void clearresult(Dialog& d, const int line) {
  if (!d.shownsymbol.empty()) fequestlabelremove(d.id, d.xsub, line, d.shownsymbol, "L");
  if (!d.shownorigin.empty()) fequestlabelremove(d.id, d.xorg, line, d.shownorigin, "L");
  if (!d.shownindex.empty()) fequestlabelremove(d.id, d.xind, line, d.shownindex, "L");
  d.shownsymbol.clear();
  d.shownorigin.clear();
  d.shownindex.clear();
}

}  // namespace

void gotosubgroup() {
  if (!subgroupclosed()) {
    fechybne(-1.f, -1.f, "the set of symmetry operators is not complete or does not",
             "make a group. Correct it in Editm50 and try again.", 0, 2);
    return;
  }
  SubgroupList s;
  subgroupstart(s);
  const int nlatt = symm.NLattVec;
  // The longest list possible, with inversion and centring both spelt out: four stored operators,
  // their partners and two centring vectors give 8 x 2 = 16. Rows and arrows are laid out for
  // this, because the dialog is not rebuilt when a box is switched.
  const int grouporder = static_cast<int>(s.ops.size()) * nlatt;
  Dialog d;
  const float w1 = fetxlengthunder("C%omplete subgroup") + 10.f, w2 = fetxlengthunder("%Refresh") + 10.f;
  // Wide enough for the two buttons either side of the centre, whatever the font.
  d.width = std::max(fetxlength(std::string(62, '0')) + 10.f, 2.f * (std::max(w1, w2) + 10.f));
  d.lines = std::min(PerPage, grouporder);
  // Six lines besides the operators: the headings, check boxes, buttons, a rule and two text
  // lines, so eight rows make 14.
  const int nwid = d.lines + 2 + 4;
  d.id = nextquestid();
  fequestcreate(d.id, -1.f, -1.f, d.width, 0, nwid, "Define subgroup", 1, colors.ColorLightGray, 0, 0);
  const float cw = fetxlength("0");
  fequestlabelmake(d.id, 5.f, 1, "Operator", "L");
  fequestlabelmake(d.id, 5.f + cw * static_cast<float>(s.width + 2), 1, "Smb.", "L");
  fequestlabelmake(d.id, 5.f + cw * static_cast<float>(s.width + 9), 1, "Dir.", "L");
  // Row k is later reached as firstselw + k, so these widgets must be made one after another with
  // no other selection widget between them.
  for (int k = 1; k <= d.lines; ++k) {
    fequestselwmake(d.id, 5.f, k + 1, " ", d.width - 25.f, defsize.SelwYd, 1, 0);
    if (k == 1) d.firstselw = selw.SelwLastMade;
  }
  int line = d.lines + 2;
  if (grouporder > PerPage) {
    fequestupdownmake(d.id, d.width - 12.f, 1, 7.f, defsize.SelwYd, "up");
    d.up = updownc.UpDownLastMade;
    fequestupdownmake(d.id, d.width - 12.f, line, 7.f, defsize.SelwYd, "down");
    d.down = updownc.UpDownLastMade;
  }
  if (s.icentro == 1) {
    fequestcrwmake(d.id, 5.f, line, 5.f + fetxlength("Inversion center") + 10.f, line, "%Inversion center", "L",
                   defsize.CrwXd, defsize.CrwYd, 1, 0);
    d.inversion = cross.CrwLastMade;
    fequestcrwopen(d.inversion, true);
  }
  if (nlatt >= 2) {
    fequestcrwmake(d.id, d.width / 2.f, line, d.width / 2.f + fetxlength("Centring") + 10.f, line, "%Centring", "L",
                   defsize.CrwXd, defsize.CrwYd, 1, 0);
    d.centring = cross.CrwLastMade;
    fequestcrwopen(d.centring, true);
  }
  ++line;
  {
    fequestbuttonmake(d.id, d.width / 2.f - w1 - 5.f, line, w1, defsize.ButYd, "C%omplete subgroup");
    d.complete = but.ButtonLastMade;
    fequestbuttonopen(d.complete, 1);
    fequestbuttonmake(d.id, d.width / 2.f + 5.f, line, w2, defsize.ButYd, "%Refresh");
    d.refresh = but.ButtonLastMade;
    fequestbuttonopen(d.refresh, 1);
  }
  ++line;
  fequestlinemake(d.id, line);
  ++line;
  std::string current(usedpart(symm.GroupSymbol));
  if (modul.NDim == 4) current = cutsymbol(current);
  fequestlabelmake(d.id, 5.f, line, "Space group : " + current, "L");
  d.xorg = d.width / 2.f;
  fequestlabelmake(d.id, d.xorg, line, "Origin : " + origintext(), "L");
  ++line;
  const int resultline = line;
  fequestlabelmake(d.id, 5.f, line, "Subgroup    :", "L");
  d.xsub = 5.f + fetxlength("Subgroup    : ");
  fequestlabelmake(d.id, d.xorg, line, "Origin :", "L");
  d.xind = d.xorg + fetxlength("Origin : ") + fetxlength("0000000000000");
  fequestlabelmake(d.id, d.xind, line, "Index :", "L");
  const float xorgv = d.xorg + fetxlength("Origin : "), xindv = d.xind + fetxlength("Index : ");
  showpage(d, s);
  int ich = 0, slot = d.id;
  bool ok = false;
  for (int flag = 0;; flag = 1) {
    fequestevent(slot, flag, ich);
    const int type = event.CheckType, abs = event.CheckNumberAbs;
    if (type == kCheckEnded) {
      ok = ich == 0;
      break;
    }
    if (type == kEventSelection) {
      const int p1 = PerPage * (d.page - 1);
      // Rows on the current page take their marks from the widgets. Operators on other pages have
      // none, so a plain click clears them and a click with Shift or Ctrl keeps them.
      const bool fresh = !event.ShiftDown && !event.ControlDown;
      for (int pos = 0; pos < s.l; ++pos) {
        SubgroupOp& o = s.ops[static_cast<std::size_t>(s.order[static_cast<std::size_t>(pos)])];
        if (pos >= p1 && pos < p1 + d.lines) o.sel = selwlogicquest(d.firstselw + pos - p1);
        else if (fresh) o.sel = false;
      }
      s.completed = false;
      s.symbol.clear();
      clearresult(d, resultline);
      event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    } else if (type == kEventCheckBox && (abs == d.inversion || abs == d.centring)) {
      if (abs == d.inversion) subgroupinversion(s, crwlogicquest(d.inversion));
      else subgroupcentring(s, crwlogicquest(d.centring));
      // The list length may have changed, so the old page number might no longer exist.
      d.page = 1;
      clearresult(d, resultline);
      showpage(d, s);
      event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    } else if (type == kEventUpDown && d.up > 0 && (abs == d.up || abs == d.down)) {
      d.page = std::clamp(d.page + (abs == d.down ? 1 : -1), 1, pages(s));
      event.EventType = event.EventNumber = event.EventNumberAbs = 0;
      showpage(d, s);
    } else if (type == kEventButton && abs == d.complete) {
      subgroupcomplete(s);
      clearresult(d, resultline);
      d.shownsymbol = s.symbol;
      fequestlabelmake(d.id, d.xsub, resultline, d.shownsymbol, "L");
      d.shownorigin = s.origin;
      // From now on xorg and xind are the places of the values, not of their headings, because
      // clearresult() removes labels there. Nothing was shown before the first completion, so the
      // earlier positions were not used.
      d.xorg = xorgv;
      fequestlabelmake(d.id, d.xorg, resultline, d.shownorigin, "L");
      char index[8];
      std::snprintf(index, sizeof index, "%2d", s.index);
      d.shownindex = index;
      d.xind = xindv;
      fequestlabelmake(d.id, d.xind, resultline, d.shownindex, "L");
      showpage(d, s);
      fequestbuttonoff(d.complete);
      event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    } else if (type == kEventButton && abs == d.refresh) {
      // Only the first operator stays selected, the smallest subset that subgroupcomplete()
      // accepts.
      for (int i = 0; i < s.l; ++i) s.ops[static_cast<std::size_t>(i)].sel = i == 0;
      s.completed = false;
      s.symbol.clear();
      clearresult(d, resultline);
      showpage(d, s);
      fequestbuttonoff(d.refresh);
      event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    } else if (type == kEventButton && abs == quest.OkButton) {
      // A completed subset clears the pending check and goes round again; the loop itself ends
      // only at kCheckEnded.
      if (s.completed) {
        quest.QuestCheck(slot) = 0;
        continue;
      }
      fechybne(-1.f, -1.f, "you must first complete the subset", "", 0, 2);
      febuttonoff(quest.OkButton);
      event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    } else {
      nebylosetren();
    }
  }
  fequestremove(d.id);
  // The symmetry in memory was worked on: the next pass reads the files again.
  deletefile(usedpart(units.M40CopyName));
  deletefile(usedpart(units.M41CopyName));
  deletefile(usedpart(units.M50CopyName));
  if (!ok) {
    // With the centring off, the shared block holds the expanded operators and a single lattice
    // vector, so it is folded back before leaving.
    if (!s.centringon) subgroupcentring(s, true);
    deletepomfiles();
    return;
  }
  // Index 1 means that the completed subset is the whole group again; an index of 0 ends here too.
  if (s.index <= 1) {
    infow.NInfo = 2;
    infow.TextInfo(1) = "You did not change the space group and";
    infow.TextInfo(2) = "therefore no action will follow";
    feinfoout(-1.f, -1.f, "INFORMATION");
    if (!s.centringon) subgroupcentring(s, true);
    deletepomfiles();
    return;
  }
  subgroupstructure(s);
}

}  // namespace vorn
