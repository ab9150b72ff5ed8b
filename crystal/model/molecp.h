// Shared blocks `molecp` (molecules and their positions), `molecc` (their point groups) and
// `molecs` (standard uncertainties of the positions). Position code J = 20 (m - 1) + p.
#pragma once
#include <string>

#include "crystal/params.h"

namespace vorn {

struct Molecp {
  Arr1<std::string, MaxMolec> MolName;  // 8 characters
  int NMolec = 0;                       // all phases
  int NMolecLen = 0;                    // current phase (its "NMolec")
  int NMolecFr = 0;                     // molecules of the phases before the current one
  Arr1<int, MaxComp> NMolecPart;
  Arr1<int, MaxPhase> NMolecLenPhase, NMolecFrPhase;
  Arr2<int, MaxComp, MaxPhase> NMolecPartPhase;
  Arr1<int, MaxMolec> NMolPos, NMolAt;
  Arr1<int, MaxMolec> MolPhase, MolPart, MolTls, MolRefType;
  Arr2<float, 3, MaxMolec> MolRefPoint;
  Arr1<std::string, MaxMolec> MolRefAtom;  // 8 characters
  Arr1<std::string, MaxMolPos> PosRefAtom;
  Arr1<float, MaxMolPos> PosAi;
  Arr2<float, 3, MaxMolPos> PosTrans;
  Arr2<float, 3, MaxMolPos> PosAngles;  // degrees
  Arr1<int, MaxMolPos> PosSign;
  int MolAxialAngles = 0;  // the molecules' option word of the current phase
  Arr1<int, MaxPhase> MolAxialAnglesPhase;
  Arr2<float, 6, MaxMolPos> PosT, PosL;
  Arr2<float, 9, MaxMolPos> PosS;
  Arr1<int, MaxMolPos> PosNOcc, PosNPos, PosNTls, PosOccFun, PosPosFun, PosAdpFun, PosOrthoSel;
  Arr1<float, MaxMolPos> PosA0, PosPhason;
  Arr2Block<float, MaxWave, MaxMolPos> PosOccSin, PosOccCos;
  Arr3Block<float, 3, MaxWave, MaxMolPos> PosTransSin, PosTransCos, PosRotSin, PosRotCos;
  Arr3Block<float, 6, MaxWave, MaxMolPos> PosTwSin, PosTwCos, PosLwSin, PosLwCos;
  Arr3Block<float, 9, MaxWave, MaxMolPos> PosSwSin, PosSwCos;
  Arr1<int, MaxMolPos> PosParFirst, PosParCount;
  int KeyPosLast = 0;
  // Local systems: two point texts of 27 characters and two axis letters.
  Arr1<int, MaxMolec> MolLocFlag;
  Arr2<std::string, 2, MaxMolec> MolLocDef;
  Arr1<std::string, MaxMolec> MolLocAxes;
  Arr1<int, MaxMolPos> NPosLoc;
  Arr3<std::string, 2, 2, MaxMolPos> PosLocDef;   // text, system, position
  Arr2<std::string, 2, MaxMolPos> PosLocAxes;     // system, position
  // Point group (8 characters, "1" for none) and the model atoms with their point-group images.
  Arr1<std::string, MaxMolec> PointGroup;
  Arr1<int, MaxMolec> MolNAtAll;
  int MolParLast = 0;
  // Running counters of the molecule records: the next position key and the last atom slot.
  int MolKeyNext = 127040;
  int MolSlotLast = 500;
};
extern Molecp molecp;
void resetmolecp();

// Atom slots of molecule m from 501 on: its model atoms and their point-group images.
inline int molatoms(int m) { return molecp.MolNAtAll(m) > molecp.NMolAt(m) ? molecp.MolNAtAll(m) : molecp.NMolAt(m); }

struct Molecc {
  Arr1<int, MaxMolec> MolPgN;
  Arr4<float, 3, 3, MaxMolPg, MaxMolec> MolPgRot;
  Arr3<float, 3, MaxMolPg, MaxMolec> MolPgTrans;
  // Operators that generate images (1) and their count; the ADP transform of each operator.
  Arr2<int, MaxMolPg, MaxMolec> PGKeep;
  Arr1<int, MaxMolec> NPGKept;
  Arr3<float, 36, MaxMolPg, MaxMolec> PGAdpMat;
};
extern Molecc molecc;
void resetmolecc();

struct Molecs {
  Arr1<float, MaxMolPos> sPosAi;
  Arr2<float, 3, MaxMolPos> sPosTrans;
  Arr2<float, 3, MaxMolPos> sPosAngles;
  Arr2<float, 6, MaxMolPos> sPosT, sPosL;
  Arr2<float, 9, MaxMolPos> sPosS;
  Arr1<float, MaxMolPos> sPosA0, sPosPhason;
  Arr2<float, MaxWave, MaxMolPos> sPosOccSin, sPosOccCos;
  Arr3<float, 3, MaxWave, MaxMolPos> sPosTransSin, sPosTransCos, sPosRotSin, sPosRotCos;
  Arr3<float, 6, MaxWave, MaxMolPos> sPosTwSin, sPosTwCos, sPosLwSin, sPosLwCos;
  Arr3<float, 9, MaxWave, MaxMolPos> sPosSwSin, sPosSwCos;
};
extern Molecs molecs;
void resetmolecs();

}  // namespace vorn
