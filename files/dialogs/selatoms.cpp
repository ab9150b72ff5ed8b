/*
 * Lets the user pick names from a list, several at once or a single one, through cells spread over
 * pages. Both dialogs share Pages, which makes the cells of one page at a time and turns pages on
 * the arrows. The cells are temporary: the selection lives in the caller's sel array or in a local
 * index, and the cells must be read back before a page is rebuilt. Each dialog then runs an event
 * loop until the check ends, and keeps or discards the result according to ich.
 */
#include "files/dialogs/selatoms.h"

#include <algorithm>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/atoms/selatomsfromphase.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/updownc.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestselw.h"
#include "toolkit/dialogs/fequestupdown.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

constexpr int PerRow = 5;
constexpr int PerPage = 50;
constexpr float Width = 205.f;

// A handled check point: the loop is resumed without acting on the event again.
// The pages of name cells shared by both dialogs. Cells are made afresh for every page, so
// the last page has only the cells of its names.
struct Pages {
  int id = 0;
  const std::string* names = nullptr;
  int n = 0;
  int group = 0;  // of the cells: 0 several selected, 1 one at a time
  int page = 1;
  int cells = 0;  // of the page shown
  // Numbers of the arrow controls; 0 means none were made, as for a list that fits on one page.
  int down = 0, up = 0;

  // Rounds up for n of at least 1: 50 names give one page, 51 give two.
  int pages() const { return (n - 1) / PerPage + 1; }
  // Counted from 1, so page 2 starts at name 51.
  int first() const { return (page - 1) * PerPage + 1; }

  // The page's cells opened with sel (index 1..n, as a function of the index).
  template <class Selected>
  void show(Selected selected) {
    // The old cells go first, while cells still holds the count of the page being left. Resetting
    // the number afterwards lets the new cells be addressed as 1 to cells again.
    for (int k = 1; k <= cells; ++k) fequestselwremove(k);
    fequestreset("SelwNumber");
    cells = std::min(PerPage, n - first() + 1);
    for (int k = 1; k <= cells; ++k) {
      const int row = (k - 1) / PerRow + 1, column = (k - 1) % PerRow;
      // Cells fill row by row: the seventh is in row 2, column 1, at x = 45. The index into names
      // counts from 0, hence the -2 on the sum of two numbers that count from 1.
      fequestselwmake(id, 5.f + 40.f * column, row, names[first() + k - 2], 35.f, defsize.SelwYd, 0, group);
      fequestselwopen(k, selected(first() + k - 1));
    }
    if (down > 0) fequestupdownopen(down, page < pages() ? 1 : 3);
    if (up > 0) fequestupdownopen(up, page > 1 ? 1 : 3);
  }

  // The arrows in the title line when the names need more than one page.
  void arrows() {
    if (n <= PerPage) return;
    const float y = quest.QuestYMax(id) - quest.QuestYMin(id) - 8.f - defsize.UpDownYd / 2.f;
    fequestabsupdownmake(id, 192.f, y, defsize.UpDownXd, defsize.UpDownYd, "down");
    down = updownc.UpDownLastMade;
    fequestabsupdownmake(id, 5.f, y, defsize.UpDownXd, defsize.UpDownYd, "up");
    up = updownc.UpDownLastMade;
  }

  // True when the check point was one of the arrows; the page is then changed.
  template <class Selected>
  bool turn(Selected selected) {
    // With no arrows made, down and up are both 0, and events of other kinds are left to the
    // caller.
    if (event.CheckType != kEventUpDown || (event.CheckNumber != down && event.CheckNumber != up)) return false;
    const int arrow = event.CheckNumber;
    fequestupdownoff(arrow);
    // The caller must already have stored the state of the cells, because show below removes them.
    page = std::clamp(page + (arrow == down ? 1 : -1), 1, pages());
    show(selected);
    eventdone();
    return true;
  }
};

// The dialog slot for a selection from NAMES; false (ich 1) for an empty list or no free slot.
bool beginpages(Pages& p, const std::string* names, int n, int& ich) {
  // Refusing an empty list here lets both dialogs rely on at least one name, for the page
  // arithmetic and for reading types[0].
  if (n < 1) {
    fechybne(-1.f, -1.f, "attempt to select atom(s) from ", "an empty subset", 0, 3);
    ich = 1;
    return false;
  }
  p.id = nextquestid();
  if (p.id == 0) {
    ich = 1;
    return false;
  }
  p.names = names;
  p.n = n;
  return true;
}

// Rows for the largest page: 12 names need 3 rows, and 50 or more need 10. The dialog keeps this
// height on a shorter last page.
int rowsof(int n) { return (std::min(n, PerPage) - 1) / PerRow + 1; }

}  // namespace

// The cells are copied into sel after every event, so sel is the working state of the dialog and
// is put back from a copy when ich is not 0.
void selatoms(std::string_view title, const std::string* names, bool* sel, const int* types, int n,
              int reset, int& ich) {
  // Taken before the reset, so that Esc brings back flags the reset has cleared. The max keeps a
  // negative n from forming a bad range, since the list is checked just afterwards.
  const std::vector<bool> incoming(sel, sel + std::max(n, 0));
  Pages p;
  if (!beginpages(p, names, n, ich)) return;
  if (reset != 0) std::fill(sel, sel + n, false);
  const int rows = rowsof(n);
  fequestcreate(p.id, -1.f, -1.f, Width, 0, rows + 3, title, 0, colors.ColorLightGray, 0, 0);
  const int id = p.id;

  std::string typelabel = "Include - atom type";
  fequestlabelmake(id, 5.f, rows + 1, typelabel, "L");
  fequestbuttonmake(id, 25.f, rows + 2, 20.f, defsize.ButYd, "%List");
  const int listbutton = but.ButtonLastMade;
  fequestbuttonopen(listbutton, 1);
  if (types[0] == 0) fequestbuttondisable(listbutton);
  fequestcrwmake(id, 102.5f, rows + 1, 97.5f, rows + 2, "Include", "C", defsize.CheckXd, defsize.CheckYd, 1, 0);
  const int includebox = cross.CrwLastMade;
  fequestcrwopen(includebox, true);
  fequestedwmake(id, 135.f, rows + 1, 140.f, rows + 2, "Include - atom %name", "L", 60.f, defsize.EdwYd, 1);
  const int patternwindow = edw.EdwLastMade;
  fequeststringedwopen(patternwindow, "");
  fequestbuttonmake(id, 15.f, rows + 3, 40.f, defsize.ButYd, "Select %all");
  const int allbutton = but.ButtonLastMade;
  fequestbuttonopen(allbutton, 1);
  fequestbuttonmake(id, 150.f, rows + 3, 40.f, defsize.ButYd, "%Refresh");
  const int refreshbutton = but.ButtonLastMade;
  fequestbuttonopen(refreshbutton, 1);
  p.arrows();
  // Looks at sel when called, so each show displays the flags as they are at that moment.
  auto selected = [sel](int i) { return sel[i - 1]; };
  p.show(selected);

  bool include = true;
  int flag = 0;
  for (;;) {
    fequestevent(p.id, flag, ich);
    flag = 1;
    // Saves the visible page before the event is acted on, because several branches rebuild the
    // cells from sel. Flags of the other pages are untouched.
    for (int k = 1; k <= p.cells; ++k) sel[p.first() + k - 2] = selwlogicquest(k);
    if (event.CheckType == kCheckEnded) break;
    if (p.turn(selected)) continue;
    if (event.CheckType == kEventButton && event.CheckNumber == listbutton) {
      std::vector<std::string> items;
      for (int t = 1; t <= atomy.NAtFormula; ++t) items.push_back(atomy.AtTypeFull(t, metrics.KPhase));
      // With no atom types there is no menu, and 0 leaves the selection as it was.
      const int chosen = items.empty() ? 0 : femenu(-1.f, -1.f, items, 1, atomy.NAtFormula, 1, 0, 7);
      // Works on the whole list, not just the page shown, and clears the flags instead of setting
      // them when include is off.
      if (chosen > 0)
        for (int i = 1; i <= n; ++i)
          if (types[i - 1] == chosen) sel[i - 1] = include;
      fequestbuttonoff(listbutton);
      p.show(selected);
      eventdone();
    } else if (event.CheckType == kEventButton && (event.CheckNumber == allbutton || event.CheckNumber == refreshbutton)) {
      std::fill(sel, sel + n, event.CheckNumber == allbutton);
      fequestbuttonoff(event.CheckNumber);
      p.show(selected);
      eventdone();
    } else if (event.CheckType == kEventEditWindow && event.CheckNumber == patternwindow) {
      // The event that left the window (a button, Ok) goes on after the pattern is applied.
      std::string pattern(usedpart(edwstringquest(patternwindow)));
      // Leaving an empty window changes nothing.
      if (!pattern.empty()) {
        uprat(pattern);
        for (int i = 1; i <= n; ++i)
          if (eqwild(usedpart(names[i - 1]), pattern)) sel[i - 1] = include;
        // Emptied so that leaving the window again does not apply the same pattern a second time.
        fequeststringedwopen(patternwindow, "");
        p.show(selected);
      }
    } else if (event.CheckType == kEventCheckBox && event.CheckNumber == includebox) {
      include = crwlogicquest(includebox);
      // Removed with its old text, before typelabel changes. Replacing two letters is enough, as
      // Include and Exclude differ just in In and Ex.
      fequestlabelremove(id, 5.f, rows + 1, typelabel, "L");
      typelabel.replace(0, 2, include ? "In" : "Ex");
      fequestlabelmake(id, 5.f, rows + 1, typelabel, "L");
      fequestedwlabelchange(id, patternwindow, include ? "Include - atom %name" : "Exclude - atom %name");
      // Handed back to the loop as a press on the window, which takes the focus.
      event.EventType = kEventEditWindow;
      event.EventNumber = patternwindow;
      event.EventNumberAbs = edw.EdwFr + patternwindow - 1;
    } else {
      nebylosetren();
    }
  }
  // Covers the reset as well as all edits made in the dialog.
  if (ich != 0) std::copy(incoming.begin(), incoming.end(), sel);
  fequestremove(p.id);
}

// Works on a local index and hands it to chosen when ich is 0. Page changes alone therefore do not
// alter the caller's value.
void seloneatom(std::string_view title, const std::string* names, int& chosen, int n, int& ich) {
  Pages p;
  if (!beginpages(p, names, n, ich)) return;
  // Must be set before show, which passes it on to every cell it makes.
  p.group = 1;
  fequestcreate(p.id, -1.f, -1.f, Width, 0, rowsof(n), title, 0, colors.ColorLightGray, 0, 0);
  p.arrows();
  int current = chosen;
  auto selected = [&current](int i) { return i == current; };
  // Stops at the first selected cell. If the page has none, current stays, so a choice made on
  // another page survives browsing.
  auto pick = [&]() {
    for (int k = 1; k <= p.cells; ++k) {
      if (selwlogicquest(k)) {
        current = p.first() + k - 1;
        return;
      }
    }
  };
  p.show(selected);
  int flag = 0;
  for (;;) {
    fequestevent(p.id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    // Has to come before turn, which removes the cells that pick reads.
    if (event.CheckType == kEventUpDown) pick();
    if (p.turn(selected)) continue;
    nebylosetren();
  }
  if (ich == 0) {
    // The choice on the last page shown has not been read yet at this point.
    pick();
    chosen = current;
  }
  fequestremove(p.id);
}

void installatomselection() {
  atomselectiondialogs.selatoms = selatoms;
  atomselectiondialogs.seloneatom = seloneatom;
}

}  // namespace vorn
