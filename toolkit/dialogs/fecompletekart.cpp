#include "toolkit/dialogs/fecompletekart.h"

#include <algorithm>
#include <cmath>

#include "platform/window/drawing.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/kart.h"
#include "platform/window/screenareas.h"
#include "platform/blocks/worksp.h"
#include "toolkit/dialogs/femalujkart.h"
#include "toolkit/quest.h"

namespace vorn {

void fecompletekart(int page) {
  int n = kart.KartPages;
  if (kart.KartActive != 1 || n < 1 || kart.KartPage != 0) return;
  int last = kart.KartLastId;
  fesaveimage(quest.QuestXMin(last), quest.QuestXMax(last), quest.QuestYMin(last), quest.QuestYMax(last),
              quest.QuestBackground(last));
  float p = worksp.PixelWidth, q = worksp.PixelHeight;
  // The whole pixels left over go to the narrowest tab, an excess comes off the widest; with
  // one pixel between neighbours the row then ends at the page area's right edge.
  float sum = 0.f;
  int narrow = 1, wide = 1;
  for (int k = 1; k <= n; ++k) {
    sum += kart.KartTabWidth(k);
    if (kart.KartTabWidth(k) < kart.KartTabWidth(narrow)) narrow = k;
    if (kart.KartTabWidth(k) > kart.KartTabWidth(wide)) wide = k;
  }
  float area = kart.KartXMax - kart.KartXMin - 2 * kart.KartMargin;
  int m = static_cast<int>(std::lround((area + p - sum) / p));
  kart.KartTabWidth(m > 0 ? narrow : wide) += m * p;

  int first = kart.KartFirstId;
  float y0 = feypixround(kart.KartYMax - kart.KartTitleYd - kart.KartTabYd + 3 * q);
  float x = quest.QuestXMin(first);
  for (int k = 1; k <= n; ++k) {
    kart.KartTabYMin(k) = y0;
    kart.KartTabYMax(k) = y0 + kart.KartTabYd;
    kart.KartTabXMin(k) = x;
    x += kart.KartTabWidth(k);
    kart.KartTabXMax(k) = x - p;
    int c = felengthtx(kart.KartTabWidth(k) - 4.f);
    std::string& title = kart.KartTitle(k);
    // Without graphics no text has a width; the title stays whole for the command file to name.
    if (baskeys.GraphicsOn && idel(title) > c) {
      std::string cut = title.substr(0, static_cast<std::size_t>(std::max(c, 0)));
      if (c >= 2) cut.replace(cut.size() - 2, 2, "..");
      title = tofield(cut, 60);
    }
  }
  femalujkart(std::clamp(page, 1, n));
}

}  // namespace vorn
