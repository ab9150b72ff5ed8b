#include "platform/blocks/infow.h"
#include "platform/strings/fieldtext.h"
#include "platform/messages/messages.h"

namespace vorn {

void feunforeseenerror() {
  infow.NInfo = 1;
  infow.TextInfo(1) = tofield("Unforeseen error, please contact authors", 75);
  feinfoout(-1.f, -1.f, "INFORMATION");
}

}  // namespace vorn
