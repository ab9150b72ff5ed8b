/*
 * Gives the composition block its starting state, blank texts of fixed width and a symbol table
 * indexed from 1, during static initialisation and again on each reset.
 */
#include "crystal/model/cabs.h"

#include <memory>
#include <string>

namespace vorn {

Cabs cabs;

namespace {
const char* const elements[MaxElements] = {
    "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si",
    "P",  "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni",
    "Cu", "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo",
    "Tc", "Ru", "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba",
    "La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb",
    "Lu", "Hf", "Ta", "W",  "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po",
    "At", "Rn", "Fr", "Ra", "Ac", "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf"};
}  // namespace

void resetcabs() {
  // The old strings must release their storage before new ones are built over them.
  std::destroy_at(&cabs);
  std::construct_at(&cabs);
  cabs.Formula = std::string(80, ' ');
  cabs.FormulaPhase.fill(cabs.Formula);
  cabs.FormulaAt.fill(std::string(2, ' '));
  for (int i = 1; i <= MaxElements; ++i) {
    // One-letter symbols are padded to the fixed width, so "H" is stored as "H ".
    std::string symbol(elements[i - 1]);
    symbol.resize(2, ' ');
    cabs.ElementSymbol(i) = symbol;
  }
}

// Statics of one file initialise in order of definition, so this must stay below cabs.
static const bool cabsReady = (resetcabs(), true);

}  // namespace vorn
