// The dispatch of a menu command (title, line, subline) to its routine.
#pragma once

namespace vorn {

// True when the pass ends with the after-command work, false for a return to the loop head.
bool dispatch(int kind, int menu, int item);
// The basic-data guards of a Run line; false (message shown) when it may not run.
bool runguard(int line);
// The summary fragment of a component that ended without error, into .smr of an unlocked
// structure.
void mergesummary(const char* label);
// Tools line 12.
void aboutvorn();

}  // namespace vorn
