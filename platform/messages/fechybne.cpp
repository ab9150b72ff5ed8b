// The one way of telling the user that something went wrong.
#include <string>

#include "platform/blocks/baskeys.h"
#include "platform/messages/batchrecords.h"
#include "platform/messages/console.h"
#include "platform/fatalstop.h"
#include "platform/strings/fieldtext.h"
#include "platform/messages/messages.h"
#include "platform/messages/shownerrors.h"
#include "platform/blocks/units.h"

namespace vorn {

MessageHooks messagehooks;

namespace {
ShownErrors shown;
}  // namespace

const ShownErrors& shownerrors() { return shown; }

void resetmessagehooks() { messagehooks = MessageHooks{}; }

namespace {
const char* heading(int kind) {
  switch (kind) {
    case 1: return "Fatal -";
    case 2: return "Error -";
    default: return "Warning -";
  }
}
}  // namespace

void fechybne(float x, float y, std::string_view text1, std::string_view text2, int tolisting,
              int kind) {
  // Line 2 starts under the first character of text1: 8 blanks after "Fatal -"/"Error -",
  // 10 after "Warning -".
  std::string line2 = std::string(8, ' ') + std::string(usedpart(text2).substr(0, 72));
  if (kind != 1 && kind != 2) line2 = "  " + line2;
  line2 = std::string(usedpart(tofield(line2, 80)));
  std::string line1 = std::string(heading(kind)) + " " + std::string(usedpart(text1));
  line1 = std::string(usedpart(tofield(line1, 80)));
  const bool twolines = !line2.empty();

  const bool hidden = ((kind == 3 || kind == 4) && units.IgnoreWarnings) ||
                      (kind == 2 && units.IgnoreErrors);
  if (!hidden && kind == 2) {
    ++shown.count;
    shown.line1 = line1;
    shown.line2 = line2;
    // A batch run that showed an Error ends with a failure status.
    if (!baskeys.GraphicsOn) batcherror();
  }
  if (!hidden) {
    if (baskeys.GraphicsOn && messagehooks.box != nullptr) {
      messagehooks.box(x, y, line1, line2, kind);
    } else {
      // The console's carriage-control column; the lines keep it for the listing copy.
      line1 = " " + line1;
      consolewrite(line1);
      if (twolines) {
        line2 = " " + line2;
        consolewrite(line2);
      }
      cekejnaenter();
    }
  }
  if (tolisting == 1 && units.ListingActive && messagehooks.listingcopy != nullptr)
    messagehooks.listingcopy(line1, twolines ? std::string_view(line2) : std::string_view());
  if (kind == 1) fatalstop();
}

}  // namespace vorn
