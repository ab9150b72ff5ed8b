// The trial orientation matrices of the indexing tool and their window.
#pragma once
#include <string>
#include <vector>

namespace vorn {

// Determinant made positive, the cell by cellfromub, every peak's indices and indexed flag,
// the counters and the fractional-index vectors. UB is the one of ormat.
void drkumaindexrefresh();
// UB from the indexed peaks by least squares, its s.u. and those of the cell and G*; false
// (nothing changed) when the indexed peaks span no three-dimensional set.
bool drkumaindexrefine();
// The eighteen text lines of the window after a refresh.
std::vector<std::string> drkumaindexlines();
// "(1/2,1/2,0)": the text of a fractional-index vector (p, q, r, m).
std::string drkumasupertext(const int* item);

// Runs the window of the current UB: 0 the window was left (Esc, next triplet), 1 the tool
// ends, 2 a new selection is asked for.
int drkumaindexwindow(const std::string& title);
// The trials over the marked triples, or the table's matrix: 0 the tool ends, 2 a new
// selection.
int drkumaindextrials();

}  // namespace vorn
