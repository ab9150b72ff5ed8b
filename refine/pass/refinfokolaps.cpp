// Report of a reflection on which the Bessel-function method lost its accuracy.
#include <cmath>
#include <string>

#include "files/commands/keywordtables.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"
#include "refine/sf/accur.h"
#include "refine/pass/listformats.h"
#include "refine/commands/nactirefine.h"
#include "refine/pass/refloop.h"
#include "refine/sf/sfcalc.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/output/listing.h"

namespace vorn {

int refinfokolaps(int& listunit) {
  if (accur.accfail == 0) return 0;
  units.ListingUnit = listunit;
  newln(2);
  unitwriterecord(units.ListingUnit, " the last (conflict reflection) is");
  // A part that rounds to zero in the four decimals of the line is written as zero, not -0.0000.
  auto unsigned0 = [](float v) { return std::fabs(v) < 0.00005f ? 0.f : v; };
  unitwrite(units.ListingUnit, form.FormatA,
            {recarr(refl.ih.data(), modul.NDim), unsigned0(refl.fo), unsigned0(refl.fc), unsigned0(refl.ac),
             unsigned0(refl.bc)});
  if (cmdref.IntValue(RefDerTest) == 0) feflowchartremove();
  fechybne(-1.f, -1.f, "desired accuracy cannot be achieved", "", 1, 2);
  return 1;
}

}  // namespace vorn
