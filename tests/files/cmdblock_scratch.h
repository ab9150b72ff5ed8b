// The refine keyword table in `nactic`, as the refinement's defaults routine leaves it, and a
// block reader that collects what the keyword reader returns.
#pragma once
#include <string>
#include <vector>

#include "files/keywordtables.h"
#include "files/nacticommon.h"
#include "platform/fieldtext.h"
#include "platform/fileunits.h"
#include "platform/nactic.h"

namespace cmdtest {

inline void loadrefine() {
  using namespace vorn;
  resetcmdref();
  resetnactic();
  nactic.NKeyInt = cmdref.IntLast;
  nactic.NKeyReal = cmdref.RealLast - cmdref.IntLast;
  nactic.NKeys = cmdref.NKeys;
  nactic.NKeyOther = cmdref.NKeys - cmdref.RealLast;
  for (int i = 1; i <= cmdref.TableSize; ++i) {
    nactic.KeyName(i) = cmdref.KeyName(i);
    if (i <= cmdref.IntLast) {
      nactic.KeyValue(i).i = nactic.KeyDefault(i).i = cmdref.IntDefault(i);
    } else if (i <= cmdref.RealLast) {
      nactic.KeyValue(i).r = nactic.KeyDefault(i).r = cmdref.RealDefault(i);
    }
    // List commands may come any number of times.
    nactic.KeyCount(i) = i > cmdref.RealLast ? -1 : 0;
  }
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
