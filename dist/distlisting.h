// Listing lines, cells and codes of the distance component: the one-column distance line, the
// page of 32-character cells, value(s.u.) texts, CIF symmetry codes, the break question, and
// the s.u. of a function from its derivatives.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// Puts text into line from column col (1-based), the line growing as needed.
void distplace(std::string& line, int col, std::string_view text);

// One line of the one-column listing: name1-name2, the distance(s.u.) from column 19,
// " 2nd: " name2 from column 47, the "#" part of symtext after it, the triplet from column 77.
void distm61distheader(std::string_view name1, std::string_view name2, float d, float sd,
                       std::string_view symtext);
// The line distm61distheader writes, without writing it.
std::string distheaderline(std::string_view name1, std::string_view name2, float d, float sd,
                           std::string_view symtext);

// The angle line: five blanks, name1-central-name2, the angle(s.u.) from column 32, " 3rd: "
// name2 from column 47, then the code as in the distance line.
void distm61angleheader(std::string_view name1, std::string_view central, std::string_view name2,
                        float angle, float sangle, std::string_view symtext);
std::string angleheaderline(std::string_view name1, std::string_view central, std::string_view name2,
                            float angle, float sangle, std::string_view symtext);

// The page of cells: outst prints it (cell k in row (k - 1) mod r + 1, column (k - 1) div r + 1
// with r = (ColumnCapacity - 1) div 4 + 1) and blanks the cells used; fflush prints it and
// starts a new page of 208 cells when the counter has reached the capacity.
void outst();
void fflush();
// Puts text into the next cell, printing a full page first.
void distcell(std::string_view text);

// The name in 8 characters with its blanks as "." (the name field of a cell).
std::string distnamecell(std::string_view name);

// Takes back the last cell (an image dropped after its cell was written).
void distcellwithdraw();

// value(s.u.) in at most 15 characters, at most 6 decimals; without an s.u. cut (not rounded)
// after ndec decimals.
void distroundesd(std::string& text, float value, float su, int ndec);

// The same text without its blanks.
std::string distvaluetext(float value, float su, int ndec);
// One counted line of the listing.
void distlistingline(std::string_view text);

// CIF code of an image: "2_565", "." for 1_555, "*" for a digit out of 0..9.
void scodecif(int isym, int isgn, int icentr, const int* ilatt, int isw, std::string& code);

// "Do you really want to cancel the distance calculation?": yes deletes .m61, removes the
// progress window and sets ErrFlag.
void distbudebreak();
// One step of the progress window; after Cancel the break question. False when the user
// stopped the calculation (ErrFlag set, the window removed).
bool distprogressstep(int& steps);

// sqrt(sum (a_i b_i)^2), i = 1..n.
float sigma(const float* a, const float* b, int n);

}  // namespace vorn
