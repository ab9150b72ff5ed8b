/*
 * Draws the loaded reflections of the current layer over the grid. It takes the layer vectors,
 * origin and steps from preces, so the grid must have been drawn before. Each reflection is tested
 * for the layer by its main indices, shifted if it is a satellite, given colour and size from its
 * value, and drawn if its centre lies inside the area. Output is held back from the start until
 * the frame is done.
 */
#include "diffractometer/latticeviewspots.h"

#include <algorithm>
#include <cmath>

#include "datred/reflfile/preces.h"
#include "diffractometer/latticeviewgrid.h"
#include "diffractometer/layerlist.h"
#include "diffractometer/veclen.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/konst.h"
#include "platform/window/drawing.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"

namespace vorn {

namespace {

// A radius below that of the value at SizeLow would shrink to nothing.
constexpr float SmallestRadius = 0.5f;

}  // namespace

void spotdisc(float x, float y, float r, int colour) {
  constexpr int Sides = 48;
  float xs[Sides], ys[Sides];
  for (int i = 0; i < Sides; ++i) {
    const float t = kTwoPiF * i / Sides;
    xs[i] = x + r * std::cos(t);
    ys[i] = y + r * std::sin(t);
  }
  // The polygon's sides lie inside the circle; the outline of the same colour closes the gap.
  fefillpolygon(xs, ys, Sides, 1, 0, 0, colour);
  fecircle(x, y, r, colour);
}

bool spotlook(float a, float sigma, int band, int& colour, float& radius) {
  const Preces& p = preces;
  const float v = std::fabs(a);
  // Values within three sigma become small white marks, and false is returned; latticeviewspots
  // still draws them. SpotUnit must be set before the call.
  if (v <= 3.f * sigma) {
    colour = colors.ColorWhite;
    radius = p.SpotUnit / 16.f;
    return false;
  }
  const float cspan = static_cast<float>(p.ColourHigh - p.ColourLow);
  const float f = cspan != 0.f ? (v - p.ColourLow) / cspan : (v > p.ColourHigh ? 2.f : -1.f);
  // The band is run through in two parts. With band 63, f = 0.25 gives 72 and f = 0.75 gives 55;
  // below the range it is 64, above it 63.
  if (f < 0.f) colour = band + 1;
  else if (f < 0.5f) colour = static_cast<int>(band + 2 + 30.f * f);
  else if (f <= 1.f) colour = static_cast<int>(band - 30 + 30.f * f);
  else colour = band;
  const float sspan = static_cast<float>(p.SizeHigh - p.SizeLow);
  const float g = sspan != 0.f ? (v - p.SizeLow) / sspan : (v > p.SizeHigh ? 2.f : 0.f);
  // g = 0.5 gives 1.7 and g = 1 gives 2.9; larger values all get 3.2.
  radius = g > 1.f ? 3.2f : std::max(SmallestRadius, 0.5f + 2.4f * g);
  if (p.UseDiameters == 0) radius = 2.f;
  if (p.UseColours == 0) colour = band;
  return true;
}

void latticeviewspots() {
  Preces& p = preces;
  p.SpotUnit = 3.f;
  fedeferoutput();
  layerarea();
  const int nd = std::clamp(modul.NDim, 3, 6), ni = nd - 3;
  const bool sat = nd > 3 && p.ShowSat != 0;
  float qp[3][3] = {};
  if (sat)
    for (int j = 1; j <= ni; ++j) {
      float q[3];
      for (int i = 1; i <= 3; ++i) q[i - 1] = modul.QVec(i, j, 1, metrics.KPhase);
      prumet(q, p.ViewDir.data(), qp[j - 1]);
    }
  const float g = p.GridAngle(1);
  const int last = p.ShowEquivalents != 0 ? p.NReflEq : p.NRefl;
  for (int n = 1; n <= last; ++n) {
    const LayerRefl& r = layerlist(n);
    bool satellite = false;
    for (int j = 3; j < nd; ++j) satellite = satellite || r.ih[std::size_t(j)] != 0;
    if (satellite && !sat) continue;
    const int band = p.ColourBase(satellite ? 2 : 1);
    float d[3];
    float sum = 0.f;
    for (int i = 0; i < 3; ++i) {
      d[i] = static_cast<float>(r.ih[std::size_t(i)] - p.LayerPoint(i + 1));
      // Divisors 1 1 1 with LayerPoint 2 0 0 accept 1 1 0, as d is (-1,1,0) and the sum 0. An
      // index with a zero divisor is free.
      if (p.LayerDivisors(i + 1) != 0) sum += d[i] / p.LayerDivisors(i + 1);
    }
    if (sum != 0.f) continue;
    // The satellite shift comes after the layer test, which concerns the main indices only.
    if (satellite)
      for (int j = 0; j < ni; ++j)
        for (int i = 0; i < 3; ++i) d[i] += r.ih[std::size_t(3 + j)] * qp[j][i];
    int colour = 0;
    float radius = 0.f;
    spotlook(r.value, r.sigma, band, colour, radius);
    float u = 0.f, v = 0.f;
    layercoordinates(d, u, v);
    const float x = p.OriginX + p.StepA * u + p.StepB * v * std::cos(g);
    const float y = p.OriginY + p.StepB * v * std::sin(g);
    if (!(x > p.AreaXMin && x < p.AreaXMax && y > p.AreaYMin && y < p.AreaYMax)) continue;
    // spotlook works on the magnitude, so the shape alone tells the sign: discs are positive,
    // squares zero or negative.
    if (r.value > 0.f) {
      spotdisc(x, y, radius, colour);
    } else {
      // A square of the circle's area.
      const float h = 0.5f * std::sqrt(kPiF) * radius;
      fefillrectangle(x - h, x + h, y - h, y + h, 1, 0, 0, colour);
    }
  }
  // The gray frame comes after the spots to paint over those that reach past the edge.
  const float e = p.SpotUnit;
  const int gray = colors.ColorLightGray;
  fefillrectangle(p.AreaXMin - e, p.AreaXMin, p.AreaYMin - e, p.AreaYMax + e, 1, 0, 0, gray);
  fefillrectangle(p.AreaXMax, p.AreaXMax + e, p.AreaYMin - e, p.AreaYMax + e, 1, 0, 0, gray);
  fefillrectangle(p.AreaXMin - e, p.AreaXMax + e, p.AreaYMin - e, p.AreaYMin, 1, 0, 0, gray);
  fefillrectangle(p.AreaXMin - e, p.AreaXMax + e, p.AreaYMax, p.AreaYMax + e, 1, 0, 0, gray);
  fereleaseoutput();
}

}  // namespace vorn
