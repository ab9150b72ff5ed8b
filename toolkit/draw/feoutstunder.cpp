/*
 * Splits the label at its first "%" into a head ending with the hot character and a tail, and
 * draws them side by side. The head width is counted in fixed character widths, so the underline
 * falls under the last character of the head.
 */
#include "toolkit/draw/feoutstunder.h"

#include <cctype>

#include "platform/window/drawing.h"
#include "platform/fepc.h"
#include "toolkit/draw/drawingorigin.h"

namespace vorn {

void feoutstunder(int id, float x, float y, std::string_view text, std::string_view just, int colour,
                  int hotcolour, std::string& hotkey) {
  std::size_t p = text.find('%');
  if (p == std::string_view::npos) {
    feoutst(id, x, y, text, just, colour);
    hotkey.assign(1, ' ');
    return;
  }
  // The position is made absolute once, as the pieces below are drawn with window number 0; a
  // label without "%" leaves this to feoutst.
  if (id != 0) {
    float x0 = 0.f, y0 = 0.f;
    drawingorigin(id, x0, y0);
    x += x0;
    y += y0;
  }
  // A "%" at the very end makes a blank the hot character.
  char hot = p + 1 < text.size() ? text[p + 1] : ' ';
  std::string head = std::string(text.substr(0, p)) + hot;
  std::string tail = p + 2 < text.size() ? std::string(text.substr(p + 2)) : std::string(" ");
  float headwidth = static_cast<float>(head.size()) * grc.CharWidth;
  float start = x;
  const char j = just.empty() ? 'L' : just[0];
  // The whole width is taken off here because both pieces are drawn left-justified: "Sa%ve" is
  // placed by the width of "Sav" plus that of "e".
  if (j == 'C') start = x - (headwidth + fetxlength(tail)) / 2;
  else if (j == 'R') start = x - (headwidth + fetxlength(tail));
  if (hotcolour == colour || hotcolour < 0) {
    feoutst(0, start, y, head, "L", colour);
  } else {
    feoutst(0, start, y, head, "L", hotcolour);
    // Writing the head again without its last character leaves just that one in the hot colour.
    feoutst(0, start, y, head.substr(0, head.size() - 1), "L", colour);
  }
  feoutst(0, start + headwidth, y, tail, "L", colour);
  if (hotcolour >= 0) {
    float xs[2] = {start + headwidth - grc.CharWidth, start + headwidth};
    float ys[2] = {y - grc.CharHeight / 2, y - grc.CharHeight / 2};
    fepolyline(2, xs, ys, hotcolour);
  }
  hotkey = std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(hot))));
}

std::string withouthotkey(std::string_view text) {
  std::string t(text);
  if (std::size_t p = t.find('%'); p != std::string::npos) t.erase(p, 1);
  return t;
}

// The cut to 80 comes first, so a "%" within it leaves at most 79 characters to measure.
float fetxlengthunder(std::string_view text) { return fetxlength(withouthotkey(text.substr(0, 80))); }

}  // namespace vorn
