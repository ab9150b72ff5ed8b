// Shared block `preces`: the state of the reciprocal-layer viewers, and the order in which the
// reflection lists of data reduction arrange the indices (slowest first).
#pragma once
#include "platform/memory/array1.h"

namespace vorn {

struct Preces {
  // Drawing area and the pixel position of the layer's origin node.
  float AreaXMin = 0.f, AreaXMax = 0.f, AreaXCen = 0.f, OriginX = 0.f;
  float AreaYMin = 0.f, AreaYMax = 0.f, AreaYCen = 0.f, OriginY = 0.f;
  float StepA = 0.f, StepB = 0.f;  // pixel lengths of VecA and VecB
  float Scale = 100.f;             // pixels per 1/A
  // In-plane lattice vectors in index units; VecC(1) = 1000 when there is no third one.
  Arr1<float, 3> VecA, VecB, VecC;
  Arr1<int, 3> LayerDivisors;
  Arr1<int, 3> ViewDir;
  int Level = 0;
  Arr1<int, 2> ColourBase;  // colour bands of main reflections and of satellites
  int ShowSat = 1;
  int ColourLow = 0, ColourHigh = 0;
  int SizeLow = 0, SizeHigh = 0;
  int UseColours = 1, UseDiameters = 1;
  float SpotUnit = 3.f;
  // Position k takes index IndPerm(k) in data reduction; the precession simulation keeps its
  // axes here: horizontal, second in-plane and layer axis.
  Arr1<int, 6> IndPerm;
  int NRefl = 0;
  int NReflEq = 0;
  Arr1<float, 6> HMax;
  float ValueMax = 0.f;
  int NZeroDiv = 0;
  Arr1<int, 3> LayerPoint;
  int ShowEquivalents = 0;
  int EquivalentsMade = 0;
  Arr1<float, 2> GridAngle;  // radians: VecA to VecB, VecA to VecC
  float ValueKind = 0.f;     // 1 I, 2 Fo, 3 Fc, 4 (Fo-Fc)/sig(Fo), 5 (Fo-Fc)/Fc; 0 nothing loaded
  int ViewAxis = 3;          // 1 a, 2 b, 3 c, 4 other
  Preces() {
    for (int k = 1; k <= 6; ++k) IndPerm(k) = k;
    ViewDir.fill(1);
    ColourBase(1) = 63;
    ColourBase(2) = 95;
  }
};
extern Preces preces;

}  // namespace vorn
