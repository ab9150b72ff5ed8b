// The "fourier" command block: defaults, reading, editing and writing back, and the kind of
// map scope (1 independent part, 2 explicit limits, 3 central point).
#pragma once
#include <string>

namespace vorn {

// Slots of the "fourier" keywords (the table `cmdfour`).
enum FourSlot : int {
  FourHarmonic = 1, FourAddbord, FourMaptype, FourOrient, FourPositive, FourNegative, FourCalc,
  FourPeaks, FourSubsys, FourMethod, FourChkforeq, FourWeight,
  FourSnlmn = 21, FourSnlmx, FourCutting, FourStep, FourUiso, FourBiso, FourDmax,
  FourXlim = 41, FourX1lim = 44, FourCenter = 50, FourScope, FourRefm80
};

// The keyword state to its defaults (and the central point, scope and reference file).
void defaultfourier();
// Reads the block of the structure's .l51 into `cmdfour`, `limits`, `points` and `klicef`.
void nactifourier();
// Reads .m50, .m40 and the block for editing; ScopeKind gets the scope type.
void opencommandsfourier(int& ScopeKind);
// Writes the block back from the working values; Ask goes to dopiskeys.
void rewritecommandsfourier(int Ask, int ScopeKind);
void makeits(int& ScopeKind);

// Current values of the integer and real keywords.
int fourint(int slot);
float fourreal(int slot);
void setfourint(int slot, int value);
void setfourreal(int slot, float value);

// Three numbers as 3f10.6 cut to their free forms, joined by single blanks.
std::string compactnumbers(float a, float b, float c);

}  // namespace vorn
