// Shared block `cabs`: the chemical composition of every phase and the element symbols.
#pragma once
#include <string>

#include "crystal/params.h"

namespace vorn {

struct Cabs {
  // Current phase, each with per-phase copies (suffix Phase).
  int NFormula = 0;      // atom types of the composition
  std::string Formula;   // 80 characters
  int NUnits = 0;        // formula units in the cell ("unitsnumb")
  Arr1<int, MaxPhase> NFormulaPhase, NUnitsPhase;
  Arr1<std::string, MaxPhase> FormulaPhase;

  Arr2<std::string, MaxAtType, MaxPhase> FormulaAt;  // 2 characters
  Arr2<float, MaxAtType, MaxPhase> FormulaCount;
  Arr1<std::string, MaxElements> ElementSymbol;  // H..Cf, 2 characters, initialised
};
extern Cabs cabs;
void resetcabs();

}  // namespace vorn
