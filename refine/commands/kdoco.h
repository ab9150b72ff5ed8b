// Names, values and standard uncertainties of the parameters by their global index, the
// offsets of the atoms' and molecular positions' parameter lists, and the n-th refined
// parameter.
#pragma once
#include <string>

namespace vorn {

// Global parameter index regions.
constexpr int KiExtFirst = 501;
constexpr int KiAnomFirst = 6501;
constexpr int KiPwdFirst = 26501;
constexpr int KiPwdLast = 27038;
constexpr int KiAtFirst = 27040;
constexpr int KiMolFirst = 127040;
constexpr int KiLast = 167040;

// k < 0 names the (-k)-th refined parameter. atname: blank, a phase name, an atom name or
// "Mol#p"; parname without blanks; both at least 12 characters. mode > 0 also gives the value
// and its standard uncertainty, mode < 0 stores them into the model, mode 0 names only. An
// index in no used range gives blank names and leaves value and sigma alone.
void kdoco(int k, std::string& atname, std::string& parname, int mode, float& value, float& sigma);

// For k in the atom ranges, the atom slot whose name kdoco gives k, 0 where it gives a blank
// one; -1 for any other k.
int kdocoatom(int k);

// The index digits of component c of a symmetric tensor of rank n (3..6) as parameter names
// carry them: "112" for component 2 of rank 3.
std::string indexdigits(int c, int n);

// The offset of the parameter list of atom i > 0, or of position -i for i < 0; 0 for i = 0.
int pocder(int i);
// The global index of the n-th parameter with a non-zero key over the ranges of the run; 0
// when there are fewer.
int refgetkiind(int n);

}  // namespace vorn
