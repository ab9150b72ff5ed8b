/*
 * Lets the user choose which peaks take part in indexing and which of them form triplets, or take
 * a ready matrix instead. The choice lives in PeakState: the units digit is 1 for a selected peak
 * and the tens digit is 1 for one marked for triplets, so 0, 1 and 11 mean unselected, selected,
 * and selected and marked. Buttons, rows and check boxes change these numbers, and the page is
 * redrawn from them. The dialog is left for the trials with at least three selected peaks and
 * either three marked ones or a matrix in ormat.UB.
 */
#include "diffractometer/drkumaindexselect.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "diffractometer/drkumaindex.h"
#include "diffractometer/drkumaindexdefopt.h"
#include "diffractometer/drkumaoptimaltriplet.h"
#include "diffractometer/drpeaks.h"
#include "diffractometer/kumatable.h"
#include "files/reflfiles/ormat.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "platform/files/openfile.h"
#include "platform/blocks/selw.h"
#include "platform/blocks/units.h"
#include "platform/blocks/updownc.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/files/fefilemanager.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestselw.h"
#include "toolkit/dialogs/fequestupdown.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

namespace {

constexpr int PerPage = 12, ImportUnit = 74;

std::string fmt(const char* f, double v) {
  char b[64];
  std::snprintf(b, sizeof b, f, v);
  return b;
}

// The filter's bounds: Esc changes nothing.
void filterdialog() {
  Drkumaindexopt& o = drkumaindexopt;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 100.f, 0, 2, " ", 0, colors.ColorLightGray, 0, 0);
  fequestedwmake(id, 5.f, 1, 45.f, 1, "Int(min)", "L", 50.f, defsize.EdwYd, 0);
  const int e1 = edw.EdwLastMade;
  fequestedwmake(id, 5.f, 2, 45.f, 2, "Int(max)", "L", 50.f, defsize.EdwYd, 0);
  const int e2 = edw.EdwLastMade;
  fequestintedwopen(e1, o.FilterIntMin, false);
  fequestintedwopen(e2, o.FilterIntMax, false);
  int flag = 0, ich = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    nebylosetren();
  }
  if (ich == 0) {
    fequestintfromedw(e1, o.FilterIntMin);
    fequestintfromedw(e2, o.FilterIntMax);
    drkumapeakfilter(o.FilterIntMin, o.FilterIntMax);
  }
  fequestremove(id);
}

// With 0 it counts the selected peaks, marked or not; with 10 it counts those in state 11, both
// selected and marked.
int count(int above) {
  int n = 0;
  for (int i = 1; i <= drpeaks.NPeak; i++) n += drpeaks.PeakState(i) > above;
  return n;
}

}  // namespace

// The parts add up to the fixed width: 4 for the number, 24 for the indices, 3 for the mark, 32
// for four angles and 9 for the intensity, 72 together. The blanks in place of the indices keep
// the later columns where they are.
std::string drkumapeakrow(int i) {
  const Drpeaks& p = drpeaks;
  char b[16];
  std::snprintf(b, sizeof b, "#%3d", i);
  std::string s = b;
  if (drkumaindexstate.AfterLast == 0) s += std::string(24, ' ');
  else
    for (int k = 1; k <= 3; k++) s += fmt("%8.3f", p.PeakHkl(k, i));
  s += p.PeakIndexed(i) != 0 ? " X " : "   ";
  for (int k = 1; k <= 4; k++) s += fmt("%8.3f", p.PeakAngles(k, i));
  std::snprintf(b, sizeof b, "%9d", p.PeakInt(i));
  s += b;
  s.resize(72, ' ');
  return s;
}

void drkumapeakaction(PeakAction a) {
  Drpeaks& p = drpeaks;
  for (int i = 1; i <= p.NPeak; i++) {
    int& s = p.PeakState(i);
    switch (a) {
      case PeakAction::Indexed:
        // Removes peaks the last matrix did not index, but does not select indexed ones that were
        // unselected.
        if (p.PeakIndexed(i) == 0) s = 0;
        break;
      case PeakAction::Refresh: s = 0; break;
      // The tens digit is kept, so a peak in state 11 stays marked while 0 becomes 1.
      case PeakAction::SelectAll: s = 10 * (s / 10) + 1; break;
      // A selected peak falls to 0 and loses its mark as well; the newly selected ones start
      // unmarked.
      case PeakAction::Reverse: s = s == 0 ? 1 : 0; break;
    }
  }
}

void drkumapeakfilter(int low, int high) {
  Drpeaks& p = drpeaks;
  // Both bounds belong to the accepted range. Peaks inside it keep their state, so the filter
  // never selects anything.
  for (int i = 1; i <= p.NPeak; i++)
    if (p.PeakInt(i) < low || p.PeakInt(i) > high) p.PeakState(i) = 0;
}

bool drkumapeakoptimal() {
  const Drkumaindexopt& o = drkumaindexopt;
  int t[3];
  if (!drkumaoptimaltriplet(o.IndexMode, o.VolMin, o.VolMax, o.AngVolMin, t)) return false;
  Drpeaks& p = drpeaks;
  // Old marks go first, since the new triplet replaces them; the selection in the units digit is
  // kept. This comes after the search, so a failed search leaves the old marks.
  for (int i = 1; i <= p.NPeak; i++) p.PeakState(i) %= 10;
  for (int k : t) p.PeakState(k) += 10;
  return true;
}

int drkumaimportub(const std::string& name, float* ub) {
  units.ErrFlag = 0;
  openfile(ImportUnit, name, "formatted", "old");
  if (units.ErrFlag != 0) {
    units.ErrFlag = 0;
    return 1;
  }
  std::string rec;
  int n = 0;
  // The count gives the number of peak records to pass over before the matrix; without it the
  // matrix cannot be found.
  if (unitreadrecord(ImportUnit, rec) != UnitOk || !kumacount(rec, n)) {
    unitclose(ImportUnit);
    return 2;
  }
  for (int i = 0; i < n; i++) unitreadrecord(ImportUnit, rec);
  for (int r = 0; r < 3; r++) {
    float row[3];
    if (unitreadrecord(ImportUnit, rec) != UnitOk || !kumarowread(rec, row)) {
      fereaderror(ImportUnit);
      return 1;
    }
    // Each record is a row of the matrix while ub runs by columns: the second value of the first
    // row goes to ub[3]. The division by the wavelength turns the table's scaled values into
    // reciprocal lengths.
    for (int c = 0; c < 3; c++) ub[r + 3 * c] = row[c] / KumaLambda;
    // A second record follows each matrix row and is passed over.
    unitreadrecord(ImportUnit, rec);
  }
  unitclose(ImportUnit);
  return 0;
}

int drkumaindexselect() {
  Drpeaks& p = drpeaks;
  Drkumaindexstate& st = drkumaindexstate;
  // Each pass builds the dialog anew; a pass repeats when too few peaks were chosen and the user
  // does not want to finish.
  for (;;) {
    // A matrix chosen in an earlier pass no longer counts; it has to be chosen again.
    st.UBSource = 0;
    const int nrows = std::min(PerPage, p.NPeak);
    int page = 1;
    // Rounded up, so 25 peaks need three pages of 12. An empty list still has one page, which
    // keeps the paging range valid.
    const int pages = std::max(1, (p.NPeak + PerPage - 1) / PerPage);
    const float width = fetxlength(std::string(73, '0')) + 47.f;
    int id = nextquestid();
    fequestcreate(id, -1.f, -1.f, width, 0, nrows + 3, "Select peaks for indexation", 0, colors.ColorLightGray, 0, 0);
    std::string header = std::string(10, ' ') + "Indices" + std::string(23, ' ') + "Angles";
    header.resize(66, ' ');
    header += "Int  Triplets";
    header.resize(100, ' ');
    fequestlabelmake(id, 5.f, 1, header, "L");
    int up = 0, down = 0;
    if (p.NPeak > PerPage) {
      fequestupdownmake(id, width - 25.f, 1, defsize.UpDownXd, defsize.UpDownYd, "down");
      down = updownc.UpDownLastMade;
      fequestupdownmake(id, width - 15.f, 1, defsize.UpDownXd, defsize.UpDownYd, "up");
      up = updownc.UpDownLastMade;
    }
    const float rowwidth = fetxlength(std::string(72, '0')) + 4.f;
    int row1 = 0, box1 = 0;
    for (int r = 1; r <= nrows; r++) {
      fequestselwmake(id, 5.f, r + 1, drkumapeakrow(r), rowwidth, defsize.SelwYd, 1, 0);
      // Just the first number is kept for the rows and for the boxes; the others are reached by
      // adding the row's offset.
      if (r == 1) row1 = selw.SelwLastMade;
      fequestcrwmake(id, width - 10.f, r + 1, width - 10.f, r + 1, "", "L", defsize.CheckXd, defsize.CheckYd, 1, 0);
      if (r == 1) box1 = cross.CrwLastMade;
    }
    const char* line1[5] = {"%Indexed", "%Refresh", "Select %all", "%Filter", "Re%verse"};
    const char* line2[3] = {"%Optimal triplet", "%UB as read in", "I%mport UB"};
    int b1 = 0, b2 = 0;
    float x = (width - (5 * 40.f + 4 * 7.f)) / 2.f;
    for (int k = 0; k < 5; k++, x += 47.f) {
      fequestbuttonmake(id, x, nrows + 2, 40.f, defsize.ButYd, line1[k]);
      if (k == 0) b1 = but.ButtonLastMade;
    }
    x = (width - (3 * 70.f + 2 * 7.f)) / 2.f;
    for (int k = 0; k < 3; k++, x += 77.f) {
      fequestbuttonmake(id, x, nrows + 3, 70.f, defsize.ButYd, line2[k]);
      if (k == 0) b2 = but.ButtonLastMade;
    }
    for (int k = 0; k < 5; k++) fequestbuttonopen(b1 + k, 1);
    for (int k = 0; k < 3; k++) fequestbuttonopen(b2 + k, 1);
    // Until a trial has been finished or left for a new selection there are no indexing results to
    // select by.
    if (st.AfterLast == 0) fequestbuttondisable(b1);
    if (p.HaveTableUB == 0) fequestbuttondisable(b2 + 1);
    // Draws the current page from PeakState. On the last page the rows beyond NPeak are closed,
    // and an unselected peak has no check box, so only selected peaks can be marked by hand.
    auto show = [&]() {
      for (int r = 1; r <= nrows; r++) {
        const int n = (page - 1) * PerPage + r;
        const int sw = row1 + r - 1, cb = box1 + r - 1;
        if (n > p.NPeak) {
          fequestselwclose(sw);
          fequestcrwclose(cb);
          continue;
        }
        fequestselwchangetext(sw, drkumapeakrow(n));
        fequestselwopen(sw, p.PeakState(n) % 10 != 0);
        if (p.PeakState(n) % 10 != 0) fequestcrwopen(cb, p.PeakState(n) >= 10);
        else fequestcrwclose(cb);
      }
      if (up > 0) {
        fequestupdownopen(down, page < pages ? 1 : 3);
        fequestupdownopen(up, page > 1 ? 1 : 3);
      }
    };
    show();
    int flag = 0, ich = 0;
    bool ended = false;
    for (;;) {
      fequestevent(id, flag, ich);
      flag = 1;
      if (event.CheckType == kCheckEnded) break;
      const int type = event.CheckType, n = event.CheckNumber;
      eventdone();
      if (type == kEventButton) fequestbuttonoff(n);
      if (type == kEventSelection && n >= row1 && n < row1 + nrows) {
        const int i = (page - 1) * PerPage + n - row1 + 1;
        // Clicking a selected row sets 0, which takes away the triplet mark too; a new click
        // brings the selection back without it.
        if (i <= p.NPeak) p.PeakState(i) = p.PeakState(i) % 10 != 0 ? 0 : 1;
      } else if (type == kEventCheckBox && n >= box1 && n < box1 + nrows) {
        const int i = (page - 1) * PerPage + n - box1 + 1;
        // Switches the mark and leaves the selection: 1 becomes 11 and 11 becomes 1.
        if (i <= p.NPeak) p.PeakState(i) += p.PeakState(i) < 11 ? 10 : -10;
      } else if (type == kEventUpDown && (n == up || n == down)) {
        page = std::clamp(page + (n == down ? 1 : -1), 1, pages);
      } else if (type == kEventButton && n == b1) {
        drkumapeakaction(PeakAction::Indexed);
      } else if (type == kEventButton && n == b1 + 1) {
        drkumapeakaction(PeakAction::Refresh);
      } else if (type == kEventButton && n == b1 + 2) {
        drkumapeakaction(PeakAction::SelectAll);
      } else if (type == kEventButton && n == b1 + 3) {
        filterdialog();
      } else if (type == kEventButton && n == b1 + 4) {
        drkumapeakaction(PeakAction::Reverse);
      } else if (type == kEventButton && n == b2) {
        Drkumaindexopt& o = drkumaindexopt;
        int d = 0;
        drkumaindexdefopt(o.IndexMode, o.VolMin, o.VolMax, o.AngVolMin, d);
        // Accepting the settings starts the search straight away, and the new marks appear with
        // the next redrawing.
        if (d == 0) drkumapeakoptimal();
      } else if (type == kEventButton && n == b2 + 1) {
        st.UBSource = 1;
        std::copy(p.TableUB.data(), p.TableUB.data() + 9, ormat.UB.data());
        // Leaving this way counts as Ok; a nonzero ich would end the tool after the loop.
        ich = 0;
        break;
      } else if (type == kEventButton && n == b2 + 2) {
        std::string name;
        int fe = 0;
        fefilemanager("Select peak table file for UB import", name, "*.ta*", 0, 1, fe);
        if (fe == 0 && !usedpart(name).empty()) {
          float ub[9];
          // Read into a local array, so a file that breaks off inside the matrix leaves ormat.UB
          // as it was. Result 1 keeps the dialog open for another try.
          const int r = drkumaimportub(std::string(usedpart(name)), ub);
          if (r == 2) {
            ended = true;
            break;
          }
          if (r == 0) {
            st.UBSource = 2;
            std::copy(ub, ub + 9, ormat.UB.data());
            ich = 0;
            break;
          }
        }
      } else {
        event.CheckType = type;
        event.CheckNumber = n;
        nebylosetren();
        continue;
      }
      show();
    }
    fequestremove(id);
    if (ended || ich != 0) return 1;
    // Marked peaks are needed only when the matrix is to come from triplets; with a matrix from a
    // file this test is passed over.
    if (st.UBSource == 0 && count(10) < 3) {
      infow.NInfo = 1;
      infow.TextInfo(1) = tofield("Warning - no triplet defined!", 75);
      if (feyesnoheader(-1.f, -1.f, "Do you want to finish?", 1)) return 1;
      continue;
    }
    // Applies to a matrix from a file as well.
    if (count(0) < 3) {
      infow.NInfo = 1;
      infow.TextInfo(1) = tofield("Warning - too low number of selected reflection!", 75);
      if (feyesnoheader(-1.f, -1.f, "Do you want to finish?", 1)) return 1;
      continue;
    }
    return 0;
  }
}

}  // namespace vorn
