// SIGTERM in a batch run: the signal only leaves a note; the batch reader looks for it before
// it takes a record or answers a question, and the run then ends as a failed one (an Error on
// the console, the structure's files as the last command left them, exit status 1).
#pragma once

namespace vorn {

// What ends the run once the note is found; the main program sets it (its end of a run).
using BatchEndSlot = void (*)();
// Catches SIGTERM from now on, for a run without a window.
void batchwatchtermination(BatchEndSlot end);
bool batchterminated();
// Ends the run when SIGTERM came: says so, counts the failure and calls the slot.
void batchstopifterminated();
// Forgets the note (tests).
void resetbatchtermination();

}  // namespace vorn
