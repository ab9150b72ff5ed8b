// Tables for publication: the atomic parameters (.tba), the molecular parameters (.tbm) and
// the distances and angles of the summary (.tbd), rows of cells separated by ";" with every
// refined value followed by its s.u.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vorn::exchange {

// Writes the tables of the structure model in memory and shows the files made.
void maketables();

// The distance table from base + ".smr"; false when no row was written (no file is left then).
// No summary: false, an older table untouched.
bool maketablesdistances(const std::string& base);

// The molecular tables; false (nothing written) when the structure has no molecule.
bool maketablesmolecules(const std::string& base);

// Shared by the tables. Rows are written whole: a row of 28 coefficients with their s.u.
// is longer than the 256 characters of a line of the listing files.
namespace tables {

// The value cell: roundesd with the largest number of decimals, the leading-blank switch.
std::string cell(float value, float esd, int maxdec, bool blank = true);
// The text without its blanks.
std::string noblanks(std::string_view s);
// The rows that maketablesortwaves makes for definition def under the header.
std::vector<std::string> orthorows(std::string_view header, int def, int rows);
// The label of a wave row: ";s,1,-1" for wave w of the current phase (sine when sine), or
// ";o,n" for the n-th orthogonalised label.
std::string wavelabel(bool sine, int w, int ortho);
// The file written through a copy: its rows, each without trailing blanks; false after a
// reported failure (the file as before).
bool writefile(const std::string& name, const std::vector<std::string>& rows);
// "#Phase: " and the name of phase p.
std::string phaseline(int p);

}  // namespace tables

}  // namespace vorn::exchange
