// One choice among the lines of TextInfo, shown as radio buttons under a header.
#pragma once

namespace vorn {

// Lines 1..nheader of TextInfo are the header, lines nheader+1..NInfo the choices; choice
// defaultchoice (counted from 1 among the choices) starts on. Returns the chosen one. Without
// graphics the lines go to the console, the program waits for Enter and defaultchoice is
// returned.
int feselectonepossibility(float x, float y, int nheader, int defaultchoice);

}  // namespace vorn
