// The dialog of a curve's points.
#include "contour/viewer/pcurvesdefine.h"

#include <string>

#include "contour/viewer/concurve.h"
#include "contour/contour.h"
#include "crystal/atoms/atsym.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/strings/numbertext.h"
#include "platform/strings/records.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/quest.h"
#include "platform/blocks/but.h"

namespace vorn {

namespace {

const char* const PointLabel = ".... point/atom";

// The text of field i: the atom reference, or the point's numbers in the current kind.
std::string fieldtext(int i) {
  const Concurv& c = concurv;
  if (i > c.NCurvePoints) return "";
  if (!usedpart(c.CurveText(i)).empty()) return std::string(usedpart(c.CurveText(i)));
  std::string s;
  if (c.CurveKind == 1)
    recwrite("(3f10.4)", {c.CurveXPic(1, i), c.CurveXPic(2, i)}, s);
  else
    recwrite("(3f12.6)", {c.CurveX(1, i), c.CurveX(2, i), c.CurveX(3, i)}, s);
  zdrcnicisla(s, 3);
  return std::string(usedpart(s));
}

// The points of the non-blank fields, in their order; their number.
int takefields(const int* field) {
  int n = 0;
  for (int i = 1; i <= ConMaxCurvePoints; ++i) {
    const std::string text(usedpart(edwstringquest(field[i - 1])));
    if (text.empty()) continue;
    int ierr = 0;
    consetpointcurve(text, ++n, ierr);
    if (ierr != 0) --n;
  }
  return n;
}

}  // namespace

int pcurvesdefine() {
  Concurv& c = concurv;
  if (c.NCurvePoints < 1) c.CurveKind = 1;
  const float w = fetxlength(PointLabel);
  const float width = w + 100.f + 15.f;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, width, 0, 14, "Define polyline", 0, colors.ColorLightGray, 0, 0);
  const char* kinds[2] = {"%Local coordinates", "%Fractional coordinates"};
  int radio[2];
  for (int k = 0; k < 2; ++k) {
    fequestcrwmake(id, 10.f + w + defsize.CrwXd + 3.f, k + 1, 10.f + w, k + 1, kinds[k], "L", defsize.CrwXd,
                   defsize.CrwYd, 1, 1);
    radio[k] = cross.CrwLastMade;
    fequestcrwopen(radio[k], c.CurveKind == k + 1);
  }
  int field[ConMaxCurvePoints];
  for (int i = 1; i <= ConMaxCurvePoints; ++i) {
    std::string label = PointLabel;
    std::string number;
    recwrite("(i2)", {i}, number);
    label.replace(0, 4, number + nty(i));
    fequestedwmake(id, 5.f, i + 2, 10.f + w, i + 2, label, "L", 100.f, defsize.EdwYd, 1);
    field[i - 1] = edw.EdwLastMade;
  }
  // Points from atoms are placed anew, the map may have changed.
  for (int i = 1; i <= c.NCurvePoints; ++i) {
    int ierr = 0;
    consetpointcurve(std::string(usedpart(c.CurveText(i))), i, ierr);
    if (ierr != 0) c.CurveText(i) = std::string(80, ' ');
  }
  const char* buttons[2] = {"%Clear all points", "Use %mouse to define polyline"};
  int button[2];
  for (int k = 0; k < 2; ++k) {
    const float bw = fetxlengthunder(buttons[k]) + 10.f;
    fequestbuttonmake(id, 0.5f * (width - bw), 13 + k, bw, defsize.ButYd, buttons[k]);
    button[k] = but.ButtonLastMade;
    fequestbuttonopen(button[k], 1);
  }
  auto fill = [&] {
    for (int i = 1; i <= ConMaxCurvePoints; ++i) fequeststringedwopen(field[i - 1], fieldtext(i));
  };
  fill();
  int ich = 0, flag = 0;
  bool mouse = false;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    const int type = event.CheckType, number = event.CheckNumber;
    if (type == kCheckEnded) {
      if (ich != 0) break;
      // Ok: a field that cannot be read is cleared and gets the focus again.
      int bad = 0;
      for (int i = 1; i <= ConMaxCurvePoints && bad == 0; ++i) {
        const std::string text(usedpart(edwstringquest(field[i - 1])));
        float x[3] = {};
        int res = 0;
        std::string t = text;
        if (!text.empty()) ctiat(t, x, res);
        if (res > 0) bad = field[i - 1];
      }
      if (bad == 0) break;
      fequeststringedwopen(bad, "");
      event.EventType = kEventEditWindow;
      event.EventNumber = bad;
      event.EventNumberAbs = edw.EdwFr + bad - 1;
      continue;
    }
    if (type == kEventEditWindow) {
      // A point field left: a text that cannot be read is cleared and gets the focus again.
      int i = 0;
      for (int k = 1; k <= ConMaxCurvePoints; ++k)
        if (field[k - 1] == number) i = k;
      if (i == 0) {
        nebylosetren();
        continue;
      }
      int ierr = 0;
      consetpointcurve(edwstringquest(number), i, ierr);
      int to = 0;
      if (ierr != 0) {
        fequeststringedwopen(number, "");
        to = number;
      } else if (event.EventType != kEventButton && event.EventType != kEventCheckBox) {
        // A key (Tab) has moved the focus already; a press of a button or a box goes on.
        to = quest.QuestEdwFocus - edw.EdwFr + 1;
      }
      if (to > 0) {
        event.EventType = kEventEditWindow;
        event.EventNumber = to;
        event.EventNumberAbs = edw.EdwFr + to - 1;
      }
      continue;
    }
    event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    if (type == kEventButton && number == button[0]) {
      c.NCurvePoints = 0;
      fequestbuttonoff(button[0]);
      fill();
    } else if (type == kEventButton && number == button[1]) {
      mouse = true;
      break;
    } else if (type == kEventCheckBox && (number == radio[0] || number == radio[1])) {
      // The typed texts are read in the kind they were typed in, then shown in the other.
      c.NCurvePoints = takefields(field);
      c.CurveKind = number == radio[0] ? 1 : 2;
      fill();
    } else {
      nebylosetren();
    }
  }
  const int n = mouse ? 0 : takefields(field);
  c.NCurvePoints = n;
  fequestremove(id);
  if (mouse) return 2;
  if (ich != 0) return 0;
  return n >= 2 ? 1 : 2;
}

}  // namespace vorn
