// R-factor sums of one reflection. Every term is taken to double before it is added.
#include <cmath>

#include "platform/modul.h"
#include "refine/refine.h"
#include "refine/rfact.h"
#include "refine/sfcalc.h"

namespace vorn {

Rfact rfact;

void resetrfact() { rfact = Rfact(); }

// Zeroes the sums and counts. The index limits start crossed, 9999 and -9999, so that the first
// index compared replaces both.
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

void rfactorsuma() {
  Rfact& r = rfact;
  const double df = std::fabs(refl.dyr), f = std::fabs(refl.fo);
  const double wn = refl.wdy2, wd = refl.wfo2;
  const bool obs = refl.less == 0;
  // Each reflection enters the "All" sums of its class, and only one with refl.less equal to 0
  // enters the "Obs" sums too.
  auto addclass = [&](int c) {
    r.RNumAll(c) += df;
    r.RDenAll(c) += f;
    r.WRNumAll(c) += wn;
    r.WRDenAll(c) += wd;
    ++r.NAll(c);
    if (!obs) return;
    r.RNumObs(c) += df;
    r.RDenObs(c) += f;
    r.WRNumObs(c) += wn;
    r.WRDenObs(c) += wd;
    ++r.NObs(c);
  };
  // Class 1 holds the total over all reflections, so the classes below must start at 2.
  addclass(1);
  if (modul.NDim <= 3) return;
  // The preparation leaves the class of the R sums there: 2 main, 2 + m satellites.
  int c = ind.reflclass;
  // A class below 2 counts as 2, and one above NRClass is gathered in the last, which keeps the
  // index within the arrays.
  c = c < 2 ? 2 : (c > NRClass ? NRClass : c);
  if (c > r.MaxClass) r.MaxClass = c;
  addclass(c);
  const int g = klicer.KRefGroup;
  // A group outside 1..NRGroup adds nothing here, though its reflection already stands in the
  // class sums.
  if (g < 1 || g > NRGroup) return;
  r.GRNumAll(g) += df;
  r.GRDenAll(g) += f;
  r.GWRNumAll(g) += wn;
  r.GWRDenAll(g) += wd;
  ++r.GNAll(g);
  if (!obs) return;
  r.GRNumObs(g) += df;
  r.GRDenObs(g) += f;
  r.GWRNumObs(g) += wn;
  r.GWRDenObs(g) += wd;
  ++r.GNObs(g);
}

}  // namespace vorn
