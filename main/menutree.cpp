#include "main/menutree.h"

#include <initializer_list>
#include <string_view>

#include "crystal/molecp.h"
#include "main/main.h"
#include "platform/baskeys.h"
#include "platform/fieldtext.h"
#include "platform/units.h"

namespace vorn {

Menutree menutree;

namespace {

const std::string Blank50(50, ' ');

void setlines(int title, std::initializer_list<const char*> texts) {
  int i = 0;
  for (const char* t : texts) menutree.MenuText(++i, title) = tofield(t, 50);
}

void setsubs(int title, int line, std::initializer_list<const char*> texts) {
  int i = 0;
  for (const char* t : texts) menutree.SubText(++i, line, title) = tofield(t, 50);
}

}  // namespace

Menutree::Menutree() {
  TitleText.fill(std::string(12, ' '));
  MenuText.fill(Blank50);
  SubText.fill(Blank50);
  NLines.fill(0);
  NSub.fill(0);
}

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
  menutree.MenuText(10, 3) = tofield(powder ? "S%olution Expo" : "Solution SIR9%7", 50);
  menutree.MenuText(11, 3) = tofield(powder ? "Solution Expo200%4" : "Solution SIR200%2", 50);
  menutree.MenuText(5, 2) = tofield(powder ? "Editing of m%92 file" : "Editing of m%91 file", 50);
  menutree.MenuText(3, 4) = tofield(powder ? "P%hase fractions" : "%Twin fractions", 50);
  menutree.MenuText(13, 5) = tofield(mainprog.DeveloperLevel != 0 ? "O%ur specialities" : "", 50);
  menutree.SubText.fill(Blank50);
  setsubs(1, 2, {"%SHELX", "%CIF", "%KOVREX", "%XD"});
  setsubs(1, 3, {"%SHELX", "%CIF", "%HRTEM"});
  setsubs(1, 4, {"%Open", "%History", "%Save as", "%Copy in", "C%lose",
                 units.StructureLocked != 0 ? "Un%lock" : "%Lock"});
  setsubs(1, 5, {"I%mport file(s) from various sources", "%Exclude reflections from m95",
                 "%Make space group test", "%Create refinement file m91"});
  if (molecp.NMolec > 0) {
    menutree.SubText(1, 7, 4) = tofield("Atomic part", 50);
    for (int i = 1; i <= molecp.NMolec && i <= 13; ++i)
      menutree.SubText(i + 1, 7, 4) = tofield(molecp.MolName(i), 50);
  }
  setsubs(5, 2, {"%Cell transformation", "Change %modulation vector", "%Origin shift transform",
                 "%Go to subgroup structure", "Go to %supercell structure",
                 "Go to basic-%3d structure"});
  setsubs(5, 3, {"Transform %TLS", "T%ables for publication", "%2d displacement map",
                 "%Powder simulation -> ON", "%Make simulated structure"});
  setsubs(5, 4, {"%Profile viewer", "Make Le%Bail", "%Save background",
                 "Reset powder %parameters"});
  setsubs(5, 5, {"%New phase", "%Delete phase", "%Switch phase"});
  setsubs(5, 6, {"%Find critical points", "%Basin integration"});
  if (mainprog.DeveloperLevel != 0)
    setsubs(5, 13, {"%KUMA procedures", "%Bruker procedures", "%CAD4 procedures",
                    "%Reciprocal lattice simulation", "C%IF tool", "%Test of diffractometer",
                    "%Ad-hoc", "%Index M9 file", "Refinement %summary",
                    "%Up date of CIF dictionary"});
  for (int t = 1; t <= MenuTitles; ++t) {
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

}  // namespace vorn
