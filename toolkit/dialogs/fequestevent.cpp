#include "toolkit/dialogs/fequestevent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/blocks/baskeys.h"
#include "platform/kit/clock.h"
#include "platform/blocks/colors.h"
#include "platform/messages/console.h"
#include "platform/dll/dllmessages.h"
#include "platform/window/drawing.h"
#include "platform/window/feevent.h"
#include "platform/fepc.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/infow.h"
#include "platform/blocks/kart.h"
#include "platform/messages/messages.h"
#include "platform/dll/pointer.h"
#include "platform/blocks/units.h"
#include "toolkit/widgets/febutton.h"
#include "toolkit/widgets/fecrw.h"
#include "toolkit/widgets/fedrtx.h"
#include "toolkit/widgets/feedw.h"
#include "toolkit/draw/ferewritestring.h"
#include "toolkit/dialogs/fequestbatch.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestfocus.h"
#include "toolkit/widgets/fesbw.h"
#include "toolkit/widgets/fesbwkresliplovak.h"
#include "toolkit/widgets/fesbwshow.h"
#include "toolkit/widgets/feselw.h"
#include "toolkit/dialogs/feprepnilistek.h"
#include "toolkit/widgets/feupdown.h"
#include "toolkit/quest.h"

namespace vorn {

QuestLoop questloop;

namespace {

const char* const PauseText = "It remains .. sec - press space for pause";
const char* const ContinueText = "It remains .. sec - press space to continue";

enum class Next { Pass, Return };

struct Run {
  int& id;  // the caller's word: a tab card's page in front follows page switches
  int& ich;
  bool failed = false;  // the focused window's validation failed during this dispatch
};

void setevent(int type, int number, int abs) {
  event.EventType = type;
  event.EventNumber = number;
  event.EventNumberAbs = abs;
}

Next checkpoint(Run& r) {
  event.CheckType = event.EventType;
  event.CheckNumber = event.EventNumber;
  event.CheckNumberAbs = event.EventNumberAbs;
  r.ich = r.failed ? 1 : 0;
  return Next::Return;
}

// The batch log names every dialog that ends without graphics, so a run shows what it did.
void batchlog(int id, int how) {
  if (baskeys.GraphicsOn || id < 1 || id > MaxQuest) return;
  std::string title = quest.QuestTitle(id);
  if (title.empty()) title = "Dialog";
  consolewrite(" " + title + (how == 0 ? ": Ok" : ": cancelled in batch mode"));
}

Next ended(Run& r, int how) {
  event.CheckType = event.CheckNumber = event.CheckNumberAbs = 0;
  // Without graphics a check that set ErrFlag while the dialog was open has refused the Ok.
  if (how == 0 && !baskeys.GraphicsOn && r.id >= 1 && r.id <= MaxQuest && quest.QuestBatchEnter(r.id) != 0 &&
      quest.QuestBatchErrFlag(r.id) == 0 && units.ErrFlag != 0)
    how = 1;
  batchlog(r.id, how);
  r.ich = how;
  return Next::Return;
}

// Without graphics a dialog ends as Enter would end it: once, with its checks. A dialog that
// still waits after that Enter (a check refused it, or Enter is not its Ok) ends as Esc, so no
// loop waits for a user who is not there.
Next batchenter(Run& r, bool& ready) {
  // Before its Enter the dialog takes the records of the command file meant for it.
  while (quest.QuestBatchEnter(r.id) == 0) {
    const QuestBatchStep step = fequestbatchstep(r.id);
    if (step == QuestBatchStep::Next) continue;
    if (step == QuestBatchStep::Event) {
      ready = true;
      return Next::Pass;
    }
    if (step == QuestBatchStep::Check) {
      r.ich = 0;
      return Next::Return;
    }
    if (step == QuestBatchStep::Esc) {
      quest.QuestBatchEnter(r.id) = 1;
      return ended(r, 1);
    }
    break;
  }
  if (quest.QuestBatchEnter(r.id) != 0) return ended(r, 1);
  quest.QuestBatchEnter(r.id) = 1;
  setevent(kEventKey, 3, 0);
  ready = true;
  return Next::Pass;
}

bool edwopen(int i) { return i >= 1 && i <= MaxEdw && edw.EdwState(i) == 1; }
bool selwfocused() { return quest.QuestSelwFocus >= selw.SelwFr && quest.QuestSelwFocus <= selw.SelwMax; }

int firstopenedw() {
  for (int i = edw.EdwFr; i <= edw.EdwMax; ++i)
    if (edwopen(i)) return i;
  return 0;
}

void flush() {
  fereleaseoutput();
  fedeferoutput();
}

// Seconds left shown whole, rounded up: a 10 s count starts at 10.
void writedigits(std::string& text) {
  int left = std::max(0, grc.EventTimeLeft);
  int s = std::min(99, (left + 999) / 1000);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%2d", s);
  text.replace(11, 2, buf, 2);
}

void showcountdown(int id) {
  std::string& t = questloop.CountdownText;
  if (t == questloop.CountdownShown) return;
  float x = (quest.QuestXMin(id) + quest.QuestXMax(id)) / 2, y = quest.QuestYMin(id) + 3.f;
  if (!usedpart(questloop.CountdownShown).empty())
    fetexterase(0, x, y, usedpart(questloop.CountdownShown), "C", colors.ColorLightGray);
  feoutst(0, x, y, usedpart(t), "C", colors.ColorBlack);
  questloop.CountdownShown = t;
  flush();
}

void settext(const char* base) {
  std::string digits = questloop.CountdownText.substr(11, 2);
  questloop.CountdownText = tofield(base, 43);
  if (digits != "..") questloop.CountdownText.replace(11, 2, digits);
}

// The first pair of items sharing a hot key, reported with the debug switch.
void duplicates() {
  struct Item {
    int kind, index;
    char key;
  };
  const char* kinds[3] = {"Button", "Crw", "Edw"};
  std::vector<Item> items;
  auto add = [&](int kind, int fr, int max, int state(int), const std::string& key(int)) {
    for (int i = fr; i <= max; ++i) {
      int s = state(i);
      const std::string& k = key(i);
      if (s != 0 && s != 4 && !k.empty() && k[0] != ' ') items.push_back({kind, i, k[0]});
    }
  };
  add(0, but.ButtonFr, but.ButtonMax, [](int i) { return but.ButtonState(i); },
      [](int i) -> const std::string& { return but.ButtonHotKey(i); });
  add(1, cross.CrwFr, cross.CrwMax, [](int i) { return cross.CrwState(i); },
      [](int i) -> const std::string& { return cross.CrwHotKey(i); });
  add(2, edw.EdwFr, edw.EdwMax, [](int i) { return edw.EdwState(i); },
      [](int i) -> const std::string& { return edw.EdwHotKey(i); });
  for (std::size_t a = 0; a < items.size(); ++a) {
    for (std::size_t b = a + 1; b < items.size(); ++b) {
      if (items[a].key != items[b].key) continue;
      char line[80];
      std::snprintf(line, sizeof line, "%s/%s : %3d%3d", kinds[items[a].kind], kinds[items[b].kind], items[a].index,
                    items[b].index);
      std::string keys[3];
      for (const Item& it : items) keys[it.kind] += it.key;
      infow.NInfo = 4;
      infow.TextInfo(1) = tofield(line, 75);
      for (int k = 0; k < 3; ++k) infow.TextInfo(k + 2) = tofield(keys[k], 75);
      feinfoout(-1.f, -1.f, "Duplicate identification :");
      return;
    }
  }
}

// Validation of the focused window when the focus would leave it: 0 valid, 1 invalid (the
// event is now on that window), 2 valid and its check point is set.
int validate(Run& r) {
  int f = quest.QuestEdwFocus;
  if (!edwopen(f)) return 0;
  int res = 0;
  fecheckstringedw(f, res);
  if (res == 1) r.failed = true;
  return res;
}

Next okpress(Run& r) {
  if (quest.OkButton > 0) {
    febuttonon(quest.OkButton);
    fewait(0.2f);
    if (quest.QuestCheck(r.id) != 0) {
      setevent(kEventButton, quest.OkButton - but.ButtonFr + 1, quest.OkButton);
      return checkpoint(r);
    }
  }
  return ended(r, 0);
}

void moveselwfocus(int to) {
  if (to < selw.SelwFr || to > selw.SelwMax || to == quest.QuestSelwFocus) return;
  quest.QuestSelwPrev = quest.QuestSelwFocus;
  quest.QuestSelwFocus = to;
}

// The scroll window that takes the keys, 0 none.
int sbwkeys() {
  int s = sbw.SbwActive;
  return s >= 1 && s <= MaxSbw && sbw.SbwState(s) == 1 ? s : 0;
}

// The open scroll window under the pointer at X, Y (its text and its bar), else the one taking
// keys; 0 none.
int sbwunder(float x, float y) {
  for (int s = sbw.SbwFr; s <= sbw.SbwMax && s <= MaxSbw; ++s) {
    if (s < 1 || sbw.SbwState(s) != 1) continue;
    const float right = std::max(sbw.SbwXMax(s), sbw.SbwBarXMax(1, s));
    if (x >= sbw.SbwXMin(s) && x <= right && y >= sbw.SbwYMin(s) && y <= sbw.SbwYMax(s)) return s;
  }
  return sbwkeys();
}

bool sbwvisible(int s, int line) {
  return line >= 1 && line >= sbw.SbwFirst(s) && line <= sbw.SbwLast(s) && line <= sbw.SbwNLines(s) &&
         line - sbw.SbwFirst(s) < sbw.SbwRows(s);
}

// Moves a menu's selection to LINE; a line off the page is shown on the top row (TOP) or on
// the bottom row.
void sbwselect(int s, int line, bool top) {
  int old = sbw.SbwSel(s), first = sbw.SbwFirst(s);
  if (sbwvisible(s, line)) {
    if (sbwvisible(s, old)) fesbwitemoff(s, old - first + 1);
    fesbwitemon(s, line - first + 1);
  } else {
    sbw.SbwSel(s) = line;
    fesbwshow(s, top ? line : line - sbw.SbwRows(s) + 1);
  }
  flush();
}

// Moves a menu's selection by STEP lines, kept within the file; nothing when it is already on
// the first line (STEP < 0) or the last.
void sbwstep(int s, int step, bool top) {
  int n = sbw.SbwNLines(s), sel = sbw.SbwSel(s);
  if (n < 1 || (step < 0 && sel == 1) || (step > 0 && sel == n)) return;
  sbwselect(s, std::clamp(sel + step, 1, n), top);
}

// An arrow (PAGE false) or a paging strip of window S held down: one step at once, then from
// 500 ms after the press one step on every poll until the button is released.
void sbwhold(int s, int j, bool page) {
  sbw.SbwActive = s;
  auto step = [&] {
    int before = sbw.SbwFirst(s);
    if (page) {
      if (j == 1) fesbwpageup(s);
      else fesbwpagedown(s);
      fesbwskokon(s, j);
    } else if (j == 1) {
      fesbwlineup(s);
    } else {
      fesbwlinedown(s);
    }
    return sbw.SbwFirst(s) != before;
  };
  if (!page) fesbwposunon(s, j);
  step();
  flush();
  int start = fegetsystemtime();
  for (;;) {
    feevent(1);
    int t = event.EventType;
    if (t == kEventPointer && event.EventNumber == 2) break;
    // A script that has run dry brings no release.
    if (t == kEventNone && fenomoreevents()) break;
    int elapsed = fegetsystemtime() - start;
    if (elapsed < 0) elapsed += 86400000;
    if (elapsed >= 500) {
      bool go = true;
      if (page) {
        bool column = event.XPos >= sbw.SbwSlXMin(s) && event.XPos <= sbw.SbwSlXMax(s);
        go = column && (j == 1 ? event.YPos > sbw.SbwSlYMax(s) : event.YPos < sbw.SbwSlYMin(s));
      }
      if (go && step()) flush();
    }
    // Nothing came: the repeat goes on at a steady pace.
    if (t == kEventNone) fewait(0.02f);
  }
  if (page) fesbwskokoff(s, j);
  else fesbwposunoff(s, j);
  flush();
}

// The slider of window S dragged until the button is released.
void sbwdrag(int s) {
  sbw.SbwActive = s;
  bool live = event.EventLive;
  event.EventLive = true;
  float last = event.YPos;
  for (;;) {
    feevent(0);
    int t = event.EventType, n = event.EventNumber;
    if (t == kEventNone || (t == kEventPointer && n == 2) || (t == kEventTimeOutOrFrame && n == 2)) break;
    if (t != kEventPointer || n != 5) continue;
    float want = sbw.SbwSlYMax(s) + 2 * worksp.PixelHeight + (event.YPos - last);
    float got = want;
    fesbwpohniplovak(s, want, got);
    // Travel beyond an end of the track is not counted: the pointer comes back first.
    last = event.YPos - (want - got);
    float centre = (sbw.SbwSlXMin(s) + sbw.SbwSlXMax(s)) / 2;
    if (std::fabs(event.XPos - centre) > worksp.PixelWidth / 2) femovemouseto(centre, event.YPos);
    flush();
  }
  event.EventLive = live;
}

// A click on row N of window S; true when it makes a double click (kind 20).
bool sbwrow(int s, int n) {
  sbw.SbwActive = s;
  if (sbw.SbwType(s) != 1) return false;
  int first = sbw.SbwFirst(s), old = sbw.SbwSel(s);
  int shown = std::max(0, std::min(sbw.SbwRows(s), sbw.SbwNLines(s) - first + 1));
  bool onrow = n >= 1 && n <= shown;
  bool again = onrow && old == first + n - 1;
  if (sbwvisible(s, old)) fesbwitemoff(s, old - first + 1);
  if (onrow) fesbwitemon(s, n);
  else if (sbwvisible(s, old)) fesbwitemon(s, old - first + 1);
  flush();
  if (grc.SbwDoubleClickOn == 0) return false;
  int now = fegetsystemtime();
  int dt = now - questloop.SbwClickTime;
  if (again && questloop.SbwClicked == s && dt >= 0 && dt < 300) {
    questloop.SbwClicked = 0;
    return true;
  }
  questloop.SbwClicked = s;
  questloop.SbwClickTime = now;
  return false;
}

// A step's answer: the dispatch's own (Pass, Return), Again when the step made a new event to
// dispatch, or Other when the event is not the step's.
enum class Step { Pass, Return, Again, Other };

Step stepof(Next n) { return n == Next::Pass ? Step::Pass : Step::Return; }

// 0: validation when the focus would leave the window; true when it stops the dispatch.
bool leavingstops(Run& r) {
  questloop.FirstPass = 0;
  ++quest.QuestEdwChecked;
  int t = event.EventType;
  bool leaving = t == kEventCheckBox || t == kEventUpDown || t == kEventSelection || t == kEventTabPage ||
                 (t == kEventButton && event.EventNumberAbs != quest.EscButton);
  if (quest.QuestEdwChecked == 1 && leaving && edwopen(quest.QuestEdwFocus)) {
    if (validate(r) == 2) {
      r.ich = 0;
      return true;
    }
  }
  return false;
}

// 1-7: Ok, Enter, Esc and the other buttons.
Step buttons(Run& r) {
  int t = event.EventType, n = event.EventNumber, a = event.EventNumberAbs;
  // 1: Ok.
  if (t == kEventButton && quest.OkButton > 0 && a == quest.OkButton) return stepof(okpress(r));
  // 2.
  quest.QuestEdwChecked = 0;
  // 3: Enter is Ok, validating first.
  if (t == kEventKey && n == 3 && quest.OkButton > 0) {
    setevent(kEventButton, quest.OkButton - but.ButtonFr + 1, quest.OkButton);
    return Step::Again;
  }
  // 4, 5: Esc is never blocked.
  if (quest.EscButton > 0 && ((t == kEventKey && n == 13) || (t == kEventButton && a == quest.EscButton))) {
    febuttonon(quest.EscButton);
    fewait(0.2f);
    return stepof(ended(r, 1));
  }
  if (t == kEventKey && n == 13) return stepof(checkpoint(r));
  // 6, 7.
  if (t == kEventButton) {
    febuttonon(a);
    return stepof(checkpoint(r));
  }
  if (t == kEventViewerClose) return stepof(checkpoint(r));
  return Step::Other;
}

// 8: page switch of a tab card to page n; a page with a check flag reports that it is left
// first.
Next pageswitch(Run& r, int n) {
  if (n < 1 || n > kart.KartPages || n == kart.KartPage) return Next::Pass;
  int left = kart.KartId;
  bool page = left >= 1 && left <= MaxQuest;
  if (page && quest.QuestCheck(left) > 0) {
    quest.QuestCheck(left) = -1;
    event.CheckType = kEventTabPage;
    event.CheckNumber = event.CheckNumberAbs = left - 1;
    r.ich = r.failed ? 1 : 0;
    return Next::Return;
  }
  if (page && quest.QuestCheck(left) == -1) quest.QuestCheck(left) = 1;
  feprepnilistek(n);
  if (questloop.Update) questloop.Update(left);
  int now = kart.KartId;
  if (quest.QuestEdwFocus == 0 && now >= 1 && now <= MaxQuest && quest.QuestEdwAutoFocus(now) != 0) {
    int i = firstopenedw();
    if (i > 0) quest.QuestEdwFocus = edwa.EdwActive = i;
  }
  // The page's picture shows the window's text as it was left, without the caret: only the
  // caret is drawn, where the window had it.
  int f = quest.QuestEdwFocus;
  if (f >= 1 && f <= MaxEdw) {
    edwa.CaretEdw = edwa.EdwDrawn = 0;
    edwa.CaretPos = edw.EdwCaret(f);
    fedrtx(f, 1, 1);
  }
  return Next::Pass;
}

// 9: edit window a (number n within the dialog) takes the focus, validating the one that had it.
Step editwindow(Run& r, int n, int a) {
  if (n == 0 || !edwopen(a)) return Step::Pass;
  int f = quest.QuestEdwFocus;
  if (a != f && edwopen(f)) {
    int res = validate(r);
    if (res == 1) return Step::Again;
    quest.QuestEdwFocus = a;
    if (res == 2) {
      r.ich = 0;
      return Step::Return;
    }
  }
  quest.QuestEdwFocus = a;
  feedwmakeaction(a);
  return Step::Pass;
}

// 10: check box a toggles, a radio box switches its group.
Next crossbox(Run& r, int a) {
  if (a < 1 || a > MaxCrw) return Next::Pass;
  if (cross.CrwGroup(a) == 0) {
    if (cross.CrwState(a) == 1) fecrwon(a);
    else fecrwoff(a);
  } else {
    for (int j = cross.CrwFr; j <= cross.CrwMax; ++j) {
      int s = cross.CrwState(j);
      if (cross.CrwGroup(j) != cross.CrwGroup(a) || s == 4 || s == 0) continue;
      if (j == a) {
        if (!cross.CrwOn(j)) fecrwon(j);
      } else if (cross.CrwOn(j)) {
        fecrwoff(j);
      }
    }
  }
  return cross.CrwCheck(a) != 0 ? checkpoint(r) : Next::Pass;
}

// 11: up-down arrow a steps its edit window.
Next updownarrow(Run& r, int a) {
  if (a < 1 || a > MaxUpDown) return Next::Pass;
  feupdownon(a);
  int i = updownc.UpDownEdw(a);
  if (i < 1 || i > MaxEdw) {
    quest.QuestSelwFocus = quest.QuestSelwPrev = selw.SelwFr - 1;
    return checkpoint(r);
  }
  int dir = a == edw.EdwUp(i) ? 1 : (a == edw.EdwDown(i) ? -1 : 0);
  feredrtx(i, 1, 0, edw.EdwText(i));
  fecheckeud(i, dir);
  flush();
  fewait(0.1f);
  feupdownoff(a);
  setevent(kEventEditWindow, i - edw.EdwFr + 1, i);
  quest.QuestEdwFocus = i;
  return edw.EdwCheck(i) != 0 ? checkpoint(r) : Next::Pass;
}

// 13-17: PageUp, PageDown, Home, End, F1 and Space.
Step pagekeys(int t, int n) {
  // 13: PageUp, PageDown in the scroll window taking keys.
  if (t == kEventKey && (n == 14 || n == 15) && sbwkeys() > 0) {
    int s = sbwkeys();
    if (sbw.SbwType(s) == 1) {
      int step = std::max(1, sbw.SbwRows(s) - 1);
      sbwstep(s, n == 14 ? -step : step, n == 14);
    } else {
      if (n == 14) fesbwpageup(s);
      else fesbwpagedown(s);
      flush();
    }
    return Step::Pass;
  }
  // 14: PageUp, PageDown press the dialog's first up or down arrow.
  if (t == kEventKey && (n == 14 || n == 15) && updownc.UpDownMax >= updownc.UpDownFr &&
      (questloop.FreeArrows > 0 || edwopen(quest.QuestEdwFocus))) {
    int want = n == 14 ? 1 : -1, hit = 0;
    for (int l = 1; l <= 2 && hit == 0; ++l) {
      int j = updownc.UpDownFr + l - 1;
      if (j <= updownc.UpDownMax && j <= MaxUpDown && updownc.UpDownState(j) == want) hit = l;
    }
    if (hit == 0) return Step::Pass;
    setevent(kEventUpDown, hit, updownc.UpDownFr + hit - 1);
    return Step::Again;
  }
  // 15: Home, End in the scroll window taking keys.
  if (t == kEventKey && (n == 7 || n == 8) && sbwkeys() > 0) {
    int s = sbwkeys();
    if (sbw.SbwType(s) == 1) {
      sbwstep(s, n == 7 ? -sbw.SbwNLines(s) : sbw.SbwNLines(s), n == 7);
    } else {
      fesbwshow(s, n == 7 ? 1 : sbw.SbwNLines(s));
      flush();
    }
    return Step::Pass;
  }
  // 16: F1 moves the keyboard between the selection windows and the edit windows.
  if (t == kEventKey && n == 16 && selw.SelwMax >= selw.SelwFr) {
    if (!selwfocused()) {
      quest.QuestSelwFocus = selw.SelwFr;
    } else {
      quest.QuestSelwPrev = quest.QuestSelwFocus;
      quest.QuestSelwFocus = selw.SelwFr - 1;
    }
    return Step::Pass;
  }
  // 17: Space selects the focused selection window.
  if (t == kEventChar && n == 32 && selwfocused()) {
    setevent(kEventSelection, quest.QuestSelwFocus - selw.SelwFr + 1, quest.QuestSelwFocus);
    return Step::Again;
  }
  return Step::Other;
}

// 18 b-e: the arrows, strips, slider and rows of scroll windows.
Next scrollwindow(Run& r, int t, int a) {
  int s = t == kEventScrollRow ? a % 100 : a;
  if (s < 1 || s > MaxSbw || sbw.SbwState(s) != 1) return Next::Pass;
  if (t == kEventScrollUp || t == kEventScrollDown) sbwhold(s, t == kEventScrollUp ? 1 : 2, false);
  else if (t == kEventScrollPageUp || t == kEventScrollPageDown) sbwhold(s, t == kEventScrollPageUp ? 1 : 2, true);
  else if (t == kEventScrollSlider) sbwdrag(s);
  else if (sbwrow(s, a / 100)) {
    event.EventType = kEventScrollDoubleClick;
    return checkpoint(r);
  }
  return Next::Pass;
}

// 18 f: Up, Down move the selection windows' focus by a row, the scroll window taking keys by
// a line, or press the focused edit window's arrow.
Step updownkeys(int n, int group) {
  if (selwfocused()) {
    moveselwfocus(quest.QuestSelwFocus + (n == 1 ? -group : group));
    return Step::Pass;
  }
  if (int s = sbwkeys(); s > 0) {
    if (sbw.SbwType(s) == 1) {
      sbwstep(s, n == 1 ? -1 : 1, n == 1);
    } else {
      if (n == 1) fesbwlineup(s);
      else fesbwlinedown(s);
      flush();
    }
    return Step::Pass;
  }
  int f = quest.QuestEdwFocus;
  if (edwopen(f)) {
    int j = n == 1 ? edw.EdwUp(f) : edw.EdwDown(f);
    if (j >= 1 && j <= MaxUpDown) {
      setevent(kEventUpDown, j - updownc.UpDownFr + 1, j);
      return Step::Again;
    }
    return Step::Pass;
  }
  return Step::Other;
}

// 18 g: Tab, Shift+Tab move the focus to the next control, validating the edit window that had
// it.
Step tabkeys(Run& r, int n) {
  const FocusStop to = fequestfocusnext(r.id, n == 11 ? 1 : -1);
  int res = validate(r);
  if (res == 1) return Step::Again;
  if (to.kind != 0) fequestfocusmove(r.id, to);
  if (res == 2) {
    // The Tab is done: what goes on after the check point is the entry into the next
    // window (or nothing), or the next window's check would send the focus back, for ever.
    if (to.kind == kEventEditWindow) setevent(kEventEditWindow, to.index - edw.EdwFr + 1, to.index);
    else setevent(kEventRepaint, 0, 0);
    r.ich = 0;
    return Step::Return;
  }
  return Step::Pass;
}

// The keys of the focus: Tab and Shift+Tab; Ctrl+PageUp, Ctrl+PageDown, Ctrl+Tab (and Left,
// Right on the tabs) switch the pages of a tab card; PageUp, PageDown press the dialog's page
// buttons; Space presses the focused button or toggles the focused box; a hot key's plain
// letter where no window takes the typing.
Step focuskeys(Run& r, int t, int n) {
  const FocusStop cur = fequestfocuscurrent(r.id);
  const bool typing = cur.kind == kEventEditWindow || cur.kind == kEventSelection;
  const bool card = fequestcardshown(r.id) && kart.KartPages > 1;
  const bool pagekey = event.ControlDown && (n == 11 || n == 12 || n == 14 || n == 15);
  if (t == kEventKey && card && (pagekey || (cur.kind == kEventTabPage && (n == 4 || n == 5)))) {
    const int step = n == 11 || n == 15 || n == 4 ? 1 : -1;
    const int page = (kart.KartPage - 1 + step + kart.KartPages) % kart.KartPages + 1;
    setevent(kEventTabPage, page, page);
    return Step::Again;
  }
  if (t == kEventKey && (n == 11 || n == 12) && (cur.kind != 0 || !event.EventReportKeys)) return tabkeys(r, n);
  if (t == kEventKey && (n == 14 || n == 15) && sbwkeys() == 0 && fequestkeyasbutton(r.id)) return Step::Again;
  if (t != kEventChar || typing) return Step::Other;
  if (n == 32 && cur.kind == kEventButton) {
    setevent(kEventButton, cur.index - but.ButtonFr + 1, cur.index);
    return Step::Again;
  }
  if (n == 32 && cur.kind == kEventCheckBox) {
    setevent(kEventCheckBox, cur.index - cross.CrwFr + 1, cur.index);
    return Step::Again;
  }
  if (n != 32 && !event.EventReportKeys && fehotkey(n)) return Step::Again;
  return Step::Other;
}

// 18: every other event but a selection window's.
Step otherevent(Run& r) {
  int t = event.EventType, n = event.EventNumber, a = event.EventNumberAbs;
  int group = std::max(1, quest.QuestSelwGroup);
  // a: along a row of selection windows.
  if (t == kEventKey && (n == 4 || n == 5) && selwfocused()) {
    int col = (quest.QuestSelwFocus - selw.SelwFr) % group;
    if (n == 4 && col < group - 1) moveselwfocus(quest.QuestSelwFocus + 1);
    if (n == 5 && col > 0) moveselwfocus(quest.QuestSelwFocus - 1);
    return Step::Pass;
  }
  // b-e: the arrows, strips, slider and rows of scroll windows.
  if (t >= kEventScrollUp && t <= kEventScrollRow) return stepof(scrollwindow(r, t, a));
  // f: Up, Down.
  if (t == kEventKey && (n == 1 || n == 2) && !event.ControlDown) {
    Step s = updownkeys(n, group);
    if (s != Step::Other) return s;
  }
  // h: pointer events that hit nothing.
  if (t == kEventPointer) return stepof(event.EventReportMouse ? checkpoint(r) : Next::Pass);
  bool key = t == kEventKey || t == kEventChar || t == kEventAltKey || t == kEventCtrlKey;
  // i: the focused window edits.
  if (edwopen(quest.QuestEdwFocus) && !(t == kEventKey && (n == 3 || n == 13))) {
    feedwmakeaction(quest.QuestEdwFocus);
    return stepof((t == kEventKey || t == kEventChar || t == kEventCtrlKey) && event.EventReportKeys ? checkpoint(r)
                                                                                              : Next::Pass);
  }
  // j: keys reported to the caller.
  if (key && event.EventReportKeys) {
    if (validate(r) == 2) {
      r.ich = 0;
      return Step::Return;
    }
    return stepof(checkpoint(r));
  }
  return Step::Pass;
}

// 19: selection window a: alone, with Ctrl or Shift, in a group; a double click is Ok.
Next selectionwindow(Run& r, int a) {
  if (a < 1 || a > MaxSelw) return Next::Pass;
  bool wason = selw.SelwOn(a);
  if (selw.SelwGroup(a) == 0) {
    if (event.ControlDown) {
      feselwchange(a);
      quest.QuestSelwAnchor = selw.SelwOn(a) ? a : 0;
    } else if (event.ShiftDown) {
      if (quest.QuestSelwAnchor < selw.SelwFr || quest.QuestSelwAnchor > selw.SelwMax) quest.QuestSelwAnchor = a;
      int lo = std::min(quest.QuestSelwAnchor, a), hi = std::max(quest.QuestSelwAnchor, a);
      for (int j = selw.SelwFr; j <= selw.SelwMax; ++j) {
        if (j >= lo && j <= hi) feselwon(j);
        else if (selw.SelwOn(j)) feselwoff(j);
      }
    } else {
      for (int j = selw.SelwFr; j <= selw.SelwMax; ++j)
        if (j != a && selw.SelwOn(j)) feselwoff(j);
      if (!wason) quest.QuestSelwAnchor = a;
      feselwon(a);
    }
  } else {
    for (int j = selw.SelwFr; j <= selw.SelwMax; ++j)
      if (j != a && selw.SelwGroup(j) == selw.SelwGroup(a) && selw.SelwOn(j)) feselwoff(j);
    feselwon(a);
  }
  if (grc.SelwDoubleClickOn != 0) {
    float dt = fetimediff();
    if (questloop.SelwClicked == a && wason && selw.SelwOn(a) && dt < 0.3f) {
      questloop.SelwClicked = 0;
      return okpress(r);
    }
    questloop.SelwClicked = selw.SelwOn(a) ? a : 0;
  }
  if (selwfocused()) moveselwfocus(a);
  return selw.SelwCheck(a) != 0 ? checkpoint(r) : Next::Pass;
}

// The event to the step that takes it, in the order of the steps.
Step dispatchstep(Run& r) {
  if (leavingstops(r)) return Step::Return;
  Step s = buttons(r);
  if (s != Step::Other) return s;
  int t = event.EventType, n = event.EventNumber, a = event.EventNumberAbs;
  if (t == kEventTabPage) return stepof(pageswitch(r, n));
  if (t == kEventEditWindow) return editwindow(r, n, a);
  if (t == kEventCheckBox) return stepof(crossbox(r, a));
  if (t == kEventUpDown) return stepof(updownarrow(r, a));
  // 12.
  if (t == kEventDragBar) return stepof(checkpoint(r));
  // The wheel scrolls the window under the pointer three lines a step.
  if (t == kEventWheel) {
    if (int s = sbwunder(event.XPos, event.YPos); s > 0) {
      fesbwshow(s, std::max(1, sbw.SbwFirst(s) - 3 * n));
      flush();
    }
    return Step::Pass;
  }
  s = focuskeys(r, t, n);
  if (s != Step::Other) return s;
  s = pagekeys(t, n);
  if (s != Step::Other) return s;
  return t != kEventSelection ? otherevent(r) : stepof(selectionwindow(r, a));
}

Next dispatch(Run& r) {
  for (;;) {
    Step s = dispatchstep(r);
    if (s != Step::Again) return s == Step::Pass ? Next::Pass : Next::Return;
  }
}

// One main pass up to an event for the dispatch; Return when the loop ends or stops here.
Next mainpass(Run& r, bool& ready) {
  ready = false;
  quest.QuestEdwOpen = 0;
  for (int i = edw.EdwFr; i <= edw.EdwMax; ++i)
    if (edwopen(i)) ++quest.QuestEdwOpen;
  if (quest.QuestEdwOpen == 0) quest.QuestEdwFocus = 0;
  questloop.FreeArrows = 0;
  for (int j = updownc.UpDownFr; j <= updownc.UpDownMax && j <= MaxUpDown; ++j)
    if (updownc.UpDownState(j) != 0 && updownc.UpDownEdw(j) < 1) ++questloop.FreeArrows;
  int prev = quest.QuestSelwPrev;
  if (prev >= selw.SelwFr && prev <= selw.SelwMax && prev != quest.QuestSelwFocus) {
    int s = selw.SelwState(prev);
    if (s == 1 || s == 2) {
      selw.SelwState(prev) = 4;
      feselwopen(prev, s == 2);
    }
  }
  if (quest.QuestCheckRequest > 0 && questloop.Check) questloop.Check(questloop.CheckArg);
  else if (quest.QuestCheckRequest == -1) quest.QuestCheckRequest = 1;
  if (quest.QuestEdwOpen > 0 && !selwfocused() && questloop.FirstPass != 0) {
    int f = quest.QuestEdwFocus;
    setevent(kEventEditWindow, f > 0 ? f - edw.EdwFr + 1 : 0, f);
    ready = true;
    return Next::Pass;
  }
  if (selwfocused() && quest.QuestSelwFocus != quest.QuestSelwPrev) feselwactive(quest.QuestSelwFocus);
  if (baskeys.GraphicsOn) fequestfocusshow(r.id);
  // Here batch mode and a scripted test part: without graphics the dialog gets its Enter, while a
  // script that has run dry ends it as Esc, as a user's Esc would.
  if (!baskeys.GraphicsOn) return batchenter(r, ready);
  if (grc.EventTimeOut < 1) {
    feevent(0);
    if (event.EventType == kEventNone) return ended(r, 1);
    ready = true;
    return Next::Pass;
  }
  int& mode = questloop.CountdownMode;
  if (mode == 0 && !questloop.CountdownPaused && grc.EventTimeOut <= grc.EventTimeLeft) {
    mode = -1;
    questloop.CountdownText = tofield(PauseText, 43);
  }
  int used = mode;
  feevent(mode);
  if (mode == -1) mode = -2;
  if (used != 0 && event.EventType == kEventNone) {
    writedigits(questloop.CountdownText);
    showcountdown(r.id);
    // A count shown in seconds needs no busier polling.
    fewait(0.01f);
    return Next::Pass;
  }
  if (used == 0 && event.EventType == kEventNone) return ended(r, 1);
  if (event.EventType == kEventChar && event.EventNumber == 32) {
    if (!questloop.CountdownPaused) {
      questloop.CountdownPaused = true;
      mode = 0;
      settext(ContinueText);
    } else {
      questloop.CountdownPaused = false;
      mode = -2;
      settext(PauseText);
      grc.EventTimeStart = fegetsystemtime() + (grc.EventTimeLeft - grc.EventTimeOut);
    }
    showcountdown(r.id);
    return Next::Pass;
  }
  if (event.EventType == kEventTimeOutOrFrame && event.EventNumber == 1) {
    grc.EventTimeLeft = 0;
    writedigits(questloop.CountdownText);
    showcountdown(r.id);
    if (quest.OkButton <= 0) return checkpoint(r);
    setevent(kEventButton, quest.OkButton - but.ButtonFr + 1, quest.OkButton);
  }
  ready = true;
  return Next::Pass;
}

void run(int& id, int flag, int& ich) {
  Run r{id, ich};
  ich = 0;
  if (id < 1 || id > MaxQuest) {
    ended(r, 1);
    return;
  }
  questloop.FirstPass = 1;
  but.ButtonImmediate = 1;
  if (flag == 0) {
    questloop.CountdownMode = 0;
    questloop.CountdownPaused = false;
    questloop.CountdownText = tofield(PauseText, 43);
    questloop.CountdownShown = std::string(43, ' ');
  }
  quest.QuestActive = id;
  questloop.SelwClicked = questloop.SbwClicked = 0;
  bool ready = false;
  if (flag == 0 || event.EventType == kEventNone) {
    if (baskeys.DebugTrace) duplicates();
    quest.QuestEdwFocus = 0;
    if (quest.QuestEdwAutoFocus(id) != 0) quest.QuestEdwFocus = firstopenedw();
  } else {
    int fr = 0;
    switch (event.EventType) {
      case kEventButton: fr = but.ButtonFr; break;
      case kEventEditWindow: fr = edw.EdwFr; break;
      case kEventCheckBox: fr = cross.CrwFr; break;
      case kEventUpDown: fr = updownc.UpDownFr; break;
      case kEventSelection: fr = selw.SelwFr; break;
      default: break;
    }
    if (fr > 0) event.EventNumberAbs = fr + event.EventNumber - 1;
    if (event.EventType == kEventEditWindow) quest.QuestEdwFocus = event.EventNumberAbs;
    ready = true;
  }
  for (;;) {
    r.failed = false;
    if (!ready && mainpass(r, ready) == Next::Return) return;
    if (!ready) continue;
    ready = false;
    if (dispatch(r) == Next::Return) return;
  }
}

}  // namespace

QuestLoop::QuestLoop() : CountdownText(std::string(PauseText) + "  "), CountdownShown(43, ' ') {}

void resetquestloop() {
  questloop = QuestLoop{};
  fequestfocusforget(0);
}

void fequestevent(int& id, int flag, int& ich) {
  quest.QuestCheckRequest = 0;
  questloop.Check = nullptr;
  questloop.CheckArg = nullptr;
  questloop.Update = nullptr;
  run(id, flag, ich);
}

void fequesteventwithcheck(int& id, int flag, int& ich, QuestCheckHook check, QuestCheckArg arg) {
  questloop.Check = check;
  questloop.CheckArg = arg;
  questloop.Update = nullptr;
  run(id, flag, ich);
}

void fequesteventwithkartupdate(int& id, int flag, int& ich, QuestKartUpdate update) {
  quest.QuestCheckRequest = 0;
  questloop.Check = nullptr;
  questloop.CheckArg = nullptr;
  questloop.Update = update;
  run(id, flag, ich);
}

void fequestbatchlog(int id, int how) { batchlog(id, how); }

bool fenomoreevents() { return !baskeys.GraphicsOn || (dllscripted() && dllscriptpending() == 0); }

}  // namespace vorn
