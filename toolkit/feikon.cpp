/*
 * Shows numbered icons, each a picture with a caption below it, and draws the raised edge of a
 * switch. Opening an icon fixes its rectangle, caption and hot key in ikonc; the later state
 * changes read them from there to load the matching picture. An icon number outside 1 to MaxIkon
 * is ignored.
 */
#include "toolkit/feikon.h"

#include <cctype>
#include <string>

#include "platform/drawing.h"
#include "platform/fepc.h"
#include "platform/fieldtext.h"
#include "platform/screenareas.h"
#include "toolkit/feoutstunder.h"

namespace vorn {

namespace {

bool valid(int i) { return i >= 1 && i <= MaxIkon; }

// Pictures are named by the hot-key letter and the state word; "con" would be a reserved
// device name, so the "on" picture of hot key c is "conn".
void picture(int i, int state) {
  // Indexed by state - 1: 1 is off, 2 is on, 3 is disabled.
  static const char* const words[] = {"off", "on", "disable"};
  std::string letter(usedpart(ikonc.IkonHotKey(i)));
  std::string word = words[state - 1];
  if (state == 2 && letter == "c") word = "onn";
  std::string name = letter + word;
  for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // Eight characters just hold the longest name, one letter and "disable"; hot key p in state 3
  // loads "pdisable.bmp".
  name = name.substr(0, 8) + ".bmp";
  feloadimage(ikonc.IkonXMin(i), ikonc.IkonXMax(i), ikonc.IkonYMin(i), ikonc.IkonYMax(i), name, 1);
}

// Centres the caption 5 units below the picture and hands back the hot key found in the text.
void label(int i, int colour, std::string& hotkey) {
  feoutstunder(0, (ikonc.IkonXMin(i) + ikonc.IkonXMax(i)) / 2, ikonc.IkonYMin(i) - 5.f, usedpart(ikonc.IkonText(i)), "C",
               colour, colour, hotkey);
}

void show(int i, int state) {
  if (!valid(i)) return;
  ikonc.IkonState(i) = state;
  picture(i, state);
}

}  // namespace

void feikonopen(int i, float x, float y, float width, float height, std::string_view text) {
  if (!valid(i)) return;
  ikonc.IkonXMin(i) = fexpixround(x);
  ikonc.IkonXMax(i) = fexpixround(x + fexpixround(width));
  ikonc.IkonYMin(i) = feypixround(y);
  ikonc.IkonYMax(i) = feypixround(y + feypixround(height));
  ikonc.IkonText(i) = tofield(text, 30);
  // The caption has to come before the picture, because drawing it fills in the hot key from which
  // the picture's file name is built.
  label(i, colors.ColorWhite, ikonc.IkonHotKey(i));
  show(i, 1);
}

void feikonoff(int i) { show(i, 1); }

void feikonon(int i) { show(i, 2); }

void feikondisable(int i) { show(i, 3); }

void feikonremove(int i) {
  if (!valid(i)) return;
  ikonc.IkonState(i) = 0;
  ikonc.IkonHotKey(i) = " ";
  fefillrectangle(ikonc.IkonXMin(i), ikonc.IkonXMax(i), ikonc.IkonYMin(i), ikonc.IkonYMax(i), 4, 0, 0,
                  colors.ColorBlack);
  // The caption is erased by drawing it again in black. Its hot key goes to a throwaway string, so
  // the blank stored above is not overwritten.
  std::string unused;
  label(i, colors.ColorBlack, unused);
}

// Draws a light gray face, then a white edge along the left and top and a gray one along the
// right, with both upper corners cut off. The edges are k pixels thick; a and b are that thickness
// in canvas units, and the single p and q make neighbouring polygons meet on the same pixel. The
// face is filled first so that the edges lie over it.
void fedrawswitch(float x1, float x2, float y1, float y2, int k) {
  float p = worksp.PixelWidth, q = worksp.PixelHeight;
  float a = k * p, b = k * q;
  float fx[6] = {x2 - a + p, x2 - a + p, x2 - 3 * a + p, x1 + 3 * a - p, x1 + a - p, x1 + a - p};
  float fy[6] = {y1, y2 - 3 * b + q, y2 - b + q, y2 - b + q, y2 - 3 * b + q, y1};
  fefillpolygon(fx, fy, 6, 4, 0, 0, colors.ColorLightGray);
  float lx[8] = {x1, x1, x1 + 2 * a, x2 - 2 * a, x2 - 3 * a + p, x1 + 3 * a - p, x1 + a - p, x1 + a - p};
  float ly[8] = {y1, y2 - 2 * b, y2, y2, y2 - b + q, y2 - b + q, y2 - 3 * b + q, y1};
  fefillpolygon(lx, ly, 8, 4, 0, 0, colors.ColorWhite);
  float dx[6] = {x2, x2, x2 - 2 * a, x2 - 3 * a + p, x2 - a + p, x2 - a + p};
  float dy[6] = {y1, y2 - 2 * b, y2, y2 - b + q, y2 - 3 * b + q, y1};
  fefillpolygon(dx, dy, 6, 4, 0, 0, colors.ColorGray);
}

}  // namespace vorn
