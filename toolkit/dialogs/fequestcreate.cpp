/*
 * Creates dialogs and computes the heights of their lines. The four public forms lead to one
 * routine, which fixes size and place, starts empty runs in the shared widget tables, saves the
 * screen, draws the frame and makes the standard buttons. The order matters: the parent is left
 * before the runs are replaced, and the screen is saved before anything is drawn over it. While a
 * tab card is being built, the dialog becomes a page and takes its area from the card.
 */
#include <algorithm>
#include <initializer_list>
#include <string>

#include "platform/files/createtmpfile.h"
#include "platform/window/drawing.h"
#include "platform/fepc.h"
#include "platform/strings/fieldtext.h"
#include "platform/dll/pointer.h"
#include "platform/window/screenareas.h"
#include "platform/blocks/units.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/kart.h"
#include "toolkit/widgets/febutton.h"
#include "toolkit/draw/drawingorigin.h"
#include "toolkit/draw/fedrawframe.h"
#include "toolkit/widgets/fedrtx.h"
#include "toolkit/dialogs/fefrtochange.h"
#include "toolkit/dialogs/fekartrefresh.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/quest.h"
#include "toolkit/dialogs/fequestfocus.h"

namespace vorn {

namespace {

void sethelp(int i, std::initializer_list<const char*> lines) {
  int k = 1;
  for (const char* line : lines) but.ButtonHelp(k++, i) = tofield(line, 60);
  if (k <= 15) but.ButtonHelp(k, i) = tofield("@", 60);
}

// The standard button, or the index of the caller's k-th button, or none. A page of a card
// being built names the card's own button by its global index and leaves its help alone.
int standardbutton(int id, int arg, float xb, float yb, const char* label,
                   std::initializer_list<const char*> help, bool building) {
  if (arg < 0) return 0;
  if (arg > 0 && building) return arg;
  if (arg > 0) {
    int i = but.ButtonMax + arg;
    // This button is not made yet, so its index is predicted: with ButtonMax 20 and an argument of
    // 2 it is 22. Its help is set to the bare end mark.
    if (i <= MaxButtons) but.ButtonHelp(1, i) = tofield("@", 60);
    return i;
  }
  if (but.ButtonMax >= MaxButtons) return 0;
  int i = ++but.ButtonMax;
  quest.QuestButtonTo(id) = i;
  // The position is already absolute here, so 0 is passed instead of the dialog's ID.
  febuttonmake(i, 0, xb, yb, 15.f, defsize.ButYd, label);
  febuttonopen(i, 1);
  sethelp(i, help);
  return i;
}

void create(int id, float x, float y, float width, bool lines, int nnar, int nwid, float height,
            std::string_view title, int check, int colour, int esc, int ok, bool kartform) {
  if (id < 1 || id > MaxQuest) return;
  // Text drawn with a dialog id is placed relative to that dialog's lower-left corner, with -i
  // relative to labelled image i.
  drawinghooks.origin = drawingorigin;
  // A dialog over a shown card hides the card until it is removed.
  int buttonshift = 0;
  if (kartform) {
    quest.QuestKartOf(id) = 0;
  } else {
    if (id > 1 && kart.KartId != 0) {
      // Read before the card is suspended. The shift moves the new dialog's first button further
      // up the table: with KartNButt 5 it is 3.
      buttonshift = kart.KartNButt - 2;
      fekartrefresh(0);
    }
    quest.QuestKartOf(id) = kart.KartId;
    kart.KartId = 0;
  }
  quest.QuestEdwChecked = 0;
  // While a card is being built every dialog is one of its pages, in its page area.
  bool building = kart.KartActive == 1;
  float w = std::max(width, 80.f);
  if (building) {
    x = kart.KartXMin + kart.KartMargin;
    y = kart.KartYMin + kart.KartButtYd;
    w = std::max(kart.KartXMax - kart.KartXMin - 2 * kart.KartMargin, 80.f);
  }
  if (lines && building) {
    // A page ignores NNAR and NWID: the card sets the number of lines, all of them wide, and so
    // the pages share one height.
    quest.QuestLines(1, id) = 0;
    quest.QuestLines(2, id) = kart.KartLines;
    quest.QuestLinesHeight(id) = kart.KartLines * feypixround(11.f);
  } else if (lines) {
    quest.QuestLines(1, id) = nnar;
    quest.QuestLines(2, id) = nwid;
    // Two narrow and three wide lines give 18 + 22 + 33 = 73 units before rounding. Each part is
    // rounded by itself.
    quest.QuestLinesHeight(id) = nnar * feypixround(9.f) + feypixround(22.f) + nwid * feypixround(11.f);
  } else {
    quest.QuestLines(1, id) = quest.QuestLines(2, id) = 0;
    quest.QuestLinesHeight(id) = feypixround(height);
  }
  bool countdown = grc.EventTimeOut > 0;
  bool titled = !usedpart(title).empty();
  float h = quest.QuestLinesHeight(id);
  // Only a height computed from lines gets room for the countdown; a height given by the caller is
  // kept as it is.
  if (lines && countdown) h += 6.f;
  if (!building) {
    if (titled) h += 8.f;
    // Centring comes after the title and countdown have been added, so it uses the full height. A
    // page skips this because its corner is set by the card.
    if (x < 0) x = worksp.XCenGrWin - w / 2;
    if (y < 0) y = worksp.YCenGrWin - h / 2;
  }
  w = fexpixround(w);
  h = feypixround(h);
  x = fexpixround(x);
  y = feypixround(y);
  quest.QuestXMin(id) = x;
  quest.QuestXMax(id) = fexpixround(x + w);
  quest.QuestYMin(id) = y;
  quest.QuestYMax(id) = feypixround(y + h);
  quest.QuestEdwAutoFocus(id) = 1;
  quest.QuestOpened(id) = 1;
  fequestfocusforget(id);
  quest.QuestTitle(id) = std::string(usedpart(title));
  // An untitled page borrows the title of the dialog in the slot below the first page: with
  // KartFirstId 3, that of dialog 2.
  if (building && !titled && kart.KartFirstId >= 2) quest.QuestTitle(id) = quest.QuestTitle(kart.KartFirstId - 1);
  quest.QuestBatchEnter(id) = 0;
  quest.QuestTexts(id).clear();
  quest.QuestBatchErrFlag(id) = units.ErrFlag;
  quest.QuestLast = id;

  // The new quest's runs start right after those of the slot below.
  if (id == 1) {
    // Slot 1 has nothing below it, so its runs start at 1 and its stored focus, event and check
    // words are cleared.
    but.ButtonFr = edw.EdwFr = cross.CrwFr = selw.SelwFr = updownc.UpDownFr = tahb.TahbFr = sbw.SbwFr = 1;
    quest.QuestParent(1) = 0;
    quest.QuestEdwOpenOf(1) = quest.QuestEdwFocusOf(1) = 0;
    quest.QuestSelwFocusOf(1) = quest.QuestSelwPrevOf(1) = quest.QuestSelwGroupOf(1) = 0;
    quest.QuestSelwAnchorOf(1) = quest.QuestSbwActiveOf(1) = 0;
    quest.QuestEventTypeOf(1) = quest.QuestEventNumberOf(1) = quest.QuestEventNumberAbsOf(1) = 0;
    quest.QuestCheckTypeOf(1) = quest.QuestCheckNumberOf(1) = quest.QuestCheckNumberAbsOf(1) = 0;
    quest.QuestReportMouseOf(1) = quest.QuestReportKeysOf(1) = 0;
    quest.QuestEventLiveOf(1) = quest.QuestBusyCursorOf(1) = 0;
  } else {
    // Called while the loaded ranges and QuestActive still belong to the parent; both are replaced
    // further down.
    fefrtochange(quest.QuestActive, 0);
    quest.QuestParent(id) = quest.QuestActive;
    if (quest.QuestEdwFocus > 0 && edwa.CaretEdw > 0) fezmenkurzor();
    // The runs follow the slot below, which need not be the parent. With pages in slots 3 to 5 and
    // page 3 active, a dialog in slot 6 has parent 3 but starts its widgets after those of slot 5.
    int below = id - 1;
    but.ButtonFr = quest.QuestButtonTo(below) + 1 + buttonshift;
    edw.EdwFr = quest.QuestEdwTo(below) + 1;
    cross.CrwFr = quest.QuestCrwTo(below) + 1;
    selw.SelwFr = quest.QuestSelwTo(below) + 1;
    updownc.UpDownFr = quest.QuestUpDownTo(below) + 1;
    tahb.TahbFr = quest.QuestTahbTo(below) + 1;
    sbw.SbwFr = quest.QuestSbwTo(below) + 1;
  }
  event.EventReportMouse = event.EventBusyCursor = event.EventReportKeys = event.EventLive = false;
  but.ButtonImmediate = 0;
  quest.QuestSelwFocus = quest.QuestSelwPrev = selw.SelwFr - 1;
  quest.QuestSelwGroup = quest.QuestSelwAnchor = 0;
  // A last index one below the first means an empty run; making a button raises ButtonMax first,
  // so the first one lands on ButtonFr. This must be done before the standard buttons are made.
  but.ButtonMax = but.ButtonFr - 1;
  edw.EdwMax = edw.EdwFr - 1;
  cross.CrwMax = cross.CrwFr - 1;
  selw.SelwMax = selw.SelwFr - 1;
  updownc.UpDownMax = updownc.UpDownFr - 1;
  tahb.TahbMax = tahb.TahbFr - 1;
  sbw.SbwMax = sbw.SbwFr - 1;
  fequestsaveranges(id);
  quest.QuestEdwFocus = 0;
  sbw.SbwActive = 0;
  edwa.CaretEdw = edwa.EdwActive = edwa.EdwDrawn = 0;
  grc.InsertMode = 1;
  quest.QuestActive = id;

  std::string name = "vqst";
  int len = 0;
  createtmpfile(name, len, 0);
  quest.QuestBackground(id) = tofield(name, 80);

  float f = defsize.FrameWidth;
  if (building) {
    // A page keeps no screen of its own: the card saves its pictures.
    fefillrectangle(x, x + w, y, y + h, 4, 0, 0, colors.ColorLightGray);
  } else {
    // The saved area reaches one frame width beyond the dialog on each side and is taken before
    // the fill and the frame, so that removal can put back what was there.
    fesaveimage(x - f, x + w + f, y - f, y + h + f, quest.QuestBackground(id));
  }
  if (colour > 0 && !building) {
    fefillrectangle(x, x + w, y, y + h, 4, 0, 0, colour);
    int outline = id > 1 || worksp.ViewerMode ? 1 : 0;
    fedrawframe(x, y, w, h, f, colors.ColorGray, colors.ColorWhite, colors.ColorBlack, outline);
  }

  // A single standard button is centred; two of them stand 10 units apart. For x 100 and w 80, Esc
  // covers 120 to 135 and Ok 145 to 160.
  int k = (esc == 0 ? 1 : 0) + (ok == 0 ? 1 : 0);
  float yb = y + (countdown ? 8.f : 6.f);
  float xesc = k == 1 ? x + (w - 15.f) / 2 : x + w / 2 - 20.f;
  float xok = k == 1 ? x + (w - 15.f) / 2 : x + w / 2 + 5.f;
  // Esc is made before Ok, so when both are standard they take the first two entries of the run in
  // that order.
  quest.EscButton = standardbutton(id, esc, xesc, yb, "Esc",
                                   {"Ignores changes and closes the form.", "Pressing Esc has the same effect."},
                                   building);
  quest.OkButton = standardbutton(id, ok, xok, yb, "Ok",
                                  {"Accepts changes and closes the form.", "Double-pressing  Enter has the same",
                                   "effect."},
                                  building);
  quest.QuestEscOf(id) = quest.EscButton;
  quest.QuestOkOf(id) = quest.OkButton;

  // These coordinates are relative to the dialog, which works because the origin hook and the
  // dialog's corner were set earlier.
  if (titled && colour > 0) feoutst(id, w / 2, h - 8.f, title, "C", colors.ColorBlack);

  // A caller's Ok button is not made yet, so the pointer goes to the centre then.
  int okb = quest.OkButton;
  if (okb >= 1 && okb <= MaxButtons && but.ButtonState(okb) != 0)
    femovemouseto((but.ButtonXMin(okb) + but.ButtonXMax(okb)) / 2, (but.ButtonYMin(okb) + but.ButtonYMax(okb)) / 2);
  else
    femovemouseto(x + w / 2, y + h / 2);

  // Starting at the first entry of this dialog leaves the hot keys of earlier runs alone. The
  // standard buttons are already made, so theirs are blanked as well.
  for (int i = std::max(but.ButtonFr, 1); i <= MaxButtons; ++i) but.ButtonHotKey(i) = " ";
  for (int i = std::max(edw.EdwFr, 1); i <= MaxEdw; ++i) edw.EdwHotKey(i) = " ";
  for (int i = std::max(cross.CrwFr, 1); i <= MaxCrw; ++i) cross.CrwHotKey(i) = " ";
  quest.QuestCheck(id) = check;
  // Starts the countdown from the value that was set before creation.
  grc.EventTimeLeft = grc.EventTimeOut;
}

}  // namespace

int nextquestid() {
  for (int id = 1; id <= MaxQuest; ++id)
    if (quest.QuestOpened(id) == 0) return id;
  return 0;
}

void fequestcreate(int id, float x, float y, float width, int nnar, int nwid, std::string_view title,
                   int check, int colour, int esc, int ok) {
  create(id, x, y, width, true, nnar, nwid, 0.f, title, check, colour, esc, ok, false);
}

void fequestabscreate(int id, float x, float y, float width, float height, std::string_view title,
                      int check, int colour, int esc, int ok) {
  create(id, x, y, width, false, 0, 0, height, title, check, colour, esc, ok, false);
}

void fekartquestcreate(int id, float x, float y, float width, int nnar, int nwid, std::string_view title,
                       int check, int colour, int esc, int ok) {
  create(id, x, y, width, true, nnar, nwid, 0.f, title, check, colour, esc, ok, true);
}

void fekartquestabscreate(int id, float x, float y, float width, float height, std::string_view title,
                          int check, int colour, int esc, int ok) {
  create(id, x, y, width, false, 0, 0, height, title, check, colour, esc, ok, true);
}

float questyposition(int id, int line) {
  if (id < 1 || id > MaxQuest) return 0.f;
  int nnar = quest.QuestLines(1, id), nwid = quest.QuestLines(2, id);
  float top = quest.QuestLinesHeight(id);
  float y;
  // A line past the last one gets a fixed height of 10 units above the lower edge.
  if (line > nnar + nwid) {
    y = 10.f;
  } else if (line >= 1) {
    int m = std::min(nnar, line);
    y = top - 9.f * m - 11.f * (line - m);
  } else {
    // Line -25 splits into k = 2 whole lines and f = 5 tenths. With the same dialog that gives 73
    // - 18 - 6 = 49.
    int k = -(line / 10);
    int f = -line - 10 * k;
    int m = std::min(nnar, k);
    y = top - 9.f * m - 11.f * (k - m) - 1.2f * f;
  }
  return feypixround(y);
}

}  // namespace vorn
