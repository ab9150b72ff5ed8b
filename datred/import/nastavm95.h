#pragma once
#include <string_view>

namespace vorn {

// The output file open on unit 95: counts its records (nref), keeps the time of the last one
// in TimeLast and, when there are any, asks Append or Rewrite. Leaves the file at its end
// (Append) or its start (Rewrite, nref 0); ich non-zero after an unreadable header or Esc.
void nastavm95(std::string_view title, int& nref, int& ich);
// The same count without the question; lines the number of lines of the records.
void countm95(int& nref, int& lines, int& ich);

}  // namespace vorn
