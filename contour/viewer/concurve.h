// Curves through the displayed map: points from texts, and the profiles of density,
// potential, derivative and their uncertainties along the polyline.
#pragma once
#include <string>

#include "contour/contour.h"
#include "platform/memory/array1.h"

namespace vorn {

constexpr int CurveSamples = 101;  // samples per segment, the ends shared with the neighbours
constexpr int CurveSegments = ConMaxCurvePoints - 1;
constexpr float CurveUndefined = 50000.f;  // potential where the density is not positive

// Profile tables of the curve display: sample j of segment i.
struct Curvprof {
  Arr2<float, CurveSamples, CurveSegments> CurvX, CurvDen, CurvPot, CurvDenEsd, CurvPotEsd, CurvDer;
  Arr2<float, 3, CurveSegments> SegStep;  // a hundredth of the segment in section coordinates
  Arr1<float, CurveSegments> SegH;        // a hundredth of the segment length
  float CurvLength = 0.f;
  float PotMax = -99999.f;
  float DerMax = -99999.f;
  int NSeg = 0;
};
extern Curvprof curvprof;

// Point i of concurv from text: three numbers (missing ones 0) or an atom reference with a
// symmetry part. Numbers are picture coordinates (third 0) with CurveKind 1, else fractional.
// ierr 0 done or a blank text; positive when the text is not readable (already reported).
void consetpointcurve(const std::string& text, int i, int& ierr);
// The profiles of the NCurvePoints points of concurv through the section map (row by row on
// the grid of mapy); errmap, when not null, the error map of the same grid (used when
// covar.MCOn is set). The points are clamped into the map first.
void concurveprofile(const float* map, const float* errmap);
// Density uncertainties by Monte Carlo (when no error map is present) and the potential's
// from them; 0 done, 1 nothing computed.
int concurveerrors();
// The derivative table of the potential and DerMax.
void concurvederivative();
// CurvDer rescaled for a potential view up to ymax; DerMax becomes ymax.
void concurvescale(float ymax);
// The potentials at the temperature t (K) instead of pdf.Temperature, which becomes t.
void concurvetemperature(float t);

}  // namespace vorn
