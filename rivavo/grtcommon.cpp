// The viewer's state block, the curve arrays, the map transformation and the item-list
// operations of the item dialog.
#include <algorithm>
#include <string>

#include "contour/contour.h"
#include "platform/blocks/colors.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/modul.h"
#include "platform/blocks/worksp.h"
#include "rivavo/rivavo.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/draw/graphwindow.h"

namespace vorn {

// Holds the viewer's one shared state block with its curve arrays, and provides the operations
// that the item dialog runs on the item list. The dialog saves the items and the axis order on
// entry, reads its windows back through grtupdatedrawatom(), and restores the saved copy when it
// ends without Ok. An item's type is packed as 10 * kind + component, so 42 is kind 4 (ADP
// parameter), component 2 (U22). grtsettr() turns the axis order and the t limits into the ranges
// of the map.
Grtcommon::Grtcommon() {
  ItemAtom.fill(std::string(80, ' '));
  CurveLabel.fill(std::string(80, ' '));
  CurveLabel2.fill(std::string(80, ' '));
  for (int j = 1; j <= 3; ++j) {
    TLimits(1, j) = 0.f;
    TLimits(2, j) = 1.f;
    TLimits(3, j) = 0.01f;
    TAxisOrder(j) = j;
    NTGrid(j) = 1;
  }
  NSection.fill(1);
  const char* const adp[4] = {" U11", " U22", " U33", " Ueq"};
  for (int k = 1; k <= 4; ++k) AdpLabel(k) = adp[k - 1];
}

Grtcommon grtcommon;

Grtcurves grtcurves;

namespace {

// A single slot: a second save overwrites the first, so a save and its restore cannot be nested.
struct SavedItems {
  int NItem = 0;
  Arr2<std::string, 4, GrtMaxItems> ItemAtom;
  Arr1<int, GrtMaxItems> ItemType, ItemColor;
  Arr1<int, 3> TAxisOrder;
} saved;

}  // namespace

void resetgrtcommon() {
  grtcommon = Grtcommon{};
  grtcurves.XY.fill(0.f);
  grtcurves.Weight.fill(0.f);
  grtcurves.Work.fill(0.f);
  saved = SavedItems{};
  resetgrtsetparlimits();
}

const char* grtkindname(int kind) {
  static const char* const names[9] = {"",          "Occupancy",      "Position",         "Displacement", "ADP parameter",
                                       "Torsion angle", "Distances", "Bond valence sum", "Angles"};
  return kind >= 1 && kind <= 8 ? names[kind] : "";
}

void grtsettr() {
  Grtcommon& g = grtcommon;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) worksp.PlotMatrix(i, j) = obrez.PlotMatrixInv(i, j) = i == j ? 1.f : 0.f;
  // Map axis i takes the limits of the t coordinate placed on it: with the order 2, 1, 3 the first
  // map axis spans the range of coordinate 2.
  for (int i = 1; i <= std::min(modul.NDimI, 3); ++i) {
    const int j = g.TAxisOrder(i);
    mapy.XMin(i) = g.TLimits(1, j);
    mapy.XMax(i) = g.TLimits(2, j);
    mapy.Dx(i) = g.TLimits(3, j);
  }
  fesettransxo2x(mapy.XMin(1), mapy.XMax(1), mapy.XMin(2), mapy.XMax(2), 1);
}

void grtsavedrawatom() {
  const Grtcommon& g = grtcommon;
  saved.NItem = g.NItem;
  for (int i = 1; i <= std::min(g.NItem, GrtMaxItems); ++i) {
    for (int k = 1; k <= 4; ++k) saved.ItemAtom(k, i) = g.ItemAtom(k, i);
    saved.ItemType(i) = g.ItemType(i);
    saved.ItemColor(i) = g.ItemColor(i);
  }
  for (int i = 1; i <= std::min(modul.NDimI, 3); ++i) saved.TAxisOrder(i) = g.TAxisOrder(i);
}

void grtrestoredrawatom() {
  Grtcommon& g = grtcommon;
  g.NItem = saved.NItem;
  for (int i = 1; i <= std::min(g.NItem, GrtMaxItems); ++i) {
    for (int k = 1; k <= 4; ++k) g.ItemAtom(k, i) = saved.ItemAtom(k, i);
    g.ItemType(i) = saved.ItemType(i);
    g.ItemColor(i) = saved.ItemColor(i);
  }
  for (int i = 1; i <= std::min(modul.NDimI, 3); ++i) g.TAxisOrder(i) = saved.TAxisOrder(i);
}

void grtupdatedrawatom(int item) {
  Grtcommon& g = grtcommon;
  if (item < 1 || item > GrtMaxItems) return;
  const int kind = g.ItemType(item) / 10;
  // A torsion angle takes four atoms; the other kinds read the first row only.
  const int natoms = kind == 5 ? 4 : 1;
  for (int k = 1; k <= natoms; ++k) {
    // Name and symmetry windows alternate from AtomEdwFr: row 2 has its name at +2 and its code at
    // +3.
    std::string name(usedpart(tofield(edwstringquest(g.AtomEdwFr + 2 * (k - 1)), 8)));
    const std::string code(usedpart(tofield(edwstringquest(g.AtomEdwFr + 2 * (k - 1) + 1), 80)));
    const auto first = name.find_first_not_of(' ');
    name = first == std::string::npos ? std::string() : name.substr(first);
    if (name.empty()) {
      // Without a name the symmetry code is dropped too, and the blank entry is what the Ok check
      // looks for.
      g.ItemAtom(k, item) = std::string(80, ' ');
      continue;
    }
    uprat(name);
    const auto c0 = code.find_first_not_of(' ');
    // Name and code are joined with '#', the mark at which the dialog splits them again.
    g.ItemAtom(k, item) = tofield(c0 == std::string::npos ? name : name + "#" + code.substr(c0), 80);
  }
  int comp = 1;
  const int ncomp = kind == 2 || kind == 3 ? 3 : kind == 4 ? 4 : 0;
  for (int c = 1; c <= ncomp; ++c)
    if (crwstatequest(g.CompCrwFr + c - 1) != 0 && crwlogicquest(g.CompCrwFr + c - 1)) {
      comp = c;
      break;
    }
  g.ItemType(item) = 10 * kind + comp;
  if (g.MapMode == 0 && g.ColorEdw > 0) {
    const std::string text = tofield(edwstringquest(g.ColorEdw), 15);
    int colour = 1;
    // Names are compared as fields padded to 15 characters; a name that matches none gives colour
    // 1.
    for (int c = 1; c <= colors.NColorNames; ++c)
      if (tofield(colors.ColorNames(c), 15) == text) {
        colour = c;
        break;
      }
    g.ItemColor(item) = colour;
  }
}

}  // namespace vorn
