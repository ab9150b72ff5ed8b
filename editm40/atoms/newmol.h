// "%Creation of new molecular part": a rigid molecule built from a model file or from atoms of
// the atomic part, or a further position of a molecule, each placed on three points.
#pragma once
#include <string>
#include <vector>

namespace vorn {

// ich 0 when a molecule or position was made; non-zero when cancelled or failed, the model
// then put back (onestepback) or never changed.
void newmol(int& ich);

// The coincidence distance of the command, kept from one call to the next.
extern float newmoldistance;

// One atom record of a model file ".m45".
struct M45Atom {
  std::string name;
  int type = 0;
  float occ = 0.f;
  float x[3] = {};
};
// Reads the model file: the cell record, then the atoms (blank records skipped). False with
// error (and the offending record in record) when it cannot be read or holds no atom.
bool readm45(const std::string& name, float* cell, std::vector<M45Atom>& atoms, std::string& error,
             std::string& record);
// t (3 x 3 by columns) turns fractional coordinates of the model cell into fractional ones of
// composite part part of the current phase.
void m45matrix(const float* cell, int part, float* t);
// The rotation r (3 x 3 by columns, columns normalised) that carries the frame of the three
// Cartesian model points m onto that of the three actual points a (each by columns of three):
// the first difference gives the first axis, the second the plane. False when two points
// coincide or the three are collinear in either triple.
bool molframerotation(const float* m, const float* a, float* r);

}  // namespace vorn
