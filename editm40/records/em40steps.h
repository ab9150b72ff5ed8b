// The structure editor's undo steps: the reading at the start, the copy of each recorded step
// with its description, the step dialog, the model edited as text, and the end of a run.
#pragma once
#include <string>

namespace vorn {

constexpr int Em40DescUnit = 43;     // the descriptions file ".l99"
constexpr int Em40MaxSteps = 40;     // copies ".l00" ... ".l39"; the higher ".l" names are others'

// Clears the transformation work area and reads .m50 and .m40; ErrFlag set on a failure.
void prelimeditm40();
// The start of a run after prelimeditm40: the copies of .m50 (".l50") and of .m40 (the start
// state), the descriptions file with record 1; NUndo 0. False (ErrFlag set) when one fails.
bool em40stepsopen();
// Name of the copy of .m40 that holds the state at the start of the run.
std::string em40startname();
// Writes the model as the copy of step n + 1 and keeps it only when it differs from step n;
// n then grows by 1. At Em40MaxSteps steps nothing is written and the user is told that the
// change is not recorded. ErrFlag set when the copy cannot be written.
void addm40(int& n);
// Description record of step k (record k + 1 of ".l99"); k 0 is the original file.
void em40putdescription(int k, const std::string& label);
std::string em40description(int k);
// The model edited as text from the state of step n; ich 0 when read back, else the model of
// step n again and ich 1.
void vypis(int n, int& ich);
// "%Undo/Do command": moves NUndo between the recorded steps; OK reads the chosen state and
// deletes the copies after it.
void em40stepdialog();
// The end of a run: the questions, .m40 written or the start files put back, clean-up.
void em40stepsclose();

}  // namespace vorn
