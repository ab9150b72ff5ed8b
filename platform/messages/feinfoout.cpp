// The information box; without graphics its lines go to the console.
#include <string>

#include "platform/blocks/baskeys.h"
#include "platform/messages/console.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"

namespace vorn {

void feinfoout(float x, float y, std::string_view header) {
  if (baskeys.GraphicsOn && messagehooks.infobox != nullptr) {
    messagehooks.infobox(x, y, header);
    return;
  }
  // The leading blank is the console's carriage-control column.
  consolewrite(" " + std::string(usedpart(header.substr(0, 80))));
  int n = infow.NInfo < 0 ? 0 : (infow.NInfo > MaxInfo ? MaxInfo : infow.NInfo);
  for (int i = 1; i <= n; ++i) consolewrite(" " + std::string(usedpart(infow.TextInfo(i))));
  cekejnaenter();
}

}  // namespace vorn
