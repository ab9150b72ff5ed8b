// Shared block `control`: program-wide switches of the run.
#pragma once

namespace vorn {

struct Control {
  bool RoundAsActa = true;  // s.u. rounding: true as for Acta Cryst., false one s.u. digit
};
extern Control control;
void resetcontrol();

}  // namespace vorn
