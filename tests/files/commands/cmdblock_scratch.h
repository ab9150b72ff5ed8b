// The refine keyword table in `nactic`, as the refinement's defaults routine leaves it, and a
// block reader that collects what the keyword reader returns.
#pragma once
#include <string>
#include <vector>

#include "files/commands/keywordtables.h"
#include "files/commands/nacticommon.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/nactic.h"
#include "refine/commands/nactirefine.h"

namespace cmdtest {

inline void loadrefine() {
  using namespace vorn;
  resetcmdref();
  resetnactic();
  defaultrefine();
  // List commands may come any number of times.
  for (int i = 1; i <= cmdref.TableSize; ++i) nactic.KeyCount(i) = i > cmdref.RealLast ? -1 : 0;
}

struct Command {
  int slot;
  std::string text;
  bool disabled;
};

// Calls the keyword reader on unit until it returns 0.
inline std::vector<Command> readblock(int unit) {
  using namespace vorn;
  std::vector<Command> out;
  for (int guard = 0; guard < 100; ++guard) {
    int ich = -1;
    nacticommon(unit, ich);
    if (ich == 0) break;
    out.push_back({ich, std::string(usedpart(nactic.KeyCommand)), nactic.LineDisabled});
  }
  return out;
}

}  // namespace cmdtest
