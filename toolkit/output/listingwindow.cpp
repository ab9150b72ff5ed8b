// One listing window at a time, with the screen under it saved while it is shown.
#include "toolkit/output/listingwindow.h"

#include <algorithm>
#include <string>

#include "platform/blocks/colors.h"
#include "platform/files/createtmpfile.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/grc.h"
#include "platform/window/screenareas.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/fedrawframe.h"
#include "toolkit/draw/ferewritestring.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {
constexpr int MaxLines = 30, MaxColumns = 80;

// line holds what each row should say and shown what was last drawn there; rows count from 1 and
// element 0 is not displayed. used is the last row written, first the top row that scrolls.
struct ListingWindow {
  std::string line[MaxLines + 1];
  std::string shown[MaxLines + 1];
  std::string image;
  int nl = 0, nc = 0;
  float w = 0.f, h = 0.f, left = 0.f, bottom = 0.f;
  int used = 0, first = 1;
};
ListingWindow lw;

// Drawing goes to the bitmap while the window is worked on; each operation shows the result.
void show() {
  fereleaseoutput();
  fedeferoutput();
}

// Saving and restoring both take their rectangle from here, frame included, so left, bottom, w and
// h must not change while the window stands.
void savedarea(float& x1, float& x2, float& y1, float& y2) {
  const float f = defsize.FrameWidth;
  x1 = lw.left - f;
  x2 = lw.left + lw.w + f;
  y1 = lw.bottom - f;
  y2 = lw.bottom + lw.h + f;
}
}  // namespace

void felstmake(float x, float y, int columns, int lines, std::string_view title) {
  // Output may already be deferred by the caller; then it is not deferred a second time.
  if (!grc.OutputDeferred) fedeferoutput();
  const std::string blank(MaxColumns, ' ');
  for (std::string& s : lw.line) s = blank;
  lw.image = "vmsg";
  int len = 0;
  createtmpfile(lw.image, len, 1);
  // Beyond the stored lines and columns nothing could be kept.
  lw.nl = std::clamp(lines, 1, MaxLines);
  lw.nc = std::clamp(columns, 1, MaxColumns);
  lw.w = fexpixround(5.f + static_cast<float>(lw.nc) * grc.CharWidth);
  lw.h = feypixround(5.f + 6.f * static_cast<float>(lw.nl));
  lw.left = fexpixround(x >= 0.f ? x - lw.w : worksp.XCenGrWin - lw.w * .5f);
  lw.bottom = feypixround(y >= 0.f ? y - lw.h : worksp.YCenGrWin - lw.h * .5f);
  float x1, x2, y1, y2;
  savedarea(x1, x2, y1, y2);
  // The screen must be saved before the fill and the frame draw over it.
  fesaveimage(x1, x2, y1, y2, usedpart(lw.image));
  fefillrectangle(lw.left, lw.left + lw.w, lw.bottom, lw.bottom + lw.h, 4, 0, 0, colors.ColorWhite);
  fedrawframe(lw.left, lw.bottom, lw.w, lw.h, defsize.FrameWidth, colors.ColorGray,
              colors.ColorLightGray, colors.ColorBlack, quest.QuestLast != 0 ? 1 : 0);
  // Rows start as blank in shown, so the first write draws each row that has text.
  lw.used = 0;
  lw.first = 1;
  for (std::string& s : lw.shown) s = blank;
  if (!usedpart(title).empty()) {
    // The title is cut to the window's columns, then padded to the stored width. It is only stored
    // here; the next felstwriteline draws it.
    lw.line[1] = tofield(tofield(title, lw.nc), MaxColumns);
    lw.used = 1;
    lw.first = 2;
  }
  show();
}

void felstwriteline(std::string_view text, int k) {
  // With 3 rows used, 0 means row 3, a negative k row 4, and a positive k that row itself.
  int t = k == 0 ? lw.used : k < 0 ? lw.used + 1 : k;
  // A rewrite before any line was written goes to line 1.
  t = std::max(t, 1);
  const std::string stored = tofield(tofield(text, lw.nc), MaxColumns);
  // A row past the bottom scrolls by one, however far past it is. With 5 rows and a title, rows 3
  // to 5 move to 2 to 4 and the text goes to row 5.
  if (t > lw.nl) {
    for (int j = lw.first + 1; j <= lw.nl; ++j) lw.line[j - 1] = lw.line[j];
    t = lw.nl;
  }
  lw.line[t] = stored;
  lw.used = std::max(t, lw.used);
  for (int j = 1; j <= lw.used; ++j) {
    const float y = lw.bottom + lw.h - 5.f - 6.f * static_cast<float>(j - 1);
    // Only rows that differ from the screen are redrawn; after a scroll that can be nearly all of
    // them, so the loop covers every used row.
    if (lw.line[j] != lw.shown[j])
      ferewritestring(0, lw.left + 2.5f, y, lw.shown[j], lw.line[j], "L", colors.ColorWhite,
                      colors.ColorBlack);
    lw.shown[j] = lw.line[j];
  }
  show();
}

// Only the count goes back; the text stays on screen until the next appended line replaces it.
void felstbackspace() {
  if (lw.used > 0) --lw.used;
}

std::string_view felstshownline(int j) {
  if (j < 1 || j > MaxLines) return {};
  return usedpart(lw.shown[j]);
}

int felstused() { return lw.used; }

void felstremove() {
  float x1, x2, y1, y2;
  savedarea(x1, x2, y1, y2);
  feloadimage(x1, x2, y1, y2, usedpart(lw.image), 0);
  show();
}

}  // namespace vorn
