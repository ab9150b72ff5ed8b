// Structure factor of modulated atoms by numerical integration over the internal
// coordinates: the tables of a pass (set-up), the preparation of an atom and its integral for
// one symmetry operator with the derivatives of its modulation parameters.
#pragma once
#include <vector>

#include "crystal/params.h"

namespace vorn {

struct Calcc;

constexpr int MaxIntRecordWords = 650000;  // words of the record table
constexpr int MaxIntPoints = 50000;        // grid points of all atoms, edge points included

// The tables of a pass; read-only from the set-up to the next one.
struct Calcm2Tables {
  std::vector<float> Record;          // record words 1..MaxIntRecordWords (element 0 unused)
  std::vector<float> SinTab, CosTab;  // wave k at point n: element (n - 1) MaxWave + k - 1
  std::vector<float> SawF, SawFx, SawFDelta;  // saw-tooth value and its derivatives, by n - 1
  Arr2<float, 3, MaxAtom> Start, Width;       // interval of the internal coordinates
  Arr1<int, MaxAtom> PointFirst;              // first point number of the atom slot
  // The same points gathered by quantity for the integration: per atom slot PlaneWords(i)
  // floats from PlaneFirst(i), planes of PlaneStride(i) floats (occupancy, u, x4, weight,
  // sin and cos of each wave, the tensor words, the saw-tooth values); in each plane the
  // regular points first, then the edge points, whose coordinate and side are in EdgeCode.
  std::vector<float> Planes;
  std::vector<int> EdgeCode;  // 2 (coordinate - 1) + 1 for the upper limit
  Arr1<int, MaxAtom> PlaneFirst, PlaneStride, PlaneWords, RegularPoints, EdgeFirst, EdgePoints;
  int NPoints = 0;                            // points numbered by the last set-up
  int NextWord = 1;                           // first free record word
};
extern Calcm2Tables calcm2tables;

// mode < 0: tables of the pass (ia, isw unused); ErrFlag 2 when the commensurate expansion
// fails, 3 when the tables are full. mode 0: preparation of atom ia (part isw); mode 1: A, B
// (and the harmonic A, B) of atom ia for the operator whose inputs are in calcc; the
// derivatives of its modulation parameters are added to the arrays of calcm2derivs.
// ErrFlag 1 after the end-correction error.
void calcm2(int& ia, int& isw, int& mode);
// The same with a thread's own work copy of calcc; the atom state and the derivative arrays
// of calcm2derivs belong to the calling thread.
void calcm2(Calcc& cc, int ia, int isw, int mode);
// The atom's derivative work arrays (1-based places of its parameter vector), used by the
// integration of the calling thread outside the closing pass.
void calcm2derivs(float* dA, float* dB);

}  // namespace vorn
