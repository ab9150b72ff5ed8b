// Moves between the atom and molecule editors' dialogs and the records: descriptors shown,
// basic rows read back, a new definition applied, and the test of a new name.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// The shown atom's descriptors; counts(1..7); nbasic 5 for an isotropic atom, else 10.
void em40updateatom(int i, std::string& name, int& adp, int& type, int* counts, int& mult1, int& first,
                    int& nbasic);
// Values and keys of the open basic rows (occupancy, position, ADP) from nedw, ncrw on.
void em40atomnewbasic(int i, int first, int nedw, int ncrw, int nbasic);
// Name, type, ADP order, multipole level (mult1 = level + 1) and wave counts from the atom
// editor (the items kept in em40c); crenel and saw-tooth switched on get their start values.
void em40updateatomspecial(int i, int mol, std::string_view name, int first, int type, int adp, int& mult1,
                           int* counts);
// The molecule editor's fields of position p: basic rows, wave counts (out) and switches.
void em40molnewbasic(int m, int p, int first, int nedw, int ncrw, int* counts, int nedwmod, int crwcrenel,
                     int crwsaw);
// ich 0 acceptable, 1 a forbidden character, 2 the name is taken (code its ktatmol code).
void atcheck(std::string_view name, int& ich, int& code);

}  // namespace vorn
