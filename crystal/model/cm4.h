// Shared blocks `cm4` (the atoms) and `csm4` (their standard uncertainties).
// Slots 1..NAtAll: the independent atoms of all phases, then the atoms of molecular positions;
// slots from 501: the model atoms of the molecules.
#pragma once
#include <string>

#include "crystal/params.h"

namespace vorn {

struct Cm4 {
  Arr1<std::string, MaxAtom> Atom;  // 8 characters
  Arr1<float, MaxAtom> Ai;
  Arr1<int, MaxAtom> AtType;
  Arr1<int, MaxAtom> AdpType;  // 0 from a molecule's TLS, 1 isotropic, 2 anisotropic, 3..6 anharmonic
  Arr1<int, MaxAtom> AdpExtra;
  Arr1<int, MaxAtom> MultOrder;
  // Per atom and kind (1 occupation, 2 position, 3 ADP, 4..7 anharmonic ranks 3..6).
  Arr2Block<int, MaxAtom, MaxModKind> ModFun, NWave, NWaveOrtho;
  Arr1<int, MaxAtom> OrthoSel;
  Arr1<int, MaxAtom> AtMolFlag;  // 0 independent, 20 (m - 1) + p for position p of molecule m
  Arr1<int, MaxAtom> AtPart, AtPhase;
  Arr1<int, MaxAtom> AtParFirst, AtParCount;
  Arr1<float, MaxAtom> A0;
  Arr2Block<float, MaxWave, MaxAtom> OccSin, OccCos;  // a crenel's centre and width in the last slots
  Arr2Block<float, 3, MaxAtom> AtX, AtX4;
  Arr2<float, 3, MaxAtAll> XDist;
  Arr3Block<float, 3, MaxWave, MaxAtom> PosSin, PosCos;
  Arr2Block<float, 6, MaxAtom> Beta;  // 11 22 33 12 13 23; element 1 Uiso or Biso of an isotropic atom
  Arr3Block<float, 6, MaxWave, MaxAtom> AdpSin, AdpCos;
  Arr2Block<float, 10, MaxAtom> C3;
  Arr2Block<float, 15, MaxAtom> D4;
  Arr2Block<float, 21, MaxAtom> E5;
  Arr2Block<float, 28, MaxAtom> F6;
  Arr3Block<float, 10, MaxWave, MaxAtom> C3Sin, C3Cos;
  Arr3Block<float, 15, MaxWave, MaxAtom> D4Sin, D4Cos;
  Arr3Block<float, 21, MaxWave, MaxAtom> E5Sin, E5Cos;
  Arr3Block<float, 28, MaxWave, MaxAtom> F6Sin, F6Cos;
  Arr1<float, MaxAtom> Phason;

  // The multipole model keeps its parameters in the storage of the occupation waves and of F6Sin.
  float& Kappa(int i) { return OccSin(1, i); }
  float& KappaP(int i) { return OccCos(1, i); }
  float& MultPop(int j, int i) { return (&F6Sin(1, 1, i))[j - 1]; }  // j = 1..64

  // First sine and cosine amplitude of wave k of kind 1..7 of atom i.
  float* WaveSin(int kind, int k, int i);
  float* WaveCos(int kind, int k, int i);

  // Counts over all phases.
  int NAtInd = 0;  // independent atoms, slots 1..NAtInd
  int NAtAll = 0;
  int NAtMol = 0;  // model atoms, slots 501..
  // Current phase, each with per-phase copies (suffix Phase).
  int NAtIndLen = 0;  // independent atoms of the phase (its "NAtInd")
  int NAtMolLen = 0;  // atoms generated from the phase's molecules (its "NAtMol")
  int NAtIndFr = 0;   // independent atoms of the phases before this one
  int NAtMolFr = 0;   // slot after which the phase's molecular atoms begin
  int NAtPosFr = 0;   // atoms counted before the phase's molecular atoms
  Arr1<int, MaxComp> NAtIndPart;
  int NWaveMax = 0;   // largest number of waves of any kind (also "MaxUsedKw")
  int AdpInB = 0;     // 0 U in files and dialogs, else B/beta (also "ADPKind")
  Arr1<int, MaxPhase> NAtIndLenPhase, NAtMolLenPhase, NAtIndFrPhase, NAtMolFrPhase, NAtPosFrPhase;
  Arr2<int, MaxComp, MaxPhase> NAtIndPartPhase;
  Arr1<int, MaxPhase> NWaveMaxPhase, AdpInBPhase;

  int KeyGenFirst = 0, KeyGenLast = 0, KeyMolAtFirst = 0, KeyMolAtLast = 0, KeyIndLast = 0;

  // Structure-parameter file: rfree, the multipole local system, running counters.
  Arr1<float, MaxAtom> AtRfree;
  Arr2<std::string, 2, MaxAtom> AtLocAtoms;  // 27 characters each
  Arr1<std::string, MaxAtom> AtLocAxes, AtLocSign, AtLocPG;  // 2, 1 and 8 characters
  Arr3Block<float, 3, 3, MaxAtom> AtLocMat, AtLocMatInv;  // crystal axes <-> the local system
  int NextParam = KeyAtomFirst;
  int MaxAdpOrder = 0;
  int MultipoleMax = 0;
  int NAtCalc = 0;
  int AtParamLast = KeyAtomFirst - 1, MolParamFirst = KeyAtomFirst, MolParamMark = KeyAtomFirst;
};
extern Cm4 cm4;
void resetcm4();

// Standard uncertainties, parallel to the arrays of cm4. Numbers only, each with its
// initialiser: the block is initialised as a constant (zero static storage), not at start-up.
struct Csm4 {
  Arr1<float, MaxAtom> sAi;
  Arr1<float, MaxAtom> sA0;
  Arr2<float, MaxWave, MaxAtom> sOccSin, sOccCos;
  Arr2<float, 3, MaxAtom> sAtX;
  Arr3<float, 3, MaxWave, MaxAtom> sPosSin, sPosCos;
  Arr2<float, 6, MaxAtom> sBeta;
  Arr3<float, 6, MaxWave, MaxAtom> sAdpSin, sAdpCos;
  Arr2<float, 10, MaxAtom> sC3;
  Arr2<float, 15, MaxAtom> sD4;
  Arr2<float, 21, MaxAtom> sE5;
  Arr2<float, 28, MaxAtom> sF6;
  Arr3<float, 10, MaxWave, MaxAtom> sC3Sin, sC3Cos;
  Arr3<float, 15, MaxWave, MaxAtom> sD4Sin, sD4Cos;
  Arr3<float, 21, MaxWave, MaxAtom> sE5Sin, sE5Cos;
  Arr3<float, 28, MaxWave, MaxAtom> sF6Sin, sF6Cos;
  Arr1<float, MaxAtom> sPhason;
  Arr1<float, MaxAtom> sAtRfree;

  float& sKappa(int i) { return sOccSin(1, i); }
  float& sKappaP(int i) { return sOccCos(1, i); }
  float& sMultPop(int j, int i) { return (&sF6Sin(1, 1, i))[j - 1]; }
};
extern Csm4 csm4;
void resetcsm4();

}  // namespace vorn
