// The torsion and plane commands of a Dist run, read from the torsion/plane list file, and
// the table of dihedral angles between the planes.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

constexpr int MaxDistPlanes = 20;

// The torsion angle of the four atom strings; line is the command line for messages.
void disttorsionangle(const std::string* atoms, std::string_view line);
// The best plane through the first n1 of the n atom strings; raises nplanes and fills the
// normal (4 per plane) and its variance terms (4 per plane) of plane nplanes.
void distbestplane(const std::string* atoms, int n1, int n, int withsu, int isw, int& nplanes,
                   float* normals, float* variances);

// The Error box led by the command line, and the same two lines in the listing.
void distcommandfailure(const std::string& command, const std::string& message);

// One parsed plane command: its atom strings, the number defining the plane, the composite
// part of its first atom; message is blank when the command is accepted.
struct PlaneCommand {
  std::vector<std::string> Atoms;
  int N1 = 0;
  int Part = 1;
  std::string Message;
};
// Parses the plane command lines[at] (lower case); at ends on the last line it took.
PlaneCommand parseplane(const std::vector<std::string>& lines, std::size_t& at);

// The pass over the list file on unit 55: torsions, planes, errors; then the dihedral table.
void disttorplpass(int withsu);
// Rows of the dihedral table of np planes (normals n and variance terms v, 4 per plane) in the
// reciprocal metric of part isw of the current phase.
std::vector<std::string> dihedraltable(int np, const float* n, const float* v, int isw);

}  // namespace vorn
