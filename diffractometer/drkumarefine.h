// Refinement of the orientation matrix, the cell and up to three modulation vectors from a
// KUMA peak table or a Bruker .p4p file.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

constexpr int MaxRefinePeaks = 15000;

struct RefinePeak {
  float x[3];  // reciprocal vector (1/A)
  int intensity;
};

// Kept from one call to the next within a run.
struct Drkumarefinekeep {
  float SinThLMin = 0.f, SinThLMax = 1.f, Delta = 0.1f;
  float Q[3][3] = {};   // the dialog's vectors: the refined ones of the last cycle
  float SQ[3][3] = {};  // and their s.u.
  int LimitsSource = 0;
};
extern Drkumarefinekeep drkumarefinekeep;
void resetdrkumarefinekeep();

// Reads the table open on unit (source 1 KUMA, 2 Bruker): the peaks passing the limits, the
// first MaxRefinePeaks stored, and the starting matrix ub (3 x 3 by columns, 1/A).
// Result 0 read; 1 ended (no count, an unreadable number or row: reported when a record can
// be named); 2 the KUMA matrix is singular (reported); 3 more peaks than can be stored
// (counted holds their number).
int drkumarefineread(int unit, int source, float intlow, float inthigh, std::vector<RefinePeak>& peaks,
                     int& counted, float* ub, bool& haveub);

// One refinement cycle with the matrix of ormat and the vectors of modul: the listing lines
// of the peaks; the refined matrix p (3 x NDim by columns) and its s.u. sp. False when fewer
// peaks than NDim + 1 were used or the normal matrix is singular (p, sp left as zeros).
struct RefineCycle {
  int used = 0, satellites = 0;
  double p[3 * 6] = {}, sp[3 * 6] = {};
  double cov[81] = {};  // covariance of the nine elements of UB (by columns)
  std::vector<std::string> lines;
};
bool drkumarefinecycle(const std::vector<RefinePeak>& peaks, int maxsat, float delta, RefineCycle& r);

// The listing of a table: the name with "lst" after the last "." of its file name, or with
// ".lst" appended when it has none or that is the table itself.
std::string drkumarefinelisting(std::string_view table);

// The tool on a chosen table (after the file selection).
void drkumarefinerun(int source, const std::string& table);
// The tool: source 1 KUMA table, 2 Bruker table; any other value does nothing.
void drkumarefine(int source);

}  // namespace vorn
