// The pointer loop of the map windows: locator, point information with the neighbour atoms,
// distances, new sections through a drawn line, and the clicked points of a curve.
#include "contour/viewer/pcurves.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "contour/drawing/condrawatoms.h"
#include "contour/viewer/conlocatorinfo.h"
#include "contour/sections/conmakegensection.h"
#include "contour/viewer/conrightbuttons.h"
#include "contour/contour.h"
#include "contour/viewer/conwritekeys.h"
#include "contour/sections/extmap.h"
#include "contour/sections/getcoord.h"
#include "contour/drawing/kreslimapu.h"
#include "contour/viewer/pcurvesdefine.h"
#include "contour/viewer/pcurvesdisplay.h"
#include "contour/viewer/pcurvestools.h"
#include "contour/maps/settr.h"
#include "main/componentslots.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/colors.h"
#include "platform/files/createtmpfile.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/window/feevent.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/grc.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/dll/pointer.h"
#include "platform/strings/records.h"
#include "platform/window/screenareas.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/draw/febottominfo.h"
#include "toolkit/draw/fearrow.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestloop.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/draw/fewinf.h"
#include "toolkit/draw/graphwindow.h"
#include "toolkit/quest.h"

namespace vorn {

// Handles the mouse over a drawn map, either with the tools of the window or, in mode 0, to
// collect the points of a curve. pcurves saves the picture through start, lets pointerloop hand
// events to the tool functions, and finishes through exitsteps, which puts the picture back. A
// Loop record carries the last converted position, the anchor and the state of the rubber line
// between these functions. Outside mode 0, conquest.MouseMode selects point information, distance
// or new section. What ended the loop stays in the Check fields of event for the calling window.
PcurvesHooks pcurveshooks;

namespace {

const char* const DistanceCaption = "Distance";

// The angle of the last new section, offered again by the next.
float sectangle = 90.f;

// State of one run of pcurves. Mode 0 collects curve points, mode 1 serves the tools. The field
// drawn must tell exactly whether the rubber line is visible, because erasing means drawing it
// again: a wrong value would leave a line behind instead of removing one.
struct Loop {
  int mode = 1;
  bool locator = false;  // the locator fields are on
  int rubber = 0;        // 0 no anchor, 1 anchor set, 2 a line end set
  bool drawn = false;    // the rubber line is on the screen
  float p1[3] = {}, p2[3] = {};
  float ax = 0.f, ay = 0.f, bx = 0.f, by = 0.f;  // the rubber line, canvas units
  int shape = 0;         // cursor shape over the map
  bool headerhidden = false;
  std::string image;     // the graph window as it was before the tools drew on it
  float pic[3] = {}, sec[3] = {}, frac[3] = {};
};

float pixw() { return worksp.PixelWidth > 0.f ? worksp.PixelWidth : 0.1f; }
float pixh() { return worksp.PixelHeight > 0.f ? worksp.PixelHeight : 0.1f; }

std::string fixed(const std::string& format, std::initializer_list<RecOut> items) {
  std::string s;
  recwrite(format, items, s);
  return s;
}

// The pointer in picture, section and fractional coordinates; false when it lies off the
// map, i.e. its position moved into the map is more than half a pixel away.
bool convert(Loop& l) {
  // Even when the result is false, l.pic holds the position moved into the map; move uses it to
  // pull the pointer back.
  getcoord(l.pic, l.sec, l.frac);
  return std::fabs(fexo2x(l.pic[0]) - event.XPos) <= 0.5f * pixw() &&
         std::fabs(feyo2y(l.pic[1]) - event.YPos) <= 0.5f * pixh();
}

void hideheader(Loop& l) {
  l.headerhidden = true;
  feheaderinfo(std::string(80, ' '));
}

void showheader(Loop& l) {
  if (!l.headerhidden) return;
  l.headerhidden = false;
  conheader();
}

void saveimage(const Loop& l) {
  fesaveimage(worksp.XMinGrWin, worksp.XMaxGrWin, worksp.YMinGrWin, worksp.YMaxGrWin, l.image);
}

void restoreimage(const Loop& l, bool keep) {
  feloadimage(worksp.XMinGrWin, worksp.XMaxGrWin, worksp.YMinGrWin, worksp.YMaxGrWin, l.image, keep ? 2 : 0);
}

// Exclusive-or: drawn twice it is gone.
void rubberline(const Loop& l) {
  // Both calls must see the same end points, so a line is erased before ax, ay, bx or by change.
  // The normal plot mode is set again at the end, or later drawing would be combined with the
  // picture too.
  feplotmode("E");
  const float xs[2] = {l.ax, l.bx}, ys[2] = {l.ay, l.by};
  fepolyline(2, xs, ys, colors.ColorGreen);
  feplotmode("N");
}

// Field 4 and its caption, after the mode boxes.
float distancex() {
  // Without a third mode button the field is placed 80 units from the left edge of the window.
  const int r = conquest.ModeButton(3);
  return (r > 0 ? crwxmaxquest(r) : worksp.XMinBasWin + 80.f) + 5.f;
}
float distancey() { return worksp.YMinGrWin - 11.f; }
float distanceh() { return std::max(2.5f * grc.CharWidth, defsize.EdwYd); }

void distancecaption(bool on) {
  const float y = distancey() + 0.5f * distanceh();
  if (on) {
    feoutst(0, distancex(), y, DistanceCaption, "L", colors.ColorBlack);
    return;
  }
  // Switching the caption off measures the same text at the same place and paints over it in the
  // background colour, with a margin of one unit.
  float xmin, xmax, ymin, ymax, xa, ya, xb, yb;
  fegettextrectangle(distancex(), y, DistanceCaption, "L", xmin, xmax, ymin, ymax, xa, ya, xb, yb);
  fefillrectangle(xmin - 1.f, xmax + 1.f, ymin - 1.f, ymax + 1.f, 4, 0, 0, colors.ColorLightGray);
}

void distancefieldmake() {
  const float w = fetxlength(DistanceCaption) + 10.f;
  distancecaption(true);
  fewinfmake(4, 0, distancex() + w, distancey(), w, distanceh());
  conlocatorwrite(4, "");
}

void distancefieldremove() {
  conlocatorwrite(4, "");
  fewinfremove(4);
  distancecaption(false);
}

// After a tool's action: the picture as before it, kept for the next.
void resettool(Loop& l) {
  restoreimage(l, false);
  saveimage(l);
  // The restored picture contains no rubber line, so the flag is cleared without drawing; another
  // exclusive-or here would make the line appear.
  l.rubber = 0;
  l.drawn = false;
  if (conquest.MouseMode == 2) conlocatorwrite(4, "");
  fereleaseoutput();
}

void start(Loop& l, int mode) {
  l.mode = mode;
  femakeacwin(30.f, 10.f, 10.f, 10.f);
  commhc.HardCopy = 0;
  // A positive system code keeps the plain name; otherwise a numbered bitmap.
  l.image = "vcnt";
  if (baskeys.OsCode > 0) {
    l.image = std::string(usedpart(worksp.TmpDir)) + l.image;
  } else {
    int len = 0;
    createtmpfile(l.image, len, 1);
  }
  saveimage(l);
}

void exitsteps(Loop& l) {
  femakeacwin(20.f, 10.f, 10.f, 10.f);
  // With curve buttons present settr sets the transformation; otherwise the registered hook does,
  // and an unset hook is reported through notbuilt instead of being called.
  if (zaklc.CurveButtons != 0) {
    settr();
  } else if (pcurveshooks.grtsettr) {
    pcurveshooks.grtsettr();
  } else {
    notbuilt("grtsettr");
  }
  // Undoes the changes to the button column that belong to a run outside mode 1.
  if (l.mode != 1) {
    fequestbuttonlabelchange(ConQuit, "%Quit");
    pcurvesmenureset();
  }
  restoreimage(l, false);
  if (l.mode == 0) pcurvescolumnrestore();
  resetconlocator();
  // The window computes next: the wait shows the busy pointer after its events again.
  event.EventBusyCursor = true;
}

// The neighbours of the clicked point, and drawatom commands for the ticked ones.
void pointinfo(Loop& l) {
  femouseshape(0);
  // An empty section has no data to interpolate in, so its value counts as 0 before the offset is
  // added.
  const float d = (conwork.Section.empty() ? 0.f : extmap(l.sec[0], l.sec[1], conwork.Section.data())) + zaklc.ValueOffset;
  std::string dtext = fixed("(f10.2)", {d});
  dtext.erase(std::remove(dtext.begin(), dtext.end(), ' '), dtext.end());
  std::vector<std::string> lines;
  std::string head, first;
  // Clears the item list first, so that the branch without neighbour search leaves no items of an
  // earlier click behind.
  pdf.NItems = 0;
  // Neighbours need three fractional coordinates that describe a place in space. For a
  // higher-dimensional map without a general section just the two section coordinates and the
  // density are reported.
  if (modul.NDim == 3 || zaklc.GenSect != 0) {
    lines = pcurvespointinfo(l.frac);
    head = "Local coordinates : " + fixed("(3f7.4)", {l.frac[0], l.frac[1], l.frac[2]}) + ", density : " + dtext;
    first = lines.empty() ? "No distances shorter than the limit" : "draw atom      distance  symmetry";
  } else {
    const std::string format = "(2f7." + std::to_string(conlocatordecimals()) + ")";
    first = "Local density : " + dtext;
    head = "Local coordinates : " + fixed(format, {l.sec[0], l.sec[1]});
  }
  head = head.substr(0, std::min<std::size_t>(head.size(), 80));
  if (lines.empty()) {
    infow.NInfo = 1;
    infow.TextInfo(1) = first;
    feinfoout(-1.f, -1.f, head);
  } else {
    const int ninfo = static_cast<int>(lines.size()) + 1;
    const float box = defsize.CrwXd + 2.f;
    float width = fetxlength(head);
    // The dialog is as wide as its longest text; neighbour lines count with the tick box in front
    // of them.
    for (const std::string& s : lines) width = std::max(width, box + fetxlength(usedpart(s)));
    width += 5.f * pixw() + 5.f;
    // Heading and caption line take the fixed part and each row 8 units: three neighbours make
    // ninfo 4 and a height of 57, with the boxes at 34, 26 and 18.
    const float height = 25.f + 8.f * static_cast<float>(ninfo);
    int id = nextquestid();
    fequestabscreate(id, -1.f, -1.f, width, height, " ", 0, colors.ColorLightGray, 0, 0);
    fequestabslabelmake(id, 0.5f * width, height - 5.f, head, "C");
    fequestabslabelmake(id, 2.5f, height - 15.f, first, "L");
    std::vector<int> boxes;
    for (int i = 2; i <= ninfo; ++i) {
      const float y = height - 15.f - 8.f * static_cast<float>(i - 1);
      fequestabscrwmake(id, 2.5f + box, y, 2.5f, y - 0.5f * defsize.CrwYd, usedpart(lines[i - 2]), "L", defsize.CrwXd,
                        defsize.CrwYd, 0, 0);
      boxes.push_back(cross.CrwLastMade);
      fequestcrwopen(boxes.back(), false);
    }
    int ich = fequestloop(id, [](int, int) { nebylosetren(); });
    std::vector<bool> ticked;
    // The ticks are collected before the dialog goes, and in the order of lines, since
    // pcurvesaddatoms receives both lists side by side.
    for (int b : boxes) ticked.push_back(crwlogicquest(b));
    fequestremove(id);
    if (ich == 0 && pcurvesaddatoms(lines, ticked) > 0) {
      // The map with all the atoms, saved again as the picture the tools go back to.
      restoreimage(l, false);
      // Starts from the stored map picture and draws the complete atom list over it. Saving comes
      // last, so that a later reset of a tool does not take the new atoms away.
      feloadimage(worksp.XMinGrWin, worksp.XMaxGrWin, worksp.YMinGrWin, worksp.YMaxGrWin, usedpart(mapy.PictureFile), 2);
      condrawatoms(mapy.XSec.data());
      saveimage(l);
    }
  }
  femouseshape(l.shape);
  // Puts the pointer back on the clicked point, as the user may have moved it to work in the
  // dialog.
  femovemouseto(fexo2x(l.pic[0]), feyo2y(l.pic[1]));
}

// "Specify the new section" near the edge away from the pointer; false after Esc.
bool sectiondialog(float& width, float& depth, float& angle) {
  int id = nextquestid();
  const char* title = "Specify the new section";
  // This first dialog is made just to learn its height and is removed at once; the second one is
  // placed with that height.
  fequestcreate(id, -1.f, -1.f, 150.f, 0, 2, title, 0, colors.ColorLightGray, 0, 0);
  const float height = quest.QuestYMax(id) - quest.QuestYMin(id);
  fequestremove(id);
  // A pointer in the lower half sends the dialog to the top edge and one in the upper half to the
  // bottom, so the drawn line is less likely to be covered.
  const float y = event.YPos <= worksp.YCenGrWin ? worksp.YMaxGrWin - height - 5.f : worksp.YMinGrWin + 5.f;
  id = nextquestid();
  fequestcreate(id, -1.f, y, 150.f, 0, 2, title, 0, colors.ColorLightGray, 0, 0);
  const float xf = 5.f + fetxlengthunder("%Width") + 5.f;
  fequestedwmake(id, 5.f, 1, xf, 1, "%Width", "L", 30.f, defsize.EdwYd, 0);
  const int fw = edw.EdwLastMade;
  fequestrealedwopen(fw, width, false, false);
  fequestedwmake(id, 5.f, 2, xf, 2, "%Depth", "L", 30.f, defsize.EdwYd, 0);
  const int fd = edw.EdwLastMade;
  fequestrealedwopen(fd, depth, false, false);
  const float x2 = xf + 30.f + 10.f;
  fequestedwmake(id, x2, 1, x2 + fetxlengthunder("%Angle") + 5.f, 1, "%Angle", "L", 30.f, defsize.EdwYd, 0);
  const int fa = edw.EdwLastMade;
  fequestrealedwopen(fa, angle, false, false);
  int ich = fequestloop(id, [](int, int) { nebylosetren(); });
  // The caller's values change on confirmation alone; after Esc they are as they were passed in.
  if (ich == 0) {
    fequestrealfromedw(fw, width);
    fequestrealfromedw(fd, depth);
    fequestrealfromedw(fa, angle);
  }
  fequestremove(id);
  return ich == 0;
}

// Distance and new section; true when a new section was defined and the loop leaves.
bool twopoints(Loop& l) {
  const bool section = conquest.MouseMode == 3;
  // The first press makes 0 into 1 and sets the anchor. The second finds 1, or 2 if the pointer
  // has moved in between, and in both cases goes on with 2 as the end point.
  if (l.rubber < 2) ++l.rubber;
  const float cx = fexo2x(l.pic[0]), cy = feyo2y(l.pic[1]);
  if (l.rubber == 1) {
    std::copy(l.frac, l.frac + 3, l.p1);
    l.ax = l.bx = cx;
    l.ay = l.by = cy;
    l.drawn = false;
    return false;
  }
  std::copy(l.frac, l.frac + 3, l.p2);
  const float d = pcurvesdistance(l.p1, l.p2);
  // Two presses on the same spot give no direction for a section and no useful distance, so the
  // tool starts over.
  if (d < 0.001f) {
    resettool(l);
    return false;
  }
  fedeferoutput();
  // The rubber line has to go before the arrow is drawn in its place; erased afterwards, it would
  // change the pixels of the arrow.
  if (l.drawn) rubberline(l);
  l.drawn = false;
  fearrow(l.ax, l.ay, cx, cy, colors.ColorLightYellow, section ? 2 : 1);
  if (!section) {
    conlocatorwrite(4, fixed("(f8.3)", {d}));
    fereleaseoutput();
    // The distance stays until the next press or Enter.
    for (;;) {
      feevent(0);
      const int t = event.EventType, n = event.EventNumber;
      // Ends the wait when no event came and none can follow; without this test the loop would
      // never finish.
      if (t == kEventNone && fenomoreevents()) break;
      if ((t == kEventPointer && (n == 1 || n == 3 || n == 6)) || (t == kEventKey && n == 3)) break;
    }
    // The press that ended the wait is used up here, otherwise it would also set the anchor of the
    // next distance.
    event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    resettool(l);
    return false;
  }
  fereleaseoutput();
  Conplane& p = conplane;
  // Without a general section the third scope and shift hold nothing to build on, so the dialog
  // offers a depth of 0.
  if (zaklc.GenSect == 0) {
    p.PlaneScope(3) = 0.f;
    p.PlaneShift(3) = 0.f;
  }
  // The suggested width is the length of the line rounded to hundredths: 3.4567 is offered as
  // 3.46.
  float width = std::round(100.f * d) / 100.f, depth = p.PlaneScope(3), angle = sectangle;
  if (!sectiondialog(width, depth, angle)) {
    resettool(l);
    return false;
  }
  // Remembered after confirmation only, so a cancelled dialog leaves the angle for the next
  // section unchanged.
  sectangle = angle;
  pcurvesnewsection(l.p1, l.p2, width, depth, angle);
  // A plane never given a step would not be computable.
  if (p.PlaneStep < 0.f) p.PlaneStep = congensectionstep(zaklc.ModelMap != 0);
  fequestcrwoff(conquest.ModeButton(3));
  fequestcrwon(conquest.ModeButton(1));
  // The window computes the new section from the press of "New map".
  event.CheckType = kEventButton;
  event.CheckNumber = ConNewMap;
  event.CheckNumberAbs = ConNewMap;
  return true;
}

// A click of the curve definition: a point more; false when the tenth ends it.
bool curvepoint(Loop& l) {
  const float cx = fexo2x(l.pic[0]), cy = feyo2y(l.pic[1]);
  // From the second point on an arrow joins the previous point to this one, which then becomes the
  // new anchor: three clicks leave two arrows.
  if (l.rubber >= 1) {
    if (l.drawn) rubberline(l);
    fearrow(l.ax, l.ay, cx, cy, colors.ColorLightYellow, 2);
  }
  l.ax = l.bx = cx;
  l.ay = l.by = cy;
  l.rubber = 1;
  l.drawn = false;
  Concurv& c = concurv;
  const int n = ++c.NCurvePoints;
  for (int k = 1; k <= 3; ++k) {
    // The picture is flat, so its third coordinate is stored as 0, while the fractional position
    // keeps its three components.
    c.CurveXPic(k, n) = k < 3 ? l.pic[k - 1] : 0.f;
    c.CurveX(k, n) = l.frac[k - 1];
  }
  c.CurveText(n) = std::string(80, ' ');
  if (n >= ConMaxCurvePoints) {
    fechybne(-1.f, -1.f, "the maximum of 10 lines reached", "", 0, 2);
    return false;
  }
  return true;
}

// Follows the pointer. The old rubber line is erased first, while its end point is still known,
// then the position is converted and the line drawn to the new end. During a curve or a started
// line the pointer is held inside the map; otherwise leaving the map closes the locator and brings
// the header back, and returning opens it again.
void move(Loop& l) {
  const bool rubber = l.rubber >= 1 && (l.mode == 0 || conquest.MouseMode == 2 || conquest.MouseMode == 3);
  if (rubber) {
    if (l.drawn) rubberline(l);
    l.drawn = false;
    l.rubber = 2;
  }
  if (!convert(l)) {
    if (l.mode == 0 || rubber) {
      femovemouseto(fexo2x(l.pic[0]), feyo2y(l.pic[1]));
    } else if (l.locator) {
      femouseshape(0);
      conlocatorinfoclose();
      showheader(l);
      l.locator = false;
    }
  } else if (l.mode == 1 && !l.locator) {
    femouseshape(l.shape);
    hideheader(l);
    conlocatorinfoopen(l.sec, l.frac);
    l.locator = true;
  }
  // The event position is replaced by the one moved into the map, so the rubber line cannot end
  // outside it.
  event.XPos = fexo2x(l.pic[0]);
  event.YPos = feyo2y(l.pic[1]);
  if (rubber) {
    l.bx = event.XPos;
    l.by = event.YPos;
    if (l.mode == 1 && conquest.MouseMode == 2) {
      std::copy(l.frac, l.frac + 3, l.p2);
      conlocatorwrite(4, fixed("(f8.3)", {pcurvesdistance(l.p1, l.p2)}));
    }
    rubberline(l);
    l.drawn = true;
  }
  if (l.locator) conlocatorinfoout(l.sec, l.frac);
}

// Numbers that belong to none of the three mode boxes are ignored. A started line is erased and
// its anchor dropped, because the anchor has no meaning for another tool. The distance field is
// made or removed only when mode 2 is entered or left, so pressing its box twice does not make the
// field twice.
void modebutton(Loop& l, int number) {
  int k = 0;
  for (int i = 1; i <= 3; ++i)
    if (number == conquest.ModeButton(i)) k = i;
  if (k == 0) return;
  const int old = conquest.MouseMode;
  conquest.MouseMode = k;
  l.shape = k == 1 ? 1 : 0;
  if (l.drawn) rubberline(l);
  l.rubber = 0;
  l.drawn = false;
  if (k == 2 && old != 2) distancefieldmake();
  if (k != 2 && old == 2) distancefieldremove();
}

// The loop; true when a new section left it directly.
bool pointerloop(Loop& l) {
  l.rubber = 0;
  l.drawn = false;
  l.shape = conquest.MouseMode == 1 ? 1 : 0;
  if (l.mode == 0) {
    // In mode 0 the pointer begins in the middle of the window with the locator on, whatever its
    // place before; the coordinates are read after that move.
    femovemouseto(0.5f * (worksp.XMinGrWin + worksp.XMaxGrWin), 0.5f * (worksp.YMinGrWin + worksp.YMaxGrWin));
    femouseshape(0);
    hideheader(l);
    l.locator = true;
    getcoord(l.pic, l.sec, l.frac);
  } else if (convert(l)) {
    femouseshape(l.shape);
    hideheader(l);
    l.locator = true;
  } else {
    femouseshape(0);
    conheader();
    l.locator = false;
  }
  if (l.locator) conlocatorinfoopen(l.sec, l.frac);
  if (l.mode == 1 && conquest.MouseMode == 2) distancefieldmake();
  event.EventLive = true;
  event.EventReportMouse = true;
  event.EventBusyCursor = false;
  int flag = 0;
  for (;;) {
    int ich = 0, id = conquest.Dialog;
    // A dialog of a tool takes the switch away.
    event.EventLive = true;
    fequestevent(id, flag, ich);
    flag = 1;
    const int type = event.CheckType, number = event.CheckNumber;
    if (type == kCheckEnded) break;
    // Handled here: not to be dispatched again when the loop resumes.
    if (type != kEventButton) event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    if (type == kEventPointer && number == 1) {
      // The result is not needed: a click in mode 0 uses the position moved into the map, and in
      // mode 1 the locator flag decides whether the pointer counts as being on the map.
      convert(l);
      if (l.mode == 0) {
        if (!curvepoint(l)) break;
      } else if (l.locator) {
        if (conquest.MouseMode == 1) {
          pointinfo(l);
        } else if (conquest.MouseMode == 2 || conquest.MouseMode == 3) {
          if (twopoints(l)) {
            // Leaves without the common ending below, as twopoints has already filled the Check
            // fields with the press that starts the computation. The distance field needs no
            // removal because the mode here is 3.
            event.EventLive = false;
            feplotmode("N");
            conlocatorinfoclose();
            showheader(l);
            return true;
          }
        }
      }
    } else if (type == kEventPointer && number == 5) {
      move(l);
    } else if (type == kEventPointer && number == 3) {
      break;
    } else if (type == kEventCheckBox) {
      modebutton(l, number);
    } else if (type == kEventButton) {
      if (number == ConQuit || number == ConNewMap) {
        // The keys are written when they have not been yet and no general section was just
        // defined. The Check fields are set back after conwritekeys, so the window still sees the
        // button that was pressed.
        if (mapy.GenSectDefined == 0 && mapy.KeysWritten == 0) {
          const int abs = event.CheckNumberAbs;
          conwritekeys();
          event.CheckType = type;
          event.CheckNumber = number;
          event.CheckNumberAbs = abs;
        }
        mapy.GenSectDefined = 0;
      }
      break;
    }
  }
  // The event that ended the loop stays for the window.
  const int type = event.CheckType, number = event.CheckNumber, abs = event.CheckNumberAbs;
  event.EventLive = false;
  feplotmode("N");
  if (l.drawn) rubberline(l);
  l.drawn = false;
  fedeferoutput();
  conlocatorinfoclose();
  if (conquest.MouseMode == 2 && l.mode == 1) distancefieldremove();
  showheader(l);
  event.CheckType = type;
  event.CheckNumber = number;
  event.CheckNumberAbs = abs;
  return false;
}

}  // namespace

void pcurves(int mode) {
  Loop l;
  start(l, mode);
  pcurvesflagsreset();
  bool show = false;
  if (mode == 0) {
    // Result 0 leaves at once and 1 goes straight to the display of the curve; other results have
    // the points clicked in the loop first.
    const int how = pcurvesdefine();
    if (how == 0) {
      exitsteps(l);
      return;
    }
    show = how == 1;
  }
  if (!show) {
    if (pointerloop(l)) {
      exitsteps(l);
      return;
    }
    // A curve needs at least two points; with fewer the run ends without a display.
    show = mode == 0 && concurv.NCurvePoints >= 2;
  }
  if (show) {
    pcurvesdisplay();
  } else {
    femouseshape(0);
  }
  // The early returns above pass through exitsteps as well; a new way out must do the same, or the
  // altered window layout and the tool drawings would remain.
  exitsteps(l);
}

}  // namespace vorn
