/*
 * Lays out and draws one tab per phase at the lower edge of the graph window, and finds the tab
 * under a point. Drawing stores the edges in menubar and phasetab tests against those stored
 * edges, so the tabs must be drawn again after the number of phases changes.
 */
#include "main/phasetabs.h"

#include <algorithm>
#include <string>

#include "main/menubar.h"
#include "platform/window/drawing.h"
#include "platform/fepc.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/metrics.h"
#include "toolkit/widgets/feikon.h"

namespace vorn {

void drawphasetabs() {
  const float dx = worksp.PixelWidth, dy = worksp.PixelHeight;
  const int n = std::min(metrics.NPhase, MaxPhase), k = metrics.KPhase;
  const float w = fexpixround(8 * grc.CharWidth + 5.f);
  menubar.TabBottom = worksp.YMinGrWin;
  menubar.TabTop = feypixround(menubar.TabBottom + 8.f);
  const float y0 = menubar.TabBottom, y1 = menubar.TabTop;
  float x = fexpixround(5.f);
  for (int p = 1; p <= n; ++p) {
    menubar.TabLeft(p) = x;
    x = fexpixround(x + w);
    // One pixel short of the next tab's left edge, so neighbours do not overlap.
    menubar.TabRight(p) = x - dx;
  }
  // Clears three pixels more at the sides and the top, the room that the raised tab may take.
  fefillrectangle(menubar.TabLeft(1) - 3 * dx, menubar.TabRight(n) + 3 * dx, y0, y1 + 3 * dy, 4, 0, 0,
                  colors.ColorBlack);
  for (int p = 1; p <= n; ++p) {
    const float mid = (menubar.TabLeft(p) + menubar.TabRight(p)) / 2;
    const std::string name(usedpart(metrics.PhaseName(p)));
    if (p == k) continue;
    fedrawswitch(menubar.TabLeft(p), menubar.TabRight(p), y0, y1, 2);
    feoutst(0, mid, (y0 + y1) / 2, name, "C", colors.ColorGray);
  }
  // The current tab is drawn last because it reaches over its neighbours by three pixels; drawn in
  // turn, the next tab would cover its edge.
  if (k >= 1 && k <= n) {
    fedrawswitch(menubar.TabLeft(k) - 3 * dx, menubar.TabRight(k) + 3 * dx, y0, y1 + 3 * dy, 2);
    feoutst(0, (menubar.TabLeft(k) + menubar.TabRight(k)) / 2, (y0 + y1) / 2 + 2 * dy,
            usedpart(metrics.PhaseName(k)), "C", colors.ColorBlack);
  }
  menubar.TabPhase = k;
}

int phasetab(float x, float y) {
  const int n = std::min(metrics.NPhase, MaxPhase);
  if (n < 1 || y < menubar.TabBottom || y > menubar.TabTop || x < menubar.TabLeft(1) || x > menubar.TabRight(n))
    return 0;
  // The pixel at a right edge counts to the next tab: with edges at 50 and 100, x = 50 gives tab
  // 2.
  for (int p = 1; p <= n; ++p)
    if (menubar.TabRight(p) > x) return p;
  // Reached only when x lies exactly on the last tab's right edge.
  return n;
}

}  // namespace vorn
