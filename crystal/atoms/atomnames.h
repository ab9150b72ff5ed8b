// Small services on atom names: the element of an atom-type text, the removal of a
// coordinate expression from an atom reference, and the renaming of atoms after their types.
#pragma once
#include <string>

namespace vorn {

// pure = the leading part of attype before its first digit, ".", "+", "-" or "#"
// (Fe3+ gives Fe, 3d a blank text). pure keeps its size as its field length; an empty pure
// takes the result whole.
void getpureattype(const std::string& attype, std::string& pure);

// C1#x,y+1/2,z#s2 becomes C1#s2, C1#x,y,z# and O2#-x,y,z become C1 and O2; C1#s2 stays.
void deletexyzfromatomname(std::string& name);

// Atoms of the current phase among slots 1..n (independent ones and model atoms of the
// molecules) are named after their type and a running count per type, in slot order.
void renameatomsaccordingtoatomtype(int n);

}  // namespace vorn
