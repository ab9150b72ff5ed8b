// The R factors of a cycle: the progress-window lines, the cycle records of .l79, the summary
// records of the run's fragment, and the history of the weighted R values.
#include <cmath>
#include <string>

#include "crystal/atoms.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/model/scal.h"
#include "crystal/model/twin.h"
#include "files/commands/keywordtables.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/infow.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/records.h"
#include "refine/commands/nactirefine.h"
#include "refine/powder/refcalcrvalpwd.h"
#include "refine/refine.h"
#include "refine/pass/rfact.h"
#include "refine/listing/rfactorwrite.h"
#include "refine/solve/zmena.h"

namespace vorn {

namespace {

constexpr int L79Unit = 79;
constexpr int SummaryUnit = 89;
// Satellite headings and the R lines stop once the window holds this many lines. For a single
// crystal with observed reflections in each class, the overall class takes four lines and each
// further class two, so this limit lets satellites through up to order 4.
constexpr int WindowLimit = 14;

bool powder() { return baskeys.PowderData != 0; }

std::string fmt(std::string_view format, std::initializer_list<RecOut> items) {
  std::string out;
  recwrite(format, items, out);
  return out;
}

std::string noblanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

// A unit that is not open is skipped silently, so the callers write their records without
// checking.
void put(int unit, const std::string& line) {
  if (unitopened(unit)) unitwriterecord(unit, line);
}

void window(const std::string& line) {
  // Lines beyond the window's capacity are dropped without notice; those that fit are cut to 75
  // characters.
  if (infow.NInfo >= MaxInfo) return;
  infow.TextInfo(++infow.NInfo) = tofield(line.substr(0, 75), 75);
}

// The four values of one subset, the weighted sums turned into their roots.
struct Values {
  float robs = 0.f, rwobs = 0.f, rall = 0.f, rwall = 0.f;
};

// The weighted sums are replaced by their roots in the caller's storage, here the arrays of rfact,
// so a second call on the same sums would take the root twice. With num 5, den 100, wnum 36 and
// wden 10000 the results are 5 and 100 * 6 / 100 = 6 percent. An empty denominator gives zeros and
// leaves the sums alone.
void subset(double num, double den, double& wnum, double& wden, float& r, float& rw) {
  r = rw = 0.f;
  if (den <= 0.) return;
  wnum = std::sqrt(wnum);
  wden = std::sqrt(wden);
  r = static_cast<float>(100. * num / den);
  rw = wden > 0. ? static_cast<float>(100. * wnum / wden) : 0.f;
}

std::string damping() {
  if (cmdref.IntValue(RefKeyDynam) == 2) return ", Fudge factor: " + fmt("(f8.4)", {cmdref.RealValue(RefMarqLam)});
  return ", Damping factor: " + fmt("(f8.4)", {cmdref.RealValue(RefDamp)});
}

// column is where the first value goes, just after the caller's label: "Last Rw(all):" has 13
// characters, hence 14. The callers cut the leading blanks off again, so label, column and substr
// have to change together.
std::string history(int column) {
  std::string line(static_cast<size_t>(column - 1), ' ');
  for (int k = 1; k <= rfact.NRwHistory && k <= 8; ++k) line += fmt("(f6.2)", {rfact.RwHistory(k)});
  return line;
}

std::string head(const char* key, int number) {
  // The record writer drops trailing blanks: the blank of column 16 is added here.
  return fmt("(a,i2,': ',i3)", {key, number, klicer.ICycle}) + " ";
}

// Eight characters, the width of an f8.2 field, so a missing value keeps the columns of the record
// in place.
const char* const Dash = " -------";

std::string ratio(int nall, int np) {
  return np > 0 ? fmt("(f8.2)", {static_cast<float>(nall) / static_cast<float>(np)}) : std::string(" ------");
}

std::string fractions(const Values& v) {
  return fmt("(4f8.4)", {0.01f * v.robs, 0.01f * v.rwobs, 0.01f * v.rall, 0.01f * v.rwall});
}

// Writes one reflection class of one phase. Each path puts a record on unit 79, even for an empty
// class, but the summary record is written only when the class has observed reflections.
void oneclass(int c, int phase, bool shown, int np) {
  Rfact& r = rfact;
  const int nall = r.NAll(c), nobs = r.NObs(c);
  if (nall < 1) {
    put(L79Unit, head("rfactors", c) + Dash + Dash + Dash + Dash + fmt("(2i6)", {0, 0}));
    return;
  }
  Values v;
  subset(r.RNumObs(c), r.RDenObs(c), r.WRNumObs(c), r.WRDenObs(c), v.robs, v.rwobs);
  subset(r.RNumAll(c), r.RDenAll(c), r.WRNumAll(c), r.WRDenAll(c), v.rall, v.rwall);
  // The overall class of a single crystal supplies the value that rfactorwrite later stores in the
  // history. For powder data RwLast is left alone here and profile prints it as Rwp.
  if (!powder() && c == 1 && r.RDenAll(c) > 0.) r.RwLast = v.rwall;
  if (shown) {
    std::string count = "[" + fmt("(i6)", {nall}) + "=" + fmt("(i6)", {nobs}) + "+" + fmt("(i6)", {nall - nobs});
    if (c == 1) count += "/" + fmt("(i6)", {np});
    // Blanks are removed before the damping text is added, since that text needs its own. With
    // 1200 reflections, 1000 of them observed, and 85 parameters the result is
    // "[1200=1000+200/85]".
    count = noblanks(count + "]");
    if (!powder() && c == 1) count += damping();
    if (c == 1) {
      if (powder() && metrics.NPhase > 1 && modul.NDimPhase(metrics.KPhaseBasic) <= 3) {
        const std::string rest = std::string(usedpart(metrics.PhaseName(phase))) + " : " + count;
        // The fixed words take 22 characters, so 53 more fill the 75 of a window line.
        window("Overall R factors for " + rest.substr(0, 53));
      } else {
        window("Overall R factors : " + count);
      }
      if (!powder()) window(fmt("('S(obs) =',f6.2,' S(all)  =',f6.2)", {npcom.GOFObs, npcom.GOFAll}));
    } else if (c == 2) {
      window("R factors for main reflections : " + count);
    } else if (infow.NInfo < WindowLimit) {
      // Class c holds satellites of order c - 2, so class 3 is order 1 and class 20 is order 18;
      // the class after that collects the rest.
      if (c <= 20) window(fmt("('R factors for satellites ','of order',i2,' : ')", {c - 2}) + count);
      else window("R factors for satellites of order 19 or higher : " + count);
    }
  }
  if (nobs > 0) {
    std::string rec = head("rfactors", c) +
                      fmt("(4f8.2,2i6)", {v.robs, v.rwobs, v.rall, v.rwall, nobs, nall});
    if (c == 1) {
      rec += fmt("(i5)", {np}) + ratio(nall, np);
      rec = std::string(usedpart(rec));
      if (powder()) {
        // Bragg values; a zero denominator gives 0.
        auto q = [](double a, double b) { return b > 0. ? static_cast<float>(100. * a / b) : 0.f; };
        Arr1<double, 8>& b = r.PwdBragg;
        // The eight values form four pairs of numerator and denominator. The second and fourth
        // pairs are weighted and need roots, which are stored back in PwdBragg; a negative sum is
        // taken as 0 first.
        for (int k : {3, 4, 7, 8}) b(k) = std::sqrt(std::fmax(b(k), 0.));
        rec += fmt("(4f8.3)", {q(b(1), b(2)), q(b(3), b(4)), q(b(5), b(6)), q(b(7), b(8))});
      } else {
        rec += fmt("(i6)", {npcom.NSkipBad});
      }
    }
    put(L79Unit, rec);
    if (cmdref.IntValue(RefCycles) > 0) {
      std::string s = "rfactors" + std::to_string(c) + ": " + fractions(v);
      if (c == 1) s += fmt("(3i7)", {nobs, nall, np});
      put(SummaryUnit, s);
    }
    if (shown && infow.NInfo < WindowLimit) {
      window(fmt("('R(obs) =',f6.2,' Rw(obs) =',f6.2,' R(all) =',f6.2,' Rw(all) =',f6.2)",
                 {v.robs, v.rwobs, v.rall, v.rwall}));
      // The current value is not in the history yet, so this line shows earlier cycles only.
      if (!powder() && c == 1) window("Last Rw(all):" + history(14).substr(13));
    }
  } else {
    std::string rec = head("rfactors", c) + Dash + Dash + fmt("(2f8.2,2i6)", {v.rall, v.rwall, 0, nall});
    if (c == 1) rec += fmt("(i5)", {np}) + ratio(nall, np);
    put(L79Unit, rec);
    if (shown && infow.NInfo < WindowLimit) {
      // Reflections exist here but their denominator may still be zero; the ratio is then
      // undefined and shown as inf.
      if (r.RDenAll(c) > 0.)
        window(fmt("('R(obs) =  ----',' Rw(obs) =  ---- R(all) =',f6.2,' Rw(all) =',f6.2)", {v.rall, v.rwall}));
      else
        window("R(obs) =  ---- Rw(obs) =  ---- R(all) =   inf Rw(all) =   inf");
    }
  }
}

void groups() {
  Rfact& r = rfact;
  for (int k = 1; k <= NRGroup; ++k) {
    // Unlike the classes, a group without data leaves no record at all. A group without observed
    // reflections gets dashes on unit 79 but zeros in the summary.
    if (r.GRDenAll(k) <= 0.) continue;
    Values v;
    subset(r.GRNumAll(k), r.GRDenAll(k), r.GWRNumAll(k), r.GWRDenAll(k), v.rall, v.rwall);
    const bool observed = r.GRDenObs(k) > 0.;
    if (observed) subset(r.GRNumObs(k), r.GRDenObs(k), r.GWRNumObs(k), r.GWRDenObs(k), v.robs, v.rwobs);
    std::string rec = head("pfactors", k);
    if (observed)
      rec += fmt("(4f8.2,2i6)", {v.robs, v.rwobs, v.rall, v.rwall, r.GNObs(k), r.GNAll(k)});
    else
      rec += std::string(Dash) + Dash + fmt("(2f8.2,2i6)", {v.rall, v.rwall, 0, r.GNAll(k)});
    put(L79Unit, rec);
    if (cmdref.IntValue(RefCycles) > 0) put(SummaryUnit, "pfactors" + std::to_string(k) + ": " + fractions(v));
  }
}

void profile() {
  Rfact& r = rfact;
  const int np = npcom.NPar, nppwd = npcom.NParPwd;
  // The bracket reads profile points / profile parameters + remaining parameters, for example
  // "[4500/12+30]".
  std::string count = noblanks("[" + fmt("(i6)", {r.NPwdPoints}) + "/" + fmt("(i6)", {nppwd}) + "+" +
                               fmt("(i6)", {np - nppwd}) + "]") + damping();
  auto add = [](const std::string& line) {
    if (infow.NInfo < MaxInfo) infow.TextInfo(++infow.NInfo) = tofield(line.substr(0, 75), 75);
  };
  add("Profile R factors : " + count);
  // ChiQ is the square of the goodness of fit: 1.5 is printed as 2.25.
  add(fmt("('Rexp  =',f6.2,' ChiQ   =',f6.2,' Rp    =',f6.2,' Rwp    =',f6.2)",
          {r.PwdRexp, npcom.GOFAll * npcom.GOFAll, r.PwdRp, r.RwLast}));
  add("Last Rwp:" + history(10).substr(9));
  const float per = np > 0 ? static_cast<float>(r.NPwdPoints) / static_cast<float>(np) : 0.f;
  put(L79Unit, fmt("('rfactorsp: ',i3,1x,4f8.2,3i8,f10.3)",
                   {klicer.ICycle, r.PwdRp, r.RwLast, r.PwdcRp, r.PwdcRwp, r.NPwdPoints, nppwd, np, per}));
  put(SummaryUnit, fmt("('rfactorsp: ',3f8.4,3i8)",
                       {0.01f * r.PwdRp, 0.01f * r.RwLast, 0.01f * r.PwdRexp, r.NPwdPoints, nppwd, np}));
}

}  // namespace

// The order matters: the phases and the profile are written first, since both print the history of
// earlier cycles, and only then is the current value added to it.
void rfactorwrite() {
  const int nphases = powder() ? metrics.NPhase : 1;
  infow.NInfo = 0;
  const int basic = metrics.KPhaseBasic;
  const bool basicmodulated = modul.NDimPhase(basic) > 3;
  for (int p = 1; p <= nphases; ++p) {
    if (powder()) {
      if (cm4.NAtAll > 0) {
        int status = 0;
        refcalcrvalpwd(p, status);
      }
      if (metrics.NPhase > 1) put(L79Unit, tofield(metrics.PhaseName(p), 8));
      // If the basic phase is modulated, the window starts afresh with it and shows all its
      // classes. Otherwise it shows the overall class of each phase.
      if (basicmodulated && p == basic) infow.NInfo = 0;
    }
    const int phase = powder() ? p : (metrics.KPhase >= 1 ? metrics.KPhase : 1);
    // A phase number outside 1..MaxPhase falls back to the first entry instead of reading past the
    // array.
    const int np = npcom.NParPhase(phase >= 1 && phase <= MaxPhase ? phase : 1);
    for (int c = 1; c <= NRClass; ++c) {
      bool shown = !powder();
      if (powder()) shown = (c == 1 && !basicmodulated) || (basicmodulated && p == basic);
      oneclass(c, p, shown, np);
    }
  }
  if (powder()) profile();
  if (rfact.NRwHistory < 8) {
    rfact.RwHistory(++rfact.NRwHistory) = rfact.RwLast;
  } else {
    // When eight values are held, the oldest is dropped: entries 2 to 8 move down by one and the
    // new value takes place 8.
    for (int k = 1; k < 8; ++k) rfact.RwHistory(k) = rfact.RwHistory(k + 1);
    rfact.RwHistory(8) = rfact.RwLast;
  }
  groups();
  // Without cycles there are no parameter changes, so both values are cleared before the shifts
  // record below prints them.
  if (cmdref.IntValue(RefCycles) < 1) {
    zmeny.Sum = 0.f;
    zmeny.Largest = 0.f;
  }
  // The value for all reflections comes first here, while the window line in oneclass puts the
  // observed one first.
  put(SummaryUnit, fmt("('gof: ',2f7.2)", {npcom.GOFAll, npcom.GOFObs}));
  put(SummaryUnit, fmt("('shifts: ',2f9.4)", {std::fabs(zmeny.Largest), zmeny.Sum}));
  if (!powder() && twin.NTwin > 1) {
    // Every domain's fraction and its s.u. (0 when fixed); domain 1 holds the remainder.
    float first = 1.f;
    // With fractions 0.3 and 0.2 for domains 2 and 3, domain 1 gets 1 - 0.3 - 0.2 = 0.5.
    for (int d = 2; d <= twin.NTwin; ++d) first -= scal.TwVol(d);
    std::string line = "twinfractions:";
    for (int d = 1; d <= twin.NTwin; ++d) line += fmt("(2f10.6)", {d == 1 ? first : scal.TwVol(d), scals.sTwVol(d)});
    put(SummaryUnit, line);
  }
}

}  // namespace vorn
