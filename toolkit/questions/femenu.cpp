/*
 * Runs a modal pop-up menu and returns the number of the chosen item. The public functions fill a
 * Menu and pass it to menu(), which saves the screen behind the box, draws the items and calls
 * react() until that reports the end, then restores the image and the edit focus. Drawing also
 * collects the hot keys, so it has to come before the first key is handled. The choice travels in
 * sel, where first - 1 means that nothing is chosen. Without graphics, react() lets a command
 * record make the choice.
 */
#include "toolkit/questions/femenu.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/files/createtmpfile.h"
#include "platform/blocks/baskeys.h"
#include "platform/messages/batchrecords.h"
#include "platform/messages/console.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/window/feevent.h"
#include "platform/fepc.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "platform/dll/pointer.h"
#include "platform/window/screenareas.h"
#include "platform/maths/numerics.h"
#include "toolkit/draw/fedrawframe.h"
#include "toolkit/widgets/fedrtx.h"
#include "toolkit/dialogs/fefrtochange.h"
#include "toolkit/dialogs/fekartrefresh.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/draw/fewrline.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

// Items beyond this number are still drawn and can be pointed at, but their hot keys are not
// stored.
constexpr int MaxMenuItems = 30;  // places of the hot-key string

// State of one running menu. The items and enabled lists are borrowed, so they must outlive the
// call to menu(). Items go by their numbers first..last; the place in either list is the number
// less first.
struct Menu {
  const std::vector<std::string>* items = nullptr;
  const std::vector<int>* enabled = nullptr;  // null: every item may be chosen
  int first = 0, last = 0, len = 0;
  bool flat = false;
  float x = 0, y = 0, w = 0, h = 0;
  int background = 0;
  int sel = 0;  // highlighted item, first - 1 none
  int start = 0;  // item highlighted when the menu opens; the first when out of range
  bool none = false;  // start is first - 1: no item highlighted
  // One letter per place, blank for an item without a hot key. drawitem fills it and menu() turns
  // it to lower case.
  std::string hotkeys = std::string(MaxMenuItems, ' ');
};

// A number below first wraps to a huge index and fails the size test, so it gives an empty field
// just as a list that is too short does.
std::string text(const Menu& m, int k) {
  std::size_t j = static_cast<std::size_t>(k - m.first);
  return tofield(j < m.items->size() ? (*m.items)[j] : std::string(), m.len);
}

// Items beyond the end of a short list count as disabled.
bool enabled(const Menu& m, int k) {
  if (!m.enabled) return true;
  std::size_t j = static_cast<std::size_t>(k - m.first);
  return j < m.enabled->size() && (*m.enabled)[j] == 1;
}

bool item(const Menu& m, int k) { return k >= m.first && k <= m.last; }

// Upper edge of item k. Heights grow upwards, so with first 1 item 3 starts two line heights below
// the top of the box.
float top(const Menu& m, int k) { return m.y + m.h - (k - m.first) * defsize.MenuLineYd; }

// Numbers outside the range are ignored, which lets react() redraw the old and the new highlight
// without asking whether either is "none".
void drawitem(Menu& m, int k, bool on) {
  if (!item(m, k)) return;
  bool en = enabled(m, k);
  int colour = on ? (en ? colors.ColorWhite : colors.ColorGray) : (en ? colors.ColorBlack : colors.ColorWhiteGray);
  std::string hot;
  fewrmenuitem(m.x, top(m, k), m.w, text(m, k), hot, colour, on ? colors.ColorBlue : m.background, m.len);
  int place = k - m.first;
  if (place < MaxMenuItems) m.hotkeys[static_cast<std::size_t>(place)] = hot.empty() ? ' ' : hot[0];
}

// The items are painted over the full width of the box, so the outline has to be drawn again after
// them.
void outline(const Menu& m) {
  if (m.flat) fefillrectangle(m.x, m.x + m.w, m.y, m.y + m.h, 0, 0, 0, colors.ColorBlack);
}

// The item under the pointer, first - 1 outside the box.
int pointed(const Menu& m) {
  float px = event.XPos, py = event.YPos;
  if (px < m.x || px > m.x + m.w || py < m.y || py > m.y + m.h) return m.first - 1;
  // Taking off a half before rounding gives the row counted from 0: 2.3 lines below the top
  // becomes 1.8, rounded to 2, the third item. On the bottom edge the rounding may give one row
  // too many, which the minimum brings back to the last item.
  int n = nint((m.y + m.h - py) / defsize.MenuLineYd - 0.5f);
  return std::min(m.first + n, m.last);
}

void movepointer(const Menu& m) {
  femovemouseto(m.x + m.w / 2, m.y + m.h - (m.sel - m.first) * defsize.MenuLineYd - 4.f);
}

// The first letter that two items share as their hot key, reported with the debug switch.
void duplicates(const Menu& m) {
  int n = std::min(m.last - m.first + 1, MaxMenuItems);
  for (int a = 0; a < n; ++a) {
    char c = m.hotkeys[static_cast<std::size_t>(a)];
    // Blank marks a missing hot key, so two items without one are no clash.
    if (c == ' ') continue;
    for (int b = a + 1; b < n; ++b) {
      if (m.hotkeys[static_cast<std::size_t>(b)] != c) continue;
      char line[40];
      std::snprintf(line, sizeof line, "places %d and %d", a + 1, b + 1);
      // This overwrites the shared TextInfo lines and NInfo, so whatever a caller had put there is
      // gone after a report.
      infow.NInfo = 2;
      infow.TextInfo(1) = tofield(m.hotkeys, 75);
      infow.TextInfo(2) = tofield(line, 75);
      feinfoout(-1.f, -1.f, "Nejednoznacna rychla klavesa:");
      return;
    }
  }
}

// The line as a record would name it, without the hot-key mark and the trailing blanks.
std::string plainline(const Menu& m, int k) { return std::string(usedpart(withouthotkey(text(m, k)))); }

// Without graphics the next record of the command file may name a line: it chooses that line.
// False when the record leaves the menu as it opened (none, or "Ok", "Esc", an answer or a
// "label = value" that names no line, each for what comes later).
bool batchpick(Menu& m) {
  std::string record;
  if (!batchnextrecord(record)) return false;
  std::vector<std::string> lines;
  std::string all;
  for (int k = m.first; k <= m.last; ++k) {
    lines.push_back(plainline(m, k));
    if (enabled(m, k)) all += (all.empty() ? "\"" : ", \"") + lines.back() + "\"";
  }
  // k is a place counted from 0, negative when no line matches; first is added wherever an item
  // number is needed.
  const int k = batchlinenamed(record, lines);
  const bool other = batchyesno(record) >= 0 || record.find('=') != std::string::npos ||
                     batchlabelmatches(record, "Ok") || batchlabelmatches(record, "Esc");
  // A line that can be chosen wins over the other readings: with a menu line "Ok", the record "Ok"
  // picks it instead of being left for a later question.
  if (other && (k < 0 || !enabled(m, m.first + k))) return false;
  batchtakerecord();
  // From here the record is used up. The highlight is cleared first, so a record that names no
  // usable line closes the menu with nothing chosen, not with the preselected item.
  m.sel = m.first - 1;
  if (k < 0 || !enabled(m, m.first + k))
    batchwarning(record, k < 0 ? "names no line of the menu" : "names a line that cannot be chosen now",
                 "the lines to choose are " + all);
  else
    m.sel = m.first + k;
  return true;
}

// One event; true when the menu closes.
bool react(Menu& m) {
  feevent(0);
  int t = event.EventType, n = event.EventNumber;
  // No event comes without graphics or from a script that has run dry. Here batch mode and the
  // scripted tests part: without graphics the highlighted line is taken as Enter would take it;
  // a dry script chooses nothing, as Esc.
  if (t == kEventNone) {
    // True also covers a record that was taken but chose nothing; sel then already holds first - 1
    // and must not be replaced by the opening highlight.
    const bool picked = !baskeys.GraphicsOn && batchpick(m);
    if (!picked && (baskeys.GraphicsOn || !item(m, m.sel) || !enabled(m, m.sel))) m.sel = m.first - 1;
    if (!baskeys.GraphicsOn)
      consolewrite(" Menu: " + (item(m, m.sel) ? plainline(m, m.sel) : std::string("closed, no record chose a line")));
    return true;
  }
  int old = m.sel;
  bool done = false;
  if (t == kEventPointer && n == 5) {
    m.sel = pointed(m);
  } else if (t == kEventKey && (n == 1 || n == 2)) {
    // The highlight wraps round: in a menu 1..5, up from 1 goes to 5 and down from 5 goes to 1.
    // Disabled items are not skipped, and with nothing highlighted the keys choose nothing.
    if (item(m, m.sel)) {
      if (n == 1) m.sel = m.sel == m.first ? m.last : m.sel - 1;
      else m.sel = m.sel == m.last ? m.first : m.sel + 1;
    }
    movepointer(m);
  } else if (t == kEventChar) {
    char c = static_cast<char>(std::tolower(n & 0xFF));
    // Unused places hold blanks, so a typed blank must not be searched for; it would find the
    // first of them.
    std::size_t p = c == ' ' ? std::string::npos : m.hotkeys.find(c);
    if (p != std::string::npos) {
      int k = m.first + static_cast<int>(p);
      // A disabled item's hot key leaves the highlight where it is.
      if (item(m, k) && enabled(m, k)) {
        m.sel = k;
        done = true;
      }
    }
  } else if (t == kEventPointer && n == 1) {
    m.sel = pointed(m);
    // A click outside the box closes the menu with first - 1. On a disabled item it only moves the
    // highlight and the menu stays open.
    done = !item(m, m.sel) || enabled(m, m.sel);
  } else if (t == kEventKey && n == 3) {
    done = item(m, m.sel) && enabled(m, m.sel);
  } else if (t == kEventKey && n == 13) {
    m.sel = m.first - 1;
    done = true;
  }
  // The old item is drawn plain before the new one is highlighted; the outline comes last because
  // both paint up to the edges.
  if (m.sel != old) {
    drawitem(m, old, false);
    drawitem(m, m.sel, true);
    outline(m);
  }
  return done;
}

// Runs one menu from set-up to clean-up and returns sel. An empty range returns before any shared
// state is touched. With fixed set the width is taken as given, otherwise the widest item decides,
// with 20 as the least.
int menu(Menu& m, float x, float y, float width, bool fixed) {
  if (m.last < m.first) return m.first - 1;
  // Surroundings: the tab card and the dialog items are out of reach while the menu runs.
  int kartid = 0;
  if (kart.KartId > 0) {
    fekartrefresh(0);
    kartid = kart.KartId;
    kart.KartId = 0;
  }
  fefrtochange(quest.QuestActive, 0);
  fefrtorefresh(-1);
  event.EventBusyCursor = false;

  float w = width;
  if (!fixed) {
    w = 20.f;
    for (int k = m.first; k <= m.last; ++k) w = std::max(w, fetxlengthunder(text(m, k)) + 10 * edwa.CaretUnit);
  }
  m.w = fexpixround(w);
  m.h = feypixround((m.last - m.first + 1) * defsize.MenuLineYd);
  // Each direction is centred on its own, using the rounded size, so x may be given while y is
  // left negative.
  if (x < 0) x = worksp.XCenGrWin - m.w / 2;
  if (y < 0) y = worksp.YCenGrWin - m.h / 2;
  m.x = fexpixround(x);
  m.y = feypixround(y);
  m.background = m.flat ? colors.ColorWhite : colors.ColorLightGray;

  std::string image = "vmnu";
  int ilen = 0;
  createtmpfile(image, ilen, 0);
  float f = defsize.FrameWidth;
  // The frame lies outside the box, so the saved area is wider by f on each side. It must be saved
  // before the fill below, and feloadimage must get the same rectangle at the end.
  fesaveimage(m.x - f, m.x + m.w + f, m.y - f, m.y + m.h + f, image);
  fefillrectangle(m.x, m.x + m.w, m.y, m.y + m.h, 4, 0, 0, m.background);
  if (!m.flat)
    fedrawframe(m.x, m.y, m.w, m.h, f, colors.ColorGray, colors.ColorWhite, colors.ColorBlack,
                quest.QuestLast != 0 ? 1 : 0);
  // With items 1..5 and start 0, nothing is highlighted if none is set, otherwise item 1 is. A
  // start within the range is taken as it is.
  m.sel = item(m, m.start) || m.none ? m.start : m.first;
  for (int k = m.first; k <= m.last; ++k) drawitem(m, k, k == m.sel);
  outline(m);
  movepointer(m);
  // Must follow the drawing loop, which stores the letters. react() lowers the typed letter too,
  // so the case of the marked letter does not matter.
  for (char& c : m.hotkeys) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  event.EventLive = true;
  femouseshape(0);
  if (baskeys.DebugTrace) duplicates(m);

  while (!react(m)) {
  }

  feloadimage(m.x - f, m.x + m.w + f, m.y - f, m.y + m.h + f, image, 0);
  event.EventLive = false;
  if (quest.QuestLast < 1) {
    event.EventBusyCursor = true;
    femouseshape(3);
  }
  if (kartid > 0) {
    fekartrefresh(1);
    kart.KartId = kartid;
  }
  int active = quest.QuestActive;
  fefrtorefresh(active);
  if (active > 0 && active <= MaxQuest) {
    // When no edit box has the focus but the active dialog wants one focused, the first box in
    // state 1 gets it. The limits are clamped to 1..MaxEdw to stay inside the table.
    if (quest.QuestEdwFocus == 0 && quest.QuestEdwAutoFocus(active) != 0) {
      for (int i = std::max(edw.EdwFr, 1); i <= std::min(edw.EdwMax, MaxEdw); ++i) {
        if (edw.EdwState(i) != 1) continue;
        quest.QuestEdwFocus = edwa.CaretEdw = edwa.EdwActive = i;
        break;
      }
    }
    if (quest.QuestEdwFocus > 0) fedrtx(quest.QuestEdwFocus, 0, 1);
  }
  fedeferoutput();
  return m.sel;
}

}  // namespace

// The enabled list stays null, so every item can be chosen.
int femenu(float x, float y, const std::vector<std::string>& items, int first, int last, int /*spare*/, int flat,
           int len) {
  Menu m;
  m.items = &items;
  m.first = first;
  m.last = last;
  m.len = len;
  m.flat = flat != 0;
  return menu(m, x, y, 0.f, false);
}

int femenufixlength(float x, float y, float width, const std::vector<std::string>& items, int first, int last,
                    int /*spare*/, int flat, int len) {
  Menu m;
  m.items = &items;
  m.first = first;
  m.last = last;
  m.len = len;
  m.flat = flat != 0;
  return menu(m, x, y, width, true);
}

int femenunew(float x, float y, const std::vector<std::string>& items, const std::vector<int>& enabled, int first,
              int last, int /*spare*/, int flat, int len) {
  Menu m;
  m.items = &items;
  m.enabled = &enabled;
  m.first = first;
  m.last = last;
  m.len = len;
  m.flat = flat != 0;
  return menu(m, x, y, 0.f, false);
}

int femenunewat(float x, float y, const std::vector<std::string>& items, const std::vector<int>& enabled, int first,
                int last, int start, int flat, int len) {
  Menu m;
  m.items = &items;
  m.enabled = &enabled;
  m.first = first;
  m.last = last;
  m.start = start;
  // Tells a wanted "no highlight" from a start that is merely out of range, which menu() replaces
  // by the first item.
  m.none = start == first - 1;
  m.len = len;
  m.flat = flat != 0;
  return menu(m, x, y, 0.f, false);
}

int femenuat(float x, float y, const std::vector<std::string>& items, int first, int last, int start, int flat,
             int len) {
  // The maximum with 0 keeps an empty range from becoming a huge vector size. A start outside the
  // range is replaced here, because first - 1 would otherwise mean "highlight none" to
  // femenunewat.
  const std::vector<int> enabled(static_cast<std::size_t>(std::max(0, last - first + 1)), 1);
  return femenunewat(x, y, items, enabled, first, last, start >= first && start <= last ? start : first, flat, len);
}

// Of several equal texts the first one counts. With first 1, a match at items[2] gives 3.
int femenuitemof(const std::vector<std::string>& items, int first, std::string_view text) {
  for (std::size_t k = 0; k < items.size(); ++k)
    if (eqigcase(usedpart(items[k]), usedpart(text))) return first + static_cast<int>(k);
  return first - 1;
}

}  // namespace vorn
