/*
 * Lets the user set the two scales of the basic font and redraws a sample line whenever one of the
 * two fields reports an event. The loop runs until the dialog ends; the shared scales are written
 * only then, and only after Ok, so the preview has to draw with the field values and afterwards
 * put the kit back to the stored scales.
 */
#include "toolkit/settings/fesetfont.h"

#include <cmath>

#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/kit/kit.h"
#include "platform/blocks/w95.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

constexpr float Width = 160.f;
constexpr const char* Sample = "aAbBgGnNmMxXyYzZ'\\/\"0123456789";

// The sample at the scales of the two fields, the kit's size set back to the basic font after.
void preview(int id, float xscale, float yscale) {
  float y = quest.QuestYMin(id) + questyposition(id, 4);
  // Half the distance between rows 3 and 4, less 1, so the cleared band removes the old sample
  // without reaching the "Preview:" line.
  float half = 0.5f * (questyposition(id, 3) - questyposition(id, 4)) - 1.f;
  fefillrectangle(quest.QuestXMin(id) + 3.f, quest.QuestXMax(id) - 3.f, y - half, y + half, 4, 0, 0,
                  colors.ColorLightGray);
  igrcharsize(xscale, yscale);
  fequestlabelmake(id, 0.5f * Width, 4, Sample, "C");
  // Without this reset, later text would be drawn and measured at the sample's scales.
  igrcharsize(w95.BasicFontXScale, w95.BasicFontYScale);
}

}  // namespace

void fesetfont(bool& changed) {
  changed = false;
  int id = nextquestid();
  // No free dialog number: the caller sees changed as false.
  if (id == 0) return;
  fequestcreate(id, -1.f, -1.f, Width, 0, 5, "Set font", 0, colors.ColorLightGray, 0, 0);
  const float fieldw = 25.f;
  fequesteudmake(id, 5.f, 1, 5.f + fetxlengthunder("%X size") + 3.f, 1, "%X size", "L", fieldw, defsize.EdwYd, 1);
  const int xw = edw.EdwLastMade;
  fequesteudmake(id, 85.f, 1, 85.f + fetxlengthunder("%Y size") + 3.f, 1, "%Y size", "L", fieldw, defsize.EdwYd, 1);
  const int yw = edw.EdwLastMade;
  fequestlinemake(id, 2);
  fequestlabelmake(id, 0.5f * Width, 3, "Preview:", "C");
  fequestlabelmake(id, 0.5f * Width, 4, Sample, "C");
  fequestrealedwopen(xw, w95.BasicFontXScale, false, false);
  // Both scales run from 0.2 to 1 in steps of 0.01.
  fequesteudopen(xw, 0, 0, 0, 0.2f, 1.f, 0.01f);
  fequestrealedwopen(yw, w95.BasicFontYScale, false, false);
  fequesteudopen(yw, 0, 0, 0, 0.2f, 1.f, 0.01f);
  int ich = 0, flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventEditWindow && (event.CheckNumber == xw || event.CheckNumber == yw)) {
      // The event that left or stepped the field goes on.
      preview(id, edwrealquest(1, xw), edwrealquest(1, yw));
      continue;
    }
    nebylosetren();
  }
  if (ich == 0) {
    float x = edwrealquest(1, xw), y = edwrealquest(1, yw);
    // The tolerance is a tenth of a step, so rounding in the field's text doesn't count as a
    // change, while a single step does.
    if (std::fabs(x - w95.BasicFontXScale) > 0.001f || std::fabs(y - w95.BasicFontYScale) > 0.001f) {
      changed = true;
      w95.BasicFontXScale = x;
      w95.BasicFontYScale = y;
    }
  }
  fequestremove(id);
}

}  // namespace vorn
