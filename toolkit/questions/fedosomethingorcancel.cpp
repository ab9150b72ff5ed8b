#include "toolkit/questions/fedosomethingorcancel.h"

#include <algorithm>

#include "platform/blocks/baskeys.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/messages/console.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/messages/messages.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestevent.h"

namespace vorn {

namespace {
constexpr std::string_view CancelText = "%Cancel";
constexpr float MaxWidth = 260.f;
}  // namespace

int fedosomethingorcancel(std::string_view title, const std::string* labels, int n) {
  if (!baskeys.GraphicsOn) {
    consolewrite(" " + std::string(usedpart(title)));
    cekejnaenter();
    return 0;
  }
  float bw = fetxlengthunder(CancelText);
  for (int i = 1; i <= n; ++i) bw = std::max(bw, fetxlengthunder(labels[i - 1]));
  bw += 10.f;
  const float r = 5.f * static_cast<float>(n) + bw * static_cast<float>(n + 1);
  const float w = std::min(MaxWidth, std::max(fetxlength(title), r) + 10.f);
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, w, 0, 0, title, 0, colors.ColorLightGray, -1, -1);
  for (int i = 1; i <= n + 1; ++i) {
    fequestbuttonmake(id, (w - r) * .5f + static_cast<float>(i - 1) * (bw + 5.f), 1, bw, defsize.ButYd,
                      i <= n ? std::string_view(labels[i - 1]) : CancelText);
    fequestbuttonopen(i, 1);
  }
  int ich = 0, chosen = 0;
  for (int flag = 0;; flag = 1) {
    fequestevent(id, flag, ich);
    if (event.CheckType == 0) break;
    if (event.CheckType == 1 && event.CheckNumber >= 1 && event.CheckNumber <= n + 1) {
      chosen = event.CheckNumber <= n ? event.CheckNumber : 0;
      break;
    }
    nebylosetren();
  }
  fequestremove(id);
  return chosen;
}

}  // namespace vorn
