// Drawing one section of the displayed map: section choice, values, frame, axes, section
// text, contours, the saved contour picture and the atoms.
#include "contour/drawing/kreslimapu.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "contour/drawing/condrawatoms.h"
#include "contour/contour.h"
#include "contour/drawing/vrstvy.h"
#include "fourier/m81file.h"
#include "platform/blocks/colors.h"
#include "platform/window/drawing.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/strings/records.h"
#include "platform/window/screenareas.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/axes.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/draw/febottominfo.h"
#include "toolkit/output/fesavepicture.h"
#include "toolkit/draw/graphwindow.h"

namespace vorn {

namespace {

// Section numbers count from 1, and one outside the table has status 0. Below, 2 means passed over
// and 1 means that a message replaces the contours.
int status(int section) {
  const auto& s = conwork.SectionStatus;
  return section >= 1 && section <= static_cast<int>(s.size()) ? s[section - 1] : 0;
}

// Axis 3 runs fastest: with Nx(3) = 10 and indices 3, 2, 1, 1 the section is 3 + 10 * 1 = 13.
int linearsection() {
  const int n3 = mapy.Nx(3), n4 = mapy.Nx(4), n5 = mapy.Nx(5);
  const int s = mapy.SecIndex(1) + n3 * (mapy.SecIndex(2) - 1) + n3 * n4 * (mapy.SecIndex(3) - 1) +
                n3 * n4 * n5 * (mapy.SecIndex(4) - 1);
  // The inner max keeps the upper bound at 1 or more, which std::clamp needs when NSections is 0.
  return std::clamp(s, 1, std::max(1, mapy.NSections));
}

// One step along axes 3..6 with carry or borrow; false beyond the last axis.
bool stepsection(int step) {
  // With Nx(3) = 10, a step forward from indices 10, 1 wraps the first to 1 and carries on to give
  // 1, 2.
  for (int i = 1; i <= 4; ++i) {
    mapy.SecIndex(i) += step;
    if (mapy.SecIndex(i) > mapy.Nx(i + 2)) {
      mapy.SecIndex(i) = 1;
    } else if (mapy.SecIndex(i) < 1) {
      mapy.SecIndex(i) = mapy.Nx(i + 2);
    } else {
      return true;
    }
  }
  // Every axis has wrapped by now, so the indices are put back on the last section, or on the
  // first when stepping backward.
  for (int i = 1; i <= 4; ++i) mapy.SecIndex(i) = step > 0 ? mapy.Nx(i + 2) : 1;
  return false;
}

}  // namespace

std::string consectiontext() {
  const int n = modul.NDim - 2;
  if (n < 1) return "";
  std::vector<RecOut> items;
  std::vector<std::string> labels(n);
  for (int i = 3; i <= modul.NDim; ++i) {
    labels[i - 3] = tofield(mapy.AxisLabel(i), 2);
    items.emplace_back(labels[i - 3]);
    items.emplace_back(mapy.XSec(i - 2));
  }
  std::string format = labelc.SectionFormat;
  // The second character of the format is the repeat count, a single digit: NDim 4 gives '2'. The
  // change is made in a copy, so labelc keeps its format.
  format[1] = static_cast<char>('0' + n);
  std::string t;
  recwrite(format, items.data(), static_cast<int>(items.size()), t);
  zhusti(t);
  t = std::string(usedpart(t));
  const std::size_t last = t.rfind(',');
  // The comma behind the last pair becomes a blank, which usedpart then drops.
  if (last != std::string::npos) t[last] = ' ';
  return std::string(usedpart(t));
}

std::string conheadertext() {
  if (mapy.CurSection <= 0) return "";
  std::string s;
  // The '$' holds the place of " of ", whose blanks must go in after zhusti: "3$12" becomes "3 of
  // 12".
  recwrite("(i4,'$',i4)", {mapy.CurSection, mapy.NSections}, s);
  zhusti(s);
  s = std::string(usedpart(s));
  s.replace(s.find('$'), 1, " of ");
  std::string h;
  switch (zaklc.MapKind) {
    case 0: h = "Fourier maps regular section : " + s; break;
    case 1: h = "Fourier maps general section : " + s; break;
    case 2: h = "p.d.f. : " + s; break;
    case 3: h = "j.p.d.f. : " + s; break;
    case 4: {
      static const char* const kinds[7] = {"Total density", "Valence density", "Deformation density",
                                           "Total density Laplacian", "Valence density Laplacian",
                                           "inversed gradient vector", "gradient vector"};
      const int k = zaklc.DensityKind;
      h = k >= 0 && k <= 6 ? kinds[k] : "";
      break;
    }
    case 5: h = "Generation of *.ent file"; break;
    default: h = s; break;
  }
  if (covar.ErrShown == 1) h += " - error map";
  return h.substr(0, 80);
}

void conheader() {
  if (mapy.CurSection <= 0) return;
  feheaderinfo(tofield(conheadertext(), 80));
}

// Returns without drawing when no section is left in the direction of the step; ErrFlag is set
// only when the section is too large or cannot be read. All of this is settled before the window
// is cleared, so the old picture survives.
void kreslimapu(int step) {
  if (step < -1 || step > 1) return;
  // A step counts from the section last drawn, not from indices that were changed without drawing.
  if (step != 0) mapy.SecIndex = mapy.SecIndexDrawn;
  if (mapy.SecIndex(1) == 0) mapy.SecIndex(1) = 1;
  int move = step;
  for (;;) {
    if (move != 0 && !stepsection(move)) return;
    mapy.CurSection = linearsection();
    if (status(mapy.CurSection) != 2) break;
    // Sections without values are passed over.
    if (move == 0) move = 1;
  }
  const int n = mapy.NPointsSection;
  // The crossing marks have room for 500000 points.
  if (n > ConMaxSectionPoints) {
    fechybne(-1.f, -1.f, "dimension of the array \"table\" isn't sufficient", "", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  // The buffer only grows, so it may be longer than the section; the first n values count.
  if (static_cast<int>(conwork.Section.size()) < n) conwork.Section.assign(n, 0.f);
  if (!m81readsection(mapy.MapUnit, mapy.CurSection, conwork.Section.data(), n)) {
    fereaderror(mapy.MapUnit);
    units.ErrFlag = 1;
    return;
  }
  for (int i = 3; i <= modul.NDim; ++i) mapy.XSec(i - 2) = mapy.XMin(i) + mapy.Dx(i) * (mapy.SecIndex(i - 2) - 1);
  mapy.DrawnSection = mapy.CurSection;
  conheader();
  // Stays 0 if the output does not open or the contours fail.
  mapy.MapShown = 0;
  mapy.SecIndexDrawn = mapy.SecIndex;
  int ich = 0;
  fehardcopy(commhc.HardCopy, "open", ich);
  fecleargrwin();
  int failed = 0;
  if (ich == 0) {
    femakeacframe();
    if (mapy.MapType < 50 && modul.NDim > 2) {
      const std::string text = consectiontext();
      const Worksp& w = worksp;
      // Frame corners of (XMin1, XMax2) and (XMax1, XMax2).
      const float x2 = w.XFrame(2), y2 = w.YFrame(2), x3 = w.XFrame(3), y3 = w.YFrame(3);
      // Half the text length, but no more than half the width of the frame edge.
      const float h = 0.5f * std::min(std::abs(x2 - x3), fetxlength(text));
      const float dx = x2 - x3;
      // Lifts the text clear of a slanted edge: dx = -200, a height difference of 20 and h = 50
      // add 5 to the fixed 5. A zero dx skips the division.
      const float y = (y2 + y3) * .5f + 5.f - (dx != 0.f ? std::abs(y2 - y3) * h / dx : 0.f);
      feoutst(0, (x2 + x3) * .5f, y, text, "C", colors.ColorWhite);
    }
    femakeaxislabels(1, mapy.XMin(1), mapy.XMax(1), mapy.XMin(2), mapy.XMax(2), usedpart(mapy.AxisLabel(1)));
    femakeaxislabels(2, mapy.XMin(2), mapy.XMax(2), mapy.XMin(1), mapy.XMax(1), usedpart(mapy.AxisLabel(2)));
    if (status(mapy.CurSection) == 1) {
      feoutst(0, worksp.XCenGrWin, worksp.YCenGrWin, "The map cannot be drawn due to the previous error", "C",
              colors.ColorYellow);
      mapy.MapShown = 1;
    } else {
      if (mapy.SignMode == 1 || mapy.SignMode == -1) {
        vrstvy(mapy.SignMode);
      } else {
        // Negative contours come first, and an error there leaves out the positive ones.
        vrstvy(-1);
        if (units.ErrFlag == 0) vrstvy(1);
      }
      failed = units.ErrFlag;
      if (failed == 0) {
        // Saved before the atoms are drawn, so the picture file holds the map without them.
        if (idel(mapy.PictureFile) > 0)
          fesaveimage(worksp.XMinGrWin, worksp.XMaxGrWin, worksp.YMinGrWin, worksp.YMaxGrWin,
                      usedpart(mapy.PictureFile));
        if (mapy.AtomsShown == 1) condrawatoms(mapy.XSec.data());
        mapy.MapShown = 1;
      }
    }
  }
  // The output's closing clears the flag; an interrupted drawing keeps it.
  fehardcopy(commhc.HardCopy, "close", ich);
  if (failed != 0) units.ErrFlag = failed;
  if (movie.Running == 1) {
    fereleaseoutput();
    fedeferoutput();
  }
}

}  // namespace vorn
