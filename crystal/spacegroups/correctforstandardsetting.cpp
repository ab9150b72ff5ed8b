/*
 * Picks out group symbols by a fixed list and has findsmbsg name the group again. For dimension 4
 * the three-dimensional part is cut out first, as the text between two colons or else what
 * precedes the parenthesis, so Pnnn(00g) is compared as Pnnn. A symbol without such a part, or not
 * on the list, is left as it is.
 */
#include "crystal/spacegroups/correctforstandardsetting.h"

#include <string>

#include "crystal/spacegroups/findsmbsg.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"

namespace vorn {

void correctforstandardsetting() {
  // The size must equal the number of entries: a surplus slot would hold a null pointer and reach
  // eqigcase.
  static const char* const Symbols[41] = {
      "Pnnn",    "Pban",    "Pncb",    "Pcna",    "Pmmn",    "Pnmm",    "Pmnm",   "Ccca",
      "Abaa",    "Bbcb",    "Cccb",    "Acaa",    "Bbab",    "Ccce",    "Aeaa",   "Bbeb",
      "Fddd",    "P4/n",    "P42/n",   "I41/a",   "-I4ad",   "P4/mcc",  "P4/nnc", "P4/nmm",
      "P4/ncc",  "P42/nbc", "P42/nnm", "P42/nmc", "P42/ncm", "I41/amd", "I41/acd", "Pn-3",
      "Fm-3",    "Fd-3",    "Pn-3n",   "Pm-3n",   "Pn-3m",   "Fm-3m",   "Fm-3c",  "Fd-3m",
      "Fd-3c"};
  const std::string& g = symm.GroupSymbol;
  std::string work;
  if (modul.NDim == 4) {
    const std::size_t c1 = g.find(':');
    if (c1 != std::string::npos) {
      const std::size_t c2 = g.find(':', c1 + 1);
      if (c2 == std::string::npos || c2 - c1 - 1 > 15) return;
      work = g.substr(c1 + 1, c2 - c1 - 1);
    } else {
      const std::size_t p = g.find('(');
      if (p == std::string::npos) return;
      work = g.substr(0, p);
    }
  } else {
    work = g.substr(0, 15);
  }
  for (const char* s : Symbols)
    if (eqigcase(work, s)) {
      findsmbsg(symm.GroupSymbol, 0, 1);
      return;
    }
}

}  // namespace vorn
