// Parameters of model maps and the terms of the p.d.f. entries.
#include "contour/density/condefparfordencalc.h"

#include <algorithm>
#include <string>
#include <vector>

#include "contour/contour.h"
#include "crystal/model/cm4.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestloop.h"

namespace vorn {

namespace {

// Highest order of the atom's displacement tensors, 2 for harmonic and isotropic atoms.
int highestorder(int a) { return a >= 1 ? std::clamp(cm4.AdpType(a), 2, 6) : 2; }

}  // namespace

// Builds the dialog from zaklc, covar and pdf, lets the event loop keep the two error-map fields
// in step with their box, and writes the settings back only when ich is 0. Both outcomes pass the
// removal of the dialog at the end.
void condefparfordencalc(int& ich) {
  const bool density = zaklc.MapKind == 4;
  // A stored count of 0 is offered as 1000. This also happens after a failed conreadm85, which
  // zeroes MCCycles.
  const int steps = covar.MCCycles == 0 ? 1000 : covar.MCCycles;
  const std::string title =
      std::string("Parameters for ") + (density ? "density map" : "p.d.f./j.p.d.f.") + " calculation";
  int id = nextquestid();
  // Ten lines hold the seven density kinds, the error-map box and its two fields; five hold the
  // deformation box, the error-map box, the two fields and the normalisation box.
  fequestcreate(id, -1.f, -1.f, 150.f, 0, density ? 10 : 5, title, 0, colors.ColorLightGray, 0, 0);
  int line = 1;
  int radio[7] = {};
  int deform = 0;
  if (density) {
    static const char* const labels[7] = {"Calculate %total density",  "          %valence density",
                                          "          %deformation density",
                                          "          total density %Laplacian",
                                          "          valence density L%aplacian",
                                          "          inversed %gradient vector",
                                          "          g%radient vector"};
    const float xb = 10.f + fetxlength(std::string(35, 'x'));
    for (int k = 0; k < 7; ++k, ++line) {
      fequestcrwmake(id, 5.f, line, xb, line, labels[k], "L", defsize.CrwXd, defsize.CrwYd, 0, 1);
      radio[k] = cross.CrwLastMade;
      fequestcrwopen(radio[k], zaklc.DensityKind == k);
    }
  } else {
    fequestcrwmake(id, 5.f, line, 100.f, line, "Calculate %deformation map", "L", defsize.CheckXd,
                   defsize.CheckYd, 0, 0);
    deform = cross.CrwLastMade;
    fequestcrwopen(deform, zaklc.DensityKind == 2);
    ++line;
  }
  fequestcrwmake(id, 5.f, line, 100.f, line, "Include %error map", "L", defsize.CheckXd, defsize.CheckYd, 1, 0);
  const int errbox = cross.CrwLastMade;
  fequestcrwopen(errbox, covar.MCOn != 0);
  ++line;
  fequestedwmake(id, 5.f, line, 100.f, line, "%Number of iteration steps", "L", 45.f, defsize.EdwYd, 0);
  const int stepsedw = edw.EdwLastMade;
  ++line;
  fequestedwmake(id, 5.f, line, 100.f, line, "A%ccuracy limit in %", "L", 45.f, defsize.EdwYd, 0);
  const int accedw = edw.EdwLastMade;
  ++line;
  int oldnorm = 0;
  if (!density) {
    fequestcrwmake(id, 5.f, line, 100.f, line, "Use %old normalization (VORN98)", "L", defsize.CheckXd,
                   defsize.CheckYd, 0, 0);
    oldnorm = cross.CrwLastMade;
    fequestcrwopen(oldnorm, pdf.OldNormalisation != 0);
  }
  // The two fields follow the error-map box; kept values survive a close and reopen.
  int shownsteps = steps;
  float shownacc = covar.MCErrLimit;
  bool open = false;
  // Acts only when the state changes. The typed numbers are read out before the fields close,
  // because the next opening starts from shownsteps and shownacc.
  auto fields = [&](bool on) {
    if (on && !open) {
      fequestintedwopen(stepsedw, shownsteps, false);
      fequestrealedwopen(accedw, shownacc, false, false);
    } else if (!on && open) {
      fequestintfromedw(stepsedw, shownsteps);
      fequestrealfromedw(accedw, shownacc);
      fequestedwclose(stepsedw);
      fequestedwclose(accedw);
    }
    open = on;
  };
  fields(covar.MCOn != 0);
  int flag = 0;
  ich = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventCheckBox && event.CheckNumber == errbox) {
      fields(crwlogicquest(errbox));
      // The focus goes to the first edit window of the dialog.
      event.EventType = kEventEditWindow;
      event.EventNumber = 1;
      event.EventNumberAbs = edw.EdwFr;
    } else {
      nebylosetren();
    }
  }
  if (ich == 0) {
    covar.MCOn = crwlogicquest(errbox) ? 1 : 0;
    // With the error map off, the step count found on entry (or 1000 for 0) is kept and anything
    // typed is dropped; MCErrLimit then keeps its old value. With it on, the open field overwrites
    // this.
    covar.MCCycles = steps;
    if (covar.MCOn != 0) {
      fequestintfromedw(stepsedw, covar.MCCycles);
      fequestrealfromedw(accedw, covar.MCErrLimit);
    }
    if (density) {
      if (crwlogicquest(radio[2])) {
        zaklc.DensityKind = 2;
      } else {
        // Total density is the fallback when no button is found ticked.
        zaklc.DensityKind = 0;
        for (int k : {0, 1, 3, 4, 5, 6})
          if (crwlogicquest(radio[k])) {
            zaklc.DensityKind = k;
            break;
          }
      }
    } else {
      // A p.d.f. map knows only 0 and 2 here, so a kind such as 5 left by a density map shows an
      // unticked box and becomes 0 on Ok. defdeform later tests for the 2.
      zaklc.DensityKind = crwlogicquest(deform) ? 2 : 0;
      pdf.OldNormalisation = crwlogicquest(oldnorm) ? 1 : 0;
    }
  }
  fequestremove(id);
}

// Fills pdf.ItemTerms(m, e), where m = 1..5 stands for order m + 1 of entry e. It depends on
// DensityKind, so it has to follow the parameter dialog, and on the entry list and AtomUsed being
// complete.
void defdeform(int& ich) {
  ich = 0;
  if (zaklc.DensityKind != 2) {
    for (int e = 1; e <= pdf.NItems; ++e) {
      const int n = highestorder(pdf.ItemAtom(e));
      // An atom with highest order 4 gets 1 1 1 0 0, a harmonic or isotropic one 1 0 0 0 0.
      for (int m = 1; m <= 5; ++m) pdf.ItemTerms(m, e) = m + 1 <= n ? 1 : 0;
    }
    return;
  }
  std::vector<int> atoms;
  // Takes the flagged atoms in rising atom number and stops at ten, which bounds the height of the
  // dialog: one row each below the headings.
  for (int a = 1; a <= static_cast<int>(pdf.AtomUsed.size()) && atoms.size() < 10; ++a)
    if (pdf.AtomUsed[a - 1] != 0) atoms.push_back(a);
  if (atoms.empty()) return;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 150.f, 0, static_cast<int>(atoms.size()) + 1,
                "Selection of terms for deformation maps", 0, colors.ColorLightGray, 0, 0);
  static const char* const headings[5] = {"2nd", "3rd", "4th", "5th", "6th"};
  for (int m = 0; m < 5; ++m) fequestlabelmake(id, 40.f + 20.f * m, 1, headings[m], "C");
  // boxes[k][m] is the control for order m + 2 of atom k. Its length is the atom's highest order
  // minus 1, so orders the atom lacks have no box at all.
  std::vector<std::vector<int>> boxes(atoms.size());
  for (size_t k = 0; k < atoms.size(); ++k) {
    const int line = static_cast<int>(k) + 2;
    fequestlabelmake(id, 5.f, line, usedpart(cm4.Atom(atoms[k])), "L");
    const int n = highestorder(atoms[k]);
    for (int order = 2; order <= n; ++order) {
      const float x = 35.f + 20.f * (order - 2);
      fequestcrwmake(id, x, line, x, line, "", "L", defsize.CheckXd, defsize.CheckYd, 0, 0);
      boxes[k].push_back(cross.CrwLastMade);
      fequestcrwopen(cross.CrwLastMade, true);
    }
  }
  ich = fequestloop(id, [](int, int) { nebylosetren(); });
  if (ich == 0) {
    for (size_t k = 0; k < atoms.size(); ++k) {
      // Starts from zeros so that orders without a box are stored as switched off.
      int on[5] = {};
      for (size_t m = 0; m < boxes[k].size() && m < 5; ++m) on[m] = crwlogicquest(boxes[k][m]) ? 1 : 0;
      // One atom can stand in several entries, as different symmetry images; they all receive the
      // same switches.
      for (int e = 1; e <= pdf.NItems; ++e)
        if (pdf.ItemAtom(e) == atoms[k])
          for (int m = 1; m <= 5; ++m) pdf.ItemTerms(m, e) = on[m - 1];
    }
  }
  fequestremove(id);
}

}  // namespace vorn
