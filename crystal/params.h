// Dimension limits of the structure model.
#pragma once
#include "crystal/model/metrics.h"
#include "crystal/model/symm.h"

namespace vorn {

constexpr int MaxAtom = 1000;     // atom slots: 1..500 independent and generated, 501.. model atoms
constexpr int MaxAtAll = 500;     // independent atoms of all phases and atoms of positions
constexpr int MaxWave = 32;       // modulation waves of one kind
constexpr int MaxModKind = 7;     // occupation, position, ADP, anharmonic ranks 3..6
constexpr int MaxMolec = 20;      // molecules, and positions per molecule
constexpr int MaxMolPos = 400;    // position codes J = 20 (m - 1) + p
constexpr int MaxMolPg = 120;     // operators of a molecule's point group
constexpr int MaxTwin = 500;      // twin domains
constexpr int MaxAtType = 20;     // atom types of a phase
constexpr int MaxOrtho = 40;      // orthogonalised-function definitions
constexpr int OrthoOrder = 65;    // orthogonalised functions of one definition
constexpr int MaxKeys = 167040;   // elements of the key vector
constexpr int KeyAtomFirst = 27040;
constexpr int FFPoints = 121;     // form-factor tables on sin(th)/lambda = 0, 0.05, ..., 6.0
constexpr int FFStepPoints = 62;  // tables given in steps
constexpr int MaxElements = 98;   // H..Cf

}  // namespace vorn
