// Structure solution by an outside direct-methods program: its job file and reflections, the
// run in the program's directory, and the solution taken back in the structure's setting.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// Runs the program ProgName of directory ProgDir (blank: the current directory) on the
// current structure. An accepted solution replaces the atoms of .m40; nothing else changes.
void runsir(std::string_view ProgDir, std::string_view ProgName);

// The change of axes and origin from the structure's setting to the program's standard one:
// x = T x' + s, h' = h T. T by columns, T(i, j) at t[3 (j - 1) + i - 1].
struct SirSetting {
  std::string symbol;  // the group in the program's setting, at most 10 characters
  float t[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float s[3] = {0, 0, 0};
};

// The current phase's group symbol as it is looked up: the basic group of a (3+1)-dimensional
// symbol, in lower case.
std::string sirgroupsymbol();
// T from an axis text such as "b,a,-c"; false when the text is malformed.
bool sirreadaxes(std::string_view text, float* t);
// The record of "spgroup.dat" for symbol and the phase's unique axis, T and s. false (reported,
// ErrFlag 1) when the table cannot be read or has no such record.
bool sirsetting(const std::string& symbol, SirSetting& set);
// Job-file lines up to the contents of the cell ("%structure" ... "  cont ...").
void sirjobhead(int unit, const SirSetting& set);
// The single-crystal reflections of .m91 (current directory) as the program's hkl file, with
// the job lines that name it. combine: satellites added to their main reflections.
bool sirreflections(int jobunit, const std::string& hklname, const SirSetting& set, bool combine);
// The powder intensities of the Le Bail decomposition as the program's rfl file, with the job
// lines that name it.
bool sirpowderreflections(int jobunit, const std::string& rflname, const SirSetting& set);
// The EXPO result list into the model (on unit): the header up to its "type" line, then one
// atom a line. Returns the number of atoms, -1 when the list has no header line, -2 when it
// holds too many atoms (reported).
int sirreadxyz(int unit, const std::string& name);
// "%continue" and "%end".
void sirjobend(int unit);
// The main reflections that can be combined with satellites.
constexpr int SirMaxCombined = 550000;

}  // namespace vorn
