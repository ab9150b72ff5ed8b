/*
 * Draws and serves one progress window whose state is kept in fc between calls. feflowchartopen
 * lays out the window and fixes the bar's scale, feflowchartevent is then called once per step to
 * count, poll for buttons and move the bar, and feflowchartremove ends it. An id of 0 means no
 * window, and the calls after opening then return at once, so a computation can make them without
 * asking whether a window is open.
 */
#include "toolkit/messages/feflowchart.h"

#include <algorithm>
#include <string>

#include "platform/blocks/baskeys.h"
#include "platform/kit/clock.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/window/feevent.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/grc.h"
#include "platform/dll/pointer.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/fedrawframe.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {
constexpr float Height = 33.f;
constexpr std::string_view CancelText = "%Cancel";

struct Flowchart {
  int id = 0;
  float w = 0.f;
  float bx1 = 0.f, bx2 = 0.f, by1 = 0.f, by2 = 0.f;
  float perstep = 0.f;
  int ntotal = 1000, nstep = 10;
  // Kept as the padded field that was drawn, because feflowchartreopen has to remove the very same
  // text.
  std::string text = std::string(80, ' ');
  float drawn = -1.f;
  int lastpoll = -1;
};
Flowchart fc;

void drawbar(int k) {
  const float xnew = fc.bx1 + static_cast<float>(k) * fc.perstep;
  const bool full = xnew >= fc.bx2 - .1f;
  // Growth under 1 unit is skipped, except for the step that fills the bar. With a 60-unit bar and
  // 1000 steps, step 10 reaches 0.6 and is skipped, while step 20 reaches 1.2 and is drawn. The .1
  // allows for rounding in k * perstep.
  if (xnew < fc.drawn + 1.f && (!full || fc.drawn >= fc.bx2 - .1f)) return;
  fefillrectangle(fc.bx1, xnew, fc.by1, fc.by2, 4, 0, 0, colors.ColorGray);
  if (!full) fefillrectangle(xnew, fc.bx2, fc.by1, fc.by2, 4, 0, 0, colors.ColorWhite);
  fc.drawn = xnew;
  if (grc.OutputDeferred) fereleaseoutput();
}

void emptybar() {
  // With -1 the threshold in drawbar is 0, so going back to an empty bar is not skipped for lack
  // of growth.
  fc.drawn = -1.f;
  drawbar(0);
}

bool inside(float x, float y) {
  return x >= quest.QuestXMin(fc.id) && x <= quest.QuestXMax(fc.id) && y >= quest.QuestYMin(fc.id) &&
         y <= quest.QuestYMax(fc.id);
}
}  // namespace

void feflowchartopen(float x, float y, int nstep, int ntotal, std::string_view text,
                     std::string_view button1, std::string_view button2) {
  if (!baskeys.GraphicsOn) return;
  fc.lastpoll = -1;
  fc.drawn = -1.f;
  const std::string_view labels[3] = {button1, button2, CancelText};
  bool shown[3];
  float bw = 0.f;
  int nb = 0;
  for (int i = 0; i < 3; ++i) {
    shown[i] = !usedpart(labels[i]).empty();
    if (shown[i]) ++nb;
    bw = std::max(bw, fetxlengthunder(labels[i]));
  }
  bw += 5.f;
  // The buttons share the widest label's width: two of 30 need 20 + 10 + 60 = 90 units, more than
  // the minimum of 80.
  const float w = std::max({fetxlength(text) + 10.f, 80.f,
                            20.f + 10.f * static_cast<float>(nb - 1) + bw * static_cast<float>(nb)});
  fc.id = nextquestid();
  fequestabscreate(fc.id, x, y, w, Height, " ", 0, colors.ColorLightGray, -1, -1);
  fc.w = w;
  // Read back from the dialog, since a negative x or y was replaced by a centred position.
  const float qx = quest.QuestXMin(fc.id), qy = quest.QuestYMin(fc.id);
  fc.bx1 = fexpixround(qx + 10.f);
  fc.bx2 = fexpixround(qx + w - 10.f);
  fc.by2 = feypixround(qy + Height - 10.f);
  fc.by1 = feypixround(fc.by2 - 8.f);
  fedrawframe(fc.bx1, fc.by1, fc.bx2 - fc.bx1, fc.by2 - fc.by1, 2.f * worksp.PixelWidth, colors.ColorWhite,
              colors.ColorGray, colors.ColorBlack, 1);
  fefillrectangle(fc.bx1, fc.bx2, fc.by1, fc.by2, 4, 0, 0, colors.ColorWhite);
  fefillrectangle(fc.bx1 - worksp.PixelWidth, fc.bx2 + worksp.PixelWidth, fc.by1 - worksp.PixelHeight,
                  fc.by2 + worksp.PixelHeight, 0, 0, 0, colors.ColorGray);
  // All three are made, so their numbers are 1, 2, 3; a blank one takes no room in the row.
  float xb = w * .5f - (static_cast<float>(nb) * bw + 10.f * static_cast<float>(nb - 1)) * .5f;
  int first = 0;
  for (int i = 0; i < 3; ++i) {
    fequestabsbuttonmake(fc.id, xb, 3.f, bw, defsize.ButYd, labels[i]);
    if (!shown[i]) continue;
    fequestbuttonopen(i + 1, 1);
    // The cancel label is never blank, so first is set and the pointer has a button to go to.
    if (first == 0) first = i + 1;
    xb += bw + 10.f;
  }
  femovemouseto((buttonxminquest(first) + buttonxmaxquest(first)) * .5f,
                (buttonyminquest(first) + buttonymaxquest(first)) * .5f);
  // A count of 0 would divide by zero in perstep.
  fc.ntotal = ntotal < 1 ? 1000 : ntotal;
  fc.nstep = nstep < 1 ? 10 : nstep;
  fc.perstep = (fc.bx2 - fc.bx1) / static_cast<float>(fc.ntotal);
  event.EventLive = true;
  fc.text = tofield(text, 80);
  fequestabslabelmake(fc.id, w * .5f, Height - 5.f, fc.text, "C");
  emptybar();
}

void feflowchartreopen(std::string_view text) {
  if (fc.id == 0 || !baskeys.GraphicsOn) return;
  // Must come before fc.text is overwritten.
  fequestabslabelremove(fc.id, fc.w * .5f, Height - 5.f, fc.text, "C");
  fc.text = tofield(text, 80);
  fequestabslabelmake(fc.id, fc.w * .5f, Height - 5.f, fc.text, "C");
  emptybar();
}

void feflowchartrefresh() {
  if (fc.id == 0 || !baskeys.GraphicsOn) return;
  emptybar();
}

void feflowchartevent(int& n, int& ich) {
  ich = 0;
  if (fc.id == 0 || !baskeys.GraphicsOn) return;
  // The bar is drawn as it stands (at the last multiple of nstep) when the window is looked at,
  // at most 20 times a second as often as the picture is shown while the program computes, and
  // when it is full.
  const int now = fegetsystemtime();
  bool looked = false;
  // The negative lastpoll set on opening makes the first call poll at once.
  if (fc.lastpoll < 0 || now - fc.lastpoll > 49) {
    fc.lastpoll = now;
    looked = true;
    feevent(1);
    femouseshape(inside(event.XPos, event.YPos) ? 0 : 3);
    if (event.EventType == kEventButton && event.EventNumber >= 1 && event.EventNumber <= 3) ich = event.EventNumber;
    else if (event.EventType == kEventKey && event.EventNumber == 13) ich = 3;
  }
  // The step counts even when a button was pressed in this call.
  ++n;
  // Once the bar is full, further calls end in drawbar's early return.
  if (n >= fc.ntotal) drawbar(fc.ntotal);
  else if (looked) drawbar(n - n % fc.nstep);
}

void feflowchartremove() {
  if (fc.id == 0 || !baskeys.GraphicsOn) return;
  event.EventLive = false;
  fequestremove(fc.id);
  femouseshape(0);
  fc.id = 0;
}

int feflowchartquest() { return fc.id; }

}  // namespace vorn
