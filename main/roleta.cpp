/*
 * Draws the pull-down menu of one title, opens a second level beside the highlighted line and lets
 * the pointer move the highlight. roleta dispatches on the action word; pd keeps the geometry and
 * the highlight last drawn, subrol the same for the second level. The screen beneath each level is
 * saved to an image file before the level is drawn and loaded back when it closes. A "create" must
 * therefore come before the other actions, and "remove" ends the cycle.
 */
#include "main/roleta.h"

#include <algorithm>
#include <cmath>

#include "main/framestate.h"
#include "main/menutree.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/fepc.h"
#include "platform/strings/fieldtext.h"
#include "platform/window/screenareas.h"
#include "toolkit/draw/fedrawframe.h"
#include "toolkit/dialogs/femsgout.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/draw/fewrline.h"

namespace vorn {

Subrol subrol;

void resetsubrol() { subrol = Subrol{}; }

namespace {

// The pull-down on screen and the highlight after the last action other than "check".
struct Pulldown {
  int title = 0;
  float x = 0.f, w = 0.f, top = 0.f, h = 0.f;
  // Highlight as it stands on screen; "switch" compares the wanted one with it.
  int line = 0, subline = 0;
};
Pulldown pd;

// Rounded to whole pixels; drawing and hit test share this value, so rows match what is seen.
float lineheight() { return feypixround(defsize.MenuLineYd); }

bool inside(float x1, float x2, float y1, float y2) {
  return event.XPos >= x1 && event.XPos <= x2 && event.YPos >= y1 && event.YPos <= y2;
}

int row(float top, float y, int n) {
  return std::min(static_cast<int>(std::trunc((top - y) / lineheight())) + 1, n);
}

void colours(bool on, bool high, int& text, int& back) {
  text = high ? (on ? colors.ColorWhite : colors.ColorGray) : (on ? colors.ColorBlack : colors.ColorWhiteGray);
  back = high ? colors.ColorBlue : colors.ColorLightGray;
}

// Besides drawing, records the hot letter of line i at index i - 1, a blank when the text has
// none.
void drawline(int i, bool high, int mode) {
  int text, back;
  colours(menutree.LineOn(i, pd.title) != 0, high, text, back);
  std::string hot;
  fewrmenuitemo(pd.x, pd.top - (i - 1) * lineheight(), pd.w, menutree.MenuText(i, pd.title), hot, pd.title, i,
                text, back, mode);
  menutree.HotKeys(pd.title)[static_cast<std::size_t>(i - 1)] = hot.empty() ? ' ' : hot[0];
}

void drawsubline(int line, int s, bool high) {
  // Sublines 0 and -1 mean that none is highlighted, so callers may pass them without a test.
  if (s < 1 || !subrol.Open) return;
  int text, back;
  colours(menutree.SubOn(s, line, pd.title) != 0, high, text, back);
  std::string hot;
  fewrmenuitem(subrol.X, subrol.Top - (s - 1) * lineheight(), subrol.Width, menutree.SubText(s, line, pd.title),
               hot, text, back, 50);
}

// The margin of two pixels holds the frame; loadrect must use the same one, or traces of the frame
// would stay.
void saverect(float x, float w, float top, float h, const std::string& name) {
  const float dx = worksp.PixelWidth, dy = worksp.PixelHeight;
  fesaveimage(x - 2 * dx, x + w + 2 * dx, top - h - 2 * dy, top + 2 * dy, name);
}

void loadrect(float x, float w, float top, float h, const std::string& name) {
  const float dx = worksp.PixelWidth, dy = worksp.PixelHeight;
  feloadimage(x - 2 * dx, x + w + 2 * dx, top - h - 2 * dy, top + 2 * dy, name, 0);
}

void frame(float x, float w, float top, float h) {
  fedrawframe(x, top - h, w, h, 2 * worksp.PixelWidth, colors.ColorGray, colors.ColorWhite, 0, 0);
  fefillrectangle(x, x + w, top - h, top, 4, 0, 0, colors.ColorLightGray);
}

void create(float x, float y, int line, int subline) {
  const int t = pd.title, n = menutree.NLines(t);
  fedeferoutput();
  // Moved in by the frame's thickness, so the outer corner of the frame falls on (x, y).
  pd.x = x + 2 * worksp.PixelWidth;
  pd.top = y - 2 * worksp.PixelHeight;
  pd.h = feypixround(n * lineheight());
  float w = 0.f;
  bool second = false;
  for (int i = 1; i <= n; ++i) {
    w = std::max(w, fetxlengthunder(usedpart(menutree.MenuText(i, t))));
    second = second || menutree.NSub(i, t) > 0;
  }
  // Wider when some line has a second level, to leave room for its arrow.
  pd.w = fexpixround(w + (second ? 10.f : 5.f));
  // Must precede the frame, which already paints over the area.
  saverect(pd.x, pd.w, pd.top, pd.h, roletaimage());
  frame(pd.x, pd.w, pd.top, pd.h);
  menutree.HotKeys(t) = std::string(MenuLines, ' ');
  // The highlighted line comes last, so that no plain line closes its open second level.
  for (int i = 1; i <= n; ++i)
    if (i != line) drawline(i, false, 0);
  if (line >= 1 && line <= n) drawline(line, true, 1);
  if (framestate.DeveloperLevel == 1) {
    const std::string& hot = menutree.HotKeys(t);
    for (int i = 2; i <= n; ++i) {
      char c = hot[static_cast<std::size_t>(i - 1)];
      if (c != ' ' && hot.find(c) < static_cast<std::size_t>(i - 1)) {
        femsgout(-1.f, -1.f, "Duplicate identification : " + tofield(hot.substr(0, static_cast<std::size_t>(i)), MenuLines));
        break;
      }
    }
  }
  pd.line = line;
  pd.subline = subline;
}

void remove(int& line, int& subline) {
  fedeferoutput();
  // The second level goes first: its image was saved with the pull-down already on screen, so the
  // images must be put back in reverse order.
  if (subrol.Open) {
    loadrect(subrol.X, subrol.Width, subrol.Top, subrol.Height, subrolimage());
    subrol.Open = 0;
  }
  loadrect(pd.x, pd.w, pd.top, pd.h, roletaimage());
  line = subline = 0;
  pd.line = pd.subline = 0;
}

int check() {
  if (!inside(pd.x, pd.x + pd.w, pd.top - pd.h, pd.top)) return 0;
  return row(pd.top, event.YPos, menutree.NLines(pd.title));
}

// The old line must be drawn first. A new line without a second level resets subrol, and the old
// second level could then no longer be taken off the screen.
void moveline(int from, int to) {
  fedeferoutput();
  if (from > 0) drawline(from, false, -1);
  if (to > 0) drawline(to, true, 1);
}

void movesubline(int line, int from, int to) {
  fedeferoutput();
  drawsubline(line, from, false);
  drawsubline(line, to, true);
}

void test(int& line, int& subline) {
  const bool inmenu = inside(pd.x, pd.x + pd.w, pd.top - pd.h, pd.top);
  if (line > 0 && subrol.Open) {
    // -1 stands for outside both levels, 0 for the first level. The second level is tested first
    // because the two areas overlap a little.
    int s = -1;
    if (inside(subrol.X, subrol.X + subrol.Width, subrol.Top - subrol.Height, subrol.Top))
      s = row(subrol.Top, event.YPos, menutree.NSub(line, pd.title));
    else if (inmenu)
      s = 0;
    if (s != subline) {
      movesubline(line, subline, s);
      subline = s;
    }
  }
  // Outside the first level the line is kept while its second level is open, otherwise the
  // highlight goes out.
  int l = inmenu ? row(pd.top, event.YPos, menutree.NLines(pd.title)) : (subrol.Open ? line : 0);
  // The line moves only with subline 0, so crossing the second level or leaving both menus does
  // not close it.
  if (l != line && subline == 0) {
    moveline(line, l);
    line = l;
  }
}

void change(int line, int subline) {
  // With the same line only the subline is redrawn; a new line goes through moveline, which also
  // closes and opens second levels.
  if (line == pd.line && subline != pd.subline) movesubline(line, pd.subline, subline);
  if (line != pd.line) moveline(pd.line, line);
}

}  // namespace

std::string roletaimage() { return std::string(usedpart(worksp.TmpDir)) + "roleta.bmp"; }
std::string subrolimage() { return std::string(usedpart(worksp.TmpDir)) + "subrol.bmp"; }

void roleta(float x, float y, int& line, int title, int& subline, std::string_view action) {
  // Returns before pd is updated, so pd still names the line highlighted on screen for a later
  // "switch".
  if (action == "check") {
    line = check();
    return;
  }
  if (action == "create") {
    pd = Pulldown{};
    pd.title = title;
    create(x, y, line, subline);
    return;
  }
  if (action == "remove") remove(line, subline);
  else if (action == "test") test(line, subline);
  else if (action == "switch") change(line, subline);
  else return;
  pd.line = line;
  pd.subline = subline;
}

// Paints the row, then its arrow, then opens or closes the second level by mode. A row without a
// second level ends early and resets subrol, whatever the mode.
void fewrmenuitemo(float x, float y, float w, std::string_view text, std::string& hotkey, int title, int line,
                   int textcolour, int backcolour, int mode) {
  const float dx = worksp.PixelWidth, h = lineheight();
  const int nsub = line >= 1 && line <= MenuLines ? menutree.NSub(line, title) : 0;
  // Saved before the row is painted in the highlight colour. The saved area reaches over the row's
  // right end, and an image taken later would bring the highlight back there on closing.
  if (nsub > 0 && mode == 1) {
    subrol.X = x + w - 1.f + 2 * dx;
    subrol.Top = y;
    subrol.Height = feypixround(nsub * h);
    float sw = 0.f;
    for (int s = 1; s <= nsub; ++s) sw = std::max(sw, fetxlengthunder(usedpart(menutree.SubText(s, line, title))));
    subrol.Width = fexpixround(sw + 5.f);
    saverect(subrol.X, subrol.Width, subrol.Top, subrol.Height, subrolimage());
  }
  fefillrectangle(x, x + w, y - h, y, 4, 0, 0, backcolour);
  feoutstunder(0, x + 3.f, y - h / 2, usedpart(text), "L", textcolour, textcolour, hotkey);
  if (nsub == 0) {
    subrol = Subrol{};
    return;
  }
  const float tx = x + w - 1.5f, ty = y - h / 2;
  // Arrow pointing right: for x = 0 and w = 60 the tip is at 58.5 and the base at 56.5, three
  // units high.
  float px[3] = {tx, tx - 2.f, tx - 2.f}, py[3] = {ty, ty + 1.5f, ty - 1.5f};
  fefillpolygon(px, py, 3, 4, 0, 0, textcolour);
  // The saved image is loaded only while the level is open; otherwise an outdated picture would
  // land on the screen.
  if (mode == -1) {
    if (subrol.Open) loadrect(subrol.X, subrol.Width, subrol.Top, subrol.Height, subrolimage());
    subrol.Open = 0;
  } else if (mode == 0) {
    subrol.Open = 0;
  } else if (mode == 1) {
    frame(subrol.X, subrol.Width, subrol.Top, subrol.Height);
    // Rebuilt at each opening, blank where a subline has no hot letter.
    std::string& hots = menutree.SubHotKeys(line, title);
    hots = std::string(MenuLines, ' ');
    for (int s = 1; s <= nsub; ++s) {
      std::string hot;
      int colour = menutree.SubOn(s, line, title) != 0 ? colors.ColorBlack : colors.ColorWhiteGray;
      fewrmenuitem(subrol.X, subrol.Top - (s - 1) * h, subrol.Width, menutree.SubText(s, line, title), hot, colour,
                   colors.ColorLightGray, 50);
      hots[static_cast<std::size_t>(s - 1)] = hot.empty() ? ' ' : hot[0];
    }
    subrol.Open = 1;
  }
}

}  // namespace vorn
