/*
 * Writes the basic data of the current phase to the listing, one section after another, working
 * from the shared parameter blocks and returning nothing. The entry point at the end picks the
 * sections from the running component, the phase and the radiation, and the cell and symmetry
 * section is repeated for every composite part. Lines are announced to the page counter before
 * they are written, so the number given to newln has to agree with the records that follow it. A
 * record added to a section therefore needs its newln count raised as well.
 */
#include "crystal/scattering/inform50.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "crystal/basic.h"
#include "crystal/symmetry/completesym.h"
#include "crystal/symmetry/ctisym.h"
#include "crystal/spacegroups/findsmbsg.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/konst.h"
#include "platform/strings/records.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

// Writes a record without counting it; the caller has already passed the number of lines to newln.
void put(std::string_view line) { unitwriterecord(units.ListingUnit, line); }
// One line counted on the page.
void line1(std::string_view line) {
  newln(1);
  put(line);
}

// Formats one value by a Fortran-style format; the columns of the tables rest on the fixed field
// widths given there.
std::string number(std::string_view format, float x) {
  std::string s;
  recwrite(format, {x}, s);
  return s;
}

// Table values eight per line; the first line after lead, the others indented by 33 blanks.
void tablelines(const std::string& lead, const float* values, int n) {
  // A table stays on one page.
  newln((n + 7) / 8);
  // The line count above rounds up: 20 values take (20 + 7) / 8 = 3 lines, of 8, 8 and 4 values.
  for (int first = 0; first < n; first += 8) {
    std::string line = first == 0 ? lead : std::string(33, ' ');
    for (int k = first; k < std::min(n, first + 8); ++k) line += number("(f9.4)", values[k]);
    put(line);
  }
}

void radiationsection() {
  std::string kind;
  if (atomy.Radiation == 1) {
    if (atomy.LamType >= 1)
      kind = "X-ray tube";
    else
      kind = atomy.LpFactor == 3 ? "X-rays synchrotron" : "X-rays";
  } else {
    kind = atomy.Radiation == 2 ? "Neutrons" : "Electrons";
  }
  titulekvramecku("Radiation");
  // Only X-rays with LpFactor 1 or 2 get the doublet and monochromator records, so this flag
  // decides both the line count of 3 or 2 and the branch below.
  const bool doublet = atomy.Radiation == 1 && (atomy.LpFactor == 1 || atomy.LpFactor == 2);
  newln(doublet ? 3 : 2);
  put("Radiation type : " + kind);
  if (doublet) {
    put("Wave length - average : " + number("(f7.5)", atomy.LamAve) + ", KAlpha1 : " +
        number("(f7.5)", atomy.KAlpha1) + ", KAlpha2=" + number("(f7.5)", atomy.KAlpha2) +
        ", I(KAlpa2)/I(KAlpa1) : " + number("(f5.3)", atomy.KAlphaRatio));
    put(std::string("Monochromator - ") + (atomy.LpFactor == 1 ? "perpendicular" : "parallel") +
        " setting, glancing angle : " + number("(f5.2)", atomy.MonAngle));
  } else {
    put("Wave length : " + number("(f9.5)", atomy.LamAve));
  }
}

// The symbol of part k: part 1 keeps the stored one; the others are named from their
// operators, without disturbing what the naming sets for the phase.
std::string groupsymbol(int k) {
  // Part 1 returns before anything is saved, as findsmbsg is not called for it.
  if (k == 1) return std::string(usedpart(symm.GroupSymbol));
  const int number = symm.SpaceGroupNumber, system = symm.CrSystem, axis = symm.CrSystemAxis;
  const std::string lattice = symm.LatticeSymbol;
  std::string grp(GroupSymbolLen, ' ');
  findsmbsg(grp, 0, k);
  symm.SpaceGroupNumber = number;
  symm.CrSystem = system;
  symm.CrSystemAxis = axis;
  symm.LatticeSymbol = lattice;
  return std::string(usedpart(grp));
}

void partsection(int k) {
  const int kp = metrics.KPhase;
  const int ndim = modul.NDim;
  if (comp.NComp > 1) {
    // Counts the blank line, the heading and the ndim matrix rows.
    newln(ndim + 2);
    put("");
    put("Composite part #" + std::to_string(k).substr(0, 1));
    for (int i = 1; i <= ndim; ++i) {
      std::string label(7, ' ');
      // The label stands beside one row near the middle: row 2 of 4, and also row 2 of 5. The
      // other rows carry seven blanks so that the bars line up.
      if (i == ndim / 2) label = tofield("W(" + std::to_string(k) + ") =", 7);
      std::string line = std::string(9, ' ') + label + "|";
      for (int j = 1; j <= ndim; ++j)
        line += number("(f7.3)", comp.WMat((j - 1) * ndim + i, k, kp));
      put(line + "|");
    }
  }
  newln(3);
  std::string line = "Cell parameters        : ";
  for (int i = 1; i <= 3; ++i) {
    // Four decimals, or up to six where the length was given with more (5.43096).
    const float a = metrics.CellDir(i, k, kp);
    // The text is read back and compared with the stored float: 5.43096 gives 5.4310 with four
    // decimals, which differs, and 5.43096 with five, which matches. The search ends at six
    // decimals even without a match, and the field stays ten wide.
    int d = 4;
    while (d < 6 && std::strtof(number("(f10." + std::to_string(d) + ")", a).c_str(), nullptr) != a) ++d;
    line += number("(f10." + std::to_string(d) + ")", a);
  }
  for (int i = 4; i <= 6; ++i) line += number("(f10.3)", metrics.CellDir(i, k, kp));
  put(line + "    Volume : " + number("(f10.1)", metrics.CellVolume(k, kp)));
  line = "Reciprocal parameters  : ";
  for (int i = 1; i <= 3; ++i) line += number("(f10.6)", metrics.CellRec(i, k, kp));
  for (int i = 4; i <= 6; ++i) {
    // Elements 4 to 6 of CellRec are cosines, unlike the angles in CellDir, and are turned into
    // degrees here. The clamp keeps a cosine that rounding has pushed just past 1 from making acos
    // return NaN.
    const float c = std::clamp(metrics.CellRec(i, k, kp), -1.f, 1.f);
    line += number("(f10.3)", std::acos(c) / konst.ToRad);
  }
  put(line + "    Volume : " + number("(f10.6)", 1.f / metrics.CellVolume(k, kp)));
  put("");
  if (ndim > 3) {
    // The two extra lines are the blanks before and after the vectors.
    newln(modul.NDimI + 2);
    put("");
    for (int i = 1; i <= modul.NDimI; ++i) {
      line = "Modulation vector q(" + std::to_string(i).substr(0, 1) + ") : ";
      for (int c = 1; c <= 3; ++c) line += number("(f10.6)", modul.QVec(c, i, k, kp));
      put(line);
    }
    put("");
  }
  std::string group = ndim > 3 ? "Centrosymmetric super-space group : "
                               : "Centrosymmetric space group : ";
  // Dropping the capital C and putting "Non-c" in front gives "Non-centrosymmetric" for both the
  // space group and the super-space group wording.
  if (!crlcentrosymm()) group = "Non-c" + group.substr(1);
  const std::string symbol = groupsymbol(k);
  newln(3 + symm.NLattVec);
  put(group + symbol);
  put("");
  put("List of centring vectors :");
  for (int v = 1; v <= symm.NLattVec; ++v) {
    line.clear();
    for (int c = 1; c <= ndim; ++c) line += number("(f10.6)", symm.CentrVec(c, v, k, kp));
    put(line);
  }
  newln(2);
  put("");
  put("Symmetry operators :");
  // A first pass over all operators finds the widest component, at least 5 characters, so that the
  // second pass can print them in even columns. The texts are built again there because the array
  // holds one operator at a time.
  int width = 5;
  std::string texts[6];
  for (int s = 1; s <= symm.NSymm; ++s) {
    codesym(&symm.SymmRot(1, s, k, kp), &symm.SymmTrans(1, s, k, kp), texts, 0, 15);
    for (int c = 0; c < ndim; ++c) width = std::max(width, idel(texts[c]));
  }
  for (int s = 1; s <= symm.NSymm; ++s) {
    codesym(&symm.SymmRot(1, s, k, kp), &symm.SymmTrans(1, s, k, kp), texts, 0, 15);
    line.clear();
    for (int c = 0; c < ndim; ++c) line += " " + tofield(usedpart(texts[c]), width);
    // Operators are counted one by one, so the newln(2) above covers just the blank line and the
    // heading.
    line1(line);
  }
}

void xraysection() {
  const int kp = metrics.KPhase;
  newln(2);
  put("");
  std::string header(80, ' ');
  // Puts the two captions over the f8.3 fields that follow the seven-character atom type in each
  // lead.
  header.replace(12, 2, "f'");
  header.replace(20, 2, "f\"");
  if (atomy.FFType == -9)
    header = header.substr(0, 53) + "atomic scattering coefficients";
  else if (atomy.FFType < 0)
    header = header.substr(0, 45) + "Atomic scattering tables - in steps as in IT, vol.C";
  else
    header = header.substr(0, 50) + "Atomic scattering tables - in steps 0.05";
  put(usedpart(header));
  const bool multipole = baskeys.MultipoleModel != 0;
  // The size of FFType is taken as the number of table points, whatever its sign, and is limited
  // to the FFPoints the table can hold.
  const int n = std::min(std::abs(atomy.FFType), FFPoints);
  for (int t = 1; t <= atomy.NAtFormula; ++t) {
    const std::string lead = tofield(atomy.AtTypeFull(t, kp), 7) +
                             number("(f8.3)", atomy.FFra(t, kp)) +
                             number("(f8.3)", atomy.FFia(t, kp));
    // For -9 the entries 2 to 10 are printed as nine coefficients on a single line, followed by a
    // blank one, in place of a table.
    if (atomy.FFType == -9) {
      std::string line = lead + "  ";
      for (int i = 2; i <= 10; ++i) line += number("(f10.6)", atomy.FFTable(i, t, kp));
      newln(2);
      put(line);
      put("");
      continue;
    }
    // The lead must be 33 characters long to match the indent of the continuation lines: 7 + 8 + 8
    // + 5 + 4 + 1. The core and valence leads below add up to the same width.
    tablelines(lead + std::string(5, ' ') + (multipole ? "free" : "    ") + " ",
               &atomy.FFTable(1, t, kp), n);
    if (multipole) {
      line1("");
      tablelines(std::string(28, ' ') + "core ", &atomy.FFCore(1, t, kp), n);
      line1("");
      tablelines(std::string(25, ' ') + "valence ", &atomy.FFVal(1, t, kp), n);
      line1("");
    }
  }
}

void neutronsection() {
  const int kp = metrics.KPhase;
  newln(2);
  put("");
  put(std::string(12, ' ') + "neutron scaterring length");
  // The 14 blanks bring the two values under the caption, after the seven-character atom type.
  for (int t = 1; t <= atomy.NAtFormula; ++t)
    line1(tofield(atomy.AtTypeFull(t, kp), 7) + std::string(14, ' ') +
        number("(f8.3)", atomy.FFn(t, kp)) + number("(f8.3)", atomy.FFni(t, kp)));
}

}  // namespace

void inform50() {
  const bool refine = eqigcase(baskeys.ComponentName, "refine");
  // Refine gets the radiation section with phase 1 only, so going through the phases does not
  // repeat it.
  if (refine && metrics.KPhase == 1) radiationsection();
  // Other components get the cell and symmetry of the basic phase alone, while refine and
  // exportm91 get them for whichever phase is current.
  if (metrics.KPhase == metrics.KPhaseBasic || refine ||
      eqigcase(baskeys.ComponentName, "exportm91")) {
    std::string title = "Structure data";
    if (metrics.NPhase > 1)
      title += " - " + std::string(usedpart(metrics.PhaseName(metrics.KPhase)));
    titulekvramecku(title);
    for (int k = 1; k <= comp.NComp; ++k) partsection(k);
  }
  // Scattering data are written on every call, whatever was chosen above; radiation other than 1
  // or 2 has no table here.
  if (atomy.Radiation == 1)
    xraysection();
  else if (atomy.Radiation == 2)
    neutronsection();
}

}  // namespace vorn
