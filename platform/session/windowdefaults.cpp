/*
 * Picks the main window's size and position and stores them in the shared w95 block. Both public
 * functions measure the usable area first and search one table, ordered from largest to smallest,
 * so the first fitting row is the largest. They move the window inside the area last, because that
 * step reads the final size.
 */
#include "platform/session/windowdefaults.h"

#include <algorithm>
#include <limits>

#include "platform/blocks/w95.h"

namespace vorn {

namespace {

struct Row {
  int minwidth, width, height, x, y, type;
};

const Row table[] = {{1600, 1280, 960, 160, 120, 1}, {1280, 1092, 819, 94, 102, 1}, {1152, 920, 690, 116, 87, 1},
                     {1024, 816, 612, 103, 77, 1},   {800, 640, 480, 80, 60, 1},    {0, 620, 465, 10, 0, 3}};

struct Area {
  int x, y, width, height;
};

Area usable() {
  Area a{w95.UsableX, w95.UsableY, w95.UsableWidth, w95.UsableHeight};
  if (a.width <= 0) a = {0, 0, w95.DisplayWidth, w95.DisplayHeight};
  // Half the maximum means no height limit, yet leaves room to add a.y without overflow.
  if (a.height <= 0) a.height = std::numeric_limits<int>::max() / 2;
  return a;
}

bool fits(const Row& r, const Area& a) { return r.width <= a.width && r.height <= a.height; }

// The position moved just far enough for the window to lie inside the area.
void placeinside(const Area& a) {
  // The inner max keeps clamp's bounds in order: a window wider than the area lands on its left
  // edge.
  w95.WindowX = std::clamp(w95.WindowX, a.x, std::max(a.x, a.x + a.width - w95.WindowWidth));
  w95.WindowY = std::clamp(w95.WindowY, a.y, std::max(a.y, a.y + a.height - w95.WindowHeight));
}

}  // namespace

void windowdefaults() {
  const Area a = usable();
  const Row* chosen = &table[std::size(table) - 1];
  for (const Row& r : table)
    if (w95.DisplayWidth >= r.minwidth && fits(r, a)) {
      chosen = &r;
      break;
    }
  w95.WindowWidth = chosen->width;
  w95.WindowHeight = chosen->height;
  w95.WindowX = chosen->x;
  w95.WindowY = chosen->y;
  w95.WindowSizeType = chosen->type;
  placeinside(a);
}

bool fitwindowtoscreen() {
  const Area a = usable();
  bool reduced = false;
  if (w95.WindowWidth > a.width || w95.WindowHeight > a.height) {
    // When no row fits, the configured size stays and the result is false.
    for (const Row& r : table)
      if (fits(r, a)) {
        w95.WindowWidth = r.width;
        w95.WindowHeight = r.height;
        reduced = true;
        break;
      }
  }
  placeinside(a);
  return reduced;
}

}  // namespace vorn
