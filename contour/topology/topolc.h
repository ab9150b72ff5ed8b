// Shared records of the topological analysis: the critical-point search and its list
// (`topolc`), the basin integration (`intprop`) and the symmetry-generated multipole atoms
// (`atchd`).
#pragma once
#include <string>

#include "platform/memory/array1.h"

namespace vorn {

constexpr int MaxCP = 500;     // critical points of the list
constexpr int MaxIntAt = 500;  // atoms of the basin integration
constexpr int MaxAtChd = 5000;  // symmetry-generated multipole atoms

struct Topolc {
  int MaxIterCP = 40;
  float CritCP = 1.0e-4f;
  float MaxStepCP = 0.05f;  // A
  float RhoMinCP = 0.f;
  float DMinCP = 0.f, DMaxCP = 2.f;  // bond-length interval of the bond search, A
  int NCP = 0;
  Arr2<float, 3, MaxCP> XCP;
  Arr1<float, MaxCP> RhoCP;  // -999: an atom position taken without evaluation
  Arr1<float, MaxCP> GradCP;
  float DGeomCP = 2.f;  // radius of the neighbourhood listed around a point, A
  Arr2<float, 3, MaxCP> EigCP;
  Arr1<std::string, MaxCP> TypeCP;  // 6 characters, "(3,-1)"
};

struct Intprop {
  Arr1<float, MaxIntAt> CapRad;
  Arr1<float, MaxIntAt> BetaRad;  // capture-sphere radius per atom, A
  Arr2<float, 3, MaxIntAt> XCart;
  int IAtInt = 0;
  int NLost = 0;  // paths of the basin of IAtInt that reached no capture sphere
  int NPhiUser = 32, NThetaUser = 24, NRUser = 96;
  int ProgInt = -1;
  float ZfsStepQ = 0.25f * 0.52917701f;
  float PathStep = 0.025f * 0.52917701f;
  float RZfsMax = 10.f * 0.52917701f;
  float ZfsAcc = 0.01f * 0.52917701f;
  int IPass = 0;
  int NPhi = 0, NTheta = 0, NAng = 0;
  Arr1<float, 96> ThetaNode, CosTheta, SinTheta;
  Arr1<float, 120> PhiNode, CosPhi, SinPhi;
  Arr2<float, 96, 120> RZfs;
};

struct Atchd {
  int NAtChd = 0;
  Arr2<float, 3, MaxAtChd> XChd;  // fractional, in [0, 1)
  Arr1<int, MaxAtChd> IAtChd;
  Arr1<int, MaxAtChd> ISymChd;   // negative: with the inversion
  Arr2<float, 64, MaxAtChd> PopChd;
};

extern Topolc topolc;
extern Intprop intprop;
extern Atchd atchd;
void resettopolc();

}  // namespace vorn
