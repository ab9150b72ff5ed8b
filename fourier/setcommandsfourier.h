// The editors of the "fourier" command block: a menu of four dialogs over the working keyword
// values and the map region, the block written back when the menu is left.
#pragma once

namespace vorn {

void setcommandsfourier();
void basiccommandsf();
void readmaptype();
// Context 0 from the Fourier commands, 1 from the critical-point search (no axis order, no
// "%Refresh scope"); ScopeKind in and out; Ich 0 after Ok.
void readscope(int Context, int& ScopeKind, int& Ich);
void peakscommands();

// Working values of the "fourier" keywords, as the dialogs edit them.
int& fourkeyint(int slot);
float& fourkeyreal(int slot);

// After a check point: the loop resumes with the focus in window w (dialog-local), or without the
// handled event, which it would otherwise dispatch again.
void fourfocus(int w);
void fourhandled();

}  // namespace vorn
