/*
 * Runs the menu of the four dialogs between one reading and one writing of the command block. The
 * dialogs share the keyword values through fourkeyint and fourkeyreal, which return references, so
 * an assignment changes the working value itself. The scope type lives in the menu function and
 * passes through readscope to the final rewrite.
 */
#include "fourier/setcommandsfourier.h"

#include <string>
#include <vector>

#include "fourier/fourcommands.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/blocks/nactic.h"
#include "platform/blocks/units.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/output/listing.h"

namespace vorn {

int& fourkeyint(int slot) { return nactic.KeyValue(slot).i; }
float& fourkeyreal(int slot) { return nactic.KeyValue(slot).r; }

void fourfocus(int w) {
  event.EventType = kEventEditWindow;
  event.EventNumber = w;
  // Window numbers start at 1, so window 1 is EdwFr itself.
  event.EventNumberAbs = edw.EdwFr + w - 1;
}

void fourhandled() { event.EventType = event.EventNumber = event.EventNumberAbs = 0; }

void setcommandsfourier() {
  rewritetitle("Fourier-commands");
  int scope = 1;
  opencommandsfourier(scope);
  // After a failed opening nothing is edited and the block is not rewritten.
  if (units.ErrFlag != 0) return;
  const std::vector<std::string> items = {"%Basic commands", "%Type of the map", "%Scope of the map",
                                          "%Peaks commands"};
  const std::vector<int> enabled(4, 1);
  int start = 1;
  for (;;) {
    const int item = femenunewat(-1.f, -1.f, items, enabled, 1, 4, start, 0, 20);
    if (item < 1) break;
    int ich = 0;
    switch (item) {
      case 1: basiccommandsf(); break;
      case 2: readmaptype(); break;
      case 3: readscope(0, scope, ich); break;
      case 4: peakscommands(); break;
      default: break;
    }
    // Without graphics the menu opens again only for a record that names one of its lines.
    if (!baskeys.GraphicsOn) start = 0;
  }
  rewritecommandsfourier(0, scope);
}

}  // namespace vorn
