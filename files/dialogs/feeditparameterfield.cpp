/*
 * Lays out n value windows with their refinement boxes in rows of three, runs the dialog to its
 * end, and copies windows and boxes back into values and keys after Ok only. Until then the three
 * buttons change just what the dialog shows, reaching each window and box by counting on from the
 * first one made.
 */
#include "files/dialogs/feeditparameterfield.h"

#include <algorithm>

#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/draw/feoutstunder.h"

namespace vorn {

namespace {

// A handled check point: the loop is resumed without acting on the event again.
}  // namespace

void feeditparameterfield(float* values, int* keys, int n, std::string_view prefix, float width,
                          std::string_view title, const float* xlabel, const float* xedw,
                          void (*nameof)(int i, std::string& text)) {
  int id = nextquestid();
  if (id == 0) return;
  const int rows = (n - 1) / 3 + 1;
  fequestcreate(id, -1.f, -1.f, width, 0, rows + 1, title, 0, colors.ColorLightGray, 0, 0);
  const std::string head(usedpart(prefix.substr(0, std::min<std::size_t>(prefix.size(), 80))));
  int firstedw = 0, firstcrw = 0;
  for (int i = 1; i <= n; ++i) {
    const int column = (i - 1) % 3, line = (i - 1) / 3 + 1;
    std::string rest;
    nameof(i, rest);
    int iedw = 0, icrw = 0;
    femakeparedwcrw(id, xlabel[column], xedw[column], line, head + std::string(usedpart(rest)),
                    values[i - 1], keys[i - 1] != 0, false, iedw, icrw);
    // Only the first numbers are kept. Window and box i are later taken as first + i - 1, so the
    // pairs must be made one after another with no other window or box between them.
    if (i == 1) {
      firstedw = iedw;
      firstcrw = icrw;
    }
  }
  const char* labels[3] = {"%Refine all", "%Fix all", "%Set to zeros"};
  float b = 0.f;
  for (const char* l : labels) b = std::max(b, fetxlengthunder(l));
  b += 10.f;
  // Three buttons leave four equal gaps: width 300 and b 80 give gaps of 15 and buttons at 15, 110
  // and 205.
  const float gap = (width - 3.f * b) / 4.f;
  int buttons[3];
  for (int k = 0; k < 3; ++k) {
    fequestbuttonmake(id, gap + k * (gap + b), rows + 1, b, defsize.ButYd, labels[k]);
    buttons[k] = but.ButtonLastMade;
    fequestbuttonopen(buttons[k], 1);
  }

  int ich = 0, flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventButton && (event.CheckNumber == buttons[0] || event.CheckNumber == buttons[1])) {
      const bool on = event.CheckNumber == buttons[0];
      for (int i = 1; i <= n; ++i) fequestcrwopen(firstcrw + i - 1, on);
      fequestbuttonoff(event.CheckNumber);
      eventdone();
    } else if (event.CheckType == kEventButton && event.CheckNumber == buttons[2]) {
      // The zeros go into the windows alone; the boxes stay as they are, and values changes only
      // if Ok follows.
      for (int i = 1; i <= n; ++i) fequestrealedwopen(firstedw + i - 1, 0.f, false, false);
      fequestbuttonoff(event.CheckNumber);
      eventdone();
    } else {
      nebylosetren();
    }
  }
  if (ich == 0) feupdateparamandkeys(firstedw, firstcrw, values, keys, n);
  fequestremove(id);
}

}  // namespace vorn
