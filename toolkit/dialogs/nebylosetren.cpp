/*
 * Shows the type and number of the current check point in a one-line message, then zeroes the
 * event fields so that the same event is not taken up again.
 */
#include <string>
#include <vector>

#include "platform/fepc.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "platform/strings/records.h"
#include "toolkit/dialogs/fequest.h"

namespace vorn {

void nebylosetren() {
  std::vector<std::string> out;
  recwrite("(a,i3,a,i3)", {"Type : ", event.CheckType, " Number : ", event.CheckNumber}, out);
  infow.NInfo = 1;
  // An empty result from recwrite gives a blank line, as out[0] would not exist.
  infow.TextInfo(1) = tofield(out.empty() ? std::string() : out[0], 75);
  feinfoout(-1.f, -1.f, "Kontrolni bod Questu nebyl osetren");
  event.EventType = event.EventNumber = event.EventNumberAbs = 0;
}

}  // namespace vorn
