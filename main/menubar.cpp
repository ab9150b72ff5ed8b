/*
 * Draws the row of menu titles and turns a point back into a title number. drawmenubar records the
 * edges and heights in menubar, which the other two functions read, so the bar must be drawn
 * before they are used.
 */
#include "main/menubar.h"

#include "main/fetoolbarbutton.h"
#include "main/menutree.h"
#include "platform/window/drawing.h"
#include "platform/fepc.h"
#include "platform/strings/fieldtext.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/draw/fewrline.h"

namespace vorn {

Menubar menubar;

void resetmenubar() { menubar = Menubar(); }

void drawmenubar() {
  const float h = feypixround(8.f);
  const float ymax = worksp.YMaxBasWin;
  fefillrectangle(worksp.XMinBasWin, worksp.XMaxBasWin, ymax - h, ymax, 4, 0, 0, colors.ColorLightGray);
  menubar.Height = h;
  menubar.Bottom = feypixround(ymax - h);
  menubar.Top = feypixround(ymax);
  const float y = feypixround((menubar.Bottom + menubar.Top) / 2);
  float x = fexpixround(worksp.XMinBasWin + 3.f);
  for (int t = 1; t <= MenuTitles; ++t) {
    // The edge is taken before the margin of 3, and another 3 follows the text, so neighbouring
    // titles meet without a gap: a text 10 wide takes about 16.
    menubar.Edge(t) = x;
    x += 3.f;
    std::string hot;
    const std::string text(usedpart(menutree.TitleText(t)));
    fewrmenuitem(x, y, 0.f, text, hot, colors.ColorBlack, colors.ColorLightGray, 0);
    menubar.TitleHot[static_cast<std::size_t>(t - 1)] = hot.empty() ? ' ' : hot[0];
    x = fexpixround(x + fetxlengthunder(text) + 3.f);
    menubar.TitleState(t) = 0;
  }
  menubar.Edge(6) = x;
}

int menubartitle(float x, float y) {
  if (y < menubar.Bottom || y > menubar.Bottom + menubar.Height || x < menubar.Edge(1) || x > menubar.Edge(6))
    return 0;
  // A point exactly on an inner edge belongs to the title on its right; one on the right end of
  // the bar passes the loop and counts as the last title.
  for (int t = 1; t <= MenuTitles; ++t)
    if (menubar.Edge(t + 1) > x) return t;
  return MenuTitles;
}

void menubarbutton(int t, int state) {
  // The 0 that menubartitle gives off the bar is ignored here.
  if (t < 1 || t > MenuTitles) return;
  fetoolbarbutton(menubar.Edge(t), menubar.Edge(t + 1), menubar.Bottom, menubar.Top,
                  usedpart(menutree.TitleText(t)), menubar.TitleState(t), state);
}

}  // namespace vorn
