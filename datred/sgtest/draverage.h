// Averaging of symmetry-equivalent reflections under the operators of the current phase: the
// Rint row of a candidate Laue class (mode 2) and the file .eqv for X-Shape (mode 1).
#pragma once
#include <string>
#include <vector>

namespace vorn {

// The selection criteria for X-Shape, kept for the whole run of the program.
struct XShapeCriteria {
  float IsigMin = 50.f;      // reflections with I below IsigMin*sig(I) are skipped
  float IPercentMax = 80.f;  // and those above this percentage of I(max)
  int MaxUnique = 200;       // largest number of unique reflections
};
extern XShapeCriteria xshapecriteria;
void resetxshapecriteria();

// mode 2: the test reflection set averaged, RintObs and RintAll of zakladd, the statistics
// columns of TextInfo(NInfo) and the summary in TextInfo(1). mode 1: the file .eqv from .m95.
// ErrFlag set on failure or cancel.
void draverage(int mode);

// Equivalence keys of n reflections (nd indices each, in ih) under the operators of the current
// phase and, unless ICentro is 2, their Friedel opposites: the largest packed image. nd and off
// receive the packing bounds; false (nothing else done) when they do not fit 32 bits.
bool draveragekeys(const std::vector<int>& ih, int n, std::vector<int>& key, int* nd, int* off);

// Places s into line (75 characters) so that its first character c lands in column col (the
// end of s when c is missing); the rest of the line right of s is blanked.
void draverageplace(std::string& line, const std::string& s, char c, int col);

}  // namespace vorn
