// Rotating hydrogen groups of "keep hydro" commands: hydrogens on one bond whose turn about
// it is taken from where they are (no anchor). They ride on their central atom, and their
// torsion is refined as one parameter kept in the second ADP place of the first hydrogen (an
// isotropic atom keeps six places and uses one); their coordinates are out of the matrix.
#pragma once
#include <vector>

namespace vorn {

struct KeepRotor {
  int command = 0, place = 0, nh = 0;
  int h[3] = {0, 0, 0};
  float t[3][3] = {};          // d x / d torsion of each hydrogen, fractional per degree
  float turn = 0.f, su = 0.f;  // the turn (deg) the shifts gave and not yet applied, its s.u.
};
extern std::vector<KeepRotor> keeprotors;

// Command c as a rotating group before its hydrogens are placed: its torsion key set and the
// turn of the last shifts applied to its hydrogens; false when c is no rotating group.
bool keeprotorturn(int c);
// The derivatives of command c's hydrogens by its torsion, after their placement.
void keeprotortangents(int c);
// Whether atom i is a hydrogen of a rotating group.
bool keeprotorholds(int i);
// The rotating group whose first hydrogen is atom i, or null.
KeepRotor* keeprotorof(int i);
// The derivative of every torsion from those of its hydrogens' coordinates.
void keeprotorderivatives(float* der);

}  // namespace vorn
