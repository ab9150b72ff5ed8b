/*
 * Writes one menu line, either with its hot key marked or as plain text. Both variants share one
 * helper that paints the background and shifts the text position.
 */
#include "toolkit/draw/fewrline.h"

#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edwa.h"
#include "platform/strings/fieldtext.h"
#include "toolkit/draw/feoutstunder.h"

namespace vorn {

namespace {

// Fills the line and gives the place of its text.
void place(float& x, float& y, float width, int background) {
  // Both coordinates are changed for the caller: with y = 100 and MenuLineYd = 10 the fill spans
  // 90 to 100 and the text sits at 95. Without a width they stay as given.
  if (width <= 0) return;
  fefillrectangle(x, x + width, y - defsize.MenuLineYd, y, 4, 0, 0, background);
  x += 5 * edwa.CaretUnit;
  y -= defsize.MenuLineYd / 2;
}

}  // namespace

void fewrmenuitem(float x, float y, float width, std::string_view text, std::string& hotkey, int colour,
                  int background, int len) {
  place(x, y, width, background);
  feoutstunder(0, x, y, tofield(text, len), "L", colour, colour, hotkey);
}

void fewrline(float x, float y, float width, std::string_view text, int colour, int background, int len) {
  place(x, y, width, background);
  feoutst(0, x, y, tofield(text, len), "L", colour);
}

}  // namespace vorn
