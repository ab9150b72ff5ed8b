// The item dialog of the modulation-graph viewer: the items, curves or maps, the axis order,
// the ranges and steps of the t grid, the limits, the reference level and the neighbours.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "crystal/atoms/atsym.h"
#include "crystal/model/cm4.h"
#include "crystal/atoms/ktat.h"
#include "crystal/atoms/selatomsfromphase.h"
#include "dist/dist.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"
#include "rivavo/rivavo.h"
#include "toolkit/draw/axes.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/widgets/febutton.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

// Runs the dialog in which the items to plot, the graph type, the axis order and the t grid are
// chosen. grtdefparams() backs up the state, build() makes the windows and show() fills them;
// rundialog() then passes events to the atom, button and box handlers, which change grtcommon and
// call show() where the layout depends on it. On Ok, okchecks() reads and tests the fields,
// takeitem() stores the current item and setgrid() derives the grid. The file-local dlg keeps the
// window numbers and what is shown at the moment.
const char* const Letters = "xyztuv";
const char* const ColourNames[13] = {"Black", "White",  "Gray", "LightGray", "Red",    "Green", "Yellow",
                                     "LightYellow", "WhiteGray", "Blue", "Cyan", "Purple", "Khaki"};

// From 4 on the suffix is "th". Only atom rows 1 to 4 and axes 1 to 3 are numbered here, so forms
// like "21st" do not arise.
std::string ordinal(int k) {
  static const char* const s[5] = {"", "st", "nd", "rd", "th"};
  return std::to_string(k) + s[std::min(k, 4)];
}

// A number outside the colour table reads as White, which is also the colour of a new item.
std::string colourname(int c) {
  if (c >= 1 && c <= colors.NColorNames) return trimmed(colors.ColorNames(c));
  return "White";
}

// Window numbers are 0 until build() makes the window. The shown... members record what show()
// last displayed; -1 stands for nothing yet and forces a refill.
struct Dialog {
  int id = 0, d = 1;
  int prev = 0, next = 0;  // the arrows
  int graph1 = 0, graph2 = 0;
  int atom[5] = {}, sym[5] = {}, list[5] = {};
  int neighbours = 0;
  int range = 0;   // first coordinate field: row j, column c at range + 3 (j - 1) + c - 1
  int pfield = 0;  // the two "p" fields
  int colour = 0, colourarrow = 0, nonmod = 0;
  int matrix[4][4] = {};  // column i, row j
  int reflevel = 0, levelfield = 0;
  int kindfield = 0, kindarrow = 0;
  int dmax = 0, bvbutton = 0;
  int comp = 0;  // first component button
  int newitem = 0, delitem = 0;
  // State between steps.
  int current = 1, shownitem = -1, shownmode = -1, shownkind = -1, rows = 0, colourshown = 2;
  std::string title;
  // Minimum, maximum and step of t coordinate j start at index 3 * (j - 1), so the step of the
  // second coordinate is limits[5]. They are put back when the dialog ends without Ok.
  float limits[9] = {};
  float pmin = 0.f, pmax = 0.f;
};

// One dialog at a time: grtdefparams() resets this on entry, so numbers from an earlier dialog do
// not survive.
Dialog dlg;

void showbutton(int i, bool on) {
  if (i <= 0) return;
  if (on) {
    // Only a button in state 0 or 4 is opened; in any other state it is left as it is.
    if (buttonstatequest(i) == 0 || buttonstatequest(i) == 4) fequestbuttonopen(i, 1);
  } else {
    fequestbuttonclose(i);
  }
}

void settitle(const std::string& text) {
  // The old label is removed by the same position and text it was made with, which is why the
  // title is kept in dlg.
  if (!dlg.title.empty()) fequestlabelremove(dlg.id, 110.f, 1, dlg.title, "C");
  dlg.title = text;
  fequestlabelmake(dlg.id, 110.f, 1, dlg.title, "C");
}

// Splits each stored atom at '#': "Na1#s2" fills the windows with "Na1" and "s2". Without '#' the
// whole text is the name, and a name is cut to 8 characters. An item number past the end of the
// list gives blank rows.
void fillatoms(int item) {
  const Grtcommon& g = grtcommon;
  for (int k = 1; k <= dlg.rows; ++k) {
    std::string ref = item <= g.NItem ? trimmed(g.ItemAtom(k, item)) : "";
    const auto h = ref.find('#');
    fequeststringedwopen(dlg.atom[k], h == std::string::npos ? ref.substr(0, 8) : ref.substr(0, std::min<std::size_t>(h, 8)));
    fequeststringedwopen(dlg.sym[k], h == std::string::npos ? "" : ref.substr(h + 1));
  }
}

// Step S: the current item shown.
void show() {
  // The atom, colour and p fields are rewritten only when the item, the mode or the kind has
  // changed, so text typed into them survives other redraws. A caller that changes an item without
  // changing its number must set dlg.shownitem to -1 first.
  Grtcommon& g = grtcommon;
  const int item = dlg.current;
  // Type 31 gives kind 3, component 1. The lower bound of 1 lets a type of 0 pass as kind 1,
  // component 1.
  const int K = std::max(g.ItemType(item) / 10, 1);
  const int c = std::max(g.ItemType(item) % 10, 1);
  const int n = K == 5 ? 4 : 1;
  // Only curves of kinds 1 to 5 get the controls of a list: arrows, colour, new and delete. A map,
  // or a kind from 6 to 8, shows the current item alone.
  const bool curves15 = g.MapMode == 0 && K <= 5;
  std::string t = "Item to be drawn";
  if (curves15) t = std::to_string(item) + "/" + std::to_string(g.NItem) + " item to be drawn";
  settitle(t);
  const bool kindchanged = K != dlg.shownkind;
  if (dlg.shownmode < 0 || g.MapMode != dlg.shownmode || kindchanged) {
    // The colour window and the box for non-modulated curves lie at the same place, so one is
    // closed before the other is opened.
    if (curves15) {
      fequestcrwclose(dlg.nonmod);
      showbutton(dlg.colourarrow, true);
      showbutton(dlg.newitem, true);
      showbutton(dlg.delitem, true);
      fequeststringedwopen(dlg.colour, "White");
    } else {
      fequestedwclose(dlg.colour);
      showbutton(dlg.colourarrow, false);
      showbutton(dlg.newitem, false);
      showbutton(dlg.delitem, false);
      if (g.MapMode == 0 && (K == 6 || K == 7)) fequestcrwopen(dlg.nonmod, g.DrawNonMod != 0);
      else fequestcrwclose(dlg.nonmod);
    }
    if (g.MapMode == 0) {
      // The reference level windows are made only for more than one t axis; with a single axis
      // their numbers stay 0.
      if (dlg.d > 1) {
        fequestcrwclose(dlg.reflevel);
        fequestedwclose(dlg.levelfield);
      }
      fequestrealedwopen(dlg.pfield, g.ParMin, false, false);
      fequestrealedwopen(dlg.pfield + 1, g.ParMax, false, false);
      grtsetparlimits(dlg.pfield, K);
      dlg.pmin = g.ParMin;
      dlg.pmax = g.ParMax;
    } else {
      fequestedwclose(dlg.pfield);
      fequestedwclose(dlg.pfield + 1);
      if (dlg.d > 1) {
        fequestcrwopen(dlg.reflevel, g.RefLevelExplicit != 0);
        if (g.RefLevelExplicit != 0) fequestrealedwopen(dlg.levelfield, g.RefLevel, false, false);
        else fequestedwclose(dlg.levelfield);
      }
    }
  }
  if (kindchanged) {
    if (dlg.d > 1) {
      // Kinds 6 and 8 are drawn as curves only, so the choice of graph type disappears;
      // choosekind() sets MapMode to 0 for them.
      if (K == 6 || K == 8) {
        fequestcrwclose(dlg.graph1);
        fequestcrwclose(dlg.graph2);
      } else {
        fequestcrwopen(dlg.graph1, g.MapMode == 0);
        fequestcrwopen(dlg.graph2, g.MapMode == 1);
      }
    }
    // dlg.rows still holds the count of the previous kind. Going from one atom to a torsion angle
    // opens rows 2 to 4, going back closes them.
    for (int k = 1; k <= 4; ++k) {
      if (k <= n) {
        if (k > dlg.rows) {
          fequeststringedwopen(dlg.atom[k], "");
          fequeststringedwopen(dlg.sym[k], "");
          showbutton(dlg.list[k], true);
        }
      } else {
        fequestedwclose(dlg.atom[k]);
        fequestedwclose(dlg.sym[k]);
        showbutton(dlg.list[k], false);
      }
    }
    // Set before fillatoms() runs below, which writes exactly this many rows.
    dlg.rows = n;
    fequestedwlabelchange(dlg.id, dlg.atom[1], n == 1 ? "%Name" : "%1st atom");
    showbutton(dlg.neighbours, K >= 6);
    if (K == 7 || K == 8) {
      fequestrealedwopen(dlg.dmax, g.DMaxBV, false, false);
      showbutton(dlg.bvbutton, K == 7);
    } else {
      fequestedwclose(dlg.dmax);
      showbutton(dlg.bvbutton, false);
    }
  }
  if (curves15) {
    fequestbuttonopen(dlg.next, item < g.NItem ? 1 : 3);
    fequestbuttonopen(dlg.prev, item > 1 ? 1 : 3);
    // The list holds ten items.
    fequestbuttonopen(dlg.newitem, g.NItem < GrtMaxItems ? 1 : 3);
  } else {
    showbutton(dlg.next, false);
    showbutton(dlg.prev, false);
  }
  if (item != dlg.shownitem) {
    fillatoms(item);
    dlg.colourshown = item <= g.NItem ? g.ItemColor(item) : colororder("White");
    if (curves15) fequeststringedwopen(dlg.colour, colourname(dlg.colourshown));
  }
  fequeststringedwopen(dlg.kindfield, grtkindname(K));
  // Kinds 2 and 3 have the components x, y and z, kind 4 has four ADP labels and the others have
  // none. The same four boxes serve them all under changed labels.
  const int ncomp = K == 2 || K == 3 ? 3 : K == 4 ? 4 : 0;
  for (int k = 1; k <= 4; ++k) {
    if (k <= ncomp) {
      std::string label = K == 2 ? std::string("   ") + Letters[k - 1] : K == 3 ? std::string("  d") + Letters[k - 1]
                                                                              : std::string(g.AdpLabel(k));
      fequestcrwlabelchange(dlg.id, dlg.comp + k - 1, label);
      fequestcrwopen(dlg.comp + k - 1, k == c);
    } else {
      fequestcrwclose(dlg.comp + k - 1);
    }
  }
  if (dlg.d > 1)
    for (int i = 1; i <= dlg.d; ++i)
      for (int j = 1; j <= dlg.d; ++j) {
        bool taken = false;
        // A coordinate already given to an earlier axis is not offered again. With the order 2, 1,
        // 3 axis 1 shows all three boxes, axis 2 shows 1 and 3, and axis 3 shows only 3.
        for (int k = 1; k < i; ++k) taken = taken || g.TAxisOrder(k) == j;
        if (taken) fequestcrwclose(dlg.matrix[i][j]);
        else fequestcrwopen(dlg.matrix[i][j], g.TAxisOrder(i) == j);
      }
  // Recorded last, because the tests above compare with the previous state.
  dlg.shownitem = item;
  dlg.shownmode = g.MapMode;
  dlg.shownkind = K;
}

// Makes the windows once, whatever the kind; show() opens and closes them afterwards. Some share a
// row because they are not open together, such as the maximal distance of kinds 7 and 8 and the
// component boxes of kinds 2 to 4 in row 11 + d. Edit windows that are reached by an offset must
// be made one right after the other.
void build() {
  Grtcommon& g = grtcommon;
  const int d = dlg.d, id = dlg.id;
  const float w = 220.f, h = defsize.EdwYd;
  fequestbuttonmake(id, 110.f - 40.f - 4.f, 1, 8.f, defsize.ButYd, "<");
  dlg.prev = but.ButtonLastMade;
  fequestbuttonmake(id, 110.f + 40.f - 4.f, 1, 8.f, defsize.ButYd, ">");
  dlg.next = but.ButtonLastMade;
  if (d > 1) {
    fequestlabelmake(id, 5.f, 2, "Type of graph :", "L");
    fequestcrwmake(id, 70.f, 2, 70.f + fetxlength("%1d graph") + 3.f, 2, "%1d graph", "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
    dlg.graph1 = cross.CrwLastMade;
    fequestcrwmake(id, 130.f, 2, 130.f + fetxlength("%2d map") + 3.f, 2, "%2d map", "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
    dlg.graph2 = cross.CrwLastMade;
  } else {
    // One t axis allows no map and the boxes for the graph type are not made, so a map mode kept
    // from before is cleared here.
    g.MapMode = 0;
  }
  for (int k = 1; k <= 4; ++k) {
    const int l = 2 + k;
    fequestedwmake(id, 5.f, l, 45.f, l, "%" + ordinal(k) + " atom", "L", 30.f, h, 1);
    dlg.atom[k] = edw.EdwLastMade;
    // The symmetry window must follow its name window directly: grtupdatedrawatom() reads the
    // pairs by counting up from AtomEdwFr.
    fequestedwmake(id, 105.f, l, 150.f, l, "Symmetry code", "L", w - 5.f - 150.f, h, 1);
    dlg.sym[k] = edw.EdwLastMade;
    fequestbuttonmake(id, 78.f, l, 20.f, defsize.ButYd, "List");
    dlg.list[k] = but.ButtonLastMade;
  }
  g.AtomEdwFr = dlg.atom[1];
  g.SymEdwFr = dlg.sym[1];
  const std::string nb = "D%efine neighbour atoms";
  fequestbuttonmake(id, w - 5.f - fetxlength(nb) - 10.f, 4, fetxlength(nb) + 10.f, defsize.ButYd, nb);
  dlg.neighbours = but.ButtonLastMade;
  // The neighbour button shares row 2 with the symmetry code, which it then covers.
  fequestlabelmake(id, 33.f, 7, "Minimum", "C");
  fequestlabelmake(id, 66.f, 7, "Maximum", "C");
  fequestlabelmake(id, 99.f, 7, "Step", "C");
  for (int j = 1; j <= d; ++j) {
    const int l = 7 + j;
    for (int col = 1; col <= 3; ++col) {
      // Letters[3 + j - 1] is t, u or v for coordinate j. Only the first column carries the label.
      fequestedwmake(id, 5.f, l, 20.f + 33.f * static_cast<float>(col - 1), l, col == 1 ? std::string(1, Letters[3 + j - 1]) : "",
                     "L", 25.f, h, 0);
      // The other fields are reached by counting from this one, three to a row, so the step of
      // coordinate 2 is range + 5. An edit window made in between would shift them.
      if (j == 1 && col == 1) dlg.range = edw.EdwLastMade;
      fequestrealedwopen(edw.EdwLastMade, g.TLimits(col, j), false, false);
    }
  }
  const int lp = 8 + d;
  fequestedwmake(id, 5.f, lp, 20.f, lp, "p", "L", 25.f, h, 0);
  dlg.pfield = edw.EdwLastMade;
  // The maximum has no member of its own and is reached as pfield + 1.
  fequestedwmake(id, 5.f, lp, 53.f, lp, "", "L", 25.f, h, 0);
  fequestrealedwopen(dlg.pfield, g.ParMin, false, false);
  fequestrealedwopen(dlg.pfield + 1, g.ParMax, false, false);
  float cw = 0.f;
  for (const char* c : ColourNames) cw = std::max(cw, fetxlength(c));
  fequestedwmake(id, 95.f, lp, 120.f, lp, "%Color", "L", cw + 10.f, h, 0);
  dlg.colour = edw.EdwLastMade;
  g.ColorEdw = dlg.colour;
  fequestbuttonmake(id, 120.f + cw + 11.f, lp, 7.f, defsize.ButYd, "v");
  dlg.colourarrow = but.ButtonLastMade;
  const std::string nm = "Draw n%on-modulated curves";
  fequestcrwmake(id, 95.f, lp, 95.f + fetxlength(nm) + 3.f, lp, nm, "L", defsize.CrwXd, defsize.CrwYd, 0, 0);
  dlg.nonmod = cross.CrwLastMade;
  if (d > 1) {
    for (int i = 1; i <= d; ++i) {
      const float x = 140.f + 20.f * static_cast<float>(i - 1);
      fequestlabelmake(id, x, 7, ordinal(i), "C");
      for (int j = 1; j <= d; ++j) {
        fequestcrwmake(id, x, 7 + j, x - defsize.CrwXd * .5f, 7 + j, "", "L", defsize.CrwXd, defsize.CrwYd, 1, 10 + i);
        // Box [i][j] puts t coordinate j on axis i. Both indices start at 1, leaving row 0 and
        // column 0 unused.
        dlg.matrix[i][j] = cross.CrwLastMade;
      }
    }
    const std::string rl = "%Reference level explicitely";
    fequestcrwmake(id, 5.f, 9 + d, 5.f + fetxlength(rl) + 3.f, 9 + d, rl, "L", defsize.CrwXd, defsize.CrwYd, 1, 0);
    dlg.reflevel = cross.CrwLastMade;
    fequestedwmake(id, 5.f + fetxlength(rl) + 15.f, 9 + d, 5.f + fetxlength(rl) + 28.f, 9 + d, "=>", "L", 25.f, h, 0);
    dlg.levelfield = edw.EdwLastMade;
  }
  float kw = 0.f;
  for (int k = 1; k <= 8; ++k) kw = std::max(kw, fetxlength(grtkindname(k)));
  fequestedwmake(id, 5.f, 10 + d, 70.f, 10 + d, "%Parameter to draw", "L", kw + 10.f, h, 0);
  dlg.kindfield = edw.EdwLastMade;
  fequestbuttonmake(id, 70.f + kw + 11.f, 10 + d, 7.f, defsize.ButYd, "v");
  dlg.kindarrow = but.ButtonLastMade;
  fequestedwmake(id, 5.f, 11 + d, 70.f, 11 + d, "Ma%ximal distance", "L", 25.f, h, 0);
  dlg.dmax = edw.EdwLastMade;
  const std::string bv = "De%fine bond valence coefficients";
  fequestbuttonmake(id, w - 5.f - fetxlength(bv) - 10.f, 11 + d, fetxlength(bv) + 10.f, defsize.ButYd, bv);
  dlg.bvbutton = but.ButtonLastMade;
  for (int k = 1; k <= 4; ++k) {
    const float x = 5.f + 30.f * static_cast<float>(k - 1);
    fequestcrwmake(id, x, 11 + d, x + 22.f, 11 + d, g.AdpLabel(k), "L", defsize.CrwXd, defsize.CrwYd, 0, 2);
    // The other three are reached as comp + 1 to comp + 3, here and in grtupdatedrawatom().
    if (k == 1) dlg.comp = cross.CrwLastMade;
  }
  g.CompCrwFr = dlg.comp;
  fequestbuttonmake(id, 110.f - 10.f - 40.f, 12 + d, 40.f, defsize.ButYd, "Ne%w item");
  dlg.newitem = but.ButtonLastMade;
  fequestbuttonmake(id, 110.f + 10.f, 12 + d, 40.f, defsize.ButYd, "%Delete item");
  dlg.delitem = but.ButtonLastMade;
  // These start closed, and show() opens the ones that suit the item. The kind arrow is not in the
  // list, since the kind can be changed in every mode.
  for (int b : {dlg.prev, dlg.next, dlg.neighbours, dlg.colourarrow, dlg.bvbutton, dlg.newitem, dlg.delitem})
    fequestbuttonclose(b);
  for (int k = 1; k <= 4; ++k) fequestbuttonclose(dlg.list[k]);
}

// The OK checks; false after the message, with the dialog to stay.
bool okchecks() {
  Grtcommon& g = grtcommon;
  const int K = std::max(g.ItemType(dlg.current) / 10, 1);
  // The windows are stored first, because the test that follows looks at the stored atoms and not
  // at the fields.
  grtupdatedrawatom(dlg.current);
  for (int k = 1; k <= dlg.rows; ++k)
    if (trimmed(g.ItemAtom(k, dlg.current)).empty()) {
      fechybne(-1.f, -1.f, dlg.rows == 1 ? "no atom defined, try again" : "Atom #" + std::to_string(k) + " not defined, try again",
               "", 0, 2);
      return false;
    }
  if (K >= 6) {
    // Kinds 6 to 8 need at least one flagged neighbour in the current phase; flags on atoms of
    // other phases do not count.
    bool any = false;
    for (int i = 1; i <= std::min(cm4.NAtAll, MaxAtAll) && !any; ++i)
      any = cm4.AtPhase(i) == metrics.KPhase && kliced.NeighbourFlag(i) == 1;
    if (!any) {
      fechybne(-1.f, -1.f, "no neighbour atom defined", "", 0, 2);
      return false;
    }
  }
  const bool curves = g.MapMode == 0;
  if (curves) {
    // Curves use no reference level, so one set for an earlier map does not carry over.
    g.RefLevel = 0.f;
    g.RefLevelExplicit = 0;
  } else if (g.RefLevelExplicit != 0 && edwstatequest(dlg.levelfield) != 0) {
    fequestrealfromedw(dlg.levelfield, g.RefLevel);
  }
  if (K == 7 || K == 8) fequestrealfromedw(dlg.dmax, g.DMaxBV);
  for (int j = 1; j <= dlg.d; ++j) {
    const std::string l(1, Letters[3 + j - 1]);
    // The values go into TLimits before they are tested. After a refusal they stay there until the
    // fields are read again or grtdefparams() puts the old limits back.
    for (int col = 1; col <= 3; ++col) fequestrealfromedw(dlg.range + 3 * (j - 1) + col - 1, g.TLimits(col, j));
    if (g.TLimits(2, j) <= g.TLimits(1, j)) {
      fechybne(-1.f, -1.f, l + "(min)>=" + l + "(max), try again", "", 0, 2);
      return false;
    }
    // A step of 0 or against the range gives no grid.
    const float s = g.TLimits(3, j);
    // Written as a negation so that a NaN is refused as well. The step is a divisor below and in
    // setgrid().
    if (!(s > 0.f)) {
      fechybne(-1.f, -1.f, "the step of " + l + " must be positive, try again", "", 0, 2);
      return false;
    }
  }
  if (curves) {
    fequestrealfromedw(dlg.pfield, g.ParMin);
    fequestrealfromedw(dlg.pfield + 1, g.ParMax);
    if (g.ParMax <= g.ParMin) {
      fechybne(-1.f, -1.f, "p(min)>=p(max), try again", "", 0, 2);
      return false;
    }
  }
  // The grid must fit the curve arrays.
  long points = 1;
  // Only the plotted axes count against the limit: one for curves, two for a map. The sections
  // along the remaining axes multiply the graphs, not the points of one graph.
  const int plotted = curves ? 1 : 2;
  for (int i = 1; i <= std::min(plotted, dlg.d); ++i) {
    const int a = g.TAxisOrder(i);
    // A range of 0 to 1 with step 0.01 gives 101 points, and two such axes give 10201. setgrid()
    // rounds the same way, so the number tested here is the number used.
    points *= std::lround((g.TLimits(2, a) - g.TLimits(1, a)) / g.TLimits(3, a)) + 1;
  }
  if (points > GrtMaxPoints) {
    fechybne(-1.f, -1.f, "the grid has more than " + std::to_string(GrtMaxPoints) + " points, try again", "", 0, 2);
    return false;
  }
  return true;
}

}  // namespace

// The numbers belong to the latest dialog and are 0 before the first one.
GrtDialogItems grtdialogitems() {
  GrtDialogItems r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.Matrix[i][j] = dlg.matrix[i][j];
  r.Range = dlg.range;
  r.Next = dlg.next;
  r.Prev = dlg.prev;
  r.NewItem = dlg.newitem;
  r.DelItem = dlg.delitem;
  r.KindArrow = dlg.kindarrow;
  return r;
}

namespace {

// A press handled here, not to be taken again.
void release(int b) {
  fequestbuttonoff(b);
  event.EventType = event.EventNumber = event.EventNumberAbs = 0;
}

// The focus to edit window e, as a click on it would put it.
void activate(int e) {
  event.EventType = kEventEditWindow;
  event.EventNumber = e;
  // The absolute number counts from the dialog's first edit window: with EdwFr at 21, window 3
  // becomes 23.
  event.EventNumberAbs = e + edw.EdwFr - 1;
}

// An atom or symmetry window of the current item left: the item's atoms updated and a name
// that is a known atom taken (the focus stays); true when number is one of them.
bool atomwindow(int number, int item) {
  Grtcommon& g = grtcommon;
  bool handled = false;
  for (int k = 1; k <= dlg.rows && !handled; ++k) {
    if (number != dlg.atom[k] && number != dlg.sym[k]) continue;
    handled = true;
    grtupdatedrawatom(item);
    bool tolist = false;
    // A press on a List button may be what took the focus away. That press is still pending, and
    // activate() would overwrite it, so the name is not looked up in that case.
    for (int kk = 1; kk <= dlg.rows; ++kk)
      tolist = tolist || (event.EventType == kEventButton && event.EventNumber == dlg.list[kk]);
    const std::string ref = trimmed(g.ItemAtom(k, item));
    if (!ref.empty() && !tolist) {
      int ia = 0, isym = 0, ierr = 0;
      float x[3], dx4[3], tz[3];
      // Only the yes or no of atsymi() matters here; the position and shifts it fills in are
      // dropped.
      if (atsymi(ref, ia, x, dx4, tz, isym, ierr)) activate(dlg.atom[k]);
    }
  }
  return handled;
}

// The list button of row k: an atom chosen from the list into the row's window.
void atomfromlist(int k, int number, int item) {
  Grtcommon& g = grtcommon;
  fequestbuttonoff(number);
  const std::string ref = trimmed(g.ItemAtom(k, item));
  const auto h = ref.find('#');
  // The lookup uses the part before '#'. If the name is not found, the list starts at the first
  // atom.
  int ia = ktat(cm4.Atom.data(), cm4.NAtAll, h == std::string::npos ? ref : ref.substr(0, h));
  if (ia < 1) ia = 1;
  int ich2 = 0;
  seloneatomfromphase("Select atom from the list", cm4.Atom.data(), cm4.AtPhase.data(), ia, cm4.NAtAll, ich2);
  if (ich2 == 0 && ia >= 1) {
    // The symmetry window is not touched, so a code entered earlier is joined to the newly chosen
    // name.
    fequeststringedwopen(dlg.atom[k], trimmed(cm4.Atom(ia)));
    grtupdatedrawatom(item);
  }
  // The focus goes back to the name window whether or not an atom was chosen.
  activate(dlg.atom[k]);
}

// A new item after the last, of the current kind, or the current item deleted.
void newitem(int item, int K) {
  Grtcommon& g = grtcommon;
  if (g.NItem >= GrtMaxItems) return;
  // The fields of the current item must be stored before show() fills them with the new one.
  grtupdatedrawatom(item);
  const int n = g.NItem + 1;
  // The new item starts with the atoms of the last item in the list, which need not be the one on
  // screen.
  for (int k = 1; k <= 4; ++k) g.ItemAtom(k, n) = g.ItemAtom(k, g.NItem);
  g.ItemType(n) = 10 * K + 1;
  g.ItemColor(n) = colororder("White");
  g.NItem = n;
  dlg.current = n;
  show();
}

void deleteitem(int item) {
  Grtcommon& g = grtcommon;
  // The later items move down by one: deleting item 2 of 3 puts item 3 in place 2.
  for (int i = item; i < g.NItem; ++i) {
    for (int k = 1; k <= 4; ++k) g.ItemAtom(k, i) = g.ItemAtom(k, i + 1);
    g.ItemType(i) = g.ItemType(i + 1);
    g.ItemColor(i) = g.ItemColor(i + 1);
  }
  g.NItem = std::max(g.NItem - 1, 0);
  if (g.NItem == 0) {
    // ItemType(1) is left alone, so the emptied dialog still shows the kind of the deleted item.
    for (int k = 1; k <= 4; ++k) g.ItemAtom(k, 1) = std::string(80, ' ');
    g.ItemColor(1) = colororder("White");
  }
  // Deleting the last of three items moves to item 2; deleting an earlier one stays at the same
  // number.
  dlg.current = std::max(std::min(item, g.NItem), 1);
  // The number may be unchanged although the item behind it is another, so the refill has to be
  // forced.
  dlg.shownitem = -1;
  show();
}

// The neighbour atoms of the distance kinds chosen from the list.
void chooseneighbours() {
  const int n = std::min(cm4.NAtAll, MaxAtAll);
  // The selection works on a zero-based bool array while the flags are numbers counted from 1,
  // hence the shift by one. The extra element keeps the array from being empty when there are no
  // atoms.
  std::unique_ptr<bool[]> flags(new bool[static_cast<std::size_t>(n) + 1]());
  bool* f = flags.get();
  for (int i = 1; i <= n; ++i) f[i - 1] = kliced.NeighbourFlag(i) == 1;
  int ich2 = 0;
  selatomsfromphase("Select atoms for distance calculation", cm4.Atom.data(), f, cm4.AtPhase.data(),
                    cm4.AtType.data(), n, 0, ich2);
  // The flags are written back only after a confirmed selection; otherwise the working copy is
  // simply dropped.
  if (ich2 == 0)
    for (int i = 1; i <= n; ++i) kliced.NeighbourFlag(i) = f[i - 1] ? 1 : 0;
}

// The item's colour from the menu at its window; Esc leaves it as it was.
void choosecolour(int item) {
  Grtcommon& g = grtcommon;
  std::vector<std::string> items(ColourNames, ColourNames + 13);
  const float x = edwxminquest(dlg.colour), y = edwyminquest(dlg.colour);
  // The position in the menu need not be the number in the colour table, so the current colour is
  // found by name and the choice is turned back through colororder().
  const int choice = femenuat(x, y, items, 1, 13, femenuitemof(items, 1, colourname(dlg.colourshown)), 0, 15);
  // Esc leaves the colour as it was.
  const int c = choice >= 1 ? colororder(items[static_cast<std::size_t>(choice - 1)]) : dlg.colourshown;
  if (c != dlg.colourshown) {
    dlg.colourshown = c;
    g.ItemColor(item) = c;
    fequeststringedwopen(dlg.colour, colourname(c));
  }
  activate(dlg.colour);
}

// The item's kind K from the menu at its window; Esc leaves it as it was.
void choosekind(int item, int K) {
  Grtcommon& g = grtcommon;
  std::vector<std::string> items;
  // Menu line k is kind k, so the choice serves directly as the new kind.
  for (int k = 1; k <= 8; ++k) items.push_back(grtkindname(k));
  const float x = edwxminquest(dlg.kindfield) + 2.5f, y = edwyminquest(dlg.kindfield);
  int choice = femenuat(x, y, items, 1, 8, K, 0, 20);
  // Esc leaves the kind as it was.
  if (choice < 1) choice = K;
  activate(dlg.kindfield);
  if (choice != K) {
    // The fields are stored under the old kind, which decides how many atom rows are read. Only
    // then is the type replaced, with the component back at 1.
    grtupdatedrawatom(item);
    g.ItemType(item) = 10 * choice + 1;
    if (choice == 6 || choice == 8) g.MapMode = 0;
    dlg.shownitem = -1;
    show();
  }
}

// A button of the dialog but Ok; false when number is none of them.
bool buttonpressed(int number, int item, int K) {
  for (int k = 1; k <= dlg.rows; ++k)
    if (number == dlg.list[k]) {
      atomfromlist(k, number, item);
      return true;
    }
  if (number == dlg.newitem) {
    release(number);
    newitem(item, K);
  } else if (number == dlg.delitem) {
    release(number);
    deleteitem(item);
  } else if (number == dlg.neighbours) {
    release(number);
    chooseneighbours();
  } else if (number == dlg.bvbutton) {
    release(number);
    grtchangebondvalcoeff();
  } else if (number == dlg.colourarrow) {
    release(number);
    choosecolour(item);
  } else if (number == dlg.kindarrow) {
    release(number);
    choosekind(item, K);
  } else if (number == dlg.next || number == dlg.prev) {
    release(number);
    grtupdatedrawatom(item);
    // Clamped at both ends of the list, so a press at the first or last item stays there.
    dlg.current = number == dlg.next ? std::min(item + 1, grtcommon.NItem) : std::max(item - 1, 1);
    show();
  } else {
    return false;
  }
  return true;
}

// A box of the dialog: curves or map, the explicit reference level, the order of the axes;
// false when number is none of them.
bool boxchecked(int number, int item, int K) {
  Grtcommon& g = grtcommon;
  // Cleared before the box is handled, because activate() further down may put a new event in its
  // place.
  event.EventType = event.EventNumber = event.EventNumberAbs = 0;
  if (number == dlg.graph1 || number == dlg.graph2) {
    g.MapMode = number == dlg.graph2 ? 1 : 0;
    // Going back to curves starts at the first item; going to a map drops the explicit level,
    // which has to be ticked anew.
    if (g.MapMode == 0) dlg.current = 1;
    else g.RefLevelExplicit = 0;
    show();
    return true;
  }
  if (number == dlg.reflevel) {
    if (!crwlogicquest(dlg.reflevel)) {
      fequestedwclose(dlg.levelfield);
      g.RefLevelExplicit = 0;
    } else {
      // The level is computed only when its field is closed, so a value already entered there is
      // not overwritten.
      if (edwstatequest(dlg.levelfield) == 0) {
        grtupdatedrawatom(item);
        const std::string ref = trimmed(g.ItemAtom(1, item));
        const auto h = ref.find('#');
        const int ia = ktat(cm4.Atom.data(), cm4.NAtAll, h == std::string::npos ? ref : ref.substr(0, h));
        const int c = std::max(g.ItemType(item) % 10, 1);
        // The atom's part is looked up only for an atom that was found; otherwise part 1 is
        // passed.
        g.RefLevel = grtsetreflevel(ia, ia >= 1 ? cm4.AtPart(ia) : 1, K, c);
        fequestrealedwopen(dlg.levelfield, g.RefLevel, false, false);
        activate(dlg.levelfield);
      }
      g.RefLevelExplicit = 1;
    }
    return true;
  }
  for (int i = 1; i <= dlg.d; ++i)
    for (int j = 1; j <= dlg.d; ++j) {
      if (number != dlg.matrix[i][j]) continue;
      const int old = g.TAxisOrder(i);
      g.TAxisOrder(i) = j;
      // The axis that held coordinate j gets the old one in exchange, so each coordinate stays on
      // exactly one axis. Choosing 3 for the first axis turns 1, 2, 3 into 3, 2, 1. Only later
      // axes are searched, since show() hides the coordinates taken by earlier ones.
      for (int k = i + 1; k <= dlg.d; ++k)
        if (g.TAxisOrder(k) == j) {
          g.TAxisOrder(k) = old;
          break;
        }
      show();
      return true;
    }
  return false;
}

// The dialog's events until it ends; its ich.
int rundialog(int id) {
  Grtcommon& g = grtcommon;
  int flag = 0;
  for (;;) {
    int slot = id, r = 0;
    fequestevent(slot, flag, r);
    flag = 1;
    const int type = event.CheckType, number = event.CheckNumber;
    if (type == kCheckEnded) return r;
    const int item = dlg.current;
    const int K = std::max(g.ItemType(item) / 10, 1);
    if (type == kEventButton && event.CheckNumberAbs == quest.OkButton) {
      if (okchecks()) {
        // The loop is not left here: with QuestCheck cleared it goes round again and returns
        // through kCheckEnded.
        quest.QuestCheck(id) = 0;
        continue;
      }
      // After a refused check the button is released and the event dropped, so the dialog stays
      // open without taking the same press again.
      febuttonoff(quest.OkButton);
      event.EventType = event.EventNumber = event.EventNumberAbs = 0;
      continue;
    }
    bool handled = false;
    if (type == kEventEditWindow) handled = atomwindow(number, item);
    else if (type == kEventButton) handled = buttonpressed(number, item, K);
    else if (type == kEventCheckBox) handled = boxchecked(number, item, K);
    if (!handled) nebylosetren();
  }
}

// The current item's kind with its component and colour, and the drawing of the unmodulated
// positions, as Ok leaves them.
void takeitem() {
  Grtcommon& g = grtcommon;
  const int item = dlg.current;
  const int K = std::max(g.ItemType(item) / 10, 1);
  // Once the whole list has been deleted NItem is 0 while item 1 is still being edited; this
  // counts it again.
  g.NItem = std::max(item, g.NItem);
  // Kinds without components end with 0, such as 50 for a torsion angle, where grtupdatedrawatom()
  // writes 51. Dividing by 10 gives the same kind for both.
  int comp = K >= 2 && K <= 4 ? 1 : 0;
  if (K >= 2 && K <= 4)
    for (int k = 1; k <= (K == 4 ? 4 : 3); ++k)
      if (crwlogicquest(dlg.comp + k - 1)) {
        comp = k;
        break;
      }
  g.ItemType(item) = 10 * K + comp;
  g.ItemColor(item) = dlg.colourshown;
  // The box is read only when its state is neither 0 nor 4; otherwise the earlier setting is kept.
  if (crwstatequest(dlg.nonmod) != 0 && crwstatequest(dlg.nonmod) != 4)
    g.DrawNonMod = crwlogicquest(dlg.nonmod) ? 1 : 0;
}

// The grid of t: its steps and points along the plotted axes, the sections and graphs along
// the others, and the box of the curves.
void setgrid() {
  Grtcommon& g = grtcommon;
  // Coordinates that are not plotted, or lie beyond dlg.d, keep step 0 and a single point.
  for (int j = 1; j <= 3; ++j) {
    g.DTGrid(j) = 0.f;
    g.NTGrid(j) = 1;
  }
  g.NSection(1) = g.NSection(2) = 1;
  g.NGraph = 1;
  g.NPoint = 1;
  g.NPlotAxes = g.MapMode == 0 ? 1 : 2;
  for (int i = 1; i <= dlg.d; ++i) {
    const int a = g.TAxisOrder(i);
    const int m = static_cast<int>(std::lround((g.TLimits(2, a) - g.TLimits(1, a)) / g.TLimits(3, a))) + 1;
    if (i > g.NPlotAxes) {
      g.NGraph *= m;
      // Sections are counted from the first axis that is not plotted. With three axes, curves fill
      // NSection(1) and NSection(2) from axes 2 and 3, while a map fills only NSection(1) from
      // axis 3. NGraph is the product of them.
      g.NSection(i - g.NPlotAxes) = m;
    } else {
      g.NPoint *= m;
      // Step and count are stored by t coordinate, not by axis: with coordinate 2 on the first
      // axis they go to place 2.
      g.DTGrid(a) = g.TLimits(3, a);
      g.NTGrid(a) = m;
      if (g.MapMode == 0) {
        g.CurveBox(1) = g.TLimits(1, a);
        g.CurveBox(2) = g.TLimits(2, a);
        g.CurveBox(3) = g.ParMin;
        g.CurveBox(4) = g.ParMax;
      }
    }
  }
  g.IGraph = 1;
}

}  // namespace

void grtdefparams(int& ich) {
  Grtcommon& g = grtcommon;
  // Set first, so that the early return without a dialog number does not look like Ok.
  ich = 1;
  // Saved before an empty list gets its default item below, so leaving without Ok makes the list
  // empty again.
  grtsavedrawatom();
  commhc.HardCopy = 0;
  dlg = Dialog{};
  dlg.d = std::max(std::min(modul.NDimI, 3), 1);
  for (int j = 1; j <= 3; ++j)
    for (int c = 1; c <= 3; ++c) dlg.limits[3 * (j - 1) + c - 1] = g.TLimits(c, j);
  dlg.pmin = g.ParMin;
  dlg.pmax = g.ParMax;
  const int id = nextquestid();
  if (id == 0) return;
  dlg.id = id;
  fequestcreate(id, -1.f, -1.f, 220.f, 0, 12 + dlg.d, " ", 1, colors.ColorLightGray, 0, 0);
  build();
  if (g.NItem <= 0) {
    g.NItem = 1;
    for (int k = 1; k <= 4; ++k) g.ItemAtom(k, 1) = std::string(80, ' ');
    // Type 31 is a displacement along x.
    g.ItemType(1) = 31;
    g.ItemColor(1) = colororder("White");
  }
  show();
  ich = rundialog(id);
  // The boxes are still read here, so this has to come before fequestremove().
  if (ich == 0) takeitem();
  fequestremove(id);
  if (ich != 0) {
    for (int j = 1; j <= 3; ++j)
      for (int c = 1; c <= 3; ++c) g.TLimits(c, j) = dlg.limits[3 * (j - 1) + c - 1];
    g.ParMin = dlg.pmin;
    g.ParMax = dlg.pmax;
    grtrestoredrawatom();
    return;
  }
  // Reached only after Ok, when okchecks() has made sure that every step in use is positive.
  setgrid();
}

}  // namespace vorn
