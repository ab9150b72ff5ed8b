/*
 * Edits the scales in place through a fixed set of 36 rows that is moved over them page by page.
 * Rows are stored when their page is left and at Ok, so the model holds the values of pages not on
 * view. The keys of the twin or phase fractions lie directly behind those of the scales; they are
 * taken out before the count can change and put back at the new position before .m40 is written.
 */
#include "editm40/parameters/em40editscales.h"

#include <algorithm>

#include "crystal/model/keys.h"
#include "crystal/model/scal.h"
#include "crystal/model/twin.h"
#include "editm40/parameters/em40oklock.h"
#include "editm40/parameters/em40parrows.h"
#include "files/m40/iom40.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/blocks/updownc.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestupdown.h"

namespace vorn {

namespace {

constexpr float Width = 230.f;
constexpr int PageRows = 36;

struct Page {
  int id = 0, edw1 = 0, crw1 = 0, up = 0, down = 0;
  int start = 1;  // the first scale shown
  int shown = 0;  // the number of scales when the rows were last shown
};

// Rows of scales start.. within 1..NSc shown, the others hidden; the arrows while NSc > 36.
// all false opens only the rows that have come into range since the last showing.
void showpage(Page& p, bool all) {
  const int nsc = scal.FracBase;
  // With 40 scales and start 37, rows 0 to 3 show scales 37 to 40 and the other 32 are closed.
  // When the count grows from 6 to 9 with all false, only rows 7 to 9 are opened, so text typed in
  // the first six stays.
  for (int i = 0; i < PageRows; ++i) {
    const int k = p.start + i;
    if (k > nsc) em40closeparrow(p.edw1 + i, p.crw1 + i);
    else if (all || k > p.shown) em40openparrow(p.id, p.edw1 + i, p.crw1 + i, k);
  }
  const int state = nsc > PageRows ? 1 : 4;
  fequestupdownopen(p.up, state);
  fequestupdownopen(p.down, state);
  p.shown = nsc;
}

void readpage(const Page& p) {
  // The last page may be partly filled: start 37 of 40 scales gives 4 rows. Values and keys are
  // passed as runs beginning at start, so both must lie in consecutive slots.
  const int n = std::min(PageRows, scal.FracBase - p.start + 1);
  if (n > 0) feupdateparamandkeys(p.edw1, p.crw1, &scal.Scale(p.start), &keys.Key(p.start), n);
}

// MaxSc counts the scales plus the fractions from the second on: 6 scales and 3 fractions give 8.
void setcount(int nsc) {
  scal.FracBase = nsc;
  scal.MaxSc = twin.NFractions + nsc - 1;
}

}  // namespace

void em40editscales(int& ich) {
  const int nf = twin.NFractions;
  Page p;
  p.id = nextquestid();
  fequestcreate(p.id, -1.f, -1.f, Width, 0, 14, "Edit scale parameters", 0, colors.ColorLightGray, 0,
                em40oklock());
  const char* label = "%Max.number of scales";
  const float xud = Width / 2.f;
  fequesteudmake(p.id, xud - 3.f - fetxlengthunder(label), 1, xud, 1, label, "L", 20.f, defsize.EdwYd, 1);
  const int count = edw.EdwLastMade;
  fequestintedwopen(count, scal.FracBase, false);
  // The limits keep MaxSc between 6 and 499 for any number of fractions; with nf 2 the count runs
  // from 5 to 498.
  fequesteudopen(count, 7 - nf, 500 - nf, 1, 0.f, 0.f, 0.f);
  fequestupdownmake(p.id, Width - 5.f - defsize.UpDownXd, 1, defsize.UpDownXd, defsize.EdwYd, "up");
  p.up = updownc.UpDownLastMade;
  // The column step is about 75.8 for this width, so the columns begin at 8, 83.8 and 159.7.
  const float s = ((Width - 42.f) - (Width - 121.f) / 3.f) / 2.f;
  const float xe3 = Width - 42.f - defsize.CheckXd;
  for (int i = 0; i < PageRows; ++i) {
    const int col = i % 3;
    int e = 0, b = 0;
    em40makeparrow(p.id, 8.f + col * s, xe3 - (2 - col) * s, 2 + i / 3, i + 1, e, b);
    // Only the first numbers are kept; the other rows are reached by offset, so the 36 rows must
    // be made one after another.
    if (i == 0) {
      p.edw1 = e;
      p.crw1 = b;
    }
  }
  const float xb = (Width - 110.f) / 2.f;
  fequestbuttonmake(p.id, xb, 14, 50.f, defsize.ButYd, "%Refine all");
  const int refine = but.ButtonLastMade;
  fequestbuttonopen(refine, 1);
  fequestbuttonmake(p.id, xb + 60.f, 14, 50.f, defsize.ButYd, "%Fix all");
  fequestbuttonopen(but.ButtonLastMade, 1);
  fequestupdownmake(p.id, Width - 5.f - defsize.UpDownXd, 14, defsize.UpDownXd, defsize.EdwYd, "down");
  p.down = updownc.UpDownLastMade;
  // The keys of the fractions are set aside while the number of scales may change, so that
  // they follow the fractions and the slots behind the scales start clear.
  int fractionkeys[MaxTwin] = {};
  // With 6 scales and 3 fractions, keys 7 and 8 go to fractionkeys[1] and [2]. The array requires
  // nf to be no more than MaxTwin.
  for (int i = 2; i <= nf; ++i) {
    int& k = keys.Key(scal.FracBase + i - 1);
    fractionkeys[i - 1] = k;
    k = 0;
  }
  showpage(p, true);
  int flag = 0;
  ich = 0;
  for (;;) {
    fequestevent(p.id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventEditWindow && event.CheckNumber == count) {
      int n = scal.FracBase;
      fequestintfromedw(count, n);
      setcount(std::clamp(n, 7 - nf, 500 - nf));
      // A page that lost all its rows gives way to the last page that has any.
      const bool turn = p.start > scal.FracBase;
      // For example, start 73 with the count lowered to 40 gives 39 / 36 * 36 + 1 = 37.
      if (turn) p.start = (scal.FracBase - 1) / PageRows * PageRows + 1;
      showpage(p, turn);
    } else if (event.CheckType == kEventButton && (event.CheckNumber == refine || event.CheckNumber == refine + 1)) {
      const int on = event.CheckNumber == refine ? 1 : 0;
      // The keys change on every page at once, but boxes exist for the shown page only. They must
      // be set too, or readpage would write their old state back.
      for (int k = 1; k <= scal.FracBase; ++k) keys.Key(k) = on;
      em40setkeyboxes(p.crw1, std::min(PageRows, scal.FracBase - p.start + 1), on != 0);
      fequestbuttonoff(event.CheckNumber);
      eventdone();
    } else if (event.CheckType == kEventUpDown && (event.CheckNumber == p.up || event.CheckNumber == p.down)) {
      fequestupdownoff(event.CheckNumber);
      // This must come before start moves, because readpage stores the rows into the scales that
      // start points to.
      readpage(p);
      const int next = event.CheckNumber == p.up ? p.start - PageRows : p.start + PageRows;
      if (next >= 1 && next <= scal.FracBase) {
        p.start = next;
        showpage(p, true);
      }
      eventdone();
    } else {
      nebylosetren();
    }
  }
  if (ich == 0) readpage(p);
  // This runs after Ok and Esc alike and uses the current count: if 6 scales became 8, keys taken
  // from 7 and 8 return to 9 and 10.
  for (int i = 2; i <= nf; ++i) keys.Key(scal.FracBase + i - 1) = fractionkeys[i - 1];
  if (ich == 0) iom40(1, 0);
  fequestremove(p.id);
}

}  // namespace vorn
