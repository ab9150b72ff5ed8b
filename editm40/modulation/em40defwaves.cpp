/*
 * Holds the wave coefficients of the current phase open for paging, editing and extension by the
 * symmetry operators. The dialog and the completion both work directly on waves.KWave, where the
 * set ends at the first wave whose coefficients are all zero. The first d waves, d being the
 * number of modulation vectors, appear as fixed text and the later ones as integer fields. Typed
 * values reach the table only through readpage, so that step comes before a page change, a
 * completion or the acceptance of the dialog.
 */
#include "editm40/modulation/em40defwaves.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "crystal/model/waves.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fixedstrings.h"
#include "platform/maths/matinv.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/maths/products.h"
#include "crystal/model/symm.h"
#include "platform/blocks/updownc.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestupdown.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

constexpr int PerPage = 8;

// Returns a reference into the table itself, so an assignment through it changes the current phase
// at once. Both indices count from 1.
int& coefficient(int c, int w) { return waves.KWave(c, w, metrics.KPhase); }

bool zerowave(int w, int d) {
  for (int c = 1; c <= d; ++c)
    if (coefficient(c, w) != 0) return false;
  return true;
}

}  // namespace

int em40definedwaves() {
  const int d = std::clamp(modul.NDim - 3, 1, 3);
  // The limit is tested before the wave, so nothing beyond MaxWave is read when the table is full.
  // A zero wave in third place gives 2, even if later waves are filled.
  int n = 0;
  while (n < MaxWave && !zerowave(n + 1, d)) ++n;
  return n;
}

bool em40completewaves() {
  // Not clamped to 1 as elsewhere: without internal dimensions there is nothing to complete.
  const int d = modul.NDim - 3;
  if (d < 1) return true;
  // The integer inverses of the operators' internal parts.
  std::vector<std::vector<int>> ms;
  for (int s = 1; s <= symm.NSymm; ++s) {
    float a[9], ai[9], det = 0.f;
    // The internal block begins after three external rows and columns, and both matrices are
    // stored by columns. With NDim 5, i = 1 and j = 2 the index is 24, which is row 4 of column 5.
    for (int i = 1; i <= d; ++i)
      for (int j = 1; j <= d; ++j)
        a[(j - 1) * d + i - 1] = symm.SymmRot((j + 2) * modul.NDim + i + 3, s, 1, metrics.KPhase);
    matinv(a, ai, det, d);
    std::vector<int> m(static_cast<std::size_t>(d * d));
    // Rounding, not truncation, is needed: an inverse element computed as 0.9999999 must become 1,
    // not 0.
    for (int k = 0; k < d * d; ++k) m[static_cast<std::size_t>(k)] = static_cast<int>(std::lround(ai[k]));
    ms.push_back(m);
  }
  const int before = em40definedwaves();
  int n = before;
  // n grows inside the loop, so added waves are visited too and their own images are generated.
  // The set is therefore closed under repeated application of the operators, not just one.
  for (int w = 1; w <= n; ++w) {
    for (const std::vector<int>& m : ms) {
      int row[3], image[3];
      for (int c = 1; c <= d; ++c) row[c - 1] = coefficient(c, w);
      multmi(row, m.data(), image, 1, d, d);
      bool found = false;
      for (int v = 1; v <= n && !found; ++v) {
        bool same = true, opposite = true;
        for (int c = 1; c <= d; ++c) {
          same = same && coefficient(c, v) == image[c - 1];
          // A wave and its negative describe the same harmonic, so either one counts as present.
          opposite = opposite && coefficient(c, v) == -image[c - 1];
        }
        found = same || opposite;
      }
      if (found) continue;
      if (n >= MaxWave) {
        fechybne(-1.f, -1.f, "number of generated waves exceeds the limit of " + std::to_string(MaxWave) + " waves", "",
                 0, 2);
        // Clears what this call appended and leaves the first waves as they were. All three
        // components are zeroed, whatever d is.
        for (int v = before + 1; v <= MaxWave; ++v)
          for (int c = 1; c <= 3; ++c) coefficient(c, v) = 0;
        return false;
      }
      ++n;
      int sign = 0;
      // The first non-zero component decides the sign and is made positive in the stored wave: the
      // image (0, -1, 2) is stored as (0, 1, -2).
      for (int c = 1; c <= d && sign == 0; ++c) sign = image[c - 1] > 0 ? 1 : image[c - 1] < 0 ? -1 : 0;
      for (int c = 1; c <= d; ++c) coefficient(c, n) = sign * image[c - 1];
    }
  }
  return true;
}

void em40defwaves(int& ich) {
  const int d = std::clamp(modul.NDim - 3, 1, 3);
  // Copy of the whole table, all three components included, because the pages and the completion
  // write into the live one.
  int saved[3 * MaxWave];
  for (int w = 1; w <= MaxWave; ++w)
    for (int c = 1; c <= 3; ++c) saved[(w - 1) * 3 + c - 1] = coefficient(c, w);
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 50.f + 40.f * d, 0, PerPage + 1, "Modulation waves", 0, colors.ColorLightGray, 0, 0);
  const float width = quest.QuestXMax(id) - quest.QuestXMin(id);
  auto arrowy = [&](int line) { return questyposition(id, line) - defsize.UpDownYd / 2.f; };
  const float arrowx = width - 9.5f - defsize.UpDownXd / 2.f;
  fequestabsupdownmake(id, arrowx, arrowy(PerPage + 1), defsize.UpDownXd, defsize.UpDownYd, "down");
  const int down = updownc.UpDownLastMade;
  fequestabsupdownmake(id, arrowx, arrowy(1), defsize.UpDownXd, defsize.UpDownYd, "up");
  const int up = updownc.UpDownLastMade;
  int complete = 0;
  // With a single modulation vector an image can only be the wave or its negative, so no button is
  // made and complete stays 0.
  if (d > 1) {
    const std::string label = "%Complete the set";
    const float w = fetxlengthunder(label) + 5.f;
    fequestbuttonmake(id, (width - w) / 2.f, PerPage + 1, w, defsize.ButYd, label);
    complete = but.ButtonLastMade;
    fequestbuttonopen(complete, 1);
  }
  // One field per line and coefficient, made once and opened for the page shown.
  int firstedw = 0;
  for (int line = 1; line <= PerPage; ++line)
    for (int c = 1; c <= d; ++c) {
      const std::string label = d == 1 ? "*q" : "*q" + std::to_string(c);
      fequestedwmake(id, 55.f + 40.f * (c - 1) + 22.f, line, 55.f + 40.f * (c - 1), line, label, "L", 20.f,
                     defsize.EdwYd, 0);
      if (line == 1 && c == 1) firstedw = edw.EdwLastMade;
    }
  auto field = [&](int line, int c) { return firstedw + (line - 1) * d + c - 1; };
  int first = 1, last = PerPage;
  struct Label {
    int line;
    float x;
    std::string text;
  };
  std::vector<Label> labels;  // the texts shown on the page, removed before the next one
  auto show = [&]() {
    // Labels are taken away by the same position and text they were made with, so this must run
    // before the list is rebuilt.
    for (const Label& l : labels) fequestlabelremove(id, l.x, l.line, l.text, "L");
    labels.clear();
    for (int line = 1; line <= PerPage; ++line) {
      const int w = first + line - 1;
      const std::string number = (w < 10 ? " " : "") + std::to_string(w);
      labels.push_back({line, 5.f, number + nty(w) + " wave"});
      for (int c = 1; c <= d; ++c) {
        if (w <= d) {
          // The modulation vectors themselves are shown as text.
          fequestedwclose(field(line, c));
          labels.push_back({line, 55.f + 40.f * (c - 1) + 3.5f, std::to_string(coefficient(c, w))});
        } else {
          fequestintedwopen(field(line, c), coefficient(c, w), false);
        }
      }
    }
    for (const Label& l : labels) fequestlabelmake(id, l.x, l.line, l.text, "L");
    // An arrow gets state 3 when there is no further page on its side, otherwise state 1.
    fequestupdownopen(down, last >= MaxWave ? 3 : 1);
    fequestupdownopen(up, first <= 1 ? 3 : 1);
  };
  show();
  auto readpage = [&]() {
    for (int line = 1; line <= PerPage; ++line) {
      const int w = first + line - 1;
      if (w <= d) continue;
      for (int c = 1; c <= d; ++c) {
        int v = coefficient(c, w);
        fequestintfromedw(field(line, c), v);
        coefficient(c, w) = v;
      }
    }
  };
  int flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    // Must come before first changes: readpage maps lines to waves through first, and would
    // otherwise store the old page under the new wave numbers.
    readpage();
    if (event.CheckType == kEventUpDown && event.CheckNumber == down) {
      fequestupdownoff(down);
      first += PerPage;
      last = std::min(last + PerPage, MaxWave);
      show();
      eventdone();
    } else if (event.CheckType == kEventUpDown && event.CheckNumber == up) {
      fequestupdownoff(up);
      first = std::max(first - PerPage, 1);
      last -= PerPage;
      show();
      eventdone();
    } else if (event.CheckType == kEventButton && complete > 0 && event.CheckNumber == complete) {
      // The result can be ignored, since an overflow is reported inside and the added waves are
      // cleared. show then displays whichever set is left.
      em40completewaves();
      fequestbuttonoff(complete);
      show();
      eventdone();
    } else {
      nebylosetren();
    }
  }
  if (ich == 0) {
    // The last entries are collected once more, because the loop ends before its own readpage.
    readpage();
  } else {
    for (int w = 1; w <= MaxWave; ++w)
      for (int c = 1; c <= 3; ++c) coefficient(c, w) = saved[(w - 1) * 3 + c - 1];
  }
  fequestremove(id);
}

}  // namespace vorn
