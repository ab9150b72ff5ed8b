// Solution of the normal equations of a cycle, the shifts of every refined quantity with
// their new standard uncertainties, and the files a later step back or the error maps read.
// One body with three entries: `inver` runs it all, `inverbackmarq` starts at the solution
// (matrix and right-hand side read back from .l75), `inverbackdamp` at the shifts (D and S
// read back from .l75).
#pragma once
#include <string>
#include <vector>

namespace vorn {

// The shift and s.u. vectors by global parameter number (1..KiLast - 1; past their end the
// values are zero), written only by the solution and the step-back reader (the solution clears
// just the places it set the time before), the s.u. factor of the cycle, and the bound of the
// scale pre-test.
struct Inverc {
  std::vector<double> D, S;  // index 0 unused; a solution sizes them to its last parameter
  double Factor = 0.;        // f, kept from the cycle's inver for the step backs
  int ScaleRepeats = 0;      // times the scale pre-test asked for a repeat in this run
  std::vector<int> Places;   // global numbers of the refined parameters while solving
  // The correlation of largest magnitude of the last solution and its two parameters'
  // global numbers (0 when the solution had fewer than two).
  float LargestCorrelation = 0.f;
  int CorrelatedFirst = 0, CorrelatedSecond = 0;
  // splitsite() of that correlation on the model the solution started from.
  std::string SplitSite;
};
extern Inverc inverc;
void resetinverc();

// The covariance file .m85 open on unit: past record 1 and the equation records; then its
// covariance rows one by one (row i of the reduced numbering holds i values). false on a
// short or unreadable record.
bool m85skipequations(int unit);
bool m85readrow(int unit, std::vector<float>& row);

// lst: the main listing unit, put back before a singular matrix is reported.
void inver(int& lst);
void inverbackmarq(int& lst);
void inverbackdamp(int& lst);

// The solution of the accumulated equations (the matrix replaced by its inverse), the
// correlations, with covariance the rows of .m85 (open on unit 85), and D and S. false after a
// singular matrix, reported with the main listing lst.
bool inversolution(int lst, bool covariance);

// The closing steps of the shift application: constraints re-applied, .m40 written.
void inverclosing();
// The final values and s.u.'s of every refined group to the listing unit, two lines a block,
// in the block structure of the change list; the value line is titled with the cycle number.
void inverfinalvalues(int cycle);
// Scale factors of the pass back from their squares (times 100 for powder data).
void inverunsquarescales();

// Lists the correlation c of the j-th and i-th refined parameters (j < i).
void piscor(int j, int i, float c);
// The largest correlation of the last solution as "0.953 for x[Fe1]/y[Fe1]"; empty when none.
std::string largestcorrelation();

// The step-back file .l75 as the driver reads it back: under keydynam 2 the matrix and the
// right-hand side into the normal equations, under 1 D and S into inverc. false after a
// reported failure (ErrFlag set).
bool inverreadl75(int keydynam);
// The same from the record of .l75 already read (the driver's step back reads it once).
bool inverfroml75(int keydynam, const std::string& record);

// Shifts of the atoms first..last of composite part isw, of the molecules of the current
// phase, and the final-values listing of both.
void invat(int first, int last, int isw);
void invmol();
void finat(int first, int last, int isw);
void finmol();

}  // namespace vorn
