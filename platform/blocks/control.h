// Shared block `control`: program-wide switches of the run.
#pragma once

namespace vorn {

struct Control {
  bool RoundAsActa = true;  // s.u. rounding: true as for Acta Cryst., false one s.u. digit
  int RunAfterCommands = 0;  // 1: the user asked to start the component after saving its commands
  int PowderSimulation = 0;  // non-zero: powder simulation is switched on
  int FourierFromRefine = 0;  // 1 while the refinement runs the Fourier component
  int ViewerOutput = 0;  // 1 while the output for the graphic viewer is written (no questions)
};
extern Control control;
void resetcontrol();

}  // namespace vorn
