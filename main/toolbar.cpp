#include "main/toolbar.h"

#include <cctype>
#include <string>

#include "main/menubar.h"
#include "main/menutree.h"
#include "platform/blocks/ikonc.h"
#include "crystal/model/modul.h"
#include "toolkit/widgets/feikon.h"

namespace vorn {

void opentoolbar() {
  static const char* const labels[] = {"D%atRed", "Edi%tM50", "%EditM40", "%Refine", "%Fourier",
                                       "%Contour", "%Dist", "%Rivavo", "%SetCommands"};
  for (int i = 1; i <= 9; ++i) {
    float x = i <= 4 ? 210.f : (i <= 8 ? 250.f : 20.f);
    float y = i == 9 ? 40.f : 160.f - 40.f * ((i - 1) % 4);
    feikonopen(i, x, y, ikonc.IkonWidth, ikonc.IkonHeight, labels[i - 1]);
  }
  // "%Rivavo" has the hot letter of "%Refine"; its pictures go by its Ctrl letter g instead,
  // so that the two icons do not share their pictures.
  ikonc.IkonHotKey(8).assign(1, 'g');
  feikonoff(8);
  ikonc.IkonFirst = 1;
  ikonc.IkonLast = 9;
  if (menutree.LineOn(1, 3) == 0) feikondisable(1);
  if (modul.NDimI == 0) feikondisable(8);
  menubar.ToolHotKeys = std::string(14, ' ');
  for (int i = 1; i <= 9; ++i) {
    // The letter of the "Ctrl" key named in the line; the hot letter when none is named.
    const std::string& text = menutree.MenuText(i, 3);
    std::size_t p = text.find("Ctrl");
    p = p != std::string::npos ? p + 3 : text.find('%');
    if (p == std::string::npos || p + 1 >= text.size()) continue;
    menubar.ToolHotKeys[static_cast<std::size_t>(i - 1)] =
        static_cast<char>(std::tolower(static_cast<unsigned char>(text[p + 1])));
  }
  if (modul.NDimI == 0) menubar.ToolHotKeys[7] = ' ';
}

void removetoolbar() {
  for (int i = 1; i <= 9; ++i) feikonremove(i);
  ikonc.IkonLast = 0;
}

int toolbaricon(float x, float y) {
  for (int i = 1; i <= 9; ++i)
    if (ikonc.IkonState(i) != 0 && x >= ikonc.IkonXMin(i) && x <= ikonc.IkonXMax(i) && y >= ikonc.IkonYMin(i) &&
        y <= ikonc.IkonYMax(i))
      return i;
  return 0;
}

}  // namespace vorn
