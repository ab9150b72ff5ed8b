#include "platform/infow.h"
#include "platform/fieldtext.h"
#include "platform/messages.h"

namespace vorn {

void feunforeseenerror() {
  infow.NInfo = 1;
  infow.TextInfo(1) = tofield("Unforeseen error, please contact authors", 75);
  feinfoout(-1.f, -1.f, "INFORMATION");
}

}  // namespace vorn
