/*
 * Keeps the buttons of the dialogs in the shared arrays of but, indexed from 1 to MaxButtons, and
 * draws each according to its state: 1 active, 2 pressed, 3 disabled, 4 closed, 0 removed. Making
 * a button only records its place and text; opening it draws it. State changes other than making
 * and removing go through change(), which stores the state and redraws.
 */
#include "toolkit/widgets/febutton.h"

#include <string>

#include "platform/kit/clock.h"
#include "platform/window/drawing.h"
#include "platform/fepc.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "toolkit/draw/fedrawframe.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

bool valid(int i) { return i >= 1 && i <= MaxButtons; }

void label(int i, float cx, float cy, int colour, int hotcolour) {
  std::string_view text = but.ButtonText(i);
  int len = idel(text);
  // A text of just "#" or "^" becomes an arrow: "#" puts the tip at cy - 2, and "^" mirrors it to
  // cy + 2.
  if (len == 1 && (text[0] == '#' || text[0] == '^')) {
    float d = text[0] == '#' ? 1.f : -1.f;
    float xs[4] = {cx - 2, cx, cx + 2, cx};
    float ys[4] = {cy + 2 * d, cy + 0.5f * d, cy + 2 * d, cy - 2 * d};
    fefillpolygon(xs, ys, 4, 4, 0, 0, colour);
    // An arrow has no letter to underline, so a hot key left from an earlier label is blanked.
    but.ButtonHotKey(i) = " ";
    return;
  }
  feoutstunder(0, cx, cy, text.substr(0, static_cast<std::size_t>(len)), "C", colour, hotcolour,
               but.ButtonHotKey(i));
}

struct Face {
  float xmin, xmax, ymin, ymax;
};

Face faceof(int i) {
  Face f{fexpixround(but.ButtonXMin(i)), fexpixround(but.ButtonXMax(i)), feypixround(but.ButtonYMin(i)),
         feypixround(but.ButtonYMax(i))};
  return f;
}

void fill(const Face& f, float grow, int colour) {
  fefillrectangle(f.xmin - grow, f.xmax + grow, f.ymin - grow, f.ymax + grow, 4, 0, 0, colour);
}

void draw(int i, int state) {
  float p = worksp.PixelWidth;
  Face f = faceof(i);
  float dx = fexpixround(f.xmax - f.xmin), dy = feypixround(f.ymax - f.ymin);
  float cx = (f.xmin + f.xmax) / 2, cy = (f.ymin + f.ymax) / 2;
  switch (state) {
    case 1:
      fill(f, 0.f, colors.ColorLightGray);
      fedrawframe(f.xmin, f.ymin, dx, dy, 2 * p, colors.ColorGray, colors.ColorWhite, colors.ColorBlack, 0);
      label(i, cx, cy, colors.ColorBlack, colors.ColorBlack);
      break;
    case 2:
      // The pressed face is one pixel larger on each side with a thinner frame, and its label
      // moves by one pixel, which gives the sunken look.
      fill(f, p, colors.ColorLightGray);
      fedrawframe(f.xmin - p, f.ymin - p, dx + 2 * p, dy + 2 * p, p, colors.ColorWhite, colors.ColorGray,
                  colors.ColorBlack, 0);
      label(i, cx + p, cy - p, colors.ColorBlack, colors.ColorBlack);
      break;
    case 3:
      // Disabled: the face of an active button with its label faded to grey.
      fill(f, 2 * p, colors.ColorLightGray);
      fedrawframe(f.xmin, f.ymin, dx, dy, 2 * p, colors.ColorGray, colors.ColorWhite, colors.ColorBlack, 0);
      label(i, cx, cy, colors.ColorGray, -1);
      break;
    default:
      // States 4 and 0 paint the place grey with a margin of two pixels, so that the frame goes
      // too.
      fill(f, 2 * p, colors.ColorLightGray);
      break;
  }
}

// Presses and releases inside a running dialog reach the screen at once; a release shows the
// pressed look for a tenth of a second first.
void showimmediately(bool release) {
  if (but.ButtonImmediate != 1) return;
  if (release) fewait(0.1f);
  // Deferred output is released and deferred again at once, so the caller's drawing mode stays as
  // it was.
  if (grc.OutputDeferred) {
    fereleaseoutput();
    fedeferoutput();
  }
}

bool change(int i, int state) {
  // A removed button stays removed until febuttonmake sets it up again. An unchanged state gives
  // false, so nothing is redrawn and febuttonoff doesn't wait.
  if (!valid(i) || but.ButtonState(i) == 0 || but.ButtonState(i) == state) return false;
  but.ButtonState(i) = state;
  draw(i, state);
  return true;
}

void focusmark(int i, int colour) {
  if (!valid(i)) return;
  float p = worksp.PixelWidth;
  // The mark lies two pixels inside the face, so a redraw by change() paints over it and the
  // button must be selected again.
  fedrawfocusframe(but.ButtonXMin(i) + 2 * p, but.ButtonXMax(i) - 2 * p, but.ButtonYMin(i) + 2 * p,
                   but.ButtonYMax(i) - 2 * p, colour);
}

}  // namespace

void febuttonmake(int i, int id, float x, float y, float width, float height, std::string_view label) {
  if (!valid(i)) return;
  float xmin, xmax, ymin, ymax;
  questitemrectangle(id, x, y, width, height, xmin, xmax, ymin, ymax);
  but.ButtonXMin(i) = xmin;
  but.ButtonXMax(i) = xmax;
  but.ButtonYMin(i) = ymin;
  but.ButtonYMax(i) = ymax;
  // Closed, not yet drawn; the nonzero state is what lets change() accept the button later.
  but.ButtonState(i) = 4;
  but.ButtonText(i) = tofield(label, 40);
}

void febuttonopen(int i, int state) {
  switch (state) {
    case 0: febuttonremove(i); break;
    case 1: change(i, 1); break;
    case 2: change(i, 2); break;
    case 3: change(i, 3); break;
    case 4: febuttonclose(i); break;
    default: break;
  }
}

void febuttonoff(int i) {
  if (change(i, 1)) showimmediately(true);
}

void febuttonon(int i) {
  if (change(i, 2)) showimmediately(false);
}

void febuttondisable(int i) { change(i, 3); }

void febuttonclose(int i) { change(i, 4); }

void febuttonremove(int i) {
  if (!valid(i) || but.ButtonState(i) == 0) return;
  but.ButtonState(i) = 0;
  draw(i, 0);
  but.ButtonHotKey(i) = " ";
}

void febuttonselect(int i) { focusmark(i, colors.ColorBlack); }

// Drawing the same frame in the colour of the face wipes the mark without redrawing the button.
void febuttondeselect(int i) { focusmark(i, colors.ColorLightGray); }

}  // namespace vorn
