// Summation of map sections along leading map axes.
#include "contour/maps/sumap.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "contour/contour.h"
#include "contour/drawing/vrstvy.h"
#include "fourier/m81file.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/messages/febudebreak.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"

namespace vorn {

namespace {

// Averages map sections over one to four leading section axes and makes the result the displayed
// map. defsum loads the header of the map on unit 81 into mapy, asks for axes and ranges, creates
// .l83 on unit 82 and calls sumap, which writes the header, the averaged sections and their
// extremes. sumap changes the grid in mapy as it goes, so when it fails, or when no axis is
// chosen, defsum loads the source header again and returns to unit 81.
bool readheader(int unit, M81Header& h) {
  unsigned char b[M81HeaderWords * 4];
  return unitreaddirect(unit, 1, b, sizeof b) == UnitOk && m81headerfromwords(b, h);
}

// The header of the map on unit 81 into mapy; its axis order into order.
bool headerintomapy(int* order) {
  M81Header h;
  if (!readheader(81, h)) return false;
  for (int i = 1; i <= 6; ++i) {
    mapy.Nx(i) = h.MapPoints[i - 1];
    mapy.XMin(i) = h.MapFirst[i - 1];
    mapy.XMax(i) = h.MapLast[i - 1];
    mapy.Dx(i) = h.MapStep[i - 1];
    order[i - 1] = h.MapAxis[i - 1];
  }
  mapy.NPointsSection = h.SectionPoints;
  mapy.NSections = h.SectionCount;
  mapy.MapType = h.MapType;
  // Only the last decimal digit of PhasePart is the subsystem: 21 gives 1.
  mapy.MapSubsystem = h.PhasePart % 10;
  return true;
}

// Number of summed leading axes of the mask (1, 11, 111, 1111).
int summedaxes(int mask) {
  // Counts the ones from the lowest digit up and stops at the first other digit, so 111 gives 3
  // and 0 gives 0.
  int n = 0;
  while (n < 4 && mask % 10 == 1) {
    ++n;
    mask /= 10;
  }
  return n;
}

// Section number, from 1, nearest to the coordinate v: with XMin 0 and step 0.1, v = 0.3 gives 4.
// An axis with zero step has the one section 1. The result may lie outside the axis; sumap clamps
// it.
int sectionindex(float v, int axis) {
  const float step = mapy.Dx(axis);
  return step != 0.f ? static_cast<int>(std::lround((v - mapy.XMin(axis)) / step)) + 1 : 1;
}

}  // namespace

// Needs mapy to hold the unsummed grid of unit 81 and unit 82 to be open for writing. At least one
// axis must be chosen in SumAxes, since with none no section would be started or finished.
void sumap(const int* axisorder) {
  units.ErrFlag = 0;
  M81Header src;
  if (!readheader(81, src)) {
    fereaderror(81);
    units.ErrFlag = 1;
    return;
  }
  const int ns = summedaxes(mapy.SumAxes);
  // The point counts are copied before the summed axes shrink to one point; the section numbers of
  // the source are worked out from them later.
  const int nx[4] = {mapy.Nx(3), mapy.Nx(4), mapy.Nx(5), mapy.Nx(6)};
  int from[4], to[4];
  for (int k = 0; k < 4; ++k) {
    if (k < ns) {
      // A reversed range sums the same sections as the ordered one.
      from[k] = std::clamp(std::min(mapy.SumFrom(k + 1), mapy.SumTo(k + 1)), 1, nx[k]);
      to[k] = std::clamp(std::max(mapy.SumFrom(k + 1), mapy.SumTo(k + 1)), 1, nx[k]);
    } else {
      from[k] = 1;
      to[k] = nx[k];
    }
  }
  for (int k = ns - 1; k >= 0; --k) {
    const int a = k + 3;
    // A summed axis becomes a single point in the middle of its range. With XMin 0, step 0.1 and
    // sections 3 to 7 the shift is 0.5 * 0.1 * 8 = 0.4, halfway between 0.2 and 0.6.
    mapy.XMin(a) += 0.5f * mapy.Dx(a) * static_cast<float>(from[k] + to[k] - 2);
    mapy.Nx(a) = 1;
    mapy.XMax(a) = mapy.XMin(a);
  }
  const int nsect = mapy.Nx(3) * mapy.Nx(4) * mapy.Nx(5) * mapy.Nx(6);
  const int nrec = mapy.NPointsSection;
  // Starts from the source header, so fields not set below carry over unchanged.
  M81Header out = src;
  for (int i = 0; i < 6; ++i) {
    out.MapPoints[i] = mapy.Nx(i + 1);
    out.MapFirst[i] = mapy.XMin(i + 1);
    out.MapLast[i] = mapy.XMax(i + 1);
    out.MapStep[i] = mapy.Dx(i + 1);
    out.MapAxis[i] = axisorder[i];
  }
  out.SectionCount = nsect;
  unsigned char b[M81HeaderWords * 4];
  m81headerwords(out, b);
  auto failwrite = [&]() {
    fechybne(-1.f, -1.f, "the map file " + structurebase() + ".l83 cannot be written", "", 0, 2);
    feflowchartremove();
    unitclose(82, true);
    units.ErrFlag = 1;
  };
  if (unitwritedirect(82, 1, b, sizeof b) != UnitOk) {
    failwrite();
    return;
  }
  float greatest = -1e30f, least = 1e30f;
  int record = 1;
  long long total = 1;
  for (int k = 0; k < 4; ++k) total *= to[k] - from[k] + 1;
  // Half a percent of the sections to be read, but at least 10: 10000 sections give 50, 400 give
  // 10.
  const int every = std::max(10, static_cast<int>(std::lround(0.005 * static_cast<double>(total))));
  feflowchartopen(-1.f, -1.f, every, static_cast<int>(total), "Summation of maps", " ", " ");
  std::vector<double> sum(nrec);
  std::vector<float> buffer(nrec), mean(nrec);
  int count = 0, progress = 0;
  auto begin = [&]() {
    std::fill(sum.begin(), sum.end(), 0.0);
    count = 0;
  };
  auto finish = [&]() {
    // The stored section is the mean, not the sum, so its values stay on the scale of the source.
    // The extremes are those of the means.
    const double f = count > 0 ? 1.0 / count : 0.0;
    for (int i = 0; i < nrec; ++i) {
      mean[i] = static_cast<float>(sum[i] * f);
      greatest = std::max(greatest, mean[i]);
      least = std::min(least, mean[i]);
    }
    ++record;
    // record has already moved on, so the first finished section is written as number 1.
    return m81writesection(82, record - 1, mean.data(), nrec);
  };
  // begin and finish sit at the loop level just outside the summed axes: ns = 1 starts a new sum
  // for each a4, ns = 4 has one sum for the whole range. The remaining axes run with the lowest
  // one fastest, which gives the output sections their order.
  if (ns == 4) begin();
  for (int a6 = from[3]; a6 <= to[3]; ++a6) {
    if (ns == 3) begin();
    for (int a5 = from[2]; a5 <= to[2]; ++a5) {
      if (ns == 2) begin();
      for (int a4 = from[1]; a4 <= to[1]; ++a4) {
        if (ns == 1) begin();
        for (int a3 = from[0]; a3 <= to[0]; ++a3) {
          int ich = 0;
          feflowchartevent(progress, ich);
          if (ich == 3) {
            febudebreak();
            if (units.ErrFlag != 0) {
              unitclose(82, true);
              return;
            }
          }
          // Source sections are numbered from 1 with a3 running fastest. With nx[0] = 5, a3 = 2,
          // a4 = 3 and a5 = a6 = 1 the number is 1 + 5 * 2 + 1 = 12.
          const int s = (a3 - 1) + nx[0] * ((a4 - 1) + nx[1] * ((a5 - 1) + nx[2] * (a6 - 1))) + 1;
          if (!m81readsection(81, s, buffer.data(), nrec)) {
            fereaderror(81);
            feflowchartremove();
            unitclose(82, true);
            units.ErrFlag = 1;
            return;
          }
          for (int i = 0; i < nrec; ++i) sum[i] += buffer[i];
          ++count;
        }
        if (ns == 1 && !finish()) return failwrite();
      }
      if (ns == 2 && !finish()) return failwrite();
    }
    if (ns == 3 && !finish()) return failwrite();
  }
  if (ns == 4 && !finish()) return failwrite();
  feflowchartremove();
  if (!m81writeextremes(82, nsect, greatest, least)) return failwrite();
  mapy.NSections = nsect;
  mapy.MapMax = greatest;
  mapy.MapMin = least;
}

void defsum() {
  units.ErrFlag = 0;
  int order[6];
  if (!headerintomapy(order)) {
    fereaderror(81);
    units.ErrFlag = 1;
    return;
  }
  // One row for each axis beyond the two drawn ones: 1 for three dimensions, 4 for six. Row i
  // stands for map axis i + 2.
  const int n = std::clamp(modul.NDim - 2, 1, 4);
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 180.f, 0, n, "Summation", 0, colors.ColorLightGray, 0, 0);
  int box[4] = {}, fromw[4] = {}, tow[4] = {};
  bool open[4] = {};
  for (int i = 1; i <= n; ++i) {
    const std::string label = std::string(usedpart(mapy.AxisLabel(i + 2)));
    // Labels such as x4 and x5 share their first letter, so the mark goes before the second
    // character: x4 becomes x%4.
    const std::string hot = label.size() <= 1 ? "%" + label : label.substr(0, 1) + "%" + label.substr(1);
    fequestcrwmake(id, 5.f, i, 15.f, i, hot, "L", defsize.CheckXd, defsize.CheckYd, 1, 0);
    box[i - 1] = cross.CrwLastMade;
    fequestcrwopen(box[i - 1], false);
    fequesteudmake(id, 30.f, i, 60.f, i, "from", "L", 35.f, defsize.EdwYd, 0);
    fromw[i - 1] = edw.EdwLastMade;
    fequesteudmake(id, 110.f, i, 130.f, i, "to", "L", 35.f, defsize.EdwYd, 0);
    tow[i - 1] = edw.EdwLastMade;
  }
  int ich = 0, flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    int j = 0;
    if (event.CheckType == kEventCheckBox)
      for (int i = 1; i <= n; ++i)
        if (event.CheckNumber == box[i - 1]) j = i;
    if (j == 0) {
      nebylosetren();
      continue;
    }
    if (!crwlogicquest(box[j - 1])) {
      // Switching an axis off also switches off those after it, and switching one on brings in
      // those before it. The chosen axes thus stay a leading run, the form summedaxes counts.
      for (int i = j; i <= n; ++i) {
        fequestcrwoff(box[i - 1]);
        fequestedwclose(fromw[i - 1]);
        fequestedwclose(tow[i - 1]);
        open[i - 1] = false;
      }
      event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    } else {
      for (int i = 1; i <= j; ++i) {
        // A row already open is left alone, since opening it again would replace the typed range
        // with the axis limits.
        if (open[i - 1]) continue;
        const int a = i + 2;
        fequestcrwon(box[i - 1]);
        fequestrealedwopen(fromw[i - 1], mapy.XMin(a), false, false);
        fequesteudopen(fromw[i - 1], 0, 0, 0, mapy.XMin(a), mapy.XMax(a), mapy.Dx(a));
        fequestrealedwopen(tow[i - 1], mapy.XMax(a), false, false);
        fequesteudopen(tow[i - 1], 0, 0, 0, mapy.XMin(a), mapy.XMax(a), mapy.Dx(a));
        open[i - 1] = true;
      }
      // Presents the click as an event of the "from" field of the chosen row for the next round of
      // the dialog.
      event.EventType = kEventEditWindow;
      event.EventNumber = fromw[j - 1];
      event.EventNumberAbs = edw.EdwFr + fromw[j - 1] - 1;
    }
  }
  // Stays 0 after Esc or with no box checked, which leads to the return to the source map below.
  mapy.SumAxes = 0;
  if (ich == 0) {
    int digit = 1;
    for (int i = 1; i <= n; ++i) {
      if (!crwlogicquest(box[i - 1])) break;
      const int a = i + 2;
      float v = 0.f;
      fequestrealfromedw(fromw[i - 1], v);
      // Must come before sumap, which changes XMin of the summed axes, and before the dialog with
      // its fields is removed.
      mapy.SumFrom(i) = sectionindex(v, a);
      fequestrealfromedw(tow[i - 1], v);
      mapy.SumTo(i) = sectionindex(v, a);
      mapy.SumAxes += digit;
      digit *= 10;
    }
  }
  fequestremove(id);
  const std::string l83 = structurebase() + ".l83";
  if (mapy.SumAxes > 0) {
    M81Header h;
    // Sizes of the unsummed map; sumap writes the proper header of the result over record 1.
    for (int i = 0; i < 6; ++i) h.MapPoints[i] = mapy.Nx(i + 1);
    h.SectionPoints = mapy.NPointsSection;
    h.SectionCount = mapy.NSections;
    m81create(82, l83, h);
    if (units.ErrFlag != 0) {
      mapy.SumAxes = 0;
      return;
    }
    sumap(order);
    if (units.ErrFlag == 0) {
      mapy.MapUnit = 82;
      mapy.SumOn = 1;
      setcontours(0);
      return;
    }
    mapy.SumAxes = 0;
    // After a failed or interrupted summation the source map is opened afresh and the error
    // cleared, so that the steps below can bring it back on display.
    unitclose(81);
    M81Header again;
    if (!m81open(81, structurebase() + ".m81", again)) {
      fechybne(-1.f, -1.f, "the map file " + structurebase() + ".m81 cannot be opened", "", 0, 2);
      units.ErrFlag = 1;
      return;
    }
    units.ErrFlag = 0;
  }
  unitclose(82, true);
  deletefile(l83);
  float greatest = 0.f, least = 0.f;
  // Undoes the changes sumap made to the grid in mapy and fetches the extremes of the source. This
  // path also drops a sum displayed earlier.
  if (!headerintomapy(order) || !m81readextremes(81, mapy.NSections, greatest, least)) {
    fereaderror(81);
    units.ErrFlag = 1;
    return;
  }
  mapy.MapMax = greatest;
  mapy.MapMin = least;
  mapy.MapUnit = 81;
  mapy.SumOn = 0;
  setcontours(0);
}

}  // namespace vorn
