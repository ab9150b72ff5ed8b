// The Charge flip page of the MEM export dialog.
#include <string>

#include "fourier/memexport.h"
#include "fourier/memexportdialog.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/blocks/kart.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

// Item numbers on the page, filled by memcfmake and used by the other methods; search is the first
// of three radio boxes with consecutive numbers.
struct CfPage {
  int use = 0, automatic = 0, defined = 0, absolute = 0, fraction = 0, seedauto = 0, search = 0;  // boxes
  int delta = 0, weak = 0, biso = 0, seed = 0;  // edit windows
};
CfPage c;

// Shows a blank window for the blank mark. memreal gives -1.0e30 for an empty window, and the
// limit of -1.0e29 catches it without an exact comparison of floats.
void realopen(int i, float x) {
  if (x <= -1.0e29f) fequeststringedwopen(i, "");
  else fequestrealedwopen(i, x, false, false);
}

}  // namespace

void memcfmake(int page) {
  (void)page;
  // Numbers from an earlier dialog are dropped, since the items are made anew each time the card
  // is built.
  c = CfPage{};
  const int id = kart.KartLastId;
  c.use = membox(5.f, 1, "Include CF", 0, 0);
  fequestlabelmake(id, 5.f, 2, "Delta", "L");
  // Boxes with the same group number exclude one another: 12 for automatic/defined, 10 for
  // absolute/fraction, 2 for the symmetry search.
  c.automatic = membox(30.f, 2, "automatic:", 12, 0);
  c.defined = membox(30.f, 3, "defined:", 12, 0);
  fequestedwmake(id, 70.f, 3, 70.f, 3, "", "L", 30.f, defsize.EdwYd, 0);
  // EdwLastMade names the latest window, so it must be read before the next one is made.
  c.delta = edw.EdwLastMade;
  c.absolute = membox(110.f, 3, "absolute", 10, 0);
  c.fraction = membox(150.f, 3, "fraction", 10, 0);
  fequestedwmake(id, 5.f, 4, 70.f, 4, "%Weak reflections", "L", 30.f, defsize.EdwYd, 0);
  c.weak = edw.EdwLastMade;
  fequestedwmake(id, 5.f, 5, 70.f, 5, "%Biso", "L", 30.f, defsize.EdwYd, 0);
  c.biso = edw.EdwLastMade;
  c.seedauto = membox(5.f, 6, "Automatic random seed", 0, 1);
  fequestedwmake(id, 110.f, 6, 160.f, 6, "Random seed:", "L", 40.f, defsize.EdwYd, 0);
  c.seed = edw.EdwLastMade;
  fequestlabelmake(id, 5.f, 7, "Symmetry:", "L");
  const char* search[] = {"Do not search", "Shift origin", "Average over symmetry"};
  for (int k = 0; k < 3; ++k) {
    const int b = membox(15.f, k + 8, search[k], 2, 0);
    if (k == 0) c.search = b;
  }
}

void memcfopen() {
  const Memexportcmn& m = memexportcmn;
  fequestcrwopen(c.use, m.MemUseCf != 0);
  fequestcrwopen(c.automatic, m.CfDeltaAuto != 0);
  fequestcrwopen(c.defined, m.CfDeltaAuto == 0);
  realopen(c.delta, m.CfDelta);
  fequestcrwopen(c.absolute, m.CfDeltaFraction == 0);
  fequestcrwopen(c.fraction, m.CfDeltaFraction == 1);
  realopen(c.weak, m.CfWeakRatio);
  realopen(c.biso, m.CfBiso);
  fequestcrwopen(c.seedauto, m.CfSeedAuto != 0);
  // An automatic seed needs no window; the stored CfSeed stays as it is.
  if (m.CfSeedAuto != 0) fequestedwclose(c.seed);
  else fequestintedwopen(c.seed, m.CfSeed, false);
  for (int k = 0; k < 3; ++k) fequestcrwopen(c.search + k, m.CfSearchSymmetry == k + 1);
}

void memcfupdate() {
  Memexportcmn& m = memexportcmn;
  m.MemUseCf = crwlogicquest(c.use) ? 1 : 0;
  m.CfDeltaAuto = crwlogicquest(c.automatic) ? 1 : 0;
  m.CfDelta = memreal(c.delta);
  m.CfWeakRatio = memreal(c.weak);
  m.CfBiso = memreal(c.biso);
  m.CfDeltaFraction = crwlogicquest(c.absolute) ? 0 : 1;
  if (crwlogicquest(c.seedauto)) {
    m.CfSeedAuto = 1;
  } else {
    m.CfSeedAuto = 0;
    // The seed is read just from a window in state 1, so a closed one leaves CfSeed alone. A blank
    // window stores 0, which memcfcomplete refuses when the seed is not automatic.
    if (edwstatequest(c.seed) == 1) {
      if (memblank(c.seed)) m.CfSeed = 0;
      else fequestintfromedw(c.seed, m.CfSeed);
    }
  }
  // The second box gives 2, the third 3, and anything else falls back to 1, do not search.
  m.CfSearchSymmetry = crwlogicquest(c.search + 1) ? 2 : crwlogicquest(c.search + 2) ? 3 : 1;
}

void memcfcheck() {
  Memexportcmn& m = memexportcmn;
  if (event.CheckType != kEventCheckBox || event.CheckNumber != c.seedauto) return;
  if (!crwlogicquest(c.seedauto)) {
    fequestintedwopen(c.seed, m.CfSeed, false);
    memcursor(c.seed);
  } else {
    // The typed seed is stored before its window closes, so that unchecking the box shows it
    // again.
    if (edwstatequest(c.seed) == 1 && !memblank(c.seed)) fequestintfromedw(c.seed, m.CfSeed);
    fequestedwclose(c.seed);
  }
}

void memcfcomplete(int& failed) {
  const Memexportcmn& m = memexportcmn;
  const int page = m.MemPageCf;
  failed = 0;
  if (m.MemUseCf == 0) return;
  // Failure is assumed from here on, so the early returns through memrefuse need not set it.
  failed = 1;
  // The blank mark is itself negative, so it must be tested before the sign or an empty window
  // would get the wrong message.
  if (m.CfDelta <= -1.0e29f) return memrefuse(page, c.delta, "Fill the value of delta", "");
  if (m.CfDelta <= 0.f) return memrefuse(page, c.delta, "Delta must be a positive number", "");
  if (m.CfWeakRatio <= -1.0e29f) return memrefuse(page, c.weak, "Fill the proportion", "of the weak reflections");
  // 0 is accepted, 1 is not.
  if (m.CfWeakRatio < 0.f || m.CfWeakRatio >= 1.f)
    return memrefuse(page, c.weak, "Proportion of the weak reflections", "must be a number between 0 and 1.");
  if (m.CfBiso <= -1.0e29f) return memrefuse(page, c.biso, "Please give Biso", "");
  if (m.CfSeedAuto == 0 && m.CfSeed <= 0)
    return memrefuse(page, c.seed, "Random seed must be a positive integer", "");
  failed = 0;
}

}  // namespace vorn
