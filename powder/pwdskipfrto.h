// The editor of the excluded 2theta regions: the region commands of the side file in the
// repeated-commands dialog, with a form of two limits.
#pragma once
#include <string>

#include "platform/memory/array1.h"

namespace vorn {

// Shared block `skipfrtoquest`: the editor's form.
struct Skipfrtoquest {
  int SkipFrToEdw = 0;           // dialog-local number of the "%from" window; "%to" follows
  Arr1<float, 2> SkipFrToVal;    // lower and upper limit being edited
  int SkipFrToEmpty = 1;         // 1: both windows shown empty
};
extern Skipfrtoquest skipfrtoquest;
void resetskipfrtoquest();

void pwdskipfrto();
// Parses "skipfrto lo hi" (or "!skipfrto") into SkipFrToVal; blank, "#" and "*" lines are
// passed over. ich 1 after an error box.
void pwdskipfrtoread(const std::string& command, int& ich);
// Composes "skipfrto lo hi" from the two windows; ich 1 (nothing composed) when one is blank.
void pwdskipfrtowrite(std::string& command, int& ich);

}  // namespace vorn
