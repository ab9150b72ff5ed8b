/*
 * Integrates the static density over the basins of the selected atoms and lists the electrons and
 * charge of each in the .inb file. tpintegration resets the shared record intprop, collects the
 * atoms, radii and steps, and then calls tpbasin and basinresult for one atom after the other.
 * tpbasin sums an inner and an outer pass over the phi nodes, with the surface determined between
 * them. The routines exchange the current atom, pass, angular nodes and lost paths through
 * intprop, so these must be set before each call. Failures and a cancel during the integration
 * both travel through units.ErrFlag.
 */
#include "contour/topology/tpintegration.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "contour/topology/chdgensymmatoms.h"
#include "contour/topology/chdzfsdetermination.h"
#include "contour/density/condensity.h"
#include "contour/contour.h"
#include "contour/topology/topolc.h"
#include "contour/topology/tpdensitymodel.h"
#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/symmetry/comsym.h"
#include "crystal/const.h"
#include "crystal/maths/gauleg.h"
#include "files/m50/iom50.h"
#include "files/dialogs/selatoms.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/konst.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/blocks/title.h"
#include "platform/blocks/units.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

std::string formatted(std::string_view format, std::initializer_list<RecOut> items) {
  std::string out;
  recwrite(format, items, out);
  return out;
}

void put(std::string_view t) { unitwriterecord(units.ListingUnit, t); }

// A type outside 1 to MaxAtType gives an empty symbol instead of reading past the table; such an
// atom then gets the general default radius, as it does not match "H". A KPhase below 1 counts as
// phase 1.
std::string typesymbol(int a) {
  const int kp = metrics.KPhase >= 1 ? metrics.KPhase : 1;
  const int t = cm4.AtType(a);
  return t >= 1 && t <= MaxAtType ? usedtext(atomy.AtTypeName(t, kp)) : std::string();
}

// "Define parameters for integration"; false after Esc.
bool parameters(int n, const std::vector<float>& saved) {
  const int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 200.f, 0, 5, "Define parameters for integration", 0, colors.ColorLightGray, 0, 0);
  const float xe = 5.f + fetxlengthunder("Number of steps in %phi") + 15.f;
  const char* labels[3] = {"Number of steps in %phi", "Number of steps in %theta", "Number of steps in %R"};
  int* values[3] = {&intprop.NPhiUser, &intprop.NThetaUser, &intprop.NRUser};
  int w[3];
  for (int i = 0; i < 3; ++i) {
    fequestedwmake(id, 5.f, i + 1, xe, i + 1, labels[i], "L", 25.f, defsize.EdwYd, 0);
    w[i] = edw.EdwLastMade;
    fequestintedwopen(w[i], *values[i], false);
  }
  const char* cut = "%Cutoff distance for density caclulation";
  fequestedwmake(id, 5.f, 4, 5.f + fetxlengthunder(cut) + 10.f, 4, cut, "L", 25.f, defsize.EdwYd, 0);
  const int cutedw = edw.EdwLastMade;
  fequestrealedwopen(cutedw, pdf.AtomCutoff, false, false);
  const char* radii = "%Define capture sphere radii";
  const float bw = fetxlengthunder(radii) + 10.f;
  fequestbuttonmake(id, (200.f - bw) / 2.f, 5, bw, defsize.ButYd, radii);
  const int button = but.ButtonLastMade;
  fequestbuttonopen(button, 1);
  int ich = 0, slot = id;
  for (int flag = 0;; flag = 1) {
    fequestevent(slot, flag, ich);
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventButton && event.CheckNumber == button) {
      // The radii dialog writes straight into intprop.CapRad, so its result does not depend on the
      // reading of the windows after this loop.
      tpcaptureradii(n, saved);
      fequestbuttonoff(button);
      eventdone();
    } else {
      nebylosetren();
    }
  }
  // The steps and the cutoff change only on OK, and they have to be read while the windows still
  // exist, before fequestremove.
  if (ich == 0) {
    for (int i = 0; i < 3; ++i) fequestintfromedw(w[i], *values[i]);
    fequestrealfromedw(cutedw, pdf.AtomCutoff);
  }
  fequestremove(id);
  return ich == 0;
}

// The steps beyond the arrays of the quadrature are refused.
bool gridfits() {
  // Besides the single limits, theta times R must fit 11520 values. 96 theta steps thus allow 120
  // steps in R, and 32 theta steps allow 360. The last product covers the inner pass of tpbasin,
  // which always uses 32 theta nodes, and so holds R to 360 whatever theta is chosen.
  if (intprop.NPhiUser >= 1 && intprop.NPhiUser <= 120 && intprop.NThetaUser >= 1 && intprop.NThetaUser <= 96 &&
      intprop.NRUser >= 1 && intprop.NRUser <= 500 && intprop.NThetaUser * 96 <= 11520 &&
      intprop.NThetaUser * intprop.NRUser <= 11520 && 32 * intprop.NRUser <= 11520)
    return true;
  fechybne(-1.f, -1.f, "the numbers of steps exceed the integration arrays",
           "phi at most 120, theta at most 96, R at most 360", 0, 2);
  units.ErrFlag = 1;
  return false;
}

// Nodes of the pass: phi over [0, 2 pi], theta over [0, pi]; wphi and wtheta their weights.
void grid(int nphi, int ntheta, std::vector<float>& wphi, std::vector<float>& wtheta) {
  // The counts and nodes are shared through intprop and replaced at every pass, while the weights
  // go back to the caller. The nodes count from 1 and the weights from 0, so node i belongs to
  // weight i - 1. No factor sin(theta) is multiplied into wtheta here.
  intprop.NPhi = nphi;
  intprop.NTheta = ntheta;
  intprop.NAng = nphi * ntheta;
  wphi.assign(static_cast<std::size_t>(nphi), 0.f);
  wtheta.assign(static_cast<std::size_t>(ntheta), 0.f);
  gauleg(0.f, kTwoPiF, &intprop.PhiNode(1), wphi.data(), nphi);
  gauleg(0.f, kPiF, &intprop.ThetaNode(1), wtheta.data(), ntheta);
  for (int i = 1; i <= nphi; ++i) {
    intprop.CosPhi(i) = std::cos(intprop.PhiNode(i));
    intprop.SinPhi(i) = std::sin(intprop.PhiNode(i));
  }
  for (int i = 1; i <= ntheta; ++i) {
    intprop.CosTheta(i) = std::cos(intprop.ThetaNode(i));
    intprop.SinTheta(i) = std::sin(intprop.ThetaNode(i));
  }
}

// The electrons of the basin of atom a and its charge; a basin whose surface rests on paths
// that did not converge gets their count instead of a charge, and one Warning says so.
void basinresult(int a, double electrons) {
  const int kp = metrics.KPhase >= 1 ? metrics.KPhase : 1;
  const int t = cm4.AtType(a);
  // Z is rounded to a whole number and is 0 for an atom without a type. The charge is Z minus the
  // electrons: 8 and 8.950 give -0.950, so a surplus of electrons is negative.
  const float z = t >= 1 ? std::round(atomy.AtNumber(t, kp)) : 0.f;
  newln(2);
  put(formatted("('Number of electrons : ',f8.3)", {static_cast<float>(electrons)}));
  // tpbasin clears NLost at its start, so the count belongs to this atom only until the next basin
  // is begun.
  if (intprop.NLost == 0) {
    put(formatted("('Charge in electrons : ',f8.3)", {static_cast<float>(z - electrons)}));
    return;
  }
  const std::string lost = std::to_string(intprop.NLost), name = usedtext(cm4.Atom(a));
  newln(2);
  put(formatted("('Paths not converged : ',i8)", {intprop.NLost}));
  put("No charge is given: the zero-flux surface rests on gradient paths that reached no capture sphere");
  fechybne(-1.f, -1.f, "osciallation of the path: " + lost + " paths of the basin of " + name + " did not converge",
           "the basin is listed without a charge", 0, 3);
}

}  // namespace

// Adds to the 60 entries of sums without clearing them, so the caller must pass zeros; after false
// they hold an unfinished sum. The argument a serves only for the name in the progress window. The
// atom to integrate is not handed to chdintthr, so the caller has to set intprop.IAtInt first.
bool tpbasin(int a, double* sums) {
  const std::string name = usedtext(cm4.Atom(a));
  intprop.NLost = 0;
  // Pass 0 covers the beta sphere with a fixed grid of 48 by 32 angles, pass 1 the rest of the
  // basin with the user's steps. Both add to the same sums, so the basin is complete only after
  // the second.
  for (int pass = 0; pass <= 1; ++pass) {
    intprop.IPass = pass;
    std::vector<float> wphi, wtheta;
    if (pass == 0)
      grid(48, 32, wphi, wtheta);
    else
      grid(intprop.NPhiUser, intprop.NThetaUser, wphi, wtheta);
    if (pass == 1) {
      // Needed only outside the sphere, where the basin is bounded by the zero-flux surface. It
      // follows grid(), so that the shared angles are already those of the outer pass.
      chdzfsdetermination();
      if (units.ErrFlag != 0) return false;
    }
    // With fewer than 3 phi steps no progress window is opened, and the pass then cannot be
    // cancelled from here. ProgInt is -1 whenever there is no window.
    const bool progress = intprop.NPhi >= 3;
    intprop.ProgInt = -1;
    if (progress) {
      feflowchartopen(-1.f, -1.f, 1, intprop.NPhi,
                      std::string(pass == 0 ? "Integration inside of beta sphere for" : "Integration outside of beta sphere for") +
                          " " + name,
                      "", "");
      intprop.ProgInt = 0;
    }
    for (int ip = 1; ip <= intprop.NPhi; ++ip) {
      float part[60];
      // part receives the 60 integrals over theta and R at one phi node, and the phi weight is
      // applied here. ErrFlag is tested before part is used, because the array is not initialised.
      // The sum is kept in double to limit the rounding over many nodes.
      chdintthr(ip, part, wtheta.data());
      if (units.ErrFlag != 0) break;
      for (int q = 0; q < 60; ++q) sums[q] += static_cast<double>(part[q]) * wphi[static_cast<std::size_t>(ip - 1)];
      if (progress) {
        int ich = 0;
        feflowchartevent(intprop.ProgInt, ich);
        // A cancel is turned into ErrFlag, so it leaves by the same way as a failure: out of the
        // loop, progress window removed, ProgInt back to -1, then false.
        if (ich == 3) units.ErrFlag = 1;
        if (units.ErrFlag != 0) break;
      }
    }
    if (progress) feflowchartremove();
    intprop.ProgInt = -1;
    if (units.ErrFlag != 0) return false;
  }
  return true;
}

// Edits intprop.CapRad for atoms 1 to n through at most 30 windows, which are relabelled for each
// page. What is typed reaches CapRad only through take(), so take() has to run before anything
// that redraws the page. Leaving without OK copies saved back over all radii, including those
// changed on other pages or by a Set button; saved must therefore hold at least n values.
void tpcaptureradii(int n, const std::vector<float>& saved) {
  const int kp = metrics.KPhase >= 1 ? metrics.KPhase : 1;
  const int rows = std::min(n, 10);
  const int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 240.f, 0, rows + 3, "Define capture radii", 0, colors.ColorLightGray, 0, 0);
  const float labelw = fetxlength("XXXXXXXX");
  int first = 0;
  for (int k = 0; k < std::min(n, 30); ++k) {
    // Three columns of ten, filled downwards: k = 13 goes to column 1, row 4, at x = 80.
    const int col = k / 10, row = k % 10 + 1;
    const float x = 5.f + 75.f * static_cast<float>(col);
    fequestedwmake(id, x, row, x + labelw + 5.f, row, "", "L", 25.f, defsize.EdwYd, 0);
    // Only the first number is kept. show() and take() address the others as first + k, so no
    // other window may be created inside this loop.
    if (k == 0) first = edw.EdwLastMade;
  }
  // Both stay 0 when one page is enough; the test c > 0 in the event loop keeps such a 0 from
  // matching an event without a button number.
  int up = 0, down = 0;
  if (n > 30) {
    fequestbuttonmake(id, 240.f - 15.f - 8.f, 10, 8.f, defsize.ButYd, "v");
    down = but.ButtonLastMade;
    fequestbuttonmake(id, 240.f - 15.f - 8.f, 1, 8.f, defsize.ButYd, "^");
    up = but.ButtonLastMade;
  }
  const int la = rows + 2, lb = rows + 3;
  fequestbuttonmake(id, 5.f, la, fetxlengthunder("%Set") + 10.f, defsize.ButYd, "%Set");
  const int setbytype = but.ButtonLastMade;
  fequestbuttonopen(setbytype, 1);
  const float x1 = 35.f;
  fequestedwmake(id, x1, la, x1 + fetxlengthunder("radii for atom t%ype") + 5.f, la, "radii for atom t%ype", "L", 15.f,
                 defsize.EdwYd, 0);
  const int typeedw = edw.EdwLastMade;
  const float typeright = x1 + fetxlengthunder("radii for atom t%ype") + 5.f + 15.f;
  fequestbuttonmake(id, typeright, la, 8.f, defsize.ButYd, "^");
  const int typearrow = but.ButtonLastMade;
  fequestbuttonopen(typearrow, 1);
  fequestedwmake(id, typeright + 12.f, la, typeright + 12.f + fetxlength("to") + 5.f, la, "to", "L", 25.f,
                 defsize.EdwYd, 0);
  const int typeto = edw.EdwLastMade;
  fequestbuttonmake(id, 5.f, lb, fetxlengthunder("S%et") + 10.f, defsize.ButYd, "S%et");
  const int setbyname = but.ButtonLastMade;
  fequestbuttonopen(setbyname, 1);
  fequestedwmake(id, x1, lb, x1 + fetxlengthunder("radii for atom %name") + 5.f, lb, "radii for atom %name", "L", 40.f,
                 defsize.EdwYd, 0);
  const int nameedw = edw.EdwLastMade;
  const float nameright = x1 + fetxlengthunder("radii for atom %name") + 5.f + 40.f;
  fequestedwmake(id, nameright + 5.f, lb, nameright + 5.f + fetxlength("to") + 5.f, lb, "to", "L", 25.f,
                 defsize.EdwYd, 0);
  const int nameto = edw.EdwLastMade;
  std::string firsttype = atomy.NAtFormula >= 1 ? usedtext(atomy.AtTypeName(1, kp)) : std::string();
  fequeststringedwopen(typeedw, firsttype);
  fequestrealedwopen(typeto, 0.8f, false, false);
  fequeststringedwopen(nameedw, "");
  fequestrealedwopen(nameto, 0.8f, false, false);
  int page = 0;
  // Rounds up: 30 atoms give 1 page and 31 give 2.
  const int pages = (n + 29) / 30;
  // With 35 atoms, page 1 shows atoms 31 to 35 in the first five windows and closes the other 25.
  // An arrow is disabled when there is no page in its direction.
  auto show = [&] {
    for (int k = 0; k < std::min(n, 30); ++k) {
      const int a = page * 30 + k + 1;
      const int e = first + k;
      if (a <= n) {
        fequestedwlabelchange(id, e, usedtext(cm4.Atom(a)));
        fequestrealedwopen(e, intprop.CapRad(a), false, false);
      } else {
        fequestedwclose(e);
      }
    }
    if (down > 0) {
      if (page + 1 < pages) fequestbuttonopen(down, 1); else fequestbuttondisable(down);
      if (page > 0) fequestbuttonopen(up, 1); else fequestbuttondisable(up);
    }
  };
  auto take = [&] {
    for (int k = 0; k < 30; ++k) {
      const int a = page * 30 + k + 1;
      // Stops at the last atom, as the windows after it are closed and have no radius to write to.
      if (a > n || k >= std::min(n, 30)) break;
      fequestrealfromedw(first + k, intprop.CapRad(a));
    }
  };
  show();
  int ich = 0, slot = id;
  for (int flag = 0;; flag = 1) {
    fequestevent(slot, flag, ich);
    if (event.CheckType == kCheckEnded) break;
    const int c = event.CheckNumber;
    if (event.CheckType == kEventButton && (c == down || c == up) && c > 0) {
      // Stores the typed radii while page still names the atoms they belong to; after the change
      // they would go to other atoms.
      take();
      page = std::clamp(page + (c == down ? 1 : -1), 0, pages - 1);
      // released before the page sets the arrows: on the last or first page it stays disabled
      fequestbuttonoff(c);
      show();
      eventdone();
    } else if (event.CheckType == kEventButton && (c == setbytype || c == setbyname)) {
      // Saves single entries first, otherwise the show() below would replace them with the old
      // radii.
      take();
      const int to = c == setbytype ? typeto : nameto;
      // An empty target field changes no radius. A filled one is applied to matching atoms on all
      // pages, by type symbol without regard to case or by name through eqwild.
      if (!usedtext(edwstringquest(to)).empty()) {
        float v = 0.8f;
        fequestrealfromedw(to, v);
        const std::string key = usedtext(edwstringquest(c == setbytype ? typeedw : nameedw));
        for (int a = 1; a <= n; ++a) {
          const bool hit = c == setbytype ? eqigcase(typesymbol(a), key) : eqwild(usedtext(cm4.Atom(a)), key);
          if (hit) intprop.CapRad(a) = v;
        }
      }
      show();
      fequestbuttonoff(c);
      eventdone();
    } else if (event.CheckType == kEventButton && c == typearrow) {
      std::vector<std::string> items;
      for (int t = 1; t <= atomy.NAtFormula; ++t) items.push_back(usedtext(atomy.AtTypeName(t, kp)));
      // Without atom types the menu is skipped and k = 0 leaves the type field as it is.
      const int k = items.empty() ? 0 : femenu(-1.f, -1.f, items, 1, static_cast<int>(items.size()), 1, 0, 2);
      if (k >= 1) {
        fequeststringedwopen(typeedw, items[static_cast<std::size_t>(k - 1)]);
        fequestedwselected(typeto);
      }
      fequestbuttonoff(typearrow);
      eventdone();
    } else {
      nebylosetren();
    }
  }
  // Only the page on view is still unsaved at OK, since the others were taken when they were left.
  if (ich == 0)
    take();
  else
    for (int a = 1; a <= n; ++a) intprop.CapRad(a) = saved[static_cast<std::size_t>(a - 1)];
  fequestremove(id);
}

void tpintegration() {
  units.ErrFlag = 0;
  // Every run starts from the defaults again: 32, 24 and 96 steps, no radii and no lost paths.
  intprop = Intprop();
  consetlocdensity();
  if (units.ErrFlag != 0 || !tpdensitymodel("the basin integration")) return;
  chdgensymmatoms();
  if (units.ErrFlag != 0) return;
  const int kp = metrics.KPhase >= 1 ? metrics.KPhase : 1;
  const int n = cm4.NAtAll;
  // Checked before the loops below, because sel and the arrays of intprop hold just MaxIntAt
  // atoms.
  if (n > MaxIntAt) {
    fechybne(-1.f, -1.f, "more than " + std::to_string(MaxIntAt) + " atoms", "the basin integration cannot be made", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  std::vector<std::string> names(static_cast<std::size_t>(std::max(n, 1)));
  std::vector<int> types(names.size(), 0);
  bool sel[MaxIntAt] = {};
  for (int a = 1; a <= n; ++a) {
    names[static_cast<std::size_t>(a - 1)] = cm4.Atom(a);
    types[static_cast<std::size_t>(a - 1)] = cm4.AtType(a);
    // Proposes the atoms of the current phase and those with phase 0; the user can change this in
    // the dialog that follows.
    sel[a - 1] = cm4.AtPhase(a) == 0 || cm4.AtPhase(a) == kp;
  }
  int ich = 0;
  selatoms("Select atoms for basin integration", names.data(), sel, types.data(), n, 0, ich);
  if (ich != 0) return;
  // This list outlives the integration: a later critical-point search keeps it if the number of
  // atoms has not changed.
  pdf.AtomSelected.assign(static_cast<std::size_t>(std::max(n, 1)), 0);
  for (int a = 1; a <= n; ++a) pdf.AtomSelected[static_cast<std::size_t>(a - 1)] = sel[a - 1] ? 1 : 0;
  for (int a = 1; a <= n; ++a) intprop.CapRad(a) = eqigcase(typesymbol(a), "H") ? 0.3f : 0.8f;
  pdf.AtomCutoff = 2.8f;
  // Copy of the default radii, taken before any dialog, to which tpcaptureradii returns when it is
  // left without OK.
  std::vector<float> saved(static_cast<std::size_t>(std::max(n, 1)));
  for (int a = 1; a <= n; ++a) saved[static_cast<std::size_t>(a - 1)] = intprop.CapRad(a);
  if (!parameters(n, saved)) return;
  if (!gridfits()) return;
  // The matrix is stored by columns, so row i is o[i], o[i + 3], o[i + 6], and the product turns
  // fractional into Cartesian coordinates.
  const float* o = &metrics.OrthoMat(1, 1, 1, kp);
  for (int a = 1; a <= n; ++a) {
    // Must follow the dialog, where the radii may change. The beta sphere lies inside the capture
    // sphere: with PathStep near 0.0132 A, a capture radius of 0.8 gives about 0.629 and one of
    // 0.3 about 0.229.
    intprop.BetaRad(a) = 0.8f * (intprop.CapRad(a) - intprop.PathStep);
    for (int i = 0; i < 3; ++i)
      intprop.XCart(i + 1, a) = o[i] * cm4.AtX(1, a) + o[i + 3] * cm4.AtX(2, a) + o[i + 6] * cm4.AtX(3, a);
  }
  openfile(units.ListingUnit, usedtext(file.StructureName) + ".inb", "formatted", "unknown");
  if (units.ErrFlag != 0) return;
  units.ListingActive = 1;
  title.ListingTitle = tofield("Program for basin integration of static density", 80);
  newpg(1);
  iom50(0, 1);
  for (int ph = 1; ph <= metrics.NPhase && units.ErrFlag == 0; ++ph) comsym(ph, 1);
  // Once the listing is open, every way out goes through this, so that the unit is closed and
  // ListingActive cleared.
  auto close = [] {
    unitclose(units.ListingUnit);
    units.ListingActive = 0;
  };
  if (units.ErrFlag != 0) return close();
  titulekvramecku("Capture sphere radii");
  // Fifteen atoms share a block. Each name and each radius takes 8 characters, which keeps the two
  // lines in step and at most 120 characters long; newln(3) counts the names, the radii and the
  // blank line.
  for (int a0 = 1; a0 <= n; a0 += 15) {
    std::string l1, l2;
    for (int a = a0; a <= std::min(n, a0 + 14); ++a) {
      l1 += tofield(cm4.Atom(a), 8);
      l2 += formatted("(f6.4,2x)", {intprop.BetaRad(a)});
    }
    newln(3);
    put(l1);
    put(l2);
    put("");
  }
  titulekvramecku("Integration parameters");
  newln(6);
  put(formatted("('Number of steps in phi   :',i3)", {intprop.NPhiUser}));
  put(formatted("('Number of steps in theta :',i3)", {intprop.NThetaUser}));
  put(formatted("('Number of steps in R     :',i3)", {intprop.NRUser}));
  put("");
  put(formatted("('The cutoff distance for calculation of density :',f8.3)", {pdf.AtomCutoff}));
  put("");
  for (int a = 1; a <= n; ++a) {
    if (!sel[a - 1]) continue;
    // Selects the atom for the routines called by tpbasin, so it has to be set before that call.
    intprop.IAtInt = a;
    titulekvramecku("Results of integration for atom : " + tofield(cm4.Atom(a), 8));
    // Fresh zeros for each atom, because tpbasin only adds. Of the 60 sums, the first is listed as
    // the number of electrons.
    double sums[60] = {};
    // A failure or cancel ends the whole run; the results already written for earlier atoms stay
    // in the listing.
    if (!tpbasin(a, sums)) return close();
    basinresult(a, sums[0]);
  }
  close();
}

}  // namespace vorn
