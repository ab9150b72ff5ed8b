// The pointer, and the helpers that take window-message words apart.
#pragma once

namespace vorn {

// 0 normal, 3 busy, 1 the locator cross, 5 help; nothing happens when it is the current one.
void femouseshape(int shape);
void femovemouseto(float x, float y);
// Pointer position of a message in canvas units: column loword, row from the top hiword.
void fegraphicxyfrommessage(int lparam, float& x, float& y);
int hiword(int v);
int loword(int v);
// A window message that needs no answer here.
void feexposeevent();
// Forgets the remembered shape (tests, and a new window).
void resetmouseshape();

}  // namespace vorn
