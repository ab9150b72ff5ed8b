// The shared blocks of the contour component and their start-up state.
#include "contour/contour.h"

#include <algorithm>

namespace vorn {

// The blocks are defined ahead of contourReady because statics of one file are initialised from
// top to bottom, and resetcontour assigns to all of them.
Zaklc zaklc;
Mapy mapy;
Obrez obrez;
Conpar conpar;
Conplane conplane;
Concurv concurv;
Conquest conquest;
Drawatc drawatc;
Scr scr;
Movie movie;
Covar covar;
Pdf pdf;
Mape mape;
Labelc labelc;
Conwork conwork;

// These arrays only grow. Section and Marks are cleared when they grow but keep old contents when
// already large enough, so callers cannot count on zeros; SectionStatus keeps its entries and gets
// 0 for the new ones. Counts below 1 are taken as 1.
void Conwork::reserve(int n, int ns) {
  const std::size_t points = static_cast<std::size_t>(std::max(n, 1));
  if (Section.size() < points) Section.assign(points, 0.f);
  if (Marks.size() < points) Marks.assign(points, 0);
  if (SectionStatus.size() < static_cast<std::size_t>(std::max(ns, 1)))
    SectionStatus.resize(std::max(ns, 1), 0);
}

void defaultconrecords() {
  Drawatc& d = drawatc;
  d.NDrawAtom = 0;
  Concurv& c = concurv;
  c.CurveKind = 1;
  c.NCurvePoints = 0;
  c.CurveText.fill(std::string(80, ' '));
  Conplane& p = conplane;
  p.PlanePointKind.fill(0);
  p.PlanePoint.fill(ConUndefined);
  p.PlaneDiff.fill(ConUndefined);
  p.PlaneStep = ConUndefined;
  p.PlaneAtom.fill(std::string(80, ' '));
  p.PlaneScope(1) = p.PlaneScope(2) = 2.f;
  p.PlaneScope(3) = 0.f;
  p.PlaneShift(1) = p.PlaneShift(2) = 1.f;
  p.PlaneShift(3) = 0.f;
  p.NPlanes = 0;
  p.PlaneName.fill(std::string(20, ' '));
}

void resetcontour() {
  zaklc = Zaklc{};
  mapy = Mapy{};
  for (int i = 1; i <= 6; ++i) {
    mapy.Nx(i) = mapy.NxCalc(i) = 1;
    mapy.Dx(i) = mapy.DxCalc(i) = 1.f;
    mapy.AxisOrder(i) = i;
    mapy.AxisLabel(i) = "  ";
  }
  for (int i = 1; i <= 4; ++i) {
    mapy.SecIndex(i) = mapy.SecIndexDrawn(i) = mapy.SumFrom(i) = mapy.SumTo(i) = 1;
  }
  mapy.AxisLength.fill(2.f);
  obrez = Obrez{};
  conpar = Conpar{};
  conplane = Conplane{};
  concurv = Concurv{};
  conquest = Conquest{};
  drawatc = Drawatc{};
  drawatc.DrawAtomBond.fill(2.f);
  // Must follow the fresh Conplane, Concurv and Drawatc above, which would otherwise wipe the
  // undefined marks and blank texts set here.
  defaultconrecords();
  scr = Scr{};
  movie = Movie{};
  covar = Covar{};
  pdf = Pdf{};
  mape = Mape{};
  labelc = Labelc{};
  // Drops the work arrays, so reserve has to be called again before a section is written.
  conwork = Conwork{};
}

// The records are in their start-up state from program start.
static const bool contourReady = (resetcontour(), true);

}  // namespace vorn
