// Shared blocks `molecd` (matrices of the molecular positions) and `atmol` (per-atom matrices
// of the rigid-body parameters). Every 3 x 3 matrix is stored by columns.
#pragma once
#include "crystal/params.h"

namespace vorn {

struct Molecd {
  Arr3<float, 3, 3, MaxMolPos> RotMol, RotMolInv;
  Arr3<float, 3, 3, MaxMolPos> PosFrameIn, PosFrameOut;
  Arr3<float, 3, 3, MaxMolPos> DRotPhi, DRotChi, DRotPsi;  // per degree
  Arr3<float, 6, 6, MaxMolPos> AdpRot;
  Arr3<float, 6, 6, MaxMolPos> DAdpRotPhi, DAdpRotChi, DAdpRotPsi;
  // Component, sine/cosine, column, rotation wave, position.
  Arr5<float, 3, 2, 3, MaxWave, MaxMolPos> RotWaveMat;
  Arr3<float, 3, 3, MaxMolec> MolLocal, MolLocalInv;
};
extern Molecd molecd;
void resetmolecd();

struct Atmol {
  Arr3<float, 6, 6, MaxAtAll> TlsLMat;  // per model atom, index slot - 500
  Arr3<float, 6, 9, MaxAtAll> TlsSMat;
  Arr3<float, 3, 3, MaxAtAll> RotWaveAt;  // per generated atom slot
};
extern Atmol atmol;
void resetatmol();

}  // namespace vorn
