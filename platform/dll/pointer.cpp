#include "platform/dll/pointer.h"

#include "platform/kit/kit.h"
#include "platform/blocks/w95.h"

namespace vorn {

namespace {
int currentShape = -1000;  // none yet
}

void femouseshape(int shape) {
  if (shape == currentShape) return;
  currentShape = shape;
  // The kit numbers the busy and locator pointers the other way round.
  int kitshape = shape == 1 ? 3 : shape == 3 ? 1 : shape;
  wcursorshape(kitshape);
}

void femovemouseto(float x, float y) { wcursorxyg(x, y); }

void fegraphicxyfrommessage(int lparam, float& x, float& y) {
  igrunitsfrompixels(loword(lparam), w95.WindowHeight - hiword(lparam) - 1, x, y);
}

int hiword(int v) { return v / 65536; }

int loword(int v) { return v % 65536; }

void feexposeevent() {}

void resetmouseshape() { currentShape = -1000; }

}  // namespace vorn
