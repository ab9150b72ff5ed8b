/*
 * Sets the upper ends of the control ranges directly, either emptying the selection windows or
 * taking given counts.
 */
#include <algorithm>
#include <string_view>

#include "platform/fepc.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/quest.h"

namespace vorn {

void fequestreset(std::string_view what) {
  // Only the first ten characters are compared, so anything after "SelwNumber" is ignored.
  std::string_view key = what.substr(0, std::min<std::size_t>(what.size(), 10));
  if (key != "SelwNumber") return;
  // An end one below the start is the empty range; the next window made gets index SelwFr.
  selw.SelwMax = selw.SelwFr - 1;
  quest.QuestSelwGroup = 0;
}

// Negative counts become 0, while ButtonMax never falls below 30.
void fequestupravpocty(int nedw, int ncrw, int nbut, int nupdown, int nselw) {
  edw.EdwMax = std::max(nedw, 0);
  cross.CrwMax = std::max(ncrw, 0);
  updownc.UpDownMax = std::max(nupdown, 0);
  selw.SelwMax = std::max(nselw, 0);
  but.ButtonMax = std::max(nbut, 30);
}

}  // namespace vorn
