/*
 * Shows toolbar icons as bitmap pictures with a label below, and draws tab shapes. Opening an icon
 * stores its rectangle and text, then writes the label, which yields the hot key, and then loads
 * the picture, whose file name is built from that hot key and the state. Later state changes
 * repaint the picture and leave the label alone. A picture that cannot be found is replaced by a
 * framed face.
 */
#include "toolkit/widgets/feikon.h"

#include <cctype>
#include <string>

#include "platform/messages/console.h"
#include "platform/window/drawing.h"
#include "platform/files/existfile.h"
#include "platform/fepc.h"
#include "platform/strings/fieldtext.h"
#include "platform/window/screenareas.h"
#include "toolkit/draw/feoutstunder.h"

namespace vorn {

namespace {

bool valid(int i) { return i >= 1 && i <= MaxIkon; }

// Pictures are named by the hot-key letter and the state word; "con" would be a reserved
// device name, so the "on" picture of hot key c is "conn".
std::string picturename(int i, int state) {
  static const char* const words[] = {"off", "on", "disable"};
  std::string letter(usedpart(ikonc.IkonHotKey(i)));
  // STATE has to be 1 to 3, as it picks the word. Hot key s gives "soff.bmp" in state 1 and a
  // gives "adisable.bmp" in state 3, which just fills the 8 characters allowed.
  std::string word = words[state - 1];
  if (state == 2 && letter == "c") word = "onn";
  std::string name = letter + word;
  for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return name.substr(0, 8) + ".bmp";
}

// Without its picture an icon is still seen: a framed LightGray face with the label on it.
// The first missing picture of the run is named on the console.
void standin(int i, const std::string& path) {
  const float x1 = ikonc.IkonXMin(i), x2 = ikonc.IkonXMax(i), y1 = ikonc.IkonYMin(i), y2 = ikonc.IkonYMax(i);
  fefillrectangle(x1, x2, y1, y2, 4, 0, 0, colors.ColorLightGray);
  const float fx[5] = {x1, x2, x2, x1, x1}, fy[5] = {y1, y1, y2, y2, y1};
  fepolyline(5, fx, fy, colors.ColorGray);
  std::string text(usedpart(ikonc.IkonText(i)));
  if (std::size_t p = text.find('%'); p != std::string::npos) text.erase(p, 1);
  feoutst(0, (x1 + x2) / 2, (y1 + y2) / 2, text, "C", colors.ColorBlack);
  if (!ikonc.PictureMissingReported) {
    ikonc.PictureMissingReported = true;
    consolewrite(" The picture \"" + path + "\" of a toolbar icon is missing.");
  }
}

void picture(int i, int state) {
  const std::string name = picturename(i, state);
  const std::string path = fepicturefile(name);
  // An empty file is treated like a missing one.
  if (fefilesize(path) <= 0) {
    standin(i, path);
    return;
  }
  feloadimage(ikonc.IkonXMin(i), ikonc.IkonXMax(i), ikonc.IkonYMin(i), ikonc.IkonYMax(i), name, 1);
}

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
  // The label call fills in the hot key, and show needs it for the picture name, so the order
  // matters.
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
  // The label is written again in the background colour to hide it; a scratch string takes the hot
  // key, or it would be put back after being blanked.
  std::string unused;
  label(i, colors.ColorBlack, unused);
}

void fedrawswitch(float x1, float x2, float y1, float y2, int k) {
  float p = worksp.PixelWidth, q = worksp.PixelHeight;
  // With K 2, pixels of 1 and x1 0, the left bevel runs from 0 to 1 and the corner is cut from 4
  // below the top to 4 in from the side. The face is filled first and the bevels go over its
  // edges.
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
