// The results of the pointer tools over a displayed map.
#include "contour/viewer/pcurvestools.h"

#include <algorithm>
#include <cmath>

#include "contour/contour.h"
#include "contour/density/okolic.h"
#include "crystal/model/cm4.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/metrics.h"
#include "platform/maths/products.h"
#include "platform/strings/records.h"

namespace vorn {

namespace {

// Turns the picks of the pointer tools into numbers, a plane and text lines. Distances and
// directions are computed in fractional coordinates through the direct and reciprocal metric
// tensors. The new section is left in conplane, with zaklc and mapy marking it as defined. The
// neighbour lines made by pcurvespointinfo are parsed again by pcurvesaddatoms, so their layout is
// shared by both.
constexpr int MaxNeighbourLines = 19;

const float* metric(bool reciprocal) {
  // A subsystem number of 0 is taken as the first subsystem.
  const int k = metrics.KPhase, isw = std::max(1, mapy.MapSubsystem);
  return reciprocal ? &metrics.MetricRec(1, 1, isw, k) : &metrics.MetricDir(1, 1, isw, k);
}

// g is a 3 by 3 tensor stored column by column. r must not be the same array as u, because u is
// read again for each component.
void times(const float* g, const float* u, float* r) {
  for (int i = 0; i < 3; ++i) r[i] = g[i] * u[0] + g[i + 3] * u[1] + g[i + 6] * u[2];
}

void cross(const float* a, const float* b, float* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

float pcurvesdistance(const float* p1, const float* p2) {
  const float d[3] = {p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2]};
  float gd[3];
  times(metric(false), d, gd);
  // With an orthogonal axis of 10 A, x of 0.1 and 0.4 give 0.09 * 100 = 9 and so 3 A. Rounding
  // could make the form slightly negative, hence the lower bound of 0.
  return std::sqrt(std::max(0.f, scalmul(d, gd)));
}

void pcurvesnewsection(const float* p1, const float* p2, float width, float depth, float angle) {
  Conplane& p = conplane;
  const float d[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  // The length is rounded to 0.01 A, so 3.14159 becomes 3.14.
  const float length = std::round(100.f * pcurvesdistance(p1, p2)) / 100.f;
  p.PlaneScope(1) = length;
  p.PlaneScope(2) = width;
  p.PlaneScope(3) = depth;
  p.PlaneShift(1) = 0.f;
  // Half the width and half the depth centre the section on the line: a width of 4 gives a shift
  // of 2.
  p.PlaneShift(2) = width / 2.f;
  p.PlaneShift(3) = depth / 2.f;
  // The normal of the displayed section as a direct vector.
  float n[3];
  if (zaklc.GenSect == 0) {
    float e1[3] = {0.f, 0.f, 0.f}, e2[3] = {0.f, 0.f, 0.f}, c[3];
    e1[std::clamp(mapy.AxisOrder(1), 1, 3) - 1] = 1.f;
    e2[std::clamp(mapy.AxisOrder(2), 1, 3) - 1] = 1.f;
    // The cross product of two direct vectors has reciprocal components: axes 1 and 2 give (0, 0,
    // 1), which is c* and not c. The reciprocal metric turns it into a direct vector.
    cross(e1, e2, c);
    times(metric(true), c, n);
  } else {
    for (int i = 1; i <= 3; ++i) n[i - 1] = obrez.SecAxis(i, 3);
  }
  // In the displayed section, perpendicular to the line.
  float dn[3], t[3], gn[3];
  // The same step gives the in-plane direction; the missing volume factor does not matter, because
  // t is normalised. The line must have a length, or t has no direction.
  cross(d, n, dn);
  times(metric(true), dn, t);
  vecnor(t, dn);
  times(metric(false), n, gn);
  vecnor(n, gn);
  const float a = angle * kPiF / 180.f;
  for (int i = 1; i <= 3; ++i) {
    // Angle 0 gives t, a plane lying in the displayed section; 90 gives n, a plane upright on it.
    // The mix needs both vectors at unit length.
    const float v = std::sin(a) * n[i - 1] + std::cos(a) * t[i - 1];
    p.PlanePoint(i, 1) = p1[i - 1];
    p.PlanePoint(i, 2) = p2[i - 1];
    p.PlaneDiff(i, 1) = d[i - 1];
    p.PlanePoint(i, 3) = p1[i - 1] + v;
    p.PlaneDiff(i, 2) = v;
  }
  for (int i = 1; i <= 3; ++i) {
    p.PlanePointKind(i) = 2;
    p.PlaneAtom(i) = std::string(80, ' ');
  }
  conquest.MouseMode = 1;
  ++mapy.GenSectDefined;
  // Done last, because the normal above depends on the old GenSect. A map that is already a
  // general section keeps its MapKind.
  if (zaklc.GenSect == 0) {
    zaklc.GenSect = 1;
    zaklc.MapKind = 1;
  }
}

std::vector<std::string> pcurvespointinfo(const float* x) {
  okolic(x, mapy.LocateDistance, 0, 0);
  // The shared count itself is cut, not just the lines returned.
  pdf.NItems = std::min(pdf.NItems, MaxNeighbourLines);
  std::vector<std::string> lines;
  for (int k = 1; k <= pdf.NItems; ++k) {
    // ItemOrder gives the order of listing; the item arrays are not sorted themselves.
    const int e = pdf.ItemOrder(k);
    const std::string symm(usedpart(pdf.ItemLabel(e)));
    const std::string part = symm.substr(0, std::min<std::size_t>(symm.size(), 40));
    std::string s;
    recwrite("(5x,a8,' | ',f6.3,' | ',a)", {RecOut(tofield(cm4.Atom(pdf.ItemAtom(e)), 8)), pdf.ItemDist(e), RecOut(part)},
             s);
    lines.push_back(tofield(s, 80));
  }
  return lines;
}

int pcurvesaddatoms(const std::vector<std::string>& lines, const std::vector<bool>& ticked) {
  Drawatc& d = drawatc;
  int added = 0;
  for (std::size_t i = 0; i < lines.size() && i < ticked.size(); ++i) {
    if (!ticked[i]) continue;
    const std::string& line = lines[i];
    int k = 0;
    std::string w;
    kus(line, k, w);
    // The atom is the first word, and anything from '#' on is joined to it: "C1 | 1.540 |
    // x,y,z#s2" becomes "C1#s2".
    std::string text(usedpart(w));
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) text += std::string(usedpart(line.substr(hash)));
    bool known = false;
    for (int j = 1; j <= d.NDrawAtom && !known; ++j) known = eqigcase(usedpart(d.DrawAtomText(j)), text);
    // Atoms already listed, whatever their case, and those beyond a full table are passed over and
    // not counted.
    if (known || d.NDrawAtom >= ConMaxDrawAtoms) continue;
    const int n = ++d.NDrawAtom;
    d.DrawAtomText(n) = tofield(text, 80);
    d.DrawAtomColour(n) = 0;
    d.DrawAtomOff(n) = 0;
    // The first atom starts with 2; each later one takes over the value of the atom before it.
    d.DrawAtomBond(n) = n == 1 ? 2.f : d.DrawAtomBond(n - 1);
    ++added;
  }
  return added;
}

}  // namespace vorn
