/*
 * Shows a menu of fifteen command groups in a loop, runs the dialog of the chosen item and returns
 * to the menu until an answer outside 1 to 15 comes back. The commands are opened before the loop
 * and written back after it, unless the structure is locked. The item number ties everything
 * together: it selects the text, the dialog and, for items 6 to 14, the slot whose line counts are
 * shown.
 */
#include "refine/editor/setcommandsrefine.h"

#include <cstdio>

#include "files/commands/makekeywordfile.h"
#include "files/commands/writekeys.h"
#include "main/componentslots.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/modul.h"
#include "platform/blocks/nactic.h"
#include "platform/blocks/units.h"
#include "refine/commands/opencommandsrefine.h"
#include "refine/editor/refbasiccommands.h"
#include "refine/editor/refequationrestric.h"
#include "refine/editor/reffixed.h"
#include "refine/editor/refkeep.h"
#include "refine/editor/reflistingcommands.h"
#include "refine/editor/refmodulationcommands.h"
#include "refine/editor/refrestrain.h"
#include "refine/editor/refscaledontuse.h"
#include "refine/editor/weightingscheme.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

// The position in this table plus one is the item number, so a new order here also needs changes
// in rundialog, in slotofitem and in the conditions of refcommandsmenu.
const char* const itemtexts[15] = {
    "%Basic commands",     "Co%nvergence options", "%Listing options",         "%Select reflections",
    "%Weighting scheme",   "%Restrictions",        "E%quations",               "%Fixed commands",
    "%Dontuse command",    "S%cale command",       "D%istance restrains",      "%Angles restrains",
    "%Torsion angle restrains", "%Keep commands",  "%Modulation commands"};

// The list-command slot of items 6..14.
int slotofitem(int item) { return nactic.NKeyInt + nactic.NKeyReal + 20 + item - 5; }

void rundialog(int item) {
  switch (item) {
    case 1: refbasiccommands(); break;
    case 2: refconvcommands(); break;
    case 3: reflistingcommands(); break;
    case 4: selectreflections(); break;
    case 5: weightingscheme(); break;
    case 6: refrestric(); break;
    case 7: refequation(); break;
    case 8: reffixed(); break;
    case 9: refdontuse(); break;
    case 10: refscale(); break;
    // Three items share one dialog, and the keyword passed tells it which restraint commands to
    // edit.
    case 11: refrestrain("distfix"); break;
    case 12: refrestrain("anglefix"); break;
    case 13: refrestrain("torsfix"); break;
    case 14: refkeep(); break;
    case 15: refmodulationcommands(); break;
    default: break;
  }
}

}  // namespace

void refcommandsmenu(std::vector<std::string>& texts, std::vector<int>& enabled) {
  texts.assign(15, std::string());
  enabled.assign(15, 0);
  for (int i = 1; i <= 15; ++i) {
    std::string text = itemtexts[i - 1];
    // Items 4, 9 and 10 are off when PowderData is 1, and item 15 is off up to three dimensions.
    // Such an item keeps its text but gets neither the enable flag nor a count.
    const bool off = (baskeys.PowderData == 1 && (i == 4 || i == 9 || i == 10)) || (i == 15 && modul.NDim <= 3);
    if (!off) {
      enabled[static_cast<std::size_t>(i - 1)] = 1;
      if (i >= 6 && i <= 14) {
        const int k = slotofitem(i), active = nactic.KeyEnabled(k), disabled = nactic.KeyDisabled(k);
        if (active + disabled > 0) {
          char count[40];
          // With 3 active and 1 disabled lines this gives "[    3+    1!]", 14 characters, which
          // fits the field of 15.
          std::snprintf(count, sizeof count, "[%5d+%5d!]", active, disabled);
          std::string c = tofield(count, 15);
          zhusti(c);
          text += std::string(usedpart(c));
        }
      }
    }
    texts[static_cast<std::size_t>(i - 1)] = tofield(text, 30);
  }
}

void setcommandsrefine() {
  rewritetitle("Refine-commands");
  opencommandsrefine();
  // Keyword values that were never read must not replace the stored block.
  if (units.ErrFlag != 0) {
    rewritetitle(" ");
    return;
  }
  std::vector<std::string> texts;
  std::vector<int> enabled;
  int start = 1;
  for (;;) {
    // Built again on every pass, so that the counts show what the last dialog changed.
    refcommandsmenu(texts, enabled);
    const int item = femenunewat(-1.f, -1.f, texts, enabled, 1, 15, start, 0, 30);
    if (item < 1 || item > 15) break;
    rundialog(item);
    // The other items have no list-command slot to count.
    if (item >= 6 && item <= 14) updatenumberofcommands(slotofitem(item));
    // Without graphics the menu opens again only for a record that names one of its lines.
    if (!baskeys.GraphicsOn) start = 0;
  }
  // For a locked structure nothing is written; the unit with the copy of the commands is closed
  // and deleted instead.
  if (units.StructureLocked == 0)
    rewritecommandsrefine(0);
  else
    unitclose(CommandCopyUnit, true);
  rewritetitle(" ");
}

// Just stores the function pointer; the editor itself runs when the slot is called.
void installsetcommandsrefine() { componentslots.setcommandsrefine = setcommandsrefine; }

}  // namespace vorn
