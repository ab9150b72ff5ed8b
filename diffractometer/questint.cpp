/*
 * Runs a dialog that edits the shared preces settings in place. Limits and colour bands are stored
 * as soon as they change, so that the legends and samples can be redrawn from preces, while the
 * two check boxes are read after Ok. The values found on entry are kept in locals, and leaving
 * with a non-zero ich puts them back. After Ok the dialog is removed before the lattice and then
 * the spots are drawn with the new settings.
 */
#include "diffractometer/questint.h"

#include <string>

#include "datred/reflfile/preces.h"
#include "diffractometer/latticeviewgrid.h"
#include "diffractometer/latticeviewspots.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

constexpr float Width = 300.f;
constexpr float LegendX = 160.f;  // left edge of the legends and samples, from the dialog's left

struct IntDialog {
  int id = 0;
  int sizebox = 0, colourbox = 0;
  int sizelow = 0, sizehigh = 0, colourlow = 0, colourhigh = 0;
  int prevmain = 0, nextmain = 0, prevsat = 0, nextsat = 0;
  float x0 = 0.f, y0 = 0.f;  // the dialog's lower left corner
  std::string sizelegend[8], colourlegend[8];
};

// questyposition is relative to the dialog, so y0 must be added to get the height used for
// drawing.
float liney(const IntDialog& d, int line) { return d.y0 + questyposition(d.id, line); }

// Splits the span between SizeLow and SizeHigh into eight integer ranges. Limits 100 and 900 give
// a span of 800, so the first two texts are 101 - 200 and 201 - 300 and the last ends at 900. The
// upper end of one range and the lower end of the next share the same product k * span / 8, so
// rounding leaves neither gap nor overlap.
void sizelegend(IntDialog& d, bool erase) {
  const Preces& p = preces;
  const int span = p.SizeHigh - p.SizeLow;
  for (int k = 0; k < 8; ++k) {
    const float x = d.x0 + LegendX + 18.f * k, y = liney(d, 1);
    if (erase && !d.sizelegend[k].empty())
      fefillrectangle(x - 9.f, x + 9.f, y - 4.f, y + 4.f, 1, 0, 0, colors.ColorLightGray);
    const int a = p.SizeLow + 1 + k * span / 8, b = p.SizeLow + (k + 1) * span / 8;
    d.sizelegend[k] = std::to_string(a) + " - " + std::to_string(b);
    feoutst(0, x, y, d.sizelegend[k], "C", colors.ColorBlack);
  }
}

// Eight thresholds cut the colour span into nine parts, hence k from 1 to 8 and the division by 9.
// With limits 0 and 900 the texts run 101, 201 and so on up to 801.
void colourlegend(IntDialog& d, bool erase) {
  const Preces& p = preces;
  const int span = p.ColourHigh - p.ColourLow;
  for (int k = 1; k <= 8; ++k) {
    const float x = d.x0 + LegendX + 18.f * (k - 1), y = liney(d, 3);
    if (erase) fefillrectangle(x - 9.f, x + 9.f, y - 4.f, y + 4.f, 1, 0, 0, colors.ColorLightGray);
    d.colourlegend[k - 1] = std::to_string(p.ColourLow + 1 + k * span / 9);
    feoutst(0, x, y, d.colourlegend[k - 1], "C", colors.ColorBlack);
  }
}

// The 32 colours of the main band with ten circles of growing radius, and the satellites'
// colour.
void samples(const IntDialog& d) {
  const Preces& p = preces;
  const int band = p.ColourBase(1);
  const float x = d.x0 + LegendX - 9.f, y = liney(d, 6);
  for (int k = 0; k < 32; ++k) {
    // The upper sixteen colours come first and the lower sixteen follow, with the band value
    // itself as the last. Band 31 gives 32 to 47 and then 16 to 31, so the 32 fields cover the
    // band's colours once without a gap.
    const int colour = k < 16 ? band + 1 + k : band - 15 + (k - 16);
    fefillrectangle(x + 4.5f * k, x + 4.5f * (k + 1), y - 4.f, y + 4.f, 1, 0, 0, colour);
  }
  const float yc = liney(d, 7);
  for (int k = 0; k < 10; ++k) {
    const float r = 0.5f + 0.3f * k;
    // The field behind the circle is painted again because samples also runs after a change of
    // band, when circles of the old colour are still there. The radii grow from 0.5 to 3.2.
    fefillrectangle(x + 14.f * k, x + 14.f * (k + 1), yc - 4.f, yc + 4.f, 1, 0, 0, colors.ColorLightGray);
    fecircle(x + 14.f * k + 7.f, yc, r, band);
  }
  const float ys = liney(d, 8);
  fefillrectangle(x, x + 30.f, ys - 4.f, ys + 4.f, 1, 0, 0, p.ColourBase(2));
}

}  // namespace

// The bands lie 32 apart: 31, 63, 95, 127, 159, 191. A step up from 191 wraps to 31 and a step
// down from 31 wraps to 191; the tests are inequalities, so a value outside these ends also lands
// on a valid band.
int nextband(int band, int dir) {
  if (dir < 0) return band < 32 ? 191 : band - 32;
  return band >= 191 ? 31 : band + 32;
}

void questint() {
  Preces& p = preces;
  // Must be taken before the first event, since the loop writes straight into preces and Esc has
  // no other source for the old values.
  const int savedsl = p.SizeLow, savedsh = p.SizeHigh, savedcl = p.ColourLow, savedch = p.ColourHigh;
  const int savedbase1 = p.ColourBase(1), savedbase2 = p.ColourBase(2);
  const int saveddiam = p.UseDiameters, savedcol = p.UseColours;
  IntDialog d;
  d.id = nextquestid();
  if (d.id == 0) return;
  fequestcreate(d.id, -1.f, -1.f, Width, 0, 8, "Intensities", 0, colors.ColorLightGray, 0, 0);
  d.x0 = quest.QuestXMin(d.id);
  d.y0 = quest.QuestYMin(d.id);
  const float xe = 75.f, we = 25.f;
  fequestcrwmake(d.id, 5.f + defsize.CheckXd + 3.f, 1, 5.f, 1, "Use circle %diameters", "L", defsize.CheckXd,
                 defsize.CheckYd, 0, 0);
  // A make call reports its control only through the LastMade field, so the number has to be
  // picked up before the next control of that sort is made.
  d.sizebox = cross.CrwLastMade;
  fequestedwmake(d.id, 5.f + we + 3.f, 2, 5.f, 2, "and less", "L", we, defsize.EdwYd, 1);
  d.sizelow = edw.EdwLastMade;
  fequestedwmake(d.id, xe + we + 3.f, 2, xe, 2, "and more", "L", we, defsize.EdwYd, 1);
  d.sizehigh = edw.EdwLastMade;
  fequestcrwmake(d.id, 5.f + defsize.CheckXd + 3.f, 3, 5.f, 3, "Use %colors", "L", defsize.CheckXd,
                 defsize.CheckYd, 0, 0);
  d.colourbox = cross.CrwLastMade;
  fequestedwmake(d.id, 5.f + we + 3.f, 4, 5.f, 4, "and less", "L", we, defsize.EdwYd, 1);
  d.colourlow = edw.EdwLastMade;
  fequestedwmake(d.id, xe + we + 3.f, 4, xe, 4, "and more", "L", we, defsize.EdwYd, 1);
  d.colourhigh = edw.EdwLastMade;
  fequestlinemake(d.id, 5);
  fequestlabelmake(d.id, 5.f, 6, "colors: reflections:", "L");
  fequestbuttonmake(d.id, 95.f, 6, 22.f, defsize.ButYd, "prev");
  d.prevmain = but.ButtonLastMade;
  fequestbuttonmake(d.id, 119.f, 6, 22.f, defsize.ButYd, "next");
  d.nextmain = but.ButtonLastMade;
  fequestlabelmake(d.id, 5.f, 8, "satelites:", "L");
  fequestbuttonmake(d.id, 95.f, 8, 22.f, defsize.ButYd, "prev");
  d.prevsat = but.ButtonLastMade;
  fequestbuttonmake(d.id, 119.f, 8, 22.f, defsize.ButYd, "next");
  d.nextsat = but.ButtonLastMade;
  fequestcrwopen(d.sizebox, p.UseDiameters != 0);
  fequestcrwopen(d.colourbox, p.UseColours != 0);
  fequestintedwopen(d.sizelow, p.SizeLow, false);
  fequestintedwopen(d.sizehigh, p.SizeHigh, false);
  fequestintedwopen(d.colourlow, p.ColourLow, false);
  fequestintedwopen(d.colourhigh, p.ColourHigh, false);
  for (int b : {d.prevmain, d.nextmain, d.prevsat, d.nextsat}) fequestbuttonopen(b, 1);
  sizelegend(d, false);
  colourlegend(d, false);
  samples(d);
  int flag = 0, ich = 0;
  for (;;) {
    fequestevent(d.id, flag, ich);
    flag = 1;
    const int type = event.CheckType, n = event.CheckNumber;
    if (type == kCheckEnded) break;
    if (type == kEventEditWindow) {
      // A press that made the window check itself goes on after it; any other event would
      // only move on and check a window again.
      if (event.EventType != kEventButton) event.EventType = event.EventNumber = event.EventNumberAbs = 0;
      // A limit is stored as soon as it is edited.
      if (n == d.sizelow || n == d.sizehigh) {
        // Both limits are read whichever window was edited, because the legend depends on the
        // pair.
        fequestintfromedw(d.sizelow, p.SizeLow);
        fequestintfromedw(d.sizehigh, p.SizeHigh);
        sizelegend(d, true);
      } else if (n == d.colourlow || n == d.colourhigh) {
        fequestintfromedw(d.colourlow, p.ColourLow);
        fequestintfromedw(d.colourhigh, p.ColourHigh);
        colourlegend(d, true);
      }
      continue;
    }
    // The event is used up before it is handled, so the next wait does not find it again; type and
    // n were copied for this reason.
    event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    if (type == kEventButton && (n == d.prevmain || n == d.nextmain || n == d.prevsat || n == d.nextsat)) {
      const int k = n == d.prevmain || n == d.nextmain ? 1 : 2;
      // Place 1 is the band of the main reflections and place 2 that of the satellites. The
      // samples show the change at once, but the layer itself waits for Ok.
      p.ColourBase(k) = nextband(p.ColourBase(k), n == d.prevmain || n == d.prevsat ? -1 : 1);
      samples(d);
      fequestbuttonoff(n);
      continue;
    }
    nebylosetren();
  }
  if (ich == 0) {
    // The windows left last are taken too.
    fequestintfromedw(d.sizelow, p.SizeLow);
    fequestintfromedw(d.sizehigh, p.SizeHigh);
    fequestintfromedw(d.colourlow, p.ColourLow);
    fequestintfromedw(d.colourhigh, p.ColourHigh);
    // The check boxes cause no redraw in the dialog, so their state is needed only here.
    p.UseDiameters = crwlogicquest(d.sizebox) ? 1 : 0;
    p.UseColours = crwlogicquest(d.colourbox) ? 1 : 0;
  }
  fequestremove(d.id);
  if (ich == 0) {
    drawlattice();
    latticeviewspots();
  } else {
    p.SizeLow = savedsl;
    p.SizeHigh = savedsh;
    p.ColourLow = savedcl;
    p.ColourHigh = savedch;
    p.ColourBase(1) = savedbase1;
    p.ColourBase(2) = savedbase2;
    p.UseDiameters = saveddiam;
    p.UseColours = savedcol;
  }
}

}  // namespace vorn
