/*
 * Tells the user that a keyword is skipped for a syntax error, with its place in the command file.
 */
#include <string>

#include "platform/fieldtext.h"
#include "platform/messages.h"
#include "platform/nactic.h"
#include "platform/recordplace.h"
#include "platform/units.h"

namespace vorn {

void chybanacteni(int k) {
  // Slots run from 1 to 120; another k gives an empty name instead of an access outside the table.
  std::string name = k >= 1 && k <= MaxKeySlots ? std::string(usedpart(nactic.KeyName(k).substr(0, 8))) : "";
  std::string line1 = "\"" + name + "\" will be skipped because of syntactic error";
  fechybne(-1.f, -1.f, line1, withrecordplace(units.CommandUnit, usedpart(nactic.KeyCommand)), 1, 3);
}

}  // namespace vorn
