// The "dist" command block: defaults, reading (with the conversion of the earlier plane form)
// and writing back.
#pragma once
#include <string>
#include <vector>

namespace vorn {

// Slots of the "dist" keywords in `cmddist`.
enum DistKey : int {
  KeyRound = 1, KeyAngles = 2, KeyFullCoor = 3, KeyEach = 4, KeyInclude = 5, KeyTTables = 6,
  KeyLstType = 7, KeyDMin = 21, KeyDMax = 22, KeyOccCut = 23, KeyOccInd = 24,
  KeyNoOfT = 41, KeyTZero = 42, KeySelect = 43, KeyTorsion = 44, KeyPlane = 45, KeyBondVal = 46,
  KeySelFirst = 47, KeySelSecnd = 48, KeyTFirst = 49, KeyTLast = 50
};

// Current values of the integer and real "dist" keywords.
int& distint(int slot);
float& distreal(int slot);

void defaultdist();
void nactidist();
void rewritecommandsdist(int ask);

// The lines of a command file with every earlier-form plane command of its "dist" blocks
// ("plane N1 N2" and the names on the following lines) in the present form. converted: one was
// found; complete: no "dist" block runs to the end of the file.
std::vector<std::string> convertplanes(const std::vector<std::string>& lines, bool& converted,
                                       bool& complete);

}  // namespace vorn
