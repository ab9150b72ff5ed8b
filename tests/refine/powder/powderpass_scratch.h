// The powder profile pass on the simulated patterns of tools/ref/powderpass_ref.py: a pattern
// installed as the profile, its phases, profile parameters and radiation, the powder
// reflection file on unit 91, the background and absorption of the powder tools, and one
// pass with the units the driver would open.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/model/comp.h"
#include "crystal/model/keys.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/model/scal.h"
#include "crystal/metrics/setmet.h"
#include "crystal/model/twin.h"
#include "files/commands/keywordtables.h"
#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdp.h"
#include "platform/blocks/baskeys.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "powder/installpowder.h"
#include "refine/commands/equation.h"
#include "refine/pass/listformats.h"
#include "refine/commands/nactirefine.h"
#include "refine/pass/normalmatrix.h"
#include "refine/powder/pwdhooks.h"
#include "refine/powder/pwdr.h"
#include "refine/refine.h"
#include "refine/powder/reflooppwd.h"
#include "refine/pass/rfact.h"
#include "refine/sf/sfcalc.h"
#include "refine/refloop_scratch.h"

namespace powderpass {

// Replays simulated powder patterns through one refinement pass. The fixture text is parsed once
// into Pattern records, which install copies into the global model, profile and radiation blocks
// and writem91 turns into the reflection file. run then opens the units and calls reflooppwd, so a
// test calls install first, run next, and unsquare only when it needs the scales back in their
// input form. Both install and run work through the same global blocks, so settings a test changes
// between the two calls reach the pass.
struct Phase {
  std::string symbol;
  double cell[6];
  double U, V, W, X, Y, cutoff, fraction;
};

// phase is the 1-based position of the phase within the pattern, the same numbering install uses
// for its phase arrays.
struct Reflection {
  int h[3];
  int mult;
  double f2;
  int phase;
};

// yo is the observed and yc the calculated intensity at th2 in degrees; install picks one of them
// as the measured profile.
struct Point {
  double th2, yo, yc, sig;
};

// A ratio left at 0 means a single wavelength, as install then sets one alpha line instead of two.
struct Pattern {
  double lambda1 = 0, lambda2 = 0, ratio = 0;
  double zero = 0, b1 = 0, b2 = 0, scale = 0;
  std::vector<Phase> phases;
  std::vector<Reflection> refl;
  std::vector<Point> points;
};

inline const std::map<std::string, Pattern>& patterns() {
  // Built on the first call and kept for the whole process, so references to a pattern stay valid.
  // If the fixture cannot be opened the map is simply empty.
  static const std::map<std::string, Pattern> all = [] {
    std::map<std::string, Pattern> m;
    std::ifstream in(refloopscratch::fixture("powderpass_ref.txt"));
    Pattern* p = nullptr;
    for (std::string line; std::getline(in, line);) {
      std::istringstream s(line);
      std::string key;
      s >> key;
      if (key == "pattern") {
        std::string name;
        s >> name;
        // Later lines fill this entry until the next pattern line. Map elements do not move on
        // insertion, so the pointer holds while others are added.
        p = &m[name];
      } else if (p == nullptr || key.empty() || key[0] == '#') {
        continue;
      } else if (key == "lambda") {
        s >> p->lambda1 >> p->lambda2 >> p->ratio;
      } else if (key == "zero") {
        s >> p->zero;
      } else if (key == "background") {
        s >> p->b1 >> p->b2;
      } else if (key == "scale") {
        s >> p->scale;
      } else if (key == "phase") {
        Phase f;
        int n;
        // The phase number n is read only to step over it: phases are numbered by their order in
        // the file.
        s >> n >> f.symbol;
        for (double& c : f.cell) s >> c;
        s >> f.U >> f.V >> f.W >> f.X >> f.Y >> f.cutoff >> f.fraction;
        p->phases.push_back(f);
      } else if (key == "refl") {
        Reflection r;
        s >> r.h[0] >> r.h[1] >> r.h[2] >> r.mult >> r.f2 >> r.phase;
        p->refl.push_back(r);
      } else if (key == "point") {
        Point q;
        s >> q.th2 >> q.yo >> q.yc >> q.sig;
        p->points.push_back(q);
      }
    }
    return m;
  }();
  return all;
}

// Tests derive from this fixture. Since the state is global, a second install within one test
// starts again from the reset blocks.
class PowderPassTest : public refloopscratch::PassTest {
 protected:
  // The pattern as the model and profile of the run (points with sigma 0 when nosigma); with
  // a structure model its atoms, symmetry and form factors for phase 1.
  void install(const Pattern& pat, bool noisefree = false, bool nosigma = false,
               const sfmodel::Model* model = nullptr) {
    using namespace vorn;
    resetmetrics();
    resetmodul();
    resetsymm();
    resetcomp();
    resetscal();
    resetscals();
    resetkeys();
    resetcm4();
    resetpwdc();
    resetpwdp();
    resetpwdr();
    resetklicer();
    resetrefl();
    resetrfact();
    resetnpcom();
    resetatomy();
    resetequation();
    resetbaskeys();
    resetunits();
    resettwin();
    resetcomsg();
    resetpwdhooks();
    // The model goes in after the resets, which would otherwise wipe it, and all its atoms are
    // assigned to phase 1.
    if (model != nullptr) {
      sfmodel::install(*model, true);
      for (int i = 1; i <= cm4.NAtAll; ++i) cm4.AtPhase(i) = 1;
      savephase();
    }
    // Defaults come before the explicit settings below, so that those win.
    defaultrefine();
    baskeys.PowderData = 1;
    const int np = static_cast<int>(pat.phases.size());
    metrics.NPhase = np;
    modul.NDimMax = 3;
    for (int p = 1; p <= np; ++p) {
      const Phase& f = pat.phases[static_cast<size_t>(p - 1)];
      modul.NDimPhase(p) = 3;
      // Without a model a phase gets counts of one for symmetry operations and lattice vectors;
      // with one, the symmetry it installed is left untouched.
      if (model == nullptr) {
        symm.NSymmPhase(p) = 1;
        symm.ICentroPhase(p) = 1;
        symm.NLattVecPhase(p) = 1;
      }
      comp.NCompPhase(p) = 1;
      metrics.PhaseName(p) = f.symbol.substr(0, 8);
      for (int k = 1; k <= 6; ++k) metrics.CellDir(k, 1, p) = pwdc.PwdCell(k, p) = float(f.cell[k - 1]);
      // Shape 3 is the pseudo-Voigt, which uses both the Gaussian and the Lorentzian widths set
      // below.
      pwdc.ProfFunPhase(p) = 3;
      pwdc.CutoffPhase(p) = float(f.cutoff);
      pwdc.GaussPar(1, p) = float(f.U);
      pwdc.GaussPar(2, p) = float(f.V);
      pwdc.GaussPar(3, p) = float(f.W);
      pwdc.LorentzPar(1, p) = float(f.X);
      // Y is the third Lorentzian parameter, not the second: the slot between X and Y belongs to
      // the anisotropic Xe.
      pwdc.LorentzPar(3, p) = float(f.Y);
      scal.TwVol(p) = float(f.fraction);
      restorephase(p);
      setmet(0);
    }
    // The loop leaves the last phase current, so phase 1 is made current again before the pass.
    restorephase(1);
    twin.NFractions = np;
    scal.MaxSc = np;
    scal.FracBase = 1;
    scal.Scale(1) = float(pat.scale);
    pwdc.ShiftPar(1) = float(pat.zero);
    pwdc.BckgNum = 2;
    pwdc.BckgPar(1) = float(pat.b1);
    pwdc.BckgPar(2) = float(pat.b2);
    atomy.NRad = 1;
    atomy.Lambda(1) = atomy.LamAve = float(pat.lambda1);
    atomy.NAlpha(1) = pat.ratio > 0 ? 2 : 1;
    atomy.KAlpha1Rad(1) = float(pat.lambda1);
    atomy.KAlpha2Rad(1) = float(pat.lambda2);
    atomy.KAlphaR(1) = float(pat.ratio);
    atomy.LpFactor = 1;
    atomy.CosMon = atomy.CosMon2 = 1.f;
    pwdp.NPnts = static_cast<int>(pat.points.size());
    for (int i = 1; i <= pwdp.NPnts; ++i) {
      const Point& q = pat.points[static_cast<size_t>(i - 1)];
      pwdp.DegPwd(i) = float(q.th2);
      pwdp.YoPwd(i) = float(noisefree ? q.yc : q.yo);
      // nosigma takes precedence over noisefree. Noise-free points get counting statistics, so yc
      // = 400 gives sigma 20.
      pwdp.YsPwd(i) = nosigma ? 0.f : float(noisefree ? std::sqrt(q.yc) : q.sig);
    }
    // The powder tools' background (Legendre over the measured range) and absorption (none).
    installpowder();
    // No parameter is refined by default; a test that refines some has to set them up after
    // install.
    npcom.NPar = 0;
    normeqreset(0);
    setlistformats();
    writem91(pat);
  }

  // The powder reflection file, the end record after the last reflection.
  void writem91(const Pattern& pat, bool endrecord = true) {
    using namespace vorn;
    unitopen(91, "run.m91", UnitForm::Formatted, "unknown");
    for (const Reflection& r : pat.refl) {
      const int ih[6] = {r.h[0], r.h[1], r.h[2], 0, 0, 0};
      // F squared keeps one decimal in the file, so 1234.56 reaches the pass as 1234.6. The values
      // run out before the final f9.6 field, which stays unwritten.
      unitwrite(91, "(6i4,2f9.1,3i2,f9.6)", {recarr(ih, 6), float(r.f2), float(r.mult), 1, 0, r.phase});
    }
    if (endrecord) unitwriterecord(91, " 999");
    unitclose(91);
  }

  // One pass: the closing pass writes .prf, .m90, .m80 and the reflection list .l99.
  int run(bool closing, bool list = true) {
    using namespace vorn;
    // The two flags are opposites: the closing pass computes no derivatives, while any other pass
    // does.
    klicer.LastCycle = closing ? 1 : 0;
    klicer.WithDeriv = closing ? 0 : 1;
    units.ListingUnit = 60;
    unitopen(60, "run.ref", UnitForm::Formatted, "unknown");
    // Opened as old because writem91 must already have written it; a test may rewrite it between
    // install and run, for example without the end record.
    unitopen(91, "run.m91", UnitForm::Formatted, "old");
    // Zero means no reflection list, and the close after the pass tests the same value.
    rfact.LnPwdList = 0;
    if (list) {
      rfact.LnPwdList = 77;
      unitopen(77, "run.l99", UnitForm::Formatted, "unknown");
    }
    pwdc.PrfUnit = 0;
    if (closing) {
      unitopen(80, "run.m80", UnitForm::Formatted, "unknown");
      unitopen(90, "run.m90", UnitForm::Formatted, "unknown");
      pwdc.PrfUnit = 78;
      unitopen(78, "run.prf", UnitForm::Formatted, "unknown");
      // The header record goes in before the pass adds its own output; its second number is 1 for
      // an alpha doublet and 0 for a single line.
      unitwrite(78, "(2i5)", {1, atomy.NAlpha(1) > 1 ? 1 : 0});
    }
    int stop = 0, listunit = 60, result = 0;
    reflooppwd(stop, listunit, result);
    unitclose(91);
    unitclose(60);
    if (rfact.LnPwdList > 0) unitclose(rfact.LnPwdList);
    return result;
  }

  // The scales back from their internal form after a pass.
  void unsquare() {
    using namespace vorn;
    // Inverts scale = (s/100) squared: an internal 0.0004 comes back as 100 * 0.02 = 2. A negative
    // scale is clamped to 0 first, as its root would be NaN. Only the first FracBase scales are
    // converted, which after install is just the first.
    for (int k = 1; k <= scal.FracBase; ++k) scal.Scale(k) = 100.f * std::sqrt(std::max(scal.Scale(k), 0.f));
  }
};

}  // namespace powderpass
