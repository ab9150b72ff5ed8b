// R-factor sums of one reflection. Every term is taken to double before it is added.
#include <cmath>

#include "crystal/model/modul.h"
#include "refine/refine.h"
#include "refine/pass/rfact.h"
#include "refine/sf/sfcalc.h"

namespace vorn {

Rfact rfact;

void resetrfact() { rfact = Rfact(); }

void rfactclearpass() {
  Rfact& r = rfact;
  for (auto* a : {&r.RNumObs, &r.RNumAll, &r.RDenObs, &r.RDenAll, &r.WRNumObs, &r.WRNumAll,
                  &r.WRDenObs, &r.WRDenAll})
    a->fill(0.);
  for (auto* a : {&r.GRNumObs, &r.GRNumAll, &r.GRDenObs, &r.GRDenAll, &r.GWRNumObs,
                  &r.GWRNumAll, &r.GWRDenObs, &r.GWRDenAll})
    a->fill(0.);
  r.NObs.fill(0);
  r.NAll.fill(0);
  r.GNObs.fill(0);
  r.GNAll.fill(0);
  r.IHMin.fill(9999);
  r.IHMax.fill(-9999);
  r.MaxClass = 0;
}

namespace {

// One reflection into the eight sums and two counts of a class or a group.
struct Sums {
  double &numall, &denall, &wnumall, &wdenall;
  int& nall;
  double &numobs, &denobs, &wnumobs, &wdenobs;
  int& nobs;
};

void add(const Sums& s, double df, double f, double wn, double wd, bool obs) {
  s.numall += df;
  s.denall += f;
  s.wnumall += wn;
  s.wdenall += wd;
  ++s.nall;
  if (!obs) return;
  s.numobs += df;
  s.denobs += f;
  s.wnumobs += wn;
  s.wdenobs += wd;
  ++s.nobs;
}

}  // namespace

void rfactorsuma() {
  Rfact& r = rfact;
  const double df = std::fabs(refl.dyr), f = std::fabs(refl.fo);
  const double wn = refl.wdy2, wd = refl.wfo2;
  const bool obs = refl.less == 0;
  auto addclass = [&](int c) {
    add({r.RNumAll(c), r.RDenAll(c), r.WRNumAll(c), r.WRDenAll(c), r.NAll(c), r.RNumObs(c), r.RDenObs(c),
         r.WRNumObs(c), r.WRDenObs(c), r.NObs(c)},
        df, f, wn, wd, obs);
  };
  addclass(1);
  if (modul.NDim <= 3) return;
  // The preparation leaves the class of the R sums there: 2 main, 2 + m satellites.
  int c = ind.reflclass;
  c = c < 2 ? 2 : (c > NRClass ? NRClass : c);
  if (c > r.MaxClass) r.MaxClass = c;
  addclass(c);
  const int g = klicer.KRefGroup;
  if (g < 1 || g > NRGroup) return;
  add({r.GRNumAll(g), r.GRDenAll(g), r.GWRNumAll(g), r.GWRDenAll(g), r.GNAll(g), r.GRNumObs(g),
       r.GRDenObs(g), r.GWRNumObs(g), r.GWRDenObs(g), r.GNObs(g)},
      df, f, wn, wd, obs);
}

}  // namespace vorn
