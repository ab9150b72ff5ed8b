/*
 * Formats the rows of a lower-triangular ortho matrix as semicolon-separated records, one per row.
 * Columns of a count used functions, whereas output fields follow the harmonic functions, so the
 * flags in use drive both the dashes and the column number.
 */
#include "crystal/modulation/maketablesortwaves.h"

#include <string>

#include "crystal/params.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/strings/records.h"

namespace vorn {

namespace {

std::string noblanks(std::string s) {
  zhusti(s);
  return std::string(s.substr(0, static_cast<std::size_t>(idel(s))));
}

}  // namespace

void maketablesortwaves(int unit, std::string_view header, const int* use, const float* a, int n,
                        int rows) {
  const std::string lead = noblanks(std::string(header)) + ";";
  for (int i = 1; i <= rows; ++i) {
    std::string line = i == 1 ? lead : std::string(lead.size(), ' ');
    std::string label = noblanks("o" + std::to_string(i));
    if (!label.empty() && label.back() == ',') label.pop_back();
    line += label;
    int written = 0;
    // Row i + 1 ends at its diagonal, so the scan stops after i + 1 coefficients and later
    // functions get no field.
    for (int k = 1; k <= OrthoOrder && written < i + 1; ++k) {
      if (use[k - 1] == 0) {
        line += ";-";
        continue;
      }
      ++written;
      std::string value;
      // With n = 5, i = 2 and written = 3 the index is 12: row 3, column 3.
      recwrite("(f15.3)", {a[(written - 1) * n + i]}, value);
      line += ";" + noblanks(value);
    }
    // Blanks are removed from column 9 on, so a further line keeps at most 8 leading ones.
    if (line.size() > 8) {
      std::string tail = line.substr(8);
      line = line.substr(0, 8) + noblanks(tail);
    }
    if (line.size() > 256) line.resize(256);
    unitwriterecord(unit, line);
  }
}

}  // namespace vorn
