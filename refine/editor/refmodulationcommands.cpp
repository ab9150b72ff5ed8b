/*
 * Lets the user choose how structure factors of a modulated structure are calculated, which
 * reflections are used and how overlaps are treated. The dialog loop first brings the fields in
 * line with the selected boxes, then waits for an event, so a click on a box takes effect on the
 * next pass. Grid, overlap and angular difference are kept in the run values while the dialog is
 * open, and the end with ich 0 stores the choices in the editing copy. overlapproposal and
 * overlapvector supply the number and the text for overlaps defined by an equation.
 */
#include "refine/editor/refmodulationcommands.h"

#include <cmath>
#include <string>

#include "crystal/model/comp.h"
#include "crystal/model/commen.h"
#include "files/commands/keywordtables.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/records.h"
#include "refine/commands/nactirefine.h"
#include "refine/editor/refdialogitems.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

// Sums the distances of the three components of n q from their nearest integers. For q = (0.25, 0,
// 0) the sum is 0.25 at n = 1 and 0 at n = 4; n = 8 also gives 0 but does not replace 4, because
// the comparison is strict. A zero q gives 1.
int overlapproposal(const float* q) {
  int best = 1;
  double bestsum = 0.;
  for (int n = 1; n <= 20; ++n) {
    double sum = 0.;
    for (int i = 0; i < 3; ++i) {
      const double x = static_cast<double>(n) * q[i];
      sum += std::fabs(x - std::round(x));
    }
    if (n == 1 || sum < bestsum) {
      best = n;
      bestsum = sum;
    }
  }
  return best;
}

// For q = (0.25, 0, 0) and n = 4 the result is "(1,0,0,-4)". The numbers are written in fields of
// three columns, and zhusti then takes out the padding.
std::string overlapvector(const float* q, int n) {
  int m[4];
  for (int i = 0; i < 3; ++i) m[i] = static_cast<int>(std::lround(static_cast<double>(n) * q[i]));
  m[3] = -n;
  std::string s;
  recwrite("(a1,i3,a1,i3,a1,i3,a1,i3,a1)", {"(", m[0], ",", m[1], ",", m[2], ",", m[3], ")"}, s);
  zhusti(s);
  return std::string(usedpart(s));
}

void refmodulationcommands() {
  const bool commensurate = commen.ICommen > 0, composite = comp.NComp > 1, ndim4 = modul.NDim == 4;
  float q[3];
  for (int i = 0; i < 3; ++i) q[i] = modul.QVec(i + 1, 1, 1, metrics.KPhase);
  // Working values: the grid, overlap and angular difference in the run values, the accuracy here.
  int& grid = cmdref.IntValue(RefGrid);
  int& overlap = cmdref.IntValue(RefOverlap);
  float& overdiff = cmdref.RealValue(RefOverDiff);
  float accuracy = refreal(RefDiff);
  overdiff = refreal(RefOverDiff);
  if (!commensurate) grid = refint(RefGrid);
  // With no overlap set yet, a proposal is ready for the "modulo" field. The editing copy still
  // holds a value below 1, so the dialog opens on "None".
  if (ndim4) overlap = refint(RefOverlap) < 1 ? overlapproposal(q) : refint(RefOverlap);

  int id = nextquestid();
  const float width = 180.f;
  // A structure that is not commensurate has 13 rows: 4 for the method, 4 for the reflections and
  // 5 for the overlaps. A commensurate one has just the 4 for the reflections. A composite adds
  // one, because its four subsystem boxes stand beside three reflection boxes.
  fequestcreate(id, -1.f, -1.f, width, 0, (commensurate ? 4 : 13) + (composite ? 1 : 0), "Modulation commands", 0,
                colors.ColorLightGray, 0, 0);
  int line = 0, method = 0, accw = 0, gridw = 0;
  if (!commensurate) {
    fequestlabelmake(id, width / 2.f, ++line, "Calculation of structure factors based on", "C");
    const char* const methods[3] = {"%Bessel function", "%Gaussian integration", "%FFT integration"};
    for (int j = 0; j < 3; ++j) {
      const int b = refbox(id, 5.f, ++line, methods[j], 1, 1);
      if (j == 0) method = b;
    }
    // Rows 2 and 3 are those of the Bessel and the Gaussian box. One of the two fields is open at
    // a time, depending on the method.
    accw = reffield(id, 100.f, 2, "%Accuracy", 35.f);
    gridw = reffield(id, 100.f, 3, "G%rid", 15.f);
  }
  fequestlabelmake(id, width / 2.f, ++line, "Reflections used in refinement", "C");
  const int first = line + 1;
  const char* const sats[3] = {"A%ll", "%Satellites", "%Main"};
  int selsat = 0, selcomp = 0;
  for (int j = 0; j < 3; ++j) {
    const int b = refbox(id, 5.f, ++line, sats[j], 1, 2);
    if (j == 0) selsat = b;
  }
  if (composite) {
    const char* const parts[4] = {"Bo%th subsytems", "%1 subsystem", "%2 subsystem", "C%ommon part"};
    for (int j = 0; j < 4; ++j) {
      const int b = refbox(id, 100.f, first + j, parts[j], 0, 3);
      if (j == 0) selcomp = b;
    }
    // Continues below the fourth subsystem box, which reaches one row further down than the
    // reflection boxes.
    line = first + 3;
  }
  int none = 0, equation = 0, closest = 0, modulo = 0, index = 0, diffw = 0, vecline = 0;
  const float xvector = 100.f;
  if (!commensurate) {
    fequestlabelmake(id, width / 2.f, ++line, "Overlap options", "C");
    none = refbox(id, 5.f, ++line, "None", 1, 4);
    // The row is used up even when the equation box is not made, so the rows below do not depend
    // on the dimension.
    ++line;
    if (ndim4) {
      equation = refbox(id, 5.f, line, "Defined by equation", 1, 4);
      modulo = reffield(id, 100.f, line, "mo%dulo", 15.f, 1);
    }
    closest = refbox(id, 5.f, ++line, "Closest reflections", 1, 4);
    index = reffield(id, 100.f, line, "max. satellite %index", 15.f);
    // The angular difference and the combination vector share this row and the same x position, so
    // one has to go before the other is drawn.
    vecline = ++line;
    diffw = reffield(id, 100.f, line, "max. difference in degs", 20.f);
  }

  if (!commensurate) {
    for (int j = 0; j < 3; ++j) fequestcrwopen(method + j, refint(RefMethod) == j);
    fequestcrwopen(none, refint(RefOverlap) < 1);
    // Two keywords code three choices: an overlap below 1 is "None", a positive one with
    // difference 0 is the equation, and a positive one with a positive difference is "Closest
    // reflections".
    if (equation != 0) fequestcrwopen(equation, refreal(RefOverDiff) == 0.f && refint(RefOverlap) > 0);
    fequestcrwopen(closest, refreal(RefOverDiff) > 0.f && refint(RefOverlap) > 0);
  }
  // The keyword runs from -2 for "All" over -1 for "Satellites" to 0 for "Main"; the end takes 2
  // off the selected index to match.
  for (int j = 0; j < 3; ++j) fequestcrwopen(selsat + j, refint(RefSelSat) == j - 2);
  // Opened once, so that a choice made here survives the redraws of the other groups.
  if (composite) {
    const int codes[4] = {0, 1, 2, 4};
    for (int j = 0; j < 4; ++j) fequestcrwopen(selcomp + j, refint(RefSelComp) == codes[j]);
  }

  std::string vector;  // the combination vector as drawn, empty when none is
  int vectorn = 0;
  // The label is removed by the text it was drawn with, so vector must still hold the old text
  // here and is cleared afterwards.
  const auto removevector = [&] {
    if (!vector.empty()) fequestlabelremove(id, xvector, vecline, vector, "L");
    vector.clear();
  };
  for (int flag = 0, ich = 0;;) {
    if (!commensurate) {
      // The first method box is "Bessel function", which uses the accuracy; the two integrations
      // use the grid. Closing a field puts its keyword back to the default, so a later switch back
      // shows the default and not the number typed before.
      if (!crwlogicquest(method)) {
        if (edwstatequest(accw) == 1) {
          fequestedwclose(accw);
          refdefault(RefDiff);
          accuracy = refreal(RefDiff);
        }
        if (edwstatequest(gridw) != 1) fequestintedwopen(gridw, grid, false);
      } else {
        if (edwstatequest(accw) != 1) fequestrealedwopen(accw, accuracy, false, false);
        if (edwstatequest(gridw) == 1) {
          fequestedwclose(gridw);
          refdefault(RefGrid);
          grid = refint(RefGrid);
        }
      }
      if (equation != 0 && crwlogicquest(equation)) {
        const bool wasclosed = edwstatequest(modulo) != 1;
        if (wasclosed) fequestintedwopen(modulo, overlap, false);
        fequestedwclose(diffw);
        // The vector is drawn again when the field was closed, nothing is drawn, or the number has
        // changed. Changing 4 to 8 with q = (0.25, 0, 0) replaces "(1,0,0,-4)" by "(2,0,0,-8)".
        if (wasclosed || vector.empty() || vectorn != overlap) {
          removevector();
          vector = "(hklm) combined with (hklm)+-" + overlapvector(q, overlap);
          vectorn = overlap;
          fequestlabelmake(id, xvector, vecline, vector, "L");
        }
      } else if (equation != 0) {
        fequestedwclose(modulo);
        removevector();
      }
      // This stands after the equation part because that part has by now removed the vector from
      // the row where the difference field opens.
      if (crwlogicquest(closest)) {
        if (edwstatequest(index) != 1) {
          fequestintedwopen(index, overlap, false);
          // A difference of 0 would mean the equation choice, so 0.5 is offered when no positive
          // one is known.
          if (!(overdiff > 0.f)) refreal(RefOverDiff) = 0.5f;
          fequestrealedwopen(diffw, refreal(RefOverDiff), false, false);
        }
      } else {
        fequestedwclose(index);
        fequestedwclose(diffw);
      }
    }
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) {
      if (ich == 0) {
        refint(RefMethod) = commensurate ? 0 : refselected(method, 3);
        refint(RefSelSat) = refselected(selsat, 3) - 2;
        refdefault(RefSelComp);
        if (composite) {
          const int codes[4] = {0, 1, 2, 4};
          refint(RefSelComp) = codes[refselected(selcomp, 4)];
        }
        if (!commensurate) {
          // Method 0 is Bessel, where the accuracy field is the open one. The grid field is closed
          // then, so its keyword gets the default instead of being read.
          if (refint(RefMethod) == 0) {
            fequestrealfromedw(accw, refreal(RefDiff));
            refdefault(RefGrid);
          } else {
            fequestintfromedw(gridw, refint(RefGrid));
          }
          // Writes the same coding that the boxes were opened from: difference 0 for the equation,
          // both 0 for "None", and both fields read for the closest reflections.
          if (equation != 0 && crwlogicquest(equation)) {
            fequestintfromedw(modulo, refint(RefOverlap));
            refreal(RefOverDiff) = 0.f;
          } else if (crwlogicquest(none)) {
            refint(RefOverlap) = 0;
            refreal(RefOverDiff) = 0.f;
          } else {
            fequestintfromedw(index, refint(RefOverlap));
            fequestrealfromedw(diffw, refreal(RefOverDiff));
          }
        }
      }
      break;
    }
    if (event.CheckType == kEventEditWindow && modulo != 0 && event.CheckNumber == modulo) {
      // Taking the number over at once lets the next pass find vectorn different from overlap and
      // redraw the vector.
      fequestintfromedw(modulo, overlap);
    } else if (event.CheckType != kEventCheckBox) {
      nebylosetren();
    }
    refhandled();
  }
  fequestremove(id);
}

}  // namespace vorn
