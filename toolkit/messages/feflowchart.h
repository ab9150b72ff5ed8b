// The progress window of a long computation: a text, a bar that fills as the caller's step
// counter grows, "%Cancel" and up to two buttons of the caller's. Without graphics nothing
// happens, so a batch computation cannot be cancelled.
#pragma once
#include <string_view>

namespace vorn {

// ntotal < 1 counts 1000 steps, nstep < 1 redraws every 10; blank button texts give no button.
// x, y < 0 centre it.
void feflowchartopen(float x, float y, int nstep, int ntotal, std::string_view text,
                     std::string_view button1, std::string_view button2);
// New text, empty bar; the caller's counter is left alone.
void feflowchartreopen(std::string_view text);
void feflowchartrefresh();
// Counts step n (n grows by 1); ich 1 or 2 for the caller's buttons, 3 for "%Cancel" or
// Escape, else 0. Events are looked at no more often than every 50 ms.
void feflowchartevent(int& n, int& ich);
void feflowchartremove();
// The dialog of the progress window, 0 when none is open.
int feflowchartquest();

}  // namespace vorn
