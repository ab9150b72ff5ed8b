/*
 * Keeps the main menu as tables addressed by position. setmenutexts writes the texts that vary and
 * counts the filled lines; setmenuflags then decides which lines can be chosen, and it reads those
 * counts, so it must run after the texts are set. An item's position is its identity: the flags
 * address lines by number, and moving a text means changing the numbers here as well.
 */
#include "main/menutree.h"

#include <initializer_list>
#include <string_view>

#include "crystal/model/cm4.h"
#include "crystal/model/commen.h"
#include "crystal/model/molecp.h"
#include "crystal/model/twin.h"
#include "main/framestate.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/control.h"
#include "platform/files/existfile.h"
#include "platform/blocks/file.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/worksp.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/units.h"

namespace vorn {

Menutree menutree;

namespace {

const std::string Blank50(50, ' ');

void setlines(int title, std::initializer_list<const char*> texts) {
  int i = 0;
  for (const char* t : texts) menutree.MenuText(++i, title) = tofield(t, 50);
}

// The index order is subline, line, title, the reverse of the arguments.
void setsubs(int title, int line, std::initializer_list<const char*> texts) {
  int i = 0;
  for (const char* t : texts) menutree.SubText(++i, line, title) = tofield(t, 50);
}

}  // namespace

// Sets blanks and zeros, no texts. The blank first title is how setmenutexts knows that the tables
// are still to be filled.
Menutree::Menutree() {
  TitleText.fill(std::string(12, ' '));
  MenuText.fill(Blank50);
  SubText.fill(Blank50);
  NLines.fill(0);
  NSub.fill(0);
  LineOn.fill(0);
  SubOn.fill(0);
  HotKeys.fill(std::string(MenuLines, ' '));
  SubHotKeys.fill(std::string(MenuLines, ' '));
}

// Also clears the flags and hot letters. The lines that depend on the data type get their
// single-crystal wording here, and setmenutexts rewrites them.
void resetmenutree() {
  menutree = Menutree();
  const char* titles[] = {"%File", "%Edit/View", "%Run", "%Parameters", "%Tools"};
  for (int i = 1; i <= MenuTitles; ++i) menutree.TitleText(i) = tofield(titles[i - 1], 12);
  setlines(1, {"Start s%hell", "%Import structure from", "%Export structure to", "%Structure",
               "%Reflection file", "E%xit"});
  setlines(2, {"Editing of f%ile", "Editing of m%40 file", "Editing of m4%1 file",
               "Editing of m%50 file", "Editing of m%91 file", "View of %Refine",
               "View of %Fourier", "View of %Dist", "View of R%eflection report",
               "View of %CP report", "View of In%b report"});
  setlines(3, {"D%atRed       CtrlA", "Edi%tM50      CtrlT", "%EditM40      CtrlE",
               "%Refine       CtrlR", "%Fourier      CtrlF", "%Contour      CtrlC",
               "%Dist         CtrlD", "%Rivavo       CtrlG", "%SetCommands  CtrlS",
               "Solution SIR9%7", "Solution SIR200%2"});
  setlines(4, {"%Options", "%Scale", "%Twin fractions", "%Extinction", "%f',f\"", "%Powder",
               "%Atoms", "%Molecules"});
  setlines(5, {"R%ecover files", "%Transformations", "%Special tools", "Po%wder", "P%hases",
               "T%opological analysis", "%Graphic viewer", "%Reciprocal space viewer",
               "%Tolmem/Orvanta files", "Pre%ferences", "Sett%ings", "%About Vorn2000"});
}

void setmenutexts() {
  if (usedpart(menutree.TitleText(1)).empty()) resetmenutree();
  const bool powder = baskeys.PowderData != 0;
  // Only the wording follows the data type. The positions stay the same, so one number serves both
  // variants of a line.
  menutree.MenuText(10, 3) = tofield(powder ? "S%olution Expo" : "Solution SIR9%7", 50);
  menutree.MenuText(11, 3) = tofield(powder ? "Solution Expo200%4" : "Solution SIR200%2", 50);
  menutree.MenuText(5, 2) = tofield(powder ? "Editing of m%92 file" : "Editing of m%91 file", 50);
  menutree.MenuText(3, 4) = tofield(powder ? "P%hase fractions" : "%Twin fractions", 50);
  // Twelve Tools lines are fixed, so this one comes last and a blank simply ends the count at 12.
  menutree.MenuText(13, 5) = tofield(framestate.DeveloperLevel != 0 ? "O%ur specialities" : "", 50);
  // Cleared before refilling, so that a shorter list keeps no leftovers, such as the molecule
  // names of the previous structure.
  menutree.SubText.fill(Blank50);
  setsubs(1, 2, {"%SHELX", "%CIF", "%KOVREX", "%XD"});
  setsubs(1, 3, {"%SHELX", "%CIF", "%HRTEM"});
  setsubs(1, 4, {"%Open", "%History", "%Save as", "%Copy in", "C%lose",
                 units.StructureLocked != 0 ? "Un%lock" : "%Lock"});
  setsubs(1, 5, {"I%mport file(s) from various sources", "%Exclude reflections from m95",
                 "%Make space group test", "%Create refinement file m91"});
  // Only with molecules does the Atoms line get a second level. "Atomic part" takes place 1 and
  // molecule i place i + 1, so 13 molecules fill the 14 places and further ones are not listed.
  if (molecp.NMolec > 0) {
    menutree.SubText(1, 7, 4) = tofield("Atomic part", 50);
    for (int i = 1; i <= molecp.NMolec && i <= 13; ++i)
      menutree.SubText(i + 1, 7, 4) = tofield(molecp.MolName(i), 50);
  }
  setsubs(5, 2, {"%Cell transformation", "Change %modulation vector", "%Origin shift transform",
                 "%Go to subgroup structure", "Go to %supercell structure",
                 "Go to basic-%3d structure"});
  setsubs(5, 3, {"Transform %TLS", "T%ables for publication", "%2d displacement map",
                 control.PowderSimulation != 0 ? "%Powder simulation -> OFF" : "%Powder simulation -> ON",
                 "%Make simulated structure"});
  setsubs(5, 4, {"%Profile viewer", "Make Le%Bail", "%Save background",
                 "Reset powder %parameters"});
  setsubs(5, 5, {"%New phase", "%Delete phase", "%Switch phase"});
  setsubs(5, 6, {"%Find critical points", "%Basin integration"});
  if (framestate.DeveloperLevel != 0)
    setsubs(5, 13, {"%KUMA procedures", "%Bruker procedures", "%CAD4 procedures",
                    "%Reciprocal lattice simulation", "C%IF tool", "%Test of diffractometer",
                    "%Ad-hoc", "%Index M9 file", "Refinement %summary",
                    "%Up date of CIF dictionary"});
  for (int t = 1; t <= MenuTitles; ++t) {
    // Counting stops at the first blank text, so a blank in the middle of a list would hide
    // everything after it.
    int n = 0;
    while (n < MenuLines && !usedpart(menutree.MenuText(n + 1, t)).empty()) ++n;
    menutree.NLines(t) = n;
    for (int l = 1; l <= MenuLines; ++l) {
      int m = 0;
      while (m < MenuLines && !usedpart(menutree.SubText(m + 1, l, t)).empty()) ++m;
      menutree.NSub(l, t) = m;
    }
  }
}

namespace {

// The Edit/View lines below pair numbers 1 to 5 with m40, m41, m50, m91 and m92.
bool has(int i) { return units.ExistM(i) != 0; }

// False without an open structure, so the lines that depend on such a file are then greyed.
bool exists(const char* ext) {
  if (file.StructureNameLen < 1) return false;
  return existfile(structurebase() + ext);
}

// An outside program is offered when its name is set and directory + name exists.
bool program(const std::string& dir, const std::string& name) {
  if (usedpart(name).empty()) return false;
  return existfile(std::string(usedpart(dir)) + std::string(usedpart(name)));
}

}  // namespace

// The conditions are collected as reasons against an item in off and suboff, where 1 means greyed.
// An item not mentioned stays available as long as it lies within the counts of setmenutexts. The
// last loop joins both into LineOn and SubOn.
void setmenuflags() {
  const bool locked = units.StructureLocked != 0, powder = baskeys.PowderData != 0;
  const bool modulated = modul.NDimI > 0, m50 = has(3);
  bool tls = false;
  for (int i = 1; i <= molecp.NMolec && i <= MaxMolec; ++i) tls = tls || molecp.MolTls(i) > 0;
  Arr2<int, MenuLines, MenuTitles> off;
  Arr3<int, MenuLines, MenuLines, MenuTitles> suboff;
  off.fill(0);
  suboff.fill(0);
  // Takes title and line, then pairs of subline and condition; a true condition greys the subline.
  auto sub = [&](int t, int l, std::initializer_list<std::pair<int, bool>> items) {
    for (auto [k, v] : items) suboff(k, l, t) = v ? 1 : 0;
  };
  off(2, 1) = locked;
  sub(1, 2, {{1, modulated}});
  off(3, 1) = !m50 && !has(4) && !has(7);
  sub(1, 3, {{1, modulated}, {2, !m50}, {3, !m50}});
  // History needs the history file, and Copy in is refused for a locked structure. Lock itself is
  // never greyed, since its place also holds Unlock.
  sub(1, 4, {{2, !existfile(usedpart(worksp.HistoryFile))}, {3, !m50 && !has(6)}, {4, locked}});
  off(5, 1) = locked;
  sub(1, 5, {{1, !m50 || has(7)}, {2, !has(7)}, {3, powder}, {4, !has(7) || !m50}});
  const int ext2[] = {0, 0, 1, 2, 3, powder ? 5 : 4};
  for (int l = 2; l <= 5; ++l) off(l, 2) = !has(ext2[l]) || locked;
  const char* views[] = {".ref", ".fou", ".dis", ".rre", ".cp", ".inb"};
  for (int l = 6; l <= 11; ++l) off(l, 2) = !exists(views[l - 6]);
  off(1, 3) = powder || units.M95Imported != 0 || (has(4) && !has(7));
  off(8, 3) = !modulated;
  off(10, 3) = powder ? !program(worksp.ExpoDir, worksp.ExpoName) : !program(worksp.Sir97Dir, worksp.Sir97Name);
  off(11, 3) = powder ? !program(worksp.Expo2004Dir, worksp.Expo2004Name)
                      : !program(worksp.Sir2002Dir, worksp.Sir2002Name);
  // One test serves both wordings of this line: it needs a second phase or a second twin domain.
  off(3, 4) = metrics.NPhase <= 1 && twin.NTwin <= 1;
  off(6, 4) = !powder;
  off(7, 4) = cm4.NAtCalc <= 0;
  off(8, 4) = molecp.NMolec <= 0;
  off(1, 5) = !exists(".s40") || locked;
  sub(5, 2, {{1, locked}, {2, locked || !modulated}, {5, commen.ICommen <= 0}, {6, !modulated}});
  // Without m50 the whole second level of Transformations is greyed on top of the conditions
  // above, while the line itself can still be opened.
  if (!m50)
    for (int k = 1; k <= 6; ++k) suboff(k, 2, 5) = 1;
  // The simulation switch is greyed when its flag differs from the powder flag. With
  // single-crystal data and simulation off it can be turned on; with both flags set it can be
  // turned off; real powder data, with simulation off, leaves it greyed.
  sub(5, 3, {{1, !tls}, {3, modul.NDimI != 1}, {4, (control.PowderSimulation != 0) != powder}, {5, !has(1) || !m50}});
  off(4, 5) = !powder;
  sub(5, 4, {{4, metrics.NPhase <= 1}});
  off(5, 5) = locked;
  sub(5, 5, {{2, metrics.NPhase <= 1}, {3, metrics.NPhase <= 1}});
  off(6, 5) = baskeys.MultipoleModel == 0;
  off(7, 5) = usedpart(worksp.GraphicCommand).empty() || cm4.NAtCalc <= 0;
  off(8, 5) = powder;
  // A subline needs its line: a locked structure greys Import, and with it the four formats below.
  for (int t = 1; t <= MenuTitles; ++t)
    for (int l = 1; l <= MenuLines; ++l) {
      menutree.LineOn(l, t) = l <= menutree.NLines(t) && !off(l, t) ? 1 : 0;
      for (int k = 1; k <= MenuLines; ++k)
        menutree.SubOn(k, l, t) = menutree.LineOn(l, t) && k <= menutree.NSub(l, t) && !suboff(k, l, t) ? 1 : 0;
    }
}

}  // namespace vorn
