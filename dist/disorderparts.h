// Disorder parts of a structure's atoms, kept beside its files as "<structure>.prt": one line
// per atom of a non-zero part, its name and the part number (negative for a part on a special
// position). The atoms of two different non-zero parts are alternatives of one disorder
// assembly: no distance between them is a bond; nor between an atom of a negative part and
// the symmetry images of its own part.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace vorn {

using DisorderParts = std::vector<std::pair<std::string, int>>;

// The largest part number, either sign, of a table or a CIF disorder group.
constexpr int MaxDisorderPart = 999;

// A part number as written (a whole number within MaxDisorderPart); false for anything else.
bool readdisorderpart(const std::string& word, int& part);
// The table of the structure base; empty when it has none or it cannot be read. Records that
// do not read as a name and a part number are left out; given the structure's atom names, a
// Warning names the file and each such record, and another the records of names it lacks.
DisorderParts readdisorderparts(const std::string& base, const std::vector<std::string>* atoms = nullptr);
// Writes the table (replacing the file); an empty table removes it. false when it cannot be
// written.
bool writedisorderparts(const std::string& base, const DisorderParts& parts);
// The part of the named atom in the table, 0 when it is in none.
int disorderpart(const DisorderParts& parts, const std::string& name);

// The parts of the atom slots 1..n of the current structure, by their names, for the distance
// search; an empty table leaves every atom in part 0.
void loaddisorderparts(int n);
void cleardisorderparts();
// Atoms i and j stand in two different non-zero parts.
bool disorderseparated(int i, int j);
// Atoms i and j stand in one negative part (a part on a special position) and the image of j is
// made by another operator than the identity (op 1, sign 1, centring 1): no neighbour.
bool disorderimageapart(int i, int j, int op, int sign, int centring);

}  // namespace vorn
