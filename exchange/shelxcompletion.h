// Completion of the basic data that an instruction file gave: counters, formula units, the
// anode of the wavelength, the data of every atom type and the space-group symbol.
#pragma once
#include <string>

namespace vorn {

constexpr int MaxShelxDisp = 15;
// DISP records of one import: type name (7 characters), f', f''.
struct ShelxDisp {
  int n = 0;
  std::string name[MaxShelxDisp + 1];
  float fp[MaxShelxDisp + 1] = {}, fpp[MaxShelxDisp + 1] = {};
};

// natoms: the atom lines kept. Types the atom data do not know get "wrong atom name in the
// "sfac" option" once each and stay as read, their UNIT count undivided.
void shelxcompletion(int natoms, const ShelxDisp& disp);
// Counters of an imported model of one phase without molecules: atoms of part 1, ADP order
// 2, no extinction, no overall B, Z = (3 - ICentro) NLattVec NSymm and the formula types.
void importcounters(int natoms);

}  // namespace vorn
