/*
 * Shows the matrix as n rows of windows, one linear combination to a row, and loops over the
 * dialog's events until Ok is accepted or the user leaves. The two set buttons and the Ok press
 * write straight into m, so a copy taken at the start serves to undo them. Ok is held back while
 * the matrix fails a requested test; the inverse found for that test is what minv receives.
 */
#include "files/dialogs/fereadrealmat.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/maths/arrays.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/grc.h"
#include "platform/maths/matinv.h"
#include "platform/messages/messages.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

// A handled check point: the loop is resumed without acting on the event again.
std::string rowlabel(const std::string& name, int namemode) {
  // For the name a, mode 1 gives "a'=" and mode 2 gives "A=".
  std::string label(usedpart(name));
  if (namemode == 1) label += "'";
  else if (namemode == 2) changecase(label);
  return label + "=";
}

}  // namespace

void fereadrealmat(float x, float y, std::string_view title, const std::string* names, int namemode,
                   float* m, float* minv, int n, bool testsingular, bool testnegative, int& ich) {
  ich = 0;
  const int nn = n * n;
  // Taken before anything can change m: a refused Ok has already put the typed numbers there, and
  // Esc may still follow.
  const std::vector<float> incoming(m, m + nn);
  int id = nextquestid();
  if (id == 0) {
    ich = 1;
    return;
  }
  // The width of the first name stands for all of them in the estimate below, so n must be at
  // least 1 and names of similar length fit best.
  const float w1 = fetxlength(usedpart(names[0]));
  float width = 10.f + 25.f * n + (n + 1) * (2.f * grc.CharWidth + w1 + 4.f);
  width = std::max(width, fetxlength(usedpart(title)) + 10.f);
  fequestcreate(id, x, y, width, 0, n + 1, title, 1, colors.ColorLightGray, 0, 0);

  int first = 0;
  for (int i = 1; i <= n; ++i) {
    const std::string label = rowlabel(names[i - 1], namemode);
    fequestlabelmake(id, 5.f, i, label, "L");
    // Each window is followed by its factor, so that a row reads as a sum: a'= [ ]*a+ [ ]*b+ [
    // ]*c. The last term has no plus sign.
    float xe = 5.f + fetxlength(label) + 2.f;
    for (int j = 1; j <= n; ++j) {
      std::string text = "*" + std::string(usedpart(names[j - 1]));
      if (j < n) text += "+";
      fequestedwmake(id, xe + 27.f, i, xe, i, text, "L", 25.f, defsize.EdwYd, 0);
      if (first == 0) first = edw.EdwLastMade;
      xe += 27.f + fetxlength(text) + 2.f;
    }
  }
  // Windows were made row by row, the same order in which m is stored: for n = 3, row 2 and term 1
  // belong to window first + 3 and to m[3].
  auto openall = [&]() {
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j)
        fequestrealedwopen(first + (i - 1) * n + j - 1, m[(i - 1) * n + j - 1], false, false);
  };
  openall();
  const float bw = 10.f + fetxlengthunder("Set %unit matrix");
  const float bx = width / 2.f - bw - 5.f;
  fequestbuttonmake(id, bx, n + 1, bw, defsize.ButYd, "Set %unit matrix");
  const int unitbutton = but.ButtonLastMade;
  fequestbuttonopen(unitbutton, 1);
  fequestbuttonmake(id, bx + bw + 10.f, n + 1, bw, defsize.ButYd, "Set to %zeros");
  const int zerobutton = but.ButtonLastMade;
  fequestbuttonopen(zerobutton, 1);

  std::vector<float> inverse(nn);
  int flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventButton && (event.CheckNumber == unitbutton || event.CheckNumber == zerobutton)) {
      if (event.CheckNumber == unitbutton) unitmat(m, n);
      else setrealarrayto(m, nn, 0.f);
      openall();
      fequestbuttonoff(event.CheckNumber);
      eventdone();
      continue;
    }
    // CheckNumber counts within the dialog while OkButton counts over all buttons, hence the shift
    // by ButtonFr.
    if (event.CheckType == kEventButton && but.ButtonFr + event.CheckNumber - 1 == quest.OkButton) {
      for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) fequestrealfromedw(first + (i - 1) * n + j - 1, m[(i - 1) * n + j - 1]);
      float largest = 0.f;
      for (int k = 0; k < nn; ++k) largest = std::max(largest, std::fabs(m[k]));
      // The limit for a vanishing determinant grows with the largest element: 2 gives 0.0002. An
      // all-zero matrix skips the inversion and keeps det 0, so the singularity test refuses it;
      // without that test it is accepted and minv stays untouched.
      float tolerance = 0.0001f, det = 0.f;
      if (largest > 0.f) {
        tolerance = 0.0001f * largest;
        matinv(m, inverse.data(), det, n);
      }
      if (testsingular && std::fabs(det) < tolerance) {
        fechybne(-1.f, 30.f, "The matrix is singular - try again", "", 0, 2);
        fequestbuttonoff(event.CheckNumber);
        eventdone();
        continue;
      }
      if (testnegative && det < 0.f) {
        fechybne(-1.f, 30.f, "The matrix is non-positive definite - try again", "", 0, 2);
        fequestbuttonoff(event.CheckNumber);
        eventdone();
        continue;
      }
      // Accepted: the Ok press is handed back to the loop, which now ends the dialog.
      if (largest > 0.f) std::copy(inverse.begin(), inverse.end(), minv);
      quest.QuestCheck(id) = 0;
      continue;
    }
    nebylosetren();
  }
  // Esc gives the matrix back as it came, also after the unit or zero buttons.
  if (ich != 0) std::copy(incoming.begin(), incoming.end(), m);
  fequestremove(id);
}

}  // namespace vorn
