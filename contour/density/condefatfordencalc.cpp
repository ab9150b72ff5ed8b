/*
 * Lets the user decide which atoms enter a density map and leaves them, weighted, in the pdf list.
 * condefatfordencalc runs the steps in order: condefatregion encloses the map box in a sphere,
 * condefatchoose asks for model atoms, condefatlist collects their images around the box,
 * condefattickdialog offers these one by one, and condefatticks turns the answers into weights.
 * Ticks are indexed by distance rank, not by slot in pdf. The last choice, kind and ticks are kept
 * in remembered between calls.
 */
#include "contour/density/condefatfordencalc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "contour/contour.h"
#include "contour/density/okolic.h"
#include "contour/sections/trpor.h"
#include "crystal/model/cm4.h"
#include "crystal/model/comp.h"
#include "crystal/atoms/specpos.h"
#include "files/dialogs/selatoms.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestselw.h"
#include "toolkit/dialogs/fequestupdown.h"
#include "toolkit/questions/feyesno.h"
#include "platform/blocks/but.h"
#include "platform/blocks/updownc.h"
#include "platform/blocks/infow.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

constexpr int PerPage = 15;

struct Remembered {
  std::vector<int> chosen;
  std::vector<int> ticks;
  int kind = -1;
};
Remembered remembered;

std::string row(int position) {
  const int slot = pdf.ItemOrder(position);
  char d[32];
  std::snprintf(d, sizeof d, "%6.3f", static_cast<double>(pdf.ItemDist(slot)));
  std::string dist(d);
  // A distance of 100 or more needs seven characters, such as 123.456, and is shown as six stars
  // to keep the columns aligned.
  if (dist.size() > 6) dist.assign(6, '*');
  std::string code(usedpart(pdf.ItemLabel(slot)));
  if (code.size() > 40) code.resize(40);
  return tofield(cm4.Atom(pdf.ItemAtom(slot)), 8) + " | " + dist + " | " + code;
}

}  // namespace

// Returns true when the ticks are accepted, or when there is nothing to tick, and false on cancel
// or when nextquestid gives 0. ticks needs one entry per item of pdf and can be changed even on
// cancel.
bool condefattickdialog(const std::string& title, std::vector<int>& ticks) {
  const int n = pdf.NItems;
  if (n < 1) return true;
  const int id = nextquestid();
  if (id == 0) return false;
  const int lines = std::min(n, PerPage);
  fequestcreate(id, -1.f, -1.f, 200.f, 0, lines + 1, "Select individual atoms for " + title, 0,
                colors.ColorLightGray, 0, 0);
  fequestbuttonmake(id, 40.f, lines + 1, 40.f, defsize.ButYd, "%Refresh");
  const int refresh = but.ButtonLastMade;
  fequestbuttonopen(refresh, 1);
  fequestbuttonmake(id, 120.f, lines + 1, 40.f, defsize.ButYd, "%Select all");
  const int all = but.ButtonLastMade;
  fequestbuttonopen(all, 1);
  int up = 0, down = 0, page = 1, cells = 0;
  // 31 atoms make (31 - 1) / 15 + 1 = 3 pages, 30 atoms make 2.
  const int pages = (n - 1) / PerPage + 1;
  if (n > PerPage) {
    const float y = quest.QuestYMax(id) - quest.QuestYMin(id) - 8.f - defsize.UpDownYd / 2.f;
    fequestabsupdownmake(id, 187.f, y, defsize.UpDownXd, defsize.UpDownYd, "down");
    down = updownc.UpDownLastMade;
    fequestabsupdownmake(id, 5.f, y, defsize.UpDownXd, defsize.UpDownYd, "up");
    up = updownc.UpDownLastMade;
  }
  auto show = [&] {
    for (int k = 1; k <= cells; ++k) fequestselwremove(k);
    fequestreset("SelwNumber");
    const int first = (page - 1) * PerPage + 1;
    cells = std::min(PerPage, n - first + 1);
    for (int k = 1; k <= cells; ++k) {
      fequestselwmake(id, 15.f, k, row(first + k - 1), 170.f, defsize.SelwYd, 0, 0);
      fequestselwopen(k, ticks[first + k - 2] != 0);
    }
    if (down > 0) fequestupdownopen(down, page < pages ? 1 : 3);
    if (up > 0) fequestupdownopen(up, page > 1 ? 1 : 3);
  };
  show();
  int flag = 0, ich = 0;
  for (;;) {
    int qid = id;
    fequestevent(qid, flag, ich);
    flag = 1;
    const int first = (page - 1) * PerPage + 1;
    // The check boxes are read back after each event, because show removes them when the page
    // changes and the marks would be lost.
    for (int k = 1; k <= cells; ++k) ticks[first + k - 2] = selwlogicquest(k) ? 1 : 0;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventUpDown && (event.CheckNumber == up || event.CheckNumber == down)) {
      fequestupdownoff(event.CheckNumber);
      page = std::clamp(page + (event.CheckNumber == down ? 1 : -1), 1, pages);
      show();
      eventdone();
    } else if (event.CheckType == kEventButton && (event.CheckNumber == all || event.CheckNumber == refresh)) {
      // Both buttons act on the atoms of every page. This has to come after the read-back above,
      // which would otherwise restore the old marks of the visible page.
      std::fill(ticks.begin(), ticks.end(), event.CheckNumber == all ? 1 : 0);
      fequestbuttonoff(event.CheckNumber);
      show();
      eventdone();
    } else {
      nebylosetren();
    }
  }
  fequestremove(id);
  return ich == 0;
}

void resetcondefat() { remembered = Remembered(); }

// Gives the middle of the map box and a radius that reaches its farthest corner, widened by
// AtomCutoff so that atoms outside the box whose density extends into it are found. With a general
// section and half edges 2, 2 and 1 the corner is at 3, and a cutoff of 4 gives radius 7.
void condefatregion(float* centre, float& radius) {
  const int sub = std::clamp(mapy.MapSubsystem, 1, MaxComp);
  const float* g = &metrics.MetricDir(1, 1, sub, metrics.KPhase);
  float lo[3], hi[3];
  const bool work = zaklc.GenSect != 0;
  for (int i = 0; i < 3; ++i) {
    lo[i] = work ? mapy.XMinCalc(i + 1) : mapy.XMin(i + 1);
    hi[i] = work ? mapy.XMaxCalc(i + 1) : mapy.XMax(i + 1);
  }
  float mid[3];
  for (int i = 0; i < 3; ++i) mid[i] = 0.5f * (lo[i] + hi[i]);
  double r2 = 0.;
  // The bits of c pick the corner: c = 5 takes the upper limit on axes 1 and 3 and the lower one
  // on axis 2.
  for (int c = 0; c < 8; ++c) {
    float d[3];
    for (int i = 0; i < 3; ++i) d[i] = ((c >> i) & 1 ? hi[i] : lo[i]) - mid[i];
    double q = 0.;
    if (work) {
      q = double(d[0]) * d[0] + double(d[1]) * d[1] + double(d[2]) * d[2];
    } else {
      // map axes to crystal axes
      float e[3] = {};
      for (int i = 0; i < 3; ++i) {
        const int a = mapy.AxisOrder(i + 1);
        // Map axes above 3 have no place in the three-dimensional metric and are left out.
        if (a >= 1 && a <= 3) e[a - 1] = d[i];
      }
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) q += e[i] * g[j * 3 + i] * e[j];
    }
    r2 = std::max(r2, q);
  }
  if (work) {
    prevod(1, mid, centre);
  } else {
    for (int i = 0; i < 3; ++i) centre[i] = 0.f;
    for (int i = 0; i < 3; ++i) {
      const int a = mapy.AxisOrder(i + 1);
      if (a >= 1 && a <= 3) centre[a - 1] = mid[i];
    }
  }
  radius = static_cast<float>(std::sqrt(r2)) + pdf.AtomCutoff;
}

std::vector<int> condefatlist(const float* centre, float radius, const std::vector<int>& chosen, int kind, int box) {
  pdf.AtomSelected = chosen;
  okolic(centre, radius, box, 1);
  const int sub = std::clamp(mapy.MapSubsystem, 1, MaxComp);
  pdf.AtomUsed.assign(static_cast<size_t>(std::max(cm4.NAtAll, 0)), 0);
  for (int i = 1; i <= pdf.NItems; ++i) {
    float x[3] = {pdf.ItemX(1, i), pdf.ItemX(2, i), pdf.ItemX(3, i)};
    int order = 1;
    specpos(x, sub, 0.005f, order);
    const int a = pdf.ItemAtom(i);
    pdf.ItemWeight(i) = static_cast<float>(order) * cm4.Ai(a);
    for (int k = 1; k <= 5; ++k) pdf.ItemTerms(k, i) = 1;
    if (a >= 1 && a <= static_cast<int>(pdf.AtomUsed.size())) pdf.AtomUsed[a - 1] = 1;
  }
  const bool same = kind == remembered.kind && chosen == remembered.chosen;
  // Everything starts ticked; old ticks carry over by position when kind and choice match, and
  // positions past the remembered ones stay 1.
  std::vector<int> ticks(static_cast<size_t>(pdf.NItems), 1);
  if (same)
    for (size_t i = 0; i < ticks.size() && i < remembered.ticks.size(); ++i) ticks[i] = remembered.ticks[i];
  remembered.chosen = chosen;
  remembered.kind = kind;
  return ticks;
}

// An unticked atom gets weight 0, and the list is cut after the last ticked one: ticks 1, 0, 1, 0,
// 0 leave NItems = 3 with position 2 at weight 0. ItemOrder is not rebuilt, so a kept position may
// refer to a slot above NItems; loop over positions and go through ItemOrder.
void condefatticks(const std::vector<int>& ticks) {
  int last = 0;
  for (int p = 1; p <= pdf.NItems && p <= static_cast<int>(ticks.size()); ++p) {
    if (ticks[p - 1] != 0)
      last = p;
    else
      pdf.ItemWeight(pdf.ItemOrder(p)) = 0.f;
  }
  pdf.NItems = last;
  remembered.ticks = ticks;
}

bool condefatchoose(std::vector<int>& chosen, int& ich) {
  ich = 0;
  const int n = cm4.NAtAll;
  std::vector<std::string> names(static_cast<size_t>(std::max(n, 1)));
  std::vector<int> types(static_cast<size_t>(std::max(n, 1)), 0);
  bool sel[2000] = {};
  for (int a = 1; a <= n && a <= 2000; ++a) {
    names[a - 1] = cm4.Atom(a);
    types[a - 1] = cm4.AtType(a);
    // Before a first choice the atom flags of pdf stand (all set by the preparations).
    const std::vector<int>& start = remembered.chosen.empty() ? pdf.AtomSelected : remembered.chosen;
    sel[a - 1] = a <= static_cast<int>(start.size()) && start[a - 1] != 0;
  }
  for (;;) {
    selatoms("Select atoms for distance check", names.data(), sel, types.data(), n, 0, ich);
    if (ich != 0) return false;
    chosen.assign(static_cast<size_t>(n), 0);
    bool any = false;
    for (int a = 1; a <= n; ++a) {
      chosen[a - 1] = sel[a - 1] ? 1 : 0;
      any = any || sel[a - 1];
    }
    if (any) return true;
    infow.NInfo = 1;
    infow.TextInfo(1) = tofield("No atoms specified to calculate the map", 75);
    // With nothing selected, yes ends the action as a cancel, and no returns to the selection
    // dialog.
    if (feyeno(-1.f, -1.f, "Do you really want to break the action?", 1, -1)) {
      ich = 1;
      return false;
    }
  }
}

bool condefatunchanged(const std::vector<int>& chosen, int kind) {
  return kind == remembered.kind && chosen == remembered.chosen;
}

void condefatfordencalc(std::string_view, int kind, int& ich) {
  ich = 0;
  // Set before condefatregion, which picks the metric by MapSubsystem.
  if (comp.NComp <= 1) mapy.MapSubsystem = 1;
  const std::string title = kind == 0 ? "j.p.d.f." : kind == 1 ? "charge density" : kind == 2 ? "*.ent" : "topological analysis";
  float centre[3], radius = 0.f;
  condefatregion(centre, radius);
  if (modul.NDimI <= 0) pdf.NT = 1;
  std::vector<int> chosen;
  // A cancel here comes before condefatlist, so the pdf list has not been rebuilt yet.
  if (!condefatchoose(chosen, ich)) return;
  std::vector<int> ticks = condefatlist(centre, radius, chosen, kind);
  if (!condefattickdialog(title, ticks)) {
    ich = 1;
    return;
  }
  condefatticks(ticks);
}

}  // namespace vorn
