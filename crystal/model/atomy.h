// Shared block `atomy`: atom types of every phase, radiation and the scattering tables.
#pragma once
#include <string>

#include "crystal/params.h"

namespace vorn {

constexpr int MaxRad = 500;  // radiations of the basic data
constexpr int RhoTabPoints = 240;  // points of the radial density tables

struct Atomy {
  // Current phase, each with per-phase copies (suffix Phase).
  int NAtFormula = 0;  // atom types
  int FFType = 0;      // n > 0 equidistant points, -9 analytical, -62 and -56 tables in steps
  int RefOfAnom = 0;   // the anomalous-scattering switch ("refofanom")
  Arr1<int, MaxPhase> NAtFormulaPhase, FFTypePhase, RefOfAnomPhase;

  int Radiation = 0;   // 1 X-rays, 2 neutrons, 3 electrons
  int LamType = 0;     // 0, or the tube index 1..7 of TubeAnode
  Arr1<std::string, 7> TubeAnode;
  float LamAve = 0.f, KAlpha1 = 0.f, KAlpha2 = 0.f, KAlphaRatio = 0.f;  // A
  int LpFactor = 0;    // 1 perpendicular, 2 parallel monochromator, 3 none
  float MonAngle = 0.f;  // degrees
  // The radiations of the basic data ("lambda" records); the fields above are radiation 1's.
  int NRad = 0;
  Arr1<float, MaxRad> Lambda;          // A
  Arr1<int, MaxRad> RadType;           // 1 X-rays, 2 neutrons, 3 electrons
  Arr1<int, MaxRad> LpFactorRad;       // the radiation's "LpFactor"
  Arr1<float, MaxRad> MonAngleRad;     // its "MonAngle"
  Arr1<int, MaxRad> NAlpha;            // lines of the doublet
  Arr1<float, MaxRad> KAlpha1Rad, KAlpha2Rad, KAlphaR;  // its "KAlpha1", "KAlpha2", ratio
  Arr1<int, MaxRad> TubeIndex;         // tube line 1..7, 0 none
  float DatCollTemp = 293.f;           // K
  float CosMon = 1.f, CosMon2 = 1.f;   // cos(2 MonAngle) of radiation 1 and its square

  // Per atom type and phase.
  Arr2<std::string, MaxAtType, MaxPhase> AtTypeName;  // 2-character element symbol
  Arr2<std::string, MaxAtType, MaxPhase> AtTypeFull;  // 7 characters, such as Fe3+
  Arr2<float, MaxAtType, MaxPhase> AtWeight, AtRadius;
  Arr2<std::string, MaxAtType, MaxPhase> AtColor;     // 15 characters
  Arr2<float, MaxAtType, MaxPhase> FFra, FFia;        // f', f''
  // Refined f', f'' of the current phase's types for each radiation ("refofanom").
  Arr2Block<float, MaxAtType, MaxRad> FPrime, FDoublePrime;
  Arr2<float, MaxAtType, MaxPhase> FFn, FFni;         // neutron scattering length, real and imaginary
  Arr3<float, 8, MaxAtType, MaxPhase> ZSlater;
  Arr3<int, 8, MaxAtType, MaxPhase> NSlater;
  Arr3<float, 28, MaxAtType, MaxPhase> PopCore, PopVal;
  Arr2<int, MaxAtType, MaxPhase> SlaterValN;
  Arr2<float, MaxAtType, MaxPhase> SlaterValZeta, AtValence;
  Arr2<int, MaxAtType, MaxPhase> ValModel;  // 0 populations, -1 table of the atom file, -2 one Slater function
  Arr2<float, MaxAtType, MaxPhase> AtNumber;  // X-rays f(0), otherwise the atomic number
  // Radial densities of the free atom per type and phase, core and valence: 4 pi rho at
  // r = (i - 1)/30 A, i = 1..240, normalised to one electron, with their first and second
  // radial derivatives (index 2: 1 first, 2 second).
  Arr3Block<float, RhoTabPoints, MaxAtType, MaxPhase> RhoCoreTab, RhoValTab;
  Arr4Block<float, RhoTabPoints, 2, MaxAtType, MaxPhase> RhoCoreDerTab, RhoValDerTab;
  Arr3Block<float, FFPoints, MaxAtType, MaxPhase> FFBasic, FFTable, FFCoreWF, FFValWF, FFCore, FFVal;
  Arr4Block<float, 4, FFPoints, MaxAtType, MaxPhase> FFCoef;
  // The sin(th)/lambda grids of tables given in steps (A^-1); the second one for hydrogen.
  Arr1<float, FFStepPoints> SinThLTab, SinThLTabH;
  // Per type of the current phase at the reflection being computed: f0 and, for neutrons,
  // the imaginary scattering length.
  Arr1<float, MaxAtType> FFCurrent, FFCurrentImag;
};
extern Atomy atomy;
void resetatomy();

}  // namespace vorn
