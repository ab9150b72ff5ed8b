// The change list of a cycle: the shared blocks `zmeny` (running sums and the pending block's
// column data) and `venc` (the three pending lines), and its operations: `zmena` enters one
// parameter, `pridej` adds a cell without a shift, `tisk` prints the pending block.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/memory/array1.h"

namespace vorn {

constexpr int ZmenyColumns = 11;
constexpr int VencLength = 128;
constexpr int ZmenyTop = 3;

struct Zmeny {
  float Sum = 0.f;      // sum of |change/s.u.|; after the close the average over the matrix order
  float Largest = 0.f;  // change/s.u. of largest absolute value, with its sign
  Arr1<float, ZmenyColumns> Ratio;  // per column of the pending block
  Arr1<int, ZmenyColumns> ColKey;
  int Column = 10;  // position after which the next 10-character cell begins
  // Kept from cycle to cycle.
  std::string LargestName = "scale", LargestOwner;
  int ConvCount = 0;
  // The first parameter of the list whose change or s.u. is not a number; empty when none.
  std::string NotFinite;
  // The ZmenyTop largest |change/s.u.| of the list, largest first, with "name[owner]".
  std::vector<std::pair<float, std::string>> Top;
};
extern Zmeny zmeny;
void resetzmeny();

// Line 1 names (or values), line 2 values (or s.u.'s), line 3 s.u.'s; 128 characters each,
// characters 1..10 the title field.
struct Venc {
  Arr1<std::string, 3> Line;
  Venc() { Line.fill(std::string(VencLength, ' ')); }
};
extern Venc venc;
void resetvenc();

// mode 1 starts the list, 2 enters parameter index + 1 (index is advanced), any other value
// closes it. For mode 2 the blanks of name are removed, value gets the damped shift and su
// the new s.u.; factor turns the solution into the shown unit.
void zmena(std::string& name, float& value, float& su, int mode, const std::string& owner,
           int& index, float factor);
// zmena for the modes that take no parameter.
void zmena(int mode);
// Adds value and su as one cell to line2 and line3 at the column position.
void pridej(float value, float su, std::string& line2, std::string& line3);
// Writes the three pending lines to the listing unit and empties their cells.
void tisk();
// Writes lines 1 and 2 only (the final-values listing) and empties their cells.
void tiskfinal();

// Puts text into line at position pos (1-based), cut at the line's end.
void vencput(std::string& line, int pos, const std::string& text);

}  // namespace vorn
