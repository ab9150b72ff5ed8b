// Choice of the next section by its coordinates along map axes 3..NDim.
#include "contour/viewer/gotomap.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "contour/contour.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/modul.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

// Lets the user pick the next section by coordinate and turns the answers into one-based indices
// along map axes 3 and up. gotomap opens one field per axis, captioned by gotomaplabel, and on
// every pass of its event loop converts the first fields with nearest to a grid step and then to a
// linear section number. That number is looked up in the section status list so that a warning can
// follow the typed values. The indices themselves change only after a confirmed choice.
int nearest(float v, int a) {
  const float step = mapy.Dx(a);
  return step != 0.f ? static_cast<int>(std::lround((v - mapy.XMin(a)) / step)) : 0;
}

}  // namespace

// The hot-key mark goes before the only character or before the second one: "z" gives "%z = ",
// "x3" gives "x%3 =". Characters after the second are not shown.
std::string gotomaplabel(int a) {
  const std::string l = std::string(usedpart(mapy.AxisLabel(a)));
  if (l.size() <= 1) return "%" + l + " = ";
  // Five characters: the blank after the equals sign is dropped.
  return (l.substr(0, 1) + "%" + l.substr(1, 1) + " = ").substr(0, 5);
}

void gotomap(int& ich) {
  const int n = std::clamp(modul.NDim - 2, 1, 4);
  const bool pdfmod = zaklc.MapKind == 2 && modul.NDim > 3;
  const int lines = n + (pdfmod ? 1 : 0);
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 80.f, 0, lines, "Next map to be drawn", 0, colors.ColorLightGray, 0, 0);
  int field[4] = {};
  for (int i = 1; i <= n; ++i) {
    const int a = i + 2;
    fequesteudmake(id, 5.f, i, 30.f, i, gotomaplabel(a), "L", 40.f, defsize.EdwYd, pdfmod && i == 2 ? 1 : 0);
    field[i - 1] = edw.EdwLastMade;
    // Drawn indices count from 1, so index 3 with minimum 0 and step 0.1 shows 0.2; the lower
    // bound of 1 turns an index of 0 into the first section.
    const int drawn = std::max(1, mapy.SecIndexDrawn(i));
    fequestrealedwopen(field[i - 1], mapy.XMin(a) + static_cast<float>(drawn - 1) * mapy.Dx(a), false, false);
    fequesteudopen(field[i - 1], 0, 0, 0, mapy.XMin(a), mapy.XMax(a), mapy.Dx(a));
  }
  const char* empty = "The section is empty!";
  bool shown = false;
  int flag = 0;
  for (;;) {
    float c1 = 0.f, c2 = 0.f;
    fequestrealfromedw(field[0], c1);
    const int i1 = nearest(c1, 3);
    int i2 = 0;
    if (n >= 2) {
      fequestrealfromedw(field[1], c2);
      i2 = nearest(c2, 4);
    }
    mapy.CurSection = mapy.Nx(3) * i2 + i1 + 1;
    const auto& status = conwork.SectionStatus;
    const int k = mapy.CurSection;
    // Numbers outside the status list count as not empty, which also keeps the lookup inside the
    // vector.
    const bool isempty = k >= 1 && k <= static_cast<int>(status.size()) && status[k - 1] == 2;
    if (isempty && !shown) {
      fequestlabelmake(id, 40.f, lines, empty, "C");
      shown = true;
    } else if (!isempty && shown) {
      fequestlabelremove(id, 40.f, lines, empty, "C");
      shown = false;
    }
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (!(pdfmod && event.CheckType == kEventEditWindow && event.CheckNumber == field[1])) nebylosetren();
  }
  if (shown) ich = 1;
  if (ich == 0) {
    for (int i = 1; i <= n; ++i) {
      const int a = i + 2;
      float v = 0.f;
      fequestrealfromedw(field[i - 1], v);
      // nearest counts steps from 0, hence the added 1; an axis with step 0 has just index 1.
      mapy.SecIndex(i) = mapy.Dx(a) != 0.f ? nearest(v, a) + 1 : 1;
    }
  }
  fequestremove(id);
}

}  // namespace vorn
