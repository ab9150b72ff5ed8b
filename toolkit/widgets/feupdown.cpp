#include "toolkit/widgets/feupdown.h"

#include <cmath>
#include <cstdlib>

#include "platform/window/drawing.h"
#include "platform/fepc.h"
#include "platform/strings/fieldtext.h"
#include "toolkit/draw/fedrawframe.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

bool valid(int i) { return i >= 1 && i <= MaxUpDown; }

struct Look {
  int face, lowerright, upperleft, arrow;
};

Look lookof(int state) {
  switch (state) {
    case 1: return {colors.ColorLightGray, colors.ColorGray, colors.ColorWhite, colors.ColorBlack};
    case 2: return {colors.ColorLightGray, colors.ColorWhite, colors.ColorGray, colors.ColorBlack};
    // Disabled: the released face with its arrow faded to grey.
    case 3: return {colors.ColorLightGray, colors.ColorGray, colors.ColorWhite, colors.ColorGray};
    default: return {colors.ColorLightGray, colors.ColorLightGray, colors.ColorLightGray, colors.ColorLightGray};
  }
}

// Draws arrow I in STATE (0 to 4) and stores it with the arrow's direction.
void draw(int i, int state) {
  int& code = updownc.UpDownState(i);
  bool up = code > 0;
  code = state == 0 ? 0 : (up ? state : -state);
  float p = worksp.PixelWidth, q = worksp.PixelHeight;
  float s = state == 2 ? p : 0.f;
  float xmin = updownc.UpDownXMin(i), xmax = updownc.UpDownXMax(i);
  float ymin = updownc.UpDownYMin(i), ymax = updownc.UpDownYMax(i);
  Look look = lookof(state);
  // Pressed, the face grows by a pixel and the bevel thins to one, over the same area.
  float grow = state == 2 ? p : 0.f, bevel = state == 2 ? p : 2 * p;
  float fx = fexpixround(xmin - grow), fy = feypixround(ymin - grow);
  float dx = fexpixround(xmax - xmin + 2 * grow), dy = feypixround(ymax - ymin + 2 * grow);
  fefillrectangle(fx, fx + dx, fy, fy + dy, 4, 0, 0, look.face);
  fedrawframe(fx, fy, dx, dy, bevel, look.lowerright, look.upperleft, colors.ColorBlack, 0);
  if (state == 0) return;
  int n = static_cast<int>(std::lround((ymax - ymin) / p));
  int a = 1, b = 1;
  if (n >= 10) {
    b = (n - 8) / 2;
    a = b - 1;
  }
  float base = up ? ymin + b * q - s : ymax - b * q - s;
  float apex = up ? ymax - b * q - s : ymin + b * q - s;
  float xs[3] = {fexpixround(xmin + a * p + s), fexpixround(xmax - a * p + s), fexpixround((xmin + xmax) / 2 + s)};
  float ys[3] = {feypixround(base), feypixround(base), feypixround(apex)};
  fefillpolygon(xs, ys, 3, 4, 0, 0, look.arrow);
}

// A press or release is seen at once while the user holds the mouse button.
void showimmediately() {
  if (!grc.OutputDeferred) return;
  fereleaseoutput();
  fedeferoutput();
}

bool apply(int i, int state) {
  if (!valid(i)) return false;
  int now = std::abs(updownc.UpDownState(i));
  if (updownc.UpDownState(i) == 0) return false;
  if ((state == 3 || state == 4) && now == state) return false;
  draw(i, state);
  return true;
}

}  // namespace

void feupdownmake(int i, int id, float x, float y, float width, float height, std::string_view kind) {
  if (!valid(i)) return;
  float xmin, xmax, ymin, ymax;
  questitemrectangle(id, x, y, width, height, xmin, xmax, ymin, ymax);
  // An even width puts the apex of the triangle on a pixel.
  float p = worksp.PixelWidth;
  if (p > 0 && std::lround((xmax - xmin) / p) % 2 != 0) xmax += p;
  updownc.UpDownXMin(i) = xmin;
  updownc.UpDownXMax(i) = xmax;
  updownc.UpDownYMin(i) = ymin;
  updownc.UpDownYMax(i) = ymax;
  updownc.UpDownState(i) = usedpart(kind) == "up" ? 4 : -4;
  updownc.UpDownEdw(i) = 0;
}

void feupdownopen(int i, int state) {
  if (state >= 0 && state <= 4) apply(i, state);
}

void feupdownoff(int i) {
  if (apply(i, 1)) showimmediately();
}

void feupdownon(int i) {
  if (apply(i, 2)) showimmediately();
}

void feupdowndisable(int i) { apply(i, 3); }

void feupdownclose(int i) { apply(i, 4); }

void feupdownremove(int i) { apply(i, 0); }

}  // namespace vorn
