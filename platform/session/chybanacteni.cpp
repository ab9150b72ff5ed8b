/*
 * Reports through fechybne that a command is skipped for a syntax error, naming its key.
 */
#include <string>

#include "platform/strings/fieldtext.h"
#include "platform/messages/messages.h"
#include "platform/blocks/nactic.h"
#include "platform/files/recordplace.h"
#include "platform/blocks/units.h"

namespace vorn {

void chybanacteni(int k) {
  // A k outside 1 to MaxKeySlots gives an empty name, so KeyName is not asked.
  std::string name = k >= 1 && k <= MaxKeySlots ? std::string(usedpart(nactic.KeyName(k).substr(0, 8))) : "";
  std::string line1 = "\"" + name + "\" will be skipped because of syntactic error";
  fechybne(-1.f, -1.f, line1, withrecordplace(units.CommandUnit, usedpart(nactic.KeyCommand)), 1, 3);
}

}  // namespace vorn
