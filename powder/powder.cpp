#include "powder/powder.h"

namespace vorn {

Profkr profkr;
Profop profop;

namespace {
// Static: the list and the work arrays take several megabytes, zero and untouched until a
// profile is drawn.
PrfList list;
}  // namespace
PrfList& prflist = list;

void resetprofkr() { profkr = Profkr(); }
void resetprofop() { profop = Profop(); }

void resetprflist() {
  PrfList& b = prflist;
  b.BraggArr.fill(0.f);
  b.BraggShift.fill(0.f);
  b.BraggInt.fill(0.f);
  b.BraggAux.fill(0.f);
  b.BraggInd.fill(0);
  b.BraggCode.fill(0);
  b.PrfBackY.fill(0.f);
  b.PrfSumY.fill(0.f);
  b.PrfCompY.fill(0.f);
  b.PrfDiffY.fill(0.f);
  b.PrfXPix.fill(0.f);
}

}  // namespace vorn
