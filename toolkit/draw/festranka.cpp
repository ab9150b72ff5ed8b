/*
 * Writes the lines downwards, lowering y by dy after each; nothing is drawn when to is below from.
 */
#include "toolkit/draw/festranka.h"

#include "platform/window/drawing.h"

namespace vorn {

void festranka(const std::string* lines, int from, int to, float x, float y, float dy, int colour) {
  for (int i = from; i <= to; ++i, y -= dy) feoutst(0, x, y, lines[i - 1], "L", colour);
}

}  // namespace vorn
