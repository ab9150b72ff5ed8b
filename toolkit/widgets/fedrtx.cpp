/*
 * Brings an edit window's text, caret and overflow marks up to date on the screen with little
 * drawing. It compares the visible slice of the text with a record of what was drawn last; that
 * one record serves all windows and is rebuilt when another window's turn comes. The caret is
 * drawn by exclusive or, so it has to be toggled off at its old points before text or points
 * change, and back on after the text is written.
 */
#include "toolkit/widgets/fedrtx.h"

#include <algorithm>
#include <string>

#include "platform/window/drawing.h"
#include "platform/fepc.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "toolkit/widgets/feedw.h"
#include "toolkit/draw/ferewritestring.h"

namespace vorn {

namespace {

// What the screen shows of the window drawn last.
struct Shown {
  std::string text;          // the visible part as displayed
  bool left = false, right = false;  // overflow marks
  int caretpos = -1;         // caret position of the caret drawn last
  bool skip = false;         // the next caret toggle draws nothing
};
Shown shown;

bool valid(int i) { return i >= 1 && i <= MaxEdw; }

// Places before 1 or past the end give blanks, so the result has the full view width: "abc" seen
// through 2 to 5 gives "bc" and two blanks.
std::string visiblepart(int i) {
  int first = edw.EdwFirst(i), last = edw.EdwLast(i);
  std::string part;
  const std::string& t = edw.EdwText(i);
  for (int k = first; k <= last; ++k)
    part += k >= 1 && k <= static_cast<int>(t.size()) ? t[static_cast<std::size_t>(k - 1)] : ' ';
  return part;
}

// Moves the view so that it starts at FIRST, keeping its width.
void viewfrom(int i, int first) {
  int width = edw.EdwLast(i) - edw.EdwFirst(i);
  edw.EdwFirst(i) = first;
  edw.EdwLast(i) = first + width;
}

// The tip lies 1 caret unit inside the edge and the base 3, which leaves the left mark clear of
// the text starting at 5 units. White wipes a mark.
void mark(int i, bool rightside, int colour) {
  float u = edwa.CaretUnit, ymid = (edw.EdwYMin(i) + edw.EdwYMax(i)) / 2;
  float tip = rightside ? edw.EdwXMax(i) - u : edw.EdwXMin(i) + u;
  float base = rightside ? tip - 2 * u : tip + 2 * u;
  float xs[3] = {tip, base, base}, ys[3] = {ymid, ymid - 2 * u, ymid + 2 * u};
  fefillpolygon(xs, ys, 3, 4, 0, 0, colour);
}

void marks(int i) {
  bool left = edw.EdwFirst(i) > 1, right = edw.EdwLen(i) > edw.EdwLast(i);
  if (left != shown.left) mark(i, false, left ? colors.ColorBlack : colors.ColorWhite);
  if (right != shown.right) mark(i, true, right ? colors.ColorBlack : colors.ColorWhite);
  shown.left = left;
  shown.right = right;
}

void draw(int i, int mode, int caret, const std::string_view* text) {
  if (!valid(i)) return;
  if (mode == 0) {
    feedwbasic(i);
    shown.left = shown.right = false;
    if (text) edw.EdwText(i) = tofield(*text, 256);
    edw.EdwLen(i) = idel(edw.EdwText(i));
    edwa.CaretPos = edw.EdwCaret(i) = edw.EdwLen(i);
    // The caret position counts the characters to its left. With a view of 1 to 10 and the caret
    // at 14, the view starts at 1 + 14 - 10 = 5 and shows 5 to 14.
    if (edwa.CaretPos > edw.EdwLast(i)) viewfrom(i, edw.EdwFirst(i) + edwa.CaretPos - edw.EdwLast(i));
    else viewfrom(i, 1);
    // The fresh box is recorded as blanks, so the comparison below finds any text that has to be
    // written.
    shown.text = std::string(static_cast<std::size_t>(edw.EdwLast(i) - edw.EdwFirst(i) + 1), ' ');
    // The fresh box has painted over this window's caret.
    if (edwa.CaretEdw == i) edwa.CaretEdw = 0;
  } else {
    if (edwa.EdwDrawn != i) {
      // This takes the stored text for what the screen shows, so it has to run before a new text
      // is stored.
      shown.text = visiblepart(i);
      shown.left = edw.EdwFirst(i) > 1;
      shown.right = edw.EdwLen(i) > edw.EdwLast(i);
    }
    if (text) {
      edw.EdwText(i) = tofield(*text, 256);
      edw.EdwLen(i) = idel(edw.EdwText(i));
      if (caret == 1) edwa.CaretPos = edw.EdwLen(i);
      viewfrom(i, 1);
    }
  }
  float x = edw.EdwXMin(i) + 5 * edwa.CaretUnit, ymid = (edw.EdwYMin(i) + edw.EdwYMax(i)) / 2;
  if (caret == 1) {
    if (edwa.CaretPos > edw.EdwLast(i)) viewfrom(i, edw.EdwFirst(i) + edwa.CaretPos - edw.EdwLast(i));
    else if (edwa.CaretPos < edw.EdwFirst(i) - 1) viewfrom(i, edwa.CaretPos + 1);
  }
  int fill = grc.InsertMode == 1 ? 4 : 0;
  bool moved = edwa.CaretEdw != i || shown.caretpos != edwa.CaretPos || edwa.CaretFill != fill;
  std::string visible = visiblepart(i);
  bool changed = visible != shown.text || edw.EdwLen(i) == 0;
  if (edwa.CaretEdw > 0 && (moved || changed) && caret == 1) {
    // fezmenkurzor uses the stored points, so the old caret has to go before they are computed
    // anew, even when it stands in another window.
    fezmenkurzor();
    edwa.CaretEdw = 0;
    edw.EdwCaret(i) = edwa.CaretPos;
  } else if (edwa.CaretEdw == i && changed && caret != 1) {
    // Rewriting characters under a drawn caret would leave half of it inverted.
    fezmenkurzor();
    edwa.CaretEdw = 0;
  }
  if (changed) {
    ferewritestring(0, x, ymid, shown.text, visible, "L", colors.ColorWhite, colors.ColorBlack);
    shown.text = visible;
  }
  if (caret == 1 && (moved || changed)) {
    float h = grc.CharHeight;
    float ax = x + grc.CharWidth * static_cast<float>(edwa.CaretPos - edw.EdwFirst(i) + 1);
    float ay = ymid - 0.25f * h;
    edwa.CaretX(1) = ax;
    edwa.CaretY(1) = ay;
    edwa.CaretX(2) = ax - 0.4f * h;
    edwa.CaretY(2) = ay - 0.4f * h;
    edwa.CaretX(3) = ax + 0.4f * h;
    edwa.CaretY(3) = ay - 0.4f * h;
    edwa.CaretFill = fill;
    fezmenkurzor();
    edwa.CaretEdw = i;
    shown.caretpos = edwa.CaretPos;
  }
  marks(i);
  edwa.EdwDrawn = i;
}

}  // namespace

void fedrtx(int i, int mode, int caret) { draw(i, mode, caret, nullptr); }

void feredrtx(int i, int mode, int caret, std::string_view text) { draw(i, mode, caret, &text); }

void fezmenkurzor() {
  if (shown.skip) {
    shown.skip = false;
    return;
  }
  // Drawing the same points twice in this mode restores the picture; the normal mode must come
  // back or later drawing would be combined with the screen too.
  feplotmode("E");
  fefillpolygon(&edwa.CaretX(1), &edwa.CaretY(1), 3, edwa.CaretFill, 0, 0, edwa.CaretColour);
  feplotmode("N");
}

void fezmenkurzorskip() { shown.skip = true; }

void resetfedrtx() { shown = Shown{}; }

}  // namespace vorn
