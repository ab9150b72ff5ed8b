/*
 * Lets an analysis start as soon as one atom has a nonzero density term; otherwise, as with an
 * empty atom list, it reports the error and sets ErrFlag, so callers need only return on false.
 */
#include "contour/topology/tpdensitymodel.h"

#include <string>

#include "crystal/model/cm4.h"
#include "platform/blocks/file.h"
#include "platform/blocks/units.h"
#include "platform/messages/messages.h"
#include "platform/strings/fieldtext.h"

namespace vorn {

bool tpdensitymodel(std::string_view what) {
  for (int a = 1; a <= cm4.NAtAll; ++a)
    if (cm4.MultOrder(a) > 0 || cm4.A0(a) != 0.f || cm4.Phason(a) != 0.f) return true;
  const std::string base(usedpart(file.StructureName));
  fechybne(-1.f, -1.f, std::string(what) + " needs the static multipole density of " + base,
           "no atom of " + base + " has core or valence populations or multipoles", 0, 2);
  units.ErrFlag = 1;
  return false;
}

}  // namespace vorn
