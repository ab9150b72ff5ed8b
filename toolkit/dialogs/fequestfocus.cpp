/*
 * Collects the open controls of the current dialog from the shared control blocks, puts them in
 * reading order and moves one focus among them. fequestfocusnext picks a stop, fequestfocusmove
 * records it and fequestfocusshow brings the drawn mark into line with it. A focused edit window
 * or selection run is recorded in quest, other stops in the focus table under the dialog's id. The
 * current stop is worked out afresh on each call, so a control closed or removed meanwhile drops
 * out without being reported here. The page button numbers share the table and are forgotten with
 * it.
 */
#include "toolkit/dialogs/fequestfocus.h"

#include <algorithm>
#include <array>

#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/edwa.h"
#include "platform/blocks/event.h"
#include "platform/blocks/kart.h"
#include "platform/blocks/sbw.h"
#include "platform/blocks/selw.h"
#include "platform/fepc.h"
#include "platform/window/feevent.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/draw/fedrawframe.h"
#include "toolkit/quest.h"
#include "toolkit/widgets/febutton.h"
#include "toolkit/widgets/fedrtx.h"

namespace vorn {

namespace {

struct Focus {
  FocusStop stop;    // where the keyboard moved last (not an edit window)
  FocusStop marked;  // whose mark is drawn
  int drawnstate = 0;  // the marked control's state when the mark was drawn
  int previous = 0, next = 0;  // the page buttons, dialog-local
};
// Indexed by the dialog id itself, so entry 0 stands for no dialog; accesses by id first check for
// 1..MaxQuest.
std::array<Focus, MaxQuest + 1> focus;

struct Box {
  float xmin, xmax, ymin, ymax;
};

// Passes for an id anywhere from KartFirstId to KartLastId, provided the card is active and has at
// least one button.
bool cardshown(int id) {
  return kart.KartActive == 1 && kart.KartNButt > 0 && id >= kart.KartFirstId && id <= kart.KartLastId;
}

// States 1 and 2 both count as open. The index is tested first, so ButtonState is not asked about
// a number outside 1..MaxButtons.
bool buttonopen(int i) { return i >= 1 && i <= MaxButtons && (but.ButtonState(i) == 1 || but.ButtonState(i) == 2); }

// The selection windows form a single stop, represented by the first open one, so Tab passes a
// long list in one step. 0 when none is open.
int firstselw() {
  for (int i = selw.SelwFr; i <= selw.SelwMax && i <= MaxSelw; ++i)
    if (i >= 1 && (selw.SelwState(i) == 1 || selw.SelwState(i) == 2)) return i;
  return 0;
}

// The default case serves the tabs: the box is that of the page in KartPage, not of the stop's
// index, and the clamp makes a KartPage of 0 read tab 1.
Box boxof(const FocusStop& s) {
  const int i = s.index;
  switch (s.kind) {
    case kEventButton: return {but.ButtonXMin(i), but.ButtonXMax(i), but.ButtonYMin(i), but.ButtonYMax(i)};
    case kEventEditWindow: return {edw.EdwXMin(i), edw.EdwXMax(i), edw.EdwYMin(i), edw.EdwYMax(i)};
    case kEventCheckBox: return {cross.CrwXMin(i), cross.CrwXMax(i), cross.CrwYMin(i), cross.CrwYMax(i)};
    case kEventSelection: return {selw.SelwXMin(i), selw.SelwXMax(i), selw.SelwYMin(i), selw.SelwYMax(i)};
    case kEventScrollRow: return {sbw.SbwXMin(i), sbw.SbwXMax(i), sbw.SbwYMin(i), sbw.SbwYMax(i)};
    default: {
      const int p = std::clamp(kart.KartPage, 1, MaxKartPages);
      return {kart.KartTabXMin(p), kart.KartTabXMax(p), kart.KartTabYMin(p), kart.KartTabYMax(p)};
    }
  }
}

// Compared with drawnstate to find out that a control has changed under its mark. A check box
// packs two values into one: state 1 and ticked gives 3, state 2 and not ticked gives 4, so no two
// combinations of state and tick coincide.
int stateof(const FocusStop& s) {
  if (s.kind == kEventButton) return but.ButtonState(s.index);
  if (s.kind == kEventCheckBox) return cross.CrwState(s.index) * 2 + (cross.CrwOn(s.index) ? 1 : 0);
  if (s.kind == kEventTabPage) return kart.KartPage;
  return 0;
}

// The dotted frame of a stop that shows one (edit and selection windows show their own).
void mark(const FocusStop& s, bool on) {
  // Except for buttons, a mark is removed by drawing the same frame again in light gray, so the
  // offsets must be the same for on and off. The frame of a tab lies inside its box, those of
  // check boxes and scroll rows outside.
  const int colour = on ? colors.ColorBlack : colors.ColorLightGray;
  const float p = worksp.PixelWidth;
  const Box b = boxof(s);
  if (s.kind == kEventButton) {
    if (on) febuttonselect(s.index);
    else febuttondeselect(s.index);
  } else if (s.kind == kEventCheckBox) {
    fedrawfocusframe(b.xmin - 2 * p, b.xmax + 2 * p, b.ymin - 2 * p, b.ymax + 2 * p, colour);
  } else if (s.kind == kEventScrollRow) {
    fedrawfocusframe(b.xmin - 3 * p, b.xmax + 3 * p, b.ymin - 3 * p, b.ymax + 3 * p, colour);
  } else if (s.kind == kEventTabPage) {
    fedrawfocusframe(b.xmin + 4 * p, b.xmax - 4 * p, b.ymin + 3 * p, b.ymax - 4 * p, colour);
  }
}

bool member(const std::vector<FocusStop>& stops, const FocusStop& s) {
  return std::find(stops.begin(), stops.end(), s) != stops.end();
}

// CaretEdw must be tested before it is cleared, as it tells whether there is a caret to take away.
void caretoff() {
  if (edwa.CaretEdw > 0) fezmenkurzor();
  edwa.CaretEdw = 0;
  edwa.EdwActive = 0;
}

}  // namespace

bool fequestcardshown(int id) { return cardshown(id); }

// Gathers the stops kind by kind, sorts them by height, cuts them into lines and sorts each line
// by its left edge. ID decides only about the tabs and the card's buttons; the other ranges are
// whatever the control blocks hold at the moment.
std::vector<FocusStop> fequestfocusstops(int id) {
  std::vector<FocusStop> stops;
  // With a single page there is nothing to switch to, so the tabs are no stop.
  if (cardshown(id) && kart.KartPages > 1) stops.push_back({kEventTabPage, 1});
  for (int i = edw.EdwFr; i <= edw.EdwMax && i <= MaxEdw; ++i)
    if (i >= 1 && edw.EdwState(i) == 1) stops.push_back({kEventEditWindow, i});
  for (int i = but.ButtonFr; i <= but.ButtonMax; ++i)
    if (buttonopen(i)) stops.push_back({kEventButton, i});
  // Adds at most two of the card's buttons. The test against ButtonMax keeps out one that the loop
  // before has already listed, which would otherwise appear twice.
  if (cardshown(id))
    for (int k = 1; k <= std::min(kart.KartNButt, 2); ++k)
      if (buttonopen(kart.KartButt(k)) && kart.KartButt(k) > but.ButtonMax) stops.push_back({kEventButton, kart.KartButt(k)});
  for (int i = cross.CrwFr; i <= cross.CrwMax && i <= MaxCrw; ++i)
    if (i >= 1 && (cross.CrwState(i) == 1 || cross.CrwState(i) == 2)) stops.push_back({kEventCheckBox, i});
  if (int i = firstselw(); i > 0) stops.push_back({kEventSelection, i});
  for (int i = sbw.SbwFr; i <= sbw.SbwMax && i <= MaxSbw; ++i)
    if (i >= 1 && sbw.SbwState(i) == 1) stops.push_back({kEventScrollRow, i});
  // Reading order: lines from the top (centres within 3 units make a line), each from the left.
  std::stable_sort(stops.begin(), stops.end(), [](const FocusStop& a, const FocusStop& b) {
    // Y grows upwards, so the greater sum, that is the higher centre, comes first. The 3 unit
    // tolerance must stay out of this comparison: centres 10, 8 and 6 would be equal in pairs of
    // neighbours but not at the ends, an order std::stable_sort does not accept.
    const Box p = boxof(a), q = boxof(b);
    return p.ymin + p.ymax > q.ymin + q.ymax;
  });
  std::vector<std::vector<FocusStop>> lines;
  float top = 0.f;
  for (const FocusStop& s : stops) {
    const Box b = boxof(s);
    const float centre = (b.ymin + b.ymax) / 2;
    // TOP stays at the centre of the line's first stop, so a line cannot drift downwards: of the
    // centres 100, 98 and 96 the first two share a line, and 96 starts a new one because it is
    // below 97.
    if (lines.empty() || centre < top - 3.f) {
      lines.emplace_back();
      top = centre;
    }
    lines.back().push_back(s);
  }
  stops.clear();
  for (auto& line : lines) {
    std::stable_sort(line.begin(), line.end(),
                     [](const FocusStop& a, const FocusStop& b) { return boxof(a).xmin < boxof(b).xmin; });
    stops.insert(stops.end(), line.begin(), line.end());
  }
  return stops;
}

// The order of the tests is the precedence: selection windows, then the edit window, then the
// remembered stop. The last counts only while it is still among the open stops, otherwise the
// result has kind 0.
FocusStop fequestfocuscurrent(int id) {
  if (quest.QuestSelwFocus >= selw.SelwFr && quest.QuestSelwFocus <= selw.SelwMax && firstselw() > 0)
    return {kEventSelection, firstselw()};
  const int f = quest.QuestEdwFocus;
  if (f >= 1 && f <= MaxEdw && edw.EdwState(f) == 1) return {kEventEditWindow, f};
  if (id < 1 || id > MaxQuest || focus[id].stop.kind == 0) return {};
  return member(fequestfocusstops(id), focus[id].stop) ? focus[id].stop : FocusStop{};
}

FocusStop fequestfocusnext(int id, int dir) {
  const std::vector<FocusStop> stops = fequestfocusstops(id);
  const int n = static_cast<int>(stops.size());
  if (n == 0) return {};
  const auto at = std::find(stops.begin(), stops.end(), fequestfocuscurrent(id));
  // Without a current stop, DIR 1 enters at the first stop and -1 at the last.
  if (at == stops.end()) return dir > 0 ? stops.front() : stops.back();
  const int k = static_cast<int>(at - stops.begin());
  // The remainder of a negative number is negative in C++, hence the added n: from stop 0 of 4
  // with DIR -1, -1 becomes 3.
  return stops[static_cast<std::size_t>(((k + dir) % n + n) % n)];
}

void fequestfocusmove(int id, const FocusStop& stop) {
  if (id < 1 || id > MaxQuest || stop.kind == 0) return;
  // Leaving the selection windows keeps their number in QuestSelwPrev and puts QuestSelwFocus just
  // below the range. Without this fequestfocuscurrent would go on reporting the selection.
  if (quest.QuestSelwFocus >= selw.SelwFr && quest.QuestSelwFocus <= selw.SelwMax && stop.kind != kEventSelection) {
    quest.QuestSelwPrev = quest.QuestSelwFocus;
    quest.QuestSelwFocus = selw.SelwFr - 1;
  }
  Focus& f = focus[id];
  // An edit window is held in QuestEdwFocus with f.stop cleared, any other stop in f.stop with
  // QuestEdwFocus 0. Both must be set on each move, since fequestfocuscurrent looks at the edit
  // window first and would hide the new stop.
  if (stop.kind == kEventEditWindow) {
    quest.QuestEdwFocus = stop.index;
    f.stop = {};
    questloop.FirstPass = 1;
  } else {
    caretoff();
    quest.QuestEdwFocus = 0;
    questloop.FirstPass = 0;
    f.stop = stop;
    if (stop.kind == kEventSelection) quest.QuestSelwFocus = stop.index;
    if (stop.kind == kEventScrollRow) sbw.SbwActive = stop.index;
  }
  fequestfocusshow(id);
}

void fequestfocusshow(int id) {
  if (id < 1 || id > MaxQuest) return;
  Focus& f = focus[id];
  const FocusStop now = fequestfocuscurrent(id);
  // Makes repeated calls cheap: nothing is drawn while the mark sits on the focus and the control
  // has the state it was drawn with.
  if (f.marked == now && (now.kind == 0 || stateof(now) == f.drawnstate)) return;
  // An old mark is erased only if its control is still a stop; otherwise the frame would be
  // painted over whatever now stands in that place.
  if (f.marked.kind != 0 && !(f.marked == now) && member(fequestfocusstops(id), f.marked)) mark(f.marked, false);
  f.marked = now;
  f.drawnstate = stateof(now);
  if (now.kind != 0) mark(now, true);
}

void fequestpagebuttons(int id, int previous, int next) {
  if (id < 1 || id > MaxQuest) return;
  focus[id].previous = previous;
  focus[id].next = next;
}

int fequestpagebutton(int id, int dir) {
  if (id < 1 || id > MaxQuest) return 0;
  const int local = dir < 0 ? focus[id].previous : focus[id].next;
  // Local numbers start at 1: with ButtonFr 31, local 2 is button 32.
  const int i = but.ButtonFr + local - 1;
  // Stricter than buttonopen: a button in state 2 is a Tab stop but does not answer the page keys.
  return local > 0 && i <= but.ButtonMax && i <= MaxButtons && but.ButtonState(i) == 1 ? i : 0;
}

bool fequestkeyasbutton(int id) {
  const int t = event.EventType, n = event.EventNumber;
  if (t == kEventKey && !event.ControlDown && (n == 14 || n == 15)) {
    const int b = fequestpagebutton(id, n == 14 ? -1 : 1);
    if (b == 0) return false;
    event.EventType = kEventButton;
    // The record carries both numbers: with ButtonFr 31, button 33 is stored as 3 in EventNumber
    // and 33 in EventNumberAbs.
    event.EventNumber = b - but.ButtonFr + 1;
    event.EventNumberAbs = b;
    return true;
  }
  // T and N were copied before fehotkey, so the last test sees what that call made of the record:
  // a hot key counts only if the event has become a button press. The space is left out
  // beforehand.
  return t == kEventChar && n != 32 && fehotkey(n) && event.EventType == kEventButton;
}

void fequestfocusforget(int id) {
  // ID 0 clears the entries of all dialogs at once.
  if (id == 0) focus.fill(Focus{});
  else if (id >= 1 && id <= MaxQuest) focus[id] = Focus{};
}

}  // namespace vorn
