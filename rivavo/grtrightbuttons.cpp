// The modulation-graph viewer: the window with its button column, the wait and the actions,
// and the Options and "Go to" dialogs.
#include <algorithm>
#include <cmath>
#include <string>

#include "contour/viewer/pcurves.h"
#include "contour/contour.h"
#include "contour/drawing/defcontour.h"
#include "crystal/model/commen.h"
#include "dist/dist.h"
#include "dist/inm40.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/maths/indexpack.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/dll/pointer.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "platform/blocks/worksp.h"
#include "rivavo/rivavo.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/output/fesavepicture.h"
#include "toolkit/draw/fetwopixlinehoriz.h"
#include "toolkit/draw/fewinf.h"
#include "toolkit/draw/graphwindow.h"

namespace vorn {

namespace {

// The values index Labels and button, and makecolumn builds the column in this order. The range
// GMinus to Curves is also tested as a block there, so a new button must be placed with that in
// mind.
enum Button { Quit = 1, Print, Save, NewEdit, GMinus, GPlus, GoTo, Contours, Curves, Options, NButtons = Options };

const char* const Labels[NButtons + 1] = {"",      "%Quit",  "%Print", "%Save",  "%New/Edit", "G%-",
                                          "G%+",   "%Go to", "%Contours", "Cur%ves", "%Options"};

// Dialog numbers of the buttons, filled by makecolumn. Entry 0 is unused, since the enum starts at
// 1.
int button[NButtons + 1];

// A button without a number is ignored, and one already in state 2 is not touched when it should
// be on.
void state(int b, bool on) {
  const int i = button[b];
  if (i <= 0) return;
  if (on) {
    if (buttonstatequest(i) != 2) fequestbuttonoff(i);
  } else {
    fequestbuttondisable(i);
  }
}

void makecolumn(int id) {
  const float w = 34.f, h = defsize.ButYd;
  const float left = (worksp.XMaxBasWin + worksp.XMaxGrWin - w) * .5f;
  float y = worksp.YMaxBasWin - 24.f;
  fetwopixlinehoriz(worksp.XMaxGrWin, worksp.XMaxBasWin, worksp.YMaxGrWin, colors.ColorGray, colors.ColorWhite);
  int groove = 0;
  for (int b = 1; b <= NButtons; ++b) {
    float x = left, bw = w;
    // The two step buttons share one row: each is 34/2 - 2.5 = 14.5 wide, and with the gap of 5
    // they fill the column width of 34 exactly.
    if (b == GMinus || b == GPlus) bw = w / 2.f - 2.5f;
    if (b == GPlus) x = left + bw + 5.f;
    fequestabsbuttonmake(id, x, y, bw, h, Labels[b]);
    button[b] = but.ButtonLastMade;
    // With at most one modulation dimension there are no further graphs and no maps, so the
    // buttons for them are opened in state 3 instead of 1.
    const bool one = modul.NDimI <= 1 && b >= GMinus && b <= Curves;
    fequestbuttonopen(button[b], one ? 3 : 1);
    if (b <= 7) conquest.Present(b) = 1;
    // y stays where it is after the minus button, so the plus button lands beside it.
    if (b == GMinus) continue;
    y -= 10.f;
    if (b == Save || b == GoTo || b == Curves || b == Options) {
      y -= 4.f;
      const float line = y + (h + 14.f) * .5f;
      fetwopixlinehoriz(worksp.XMaxGrWin, worksp.XMaxBasWin, line, colors.ColorGray, colors.ColorWhite);
      // Four groups end in a groove, which stays within the bound of 5.
      if (groove < 5) conquest.Separator(++groove) = line;
    }
  }
  conquest.MainButton(1) = button[Quit];
  conquest.MainButton(2) = button[Print];
  conquest.MainButton(3) = button[Save];
  conquest.MainButton(4) = button[NewEdit];
  conquest.MainButton(7) = button[GoTo];
  conquest.LastButton = button[Options];
  const float x1 = worksp.XMinBasWin + 2.f, y1 = worksp.YMaxBasWin - 11.f, hh = 2.5f * defsize.ButYd * .5f;
  // Window 1 carries the t and value that the locator shows. All three are removed when the viewer
  // ends.
  fewinfmake(1, id, x1, y1, 60.f, hh);
  fewinfmake(2, id, x1 + 190.f, y1, 85.f, hh);
  fewinfmake(3, id, x1 + 190.f + 35.f, worksp.YMinGrWin - 11.f, 50.f, hh);
}

// Called before each wait, so the buttons follow the current graph. Contours and Curves need a
// drawn map. On graph 5 of 5, minus and Go to are on and plus is off.
void setstates(bool drawn) {
  const Grtcommon& g = grtcommon;
  state(Print, drawn);
  state(Save, drawn);
  state(Curves, drawn && g.MapMode == 1);
  state(Contours, drawn && g.MapMode == 1);
  if (modul.NDimI > 1) {
    const bool minus = g.IGraph >= 2, plus = g.IGraph < g.NGraph;
    state(GMinus, minus);
    state(GPlus, plus);
    state(GoTo, minus || plus);
  }
}

}  // namespace

// A number outside the enum gives 0, the same answer as for a button not yet made.
int grtviewerbutton(int b) { return b >= 1 && b <= NButtons ? button[b] : 0; }

void grtreadoptions(int& ich) {
  Grtcommon& g = grtcommon;
  const bool comm = commen.ICommen > 0;
  const int id = nextquestid();
  // Set before the early return, so that a dialog which could not be made counts as cancelled.
  ich = 1;
  if (id == 0) return;
  fequestcreate(id, -1.f, -1.f, 120.f, 0, comm ? 2 : 1, " ", 0, colors.ColorLightGray, 0, 0);
  int line = 1, box = 0;
  if (comm) {
    const std::string t = "Indicate %commensurate t sections";
    fequestcrwmake(id, 5.f, line, 5.f + fetxlength(t) + 5.f, line, t, "L", defsize.CrwXd, defsize.CrwYd, 0, 0);
    box = cross.CrwLastMade;
    fequestcrwopen(box, g.MarkCommensurate != 0);
    ++line;
  }
  fequestedwmake(id, 5.f, line, 120.f - 5.f - 25.f, line, "%Occupacny limit", "L", 25.f, defsize.EdwYd, 0);
  const int e = edw.EdwLastMade;
  fequestrealedwopen(e, g.OccLimit, false, false);
  int flag = 0;
  // Only the end of the dialog leaves the loop; any other event is passed to nebylosetren and the
  // wait goes on. ich then tells acceptance, 0, from cancelling.
  for (;;) {
    int slot = id;
    fequestevent(slot, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    nebylosetren();
  }
  if (ich == 0) {
    // box is 0 when the structure has no commensurate description, and the mark is then left as it
    // was.
    if (box > 0) g.MarkCommensurate = crwlogicquest(box) ? 1 : 0;
    fequestrealfromedw(e, g.OccLimit);
  }
  fequestremove(id);
}

// Asks for the coordinates of the axes not plotted and turns them back into a graph number. If no
// axis is fixed there is nothing to choose, and ich stays 1.
void grtgoto(int& ich) {
  Grtcommon& g = grtcommon;
  const int ndi = std::min(modul.NDimI, 3);
  const int nfixed = ndi - g.NPlotAxes;
  ich = 1;
  if (nfixed < 1) return;
  int idx[3] = {1, 1, 1};
  int ext[3] = {g.NSection(1), g.NSection(2), 1};
  recunpack(std::max(g.IGraph, 1), idx, ext, nfixed);
  const int id = nextquestid();
  if (id == 0) return;
  fequestcreate(id, -1.f, -1.f, 60.f, 0, nfixed, "Next graph to be drawn", 0, colors.ColorLightGray, 0, 0);
  int first = 0;
  static const char* const Letters = "xyztuv";
  for (int i = g.NPlotAxes + 1; i <= ndi; ++i) {
    const int j = g.TAxisOrder(i);
    const std::string label = std::string("%") + Letters[3 + j - 1] + " =";
    fequesteudmake(id, 5.f, i - g.NPlotAxes, 20.f, i - g.NPlotAxes, label, "L", 30.f, defsize.EdwYd, 0);
    // Only the first field number is kept; the others are found by counting on from it, so the
    // fields must be made one after another with no other field in between.
    if (first == 0) first = edw.EdwLastMade;
    const float v = g.TLimits(1, j) + static_cast<float>(idx[i - g.NPlotAxes - 1] - 1) * g.TLimits(3, j);
    fequestrealedwopen(edw.EdwLastMade, v, false, false);
    fequesteudopen(edw.EdwLastMade, 0, 0, 0, g.TLimits(1, j), g.TLimits(2, j), g.TLimits(3, j));
  }
  int flag = 0;
  for (;;) {
    int slot = id;
    fequestevent(slot, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    nebylosetren();
  }
  if (ich == 0) {
    int acc = 0;
    // Going from the last fixed axis to the first makes the first one run fastest, in the order
    // recunpack expects. With 4 and 3 sections and choices 2 and 3, acc becomes 2 and then 4 * 2 +
    // 1 = 9, so the graph is number 10.
    for (int i = ndi; i >= g.NPlotAxes + 1; --i) {
      const int j = g.TAxisOrder(i);
      float v = 0.f;
      fequestrealfromedw(first + i - g.NPlotAxes - 1, v);
      const float s = g.TLimits(3, j);
      // A typed value goes to the nearest section: 0.27 with start 0 and step 0.1 gives 4. A zero
      // step means section 1 and avoids the division, and the clamp below keeps values outside the
      // limits on an existing section.
      int k = s == 0.f ? 1 : static_cast<int>(std::lround((v - g.TLimits(1, j)) / s)) + 1;
      const int m = g.NSection(i - g.NPlotAxes);
      k = std::clamp(k, 1, std::max(m, 1));
      acc = m * acc + (k - 1);
    }
    g.IGraph = acc + 1;
  }
  fequestremove(id);
}

// Builds the window, then repeats a cycle: set the button states, wait for a button, run its
// action. Quit ends it. The scratch unit stays open on return, and rivavo closes it.
void grtrightbuttons() {
  Grtcommon& g = grtcommon;
  kliced.DistRun = 0;
  mapy.SignMode = 0;
  int flag = 0;
  inm40(flag);
  if (modul.NDimI > 1) {
    // The unit holds the values of the graphs for grtdrawmap. If it cannot be opened, LnScratch
    // becomes 0, which the drawing code takes as no stored data.
    g.LnScratch = nextlogicnumber();
    if (g.LnScratch > 0) {
      openfile(g.LnScratch, structurebase() + ".l80", "unformatted", "unknown");
      if (units.ErrFlag != 0) g.LnScratch = 0;
    }
  }
  const int id = nextquestid();
  if (id == 0) {
    units.ErrFlag = 1;
    return;
  }
  g.GrtQuestId = id;
  conquest.Dialog = id;
  conquest.Present.fill(0);
  const bool savedmouse = event.EventReportMouse;
  fequestabscreate(id, 0.f, 0.f, worksp.XMaxBasWin - worksp.XMinBasWin, worksp.YMaxBasWin - worksp.YMinBasWin, " ", 0,
                   0, -1, -1);
  event.EventReportMouse = true;
  femakegrwin(0.f, 40.f, 14.f, 14.f);
  femakeacwin(20.f, 10.f, 10.f, 10.f);
  makecolumn(id);
  int last = NewEdit;
  bool drawn = false;
  int resume = 0;
  for (;;) {
    setstates(drawn);
    const int d = button[last];
    // The mouse is put in the middle of the button used last, New/Edit at the start.
    femovemouseto((buttonxminquest(d) + buttonxmaxquest(d)) * .5f, (buttonyminquest(d) + buttonymaxquest(d)) * .5f);
    int b = 0;
    for (;;) {
      int ich = 0, slot = id;
      // What is on the screen decides who waits: the plain dialog before the first graph, the
      // locator for curves, pcurves for a map. Each leaves its outcome in event, so the code below
      // treats them alike.
      if (!drawn) {
        fequestevent(slot, resume, ich);
      } else if (g.MapMode == 0) {
        grtlocator();
      } else {
        pcurves(1);
      }
      resume = 1;
      // Drawing curves leaves HardCopy at 6; without this reset the next drawing would not be
      // taken as one for the screen.
      commhc.HardCopy = 0;
      units.ErrFlag = 0;
      // Without graphics, or when the script has run dry, the wait ends as Quit.
      if (event.CheckType == kCheckEnded) {
        b = Quit;
        break;
      }
      if (event.CheckType == kEventButton) {
        // A button that is not in the column leaves b at 0, and the wait goes on.
        for (int k = 1; k <= NButtons; ++k)
          if (event.CheckNumber == button[k]) b = k;
        if (b != 0) break;
      }
      event.EventType = event.EventNumber = 0;
    }
    if (b == Quit) break;
    event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    fequestbuttonon(button[b]);
    int got = 0;
    switch (b) {
      case NewEdit:
        // Repeats the parameter dialog until a graph is drawn, the user cancels or an error
        // occurs. Cancelling leaves the previous picture and drawn as they were.
        for (;;) {
          int ich = 0;
          grtdefparams(ich);
          if (ich != 0) break;
          grtdrawcurveormap(0, 1, got);
          if (units.ErrFlag != 0) {
            fecleargrwin();
            drawn = false;
            units.ErrFlag = 0;
            break;
          }
          if (got != 0) {
            drawn = true;
            break;
          }
          fecleargrwin();
          drawn = false;
          fechybne(-1.f, -1.f, "no curve to be drawn, please try again", "", 0, 3);
          g.NItem = 1;
          // When no events are left, nobody can change the parameters, and the loop would not end.
          if (fenomoreevents()) break;
        }
        break;
      case Print:
        commhc.HardCopy = -worksp.PrintStyle;
        // A print style of 0 leaves HardCopy at 0, and nothing is redrawn.
        if (commhc.HardCopy != 0) grtdrawcurveormap(0, 0, got);
        break;
      case Save:
        // A map is not listed: its picture formats only.
        fesavepicture("graph", g.MapMode == 1 ? 5 : 6);
        if (commhc.HardCopy != 0) grtdrawcurveormap(0, 0, got);
        break;
      case GMinus: grtdrawcurveormap(-1, 0, got); break;
      case GPlus: grtdrawcurveormap(1, 0, got); break;
      case GoTo: {
        int ich = 0;
        grtgoto(ich);
        if (ich == 0) grtdrawcurveormap(0, 0, got);
        break;
      }
      case Contours: {
        int ich = 0;
        defcontour(ich);
        // The argument 0 keeps the contours just set; a nonzero one would run setcontours again.
        if (ich == 0) grtdrawmap(0);
        break;
      }
      case Options: {
        int ich = 0;
        grtreadoptions(ich);
        // Before the first graph the new options are only stored, since there is nothing to
        // redraw.
        if (ich == 0 && drawn) grtdrawcurveormap(0, 1, got);
        break;
      }
      case Curves: pcurves(0); break;
    }
    commhc.HardCopy = 0;
    fequestbuttonoff(button[b]);
    last = b;
    // The next wait is a new one, so its first fequestevent call gets 0 again.
    resume = 0;
  }
  for (int k = 1; k <= 3; ++k) fewinfremove(k);
  fequestremove(id);
  conquest.Dialog = 0;
  conquest.Present.fill(0);
  g.GrtQuestId = 0;
  event.EventReportMouse = savedmouse;
  femakegrwin(0.f, 0.f, 14.f, 0.f);
}

// Runs the viewer and clears up after it. The scratch unit is closed before its .l80 file is
// deleted, and ErrFlag is cleared so that an error within the viewer does not reach the caller.
void rivavo() {
  grtrightbuttons();
  Grtcommon& g = grtcommon;
  deletestructurecopies();
  if (g.LnScratch > 0) unitclose(g.LnScratch);
  g.LnScratch = 0;
  deletefile(structurebase() + ".l80");
  units.ErrFlag = 0;
}

}  // namespace vorn
