// Report of a reflection on which the Bessel-function method lost its accuracy.
#include <string>

#include "files/keywordtables.h"
#include "platform/fileunits.h"
#include "platform/messages.h"
#include "platform/modul.h"
#include "platform/units.h"
#include "refine/accur.h"
#include "refine/listformats.h"
#include "refine/nactirefine.h"
#include "refine/refloop.h"
#include "refine/sfcalc.h"
#include "toolkit/feflowchart.h"
#include "toolkit/listing.h"

namespace vorn {

// Returns 0 with nothing written while accfail is 0, and 1 once the reflection has been listed and
// the message shown. The caller's listunit is copied into units.ListingUnit and stays there after
// the return.
int refinfokolaps(int& listunit) {
  if (accur.accfail == 0) return 0;
  units.ListingUnit = listunit;
  newln(2);
  unitwriterecord(units.ListingUnit, " the last (conflict reflection) is");
  unitwrite(units.ListingUnit, form.FormatA,
            {recarr(refl.ih.data(), modul.NDim), refl.fo, refl.fc, refl.ac, refl.bc});
  // In a derivative test the flow chart is left alone; otherwise it goes before the message opens.
  if (cmdref.IntValue(RefDerTest) == 0) feflowchartremove();
  fechybne(-1.f, -1.f, "desired accuracy cannot be achieved", "", 1, 2);
  return 1;
}

}  // namespace vorn
