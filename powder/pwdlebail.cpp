#include "powder/pwdlebail.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/const.h"
#include "crystal/scattering/generref.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/scattering/reflindices.h"
#include "crystal/model/scal.h"
#include "datred/reflfile/reflrecord.h"
#include "files/m40/iom40.h"
#include "files/commands/keywordtables.h"
#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdm92.h"
#include "files/reflfiles/pwdp.h"
#include "platform/blocks/konst.h"
#include "platform/kit/clock.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "platform/files/writelinesfile.h"
#include "powder/pwdsetbackground.h"
#include "refine/commands/nactirefine.h"
#include "refine/powder/pwdr.h"
#include "refine/refine.h"
#include "refine/powder/setproffun.h"
#include "refine/sf/sfcalc.h"
#include "toolkit/messages/femsgshow.h"

namespace vorn {

namespace {

constexpr int WorkUnit = 91;  // the unit the reflection generator writes to
constexpr int MaxRfl = 1000;
constexpr int MaxLeBailSteps = 500;
constexpr float RpChange = 1e-6f;  // relative change of Rp that ends the steps

// sin(theta)/lambda of each peak as the list gave it, written back into the work list.
std::vector<float> peaksinthl;

int lines() { return atomy.NAlpha(1) > 1 ? 2 : 1; }
float wavelength(int line) { return line == 2 ? atomy.KAlpha2Rad(1) : atomy.KAlpha1Rad(1); }

// The "simul" keyword: the refinement has read its block for codes 2 and 3; the menu and the
// structure solution read it here.
bool simulation(int icall) {
  if (icall <= 1) {
    defaultrefine();
    nactirefine();
    units.ErrFlag = 0;
  }
  return cmdref.IntValue(RefSimul) != 0;
}

// The reflections of every phase into the work list, up to the angle where the peak range of
// a test reflection starts beyond the last profile point.
bool generate(bool nosatellites) {
  if (pwdp.NPnts < 1) {
    fechybne(-1.f, -1.f, "the profile holds no points", "", 0, 2);
    units.ErrFlag = 1;
    return false;
  }
  openfile(WorkUnit, structurebase() + ".l91", "formatted", "unknown");
  if (units.ErrFlag != 0) return false;
  const float last = pwdp.DegPwd(pwdp.NPnts) * kToRadF;
  const float step = 0.1f * kToRadF, top = 89.98f * kToRadF;
  float theta = 0.5f * last;
  const int ih[6] = {1, 2, 3, 0, 0, 0};
  for (int p = 1; p <= metrics.NPhase; ++p) {
    switchphase(p);
    float h[3], sinthl = 0.f;
    fromindsinthl(ih, h, sinthl, refl.sinthlq, 1, 0);
    for (;;) {
      setproffun(h, ih + 3, theta);
      if (pwdr.RangeLow > last || theta >= top) break;
      theta += step;
    }
  }
  theta = std::min(theta + kToRadF, 89.99f * kToRadF);
  const float s = std::sin(theta);
  float sthlmax = s / wavelength(1);
  if (lines() == 2) sthlmax = std::max(sthlmax, s / wavelength(2));
  bool wavesat[MaxPhase], friedel[MaxPhase];
  for (int p = 1; p <= MaxPhase; ++p) {
    wavesat[p - 1] = nosatellites ? false : pwdc.SatFrMod(p);
    friedel[p - 1] = true;
  }
  generrefpwd("Generation of reflections", sthlmax, pwdc.MaxSat.data(), wavesat, friedel, 0);
  return units.ErrFlag == 0;
}

// 2theta of a peak with sin(th)/lambda s on radiation line `line` (200 beyond the reach).
float peakangle(int line, float s) {
  const float x = wavelength(line) * s;
  return x >= 0.9999f ? 200.f : 2.f * std::asin(x);
}

// The reflections in ascending sin(th)/lambda; those within a few float steps of each other
// (one position, as 333 and 511 of a cubic cell) keep the order of the list and take the
// value of the first of them.
void ascending(std::vector<ReflRecord>& list) {
  constexpr float Tie = 2e-7f;
  std::vector<std::size_t> order(list.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return list[a].sinthl < list[b].sinthl; });
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i + 1;
    while (j < order.size() && list[order[j]].sinthl - list[order[i]].sinthl <= Tie) ++j;
    std::sort(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j));
    for (std::size_t k = i + 1; k < j; ++k) list[order[k]].sinthl = list[order[i]].sinthl;
    i = j;
  }
  std::vector<ReflRecord> sorted;
  sorted.reserve(list.size());
  for (std::size_t i : order) sorted.push_back(list[i]);
  list.swap(sorted);
}

// The peaks of the work list: whole reflections, at most MaxLeBail peaks, in ascending
// sin(th)/lambda. They stand where the indices and the cell of this moment put them: the list
// holds sin(th)/lambda cut to six decimals (2theta up to 0.0002 deg low for Cu at 30 deg, which
// left an exact pattern at Rp 0.2 %), and in a refinement cycle it was made with the cell of its
// start. Reflections within those six decimals may change places.
bool readlist(bool tell) {
  const int nl = lines();
  lbfit.NLB = 0;
  peaksinthl.clear();
  unitrewind(WorkUnit);
  const int entry = metrics.KPhase;
  std::vector<ReflRecord> kept;
  ReflRecord r;
  int code = ReflRead;
  float lastkept = 0.f;
  while ((code = readreflrecord6(WorkUnit, r)) == ReflRead) {
    if (static_cast<int>(kept.size() + 1) * nl > MaxLeBail) {
      if (tell) {
        std::string at;
        recwrite("(f8.3)", {static_cast<float>(lastkept * kToDeg)}, at);
        fechybne(-1.f, -1.f, "more than 30000 peaks, the reflections beyond 2theta =" + at + " are left out", "",
                 0, 3);
      }
      break;
    }
    const int phase = std::clamp(r.phase, 1, std::max(metrics.NPhase, 1));
    if (phase != metrics.KPhase) switchphase(phase);
    float h[3];
    fromindsinthl(r.ih, h, r.sinthl, refl.sinthlq, 1, 0);
    const float t = peakangle(1, r.sinthl);
    if (t < 200.f) lastkept = std::max(lastkept, t);
    kept.push_back(r);
  }
  if (metrics.KPhase != entry) switchphase(entry);
  if (code == ReflDamaged) {
    fereaderror(WorkUnit);
    units.ErrFlag = 1;
    return false;
  }
  ascending(kept);
  for (const ReflRecord& k0 : kept)
    for (int line = 1; line <= nl; ++line) {
      const int k = ++lbfit.NLB;
      for (int j = 1; j <= 6; ++j) lbfit.IhLB(j, k) = k0.ih[j - 1];
      lbfit.MultLB(k) = k0.rs;
      lbfit.PhLB(k) = k0.phase;
      lbfit.ThLB(k) = peakangle(line, k0.sinthl);
      lbfit.ILB(k) = line == 1 ? 10.f : 10.f * atomy.KAlphaR(1);
      lbfit.ShLB(k) = 0.f;
      peaksinthl.push_back(k0.sinthl);
    }
  return true;
}

// The steps go on until Rp no longer improves (a step that leaves it within rounding or makes
// it worse): a refinement cycle needs the shares of overlapping peaks settled, else the cell
// and zero follow half-split shares, and the menu stops by the same rule, so that its Rp is the
// one the refinement starts from.
void iterate(int icall) {
  const bool messages = icall <= 1;
  bool shown = false, settled = false;
  float q = 0.f;
  for (int step = 1; step <= MaxLeBailSteps && !settled; ++step) {
    const float before = lbfit.RpLB;
    pwdsetiobs();
    pwdsetpoints();
    q = lbfit.RpLB > 0.f ? before / lbfit.RpLB : 0.f;
    if (messages && step >= 2) {
      infow.NInfo = 3;
      infow.TextInfo(1) = tofield("      LeBail decomposition", 75);
      std::string line;
      recwrite("(a,i3,a,f8.3)", {"Step#", step, "     Rp(i)     =", 100.f * lbfit.RpLB}, line);
      infow.TextInfo(2) = tofield(line, 75);
      recwrite("(8x,a,f8.4)", {" Rp(i)/Rp(i-1) =", q}, line);
      infow.TextInfo(3) = tofield(line, 75);
      femsgshow(1, -1.f, -1.f, !shown);
      shown = true;
    }
    settled = before - lbfit.RpLB <= RpChange * before;
  }
  if (messages) {
    fewait(1.f);
    if (shown) femsgclear(1);
  }
  // The intensities of the last step stand, but the user is told that they had not settled.
  if (!settled) {
    std::string why;
    recwrite("('(Rp(i)/Rp(i-1) ',f8.6,' at Rp ',f8.3,' %)')", {q, 100.f * lbfit.RpLB}, why);
    fechybne(-1.f, -1.f, "the Le Bail decomposition did not converge in " + std::to_string(MaxLeBailSteps) + " steps",
             why, 1, 3);
  }
}

float intensity(int k) {
  const float v = pwdlebailfactor(k) * lbfit.ILB(k);
  return v < 1e-30f ? 0.f : v;
}

bool writeprf() {
  const int nl = lines();
  std::vector<std::string> out;
  std::string line;
  recwrite("(2i5)", {1, nl - 1}, line);
  out.push_back(line);
  const int ndim = std::clamp(modul.NDimMax, 3, 6);
  for (int k = 1; k + nl - 1 <= lbfit.NLB; k += nl) {
    std::vector<RecOut> items = {recarr(&lbfit.IhLB(1, k), ndim), lbfit.MultLB(k), lbfit.PhLB(k)};
    for (int j = k; j < k + nl; ++j) {
      items.emplace_back(static_cast<float>(lbfit.ThLB(j) * kToDeg));
      items.emplace_back(static_cast<float>(lbfit.ShLB(j) * kToDeg));
      items.emplace_back(intensity(j));
    }
    recwrite(pwdc.FormatPwd, items.data(), static_cast<int>(items.size()), line);
    out.push_back(line);
  }
  out.emplace_back(" 999");
  for (int i = 1; i <= pwdp.NPnts; ++i) {
    recwrite("(f10.4,2e15.6)", {pwdp.DegPwd(i), pwdp.YoPwd(i), pwdp.YcPwd(i)}, line);
    out.push_back(line);
  }
  recwrite("(f10.4)", {999.f}, line);
  out.push_back(line);
  const std::string name = structurebase() + ".prf";
  if (writelinesfile(name, out)) return true;
  fechybne(-1.f, -1.f, "the file \"" + name + "\" could not be written", "", 0, 2);
  units.ErrFlag = 1;
  return false;
}

// F^2 of peak k on the scale where the strongest peak is 10000.
float fsquared(int k, float scale) {
  const float s = 0.01f * scale;
  return lbfit.ILB(k) / (s * s);
}

// .m91 (and for the refinement the work list) from the first peak with an intensity up to the
// last one that took a share; code 1 also .rfl with the main reflections of the basic phase.
bool writeresults(int icall, float scale) {
  const int nl = lines();
  int first = 1;
  while (first <= lbfit.NLastLB && !(lbfit.ILB(first) > 0.f)) first += nl;
  const bool keep = icall >= 2;
  if (keep) {
    openfile(WorkUnit, structurebase() + ".l91", "formatted", "unknown");
    if (units.ErrFlag != 0) return false;
  }
  std::vector<std::string> m91, rfl;
  std::string line;
  restorephase(metrics.KPhaseBasic);
  for (int k = first; k <= lbfit.NLastLB; k += nl) {
    const int* ih = &lbfit.IhLB(1, k);
    const float f2 = fsquared(k, scale);
    recwrite(formc.Format6Index, {recarr(ih, 6), f2, 1.f, 1, 0, lbfit.PhLB(k)}, line);
    m91.push_back(line);
    if (keep)
      unitwrite(WorkUnit, formc.Format6Index,
                {recarr(ih, 6), f2, lbfit.MultLB(k), 1, 0, lbfit.PhLB(k), peaksinthl[static_cast<std::size_t>(k - 1)]});
    if (icall == 1 && lbfit.PhLB(k) == metrics.KPhaseBasic && ih[3] == 0 && ih[4] == 0 && ih[5] == 0 &&
        static_cast<int>(rfl.size()) < MaxRfl) {
      recwrite("(3i4,2f15.4)", {recarr(ih, 3), static_cast<float>(lbfit.ThLB(k) * kToDeg), f2}, line);
      rfl.push_back(line);
    }
  }
  m91.emplace_back(" 999");
  if (keep) {
    unitwriterecord(WorkUnit, " 999");
    unitrewind(WorkUnit);
  }
  auto write = [](const std::string& name, const std::vector<std::string>& text) {
    if (writelinesfile(name, text)) return true;
    fechybne(-1.f, -1.f, "the file \"" + name + "\" could not be written", "", 0, 2);
    units.ErrFlag = 1;
    return false;
  };
  if (!write(structurebase() + ".m91", m91)) return false;
  return icall != 1 || write(structurebase() + ".rfl", rfl);
}

void decompose(int icall) {
  const bool menu = icall <= 1;
  if (!readlist(menu)) return;
  if (menu) unitclose(WorkUnit, true);
  else unitclose(WorkUnit);
  pwdgetallbackground();
  pwdlebailstart();
  pwdsetpoints();
  lbfit.CacheLB = 1;
  iterate(icall);
  float top = 0.f;
  for (int k = 1; k <= lbfit.NLB; ++k) top = std::max(top, lbfit.ILB(k));
  const float scale = std::sqrt(top);
  pwdc.LeBailScale = scale;
  if (cm4.NAtInd < 1) {
    scal.Scale(1) = scale;
    // Writing .m41 reads the basic data again; the powder block keeps the scale.
    iom40(1, 0);
    units.ErrFlag = 0;
    pwdc.LeBailScale = scale;
  }
  if (menu && !writeprf()) return;
  if (scale <= 1e-6f) {
    fechybne(-1.f, -1.f, "Le Bail decomposition wasn't successful", "check background and Bragg peak positions", 0,
             2);
    units.ErrFlag = 1;
    return;
  }
  writeresults(icall, scale);
}

void run(int icall) {
  const bool noatoms = cm4.NAtAll < 1;
  const bool simul = simulation(icall);
  if (icall <= 1) {
    pwdm92nacti();
    if (units.ErrFlag != 0) return;
  }
  if (icall <= 2) {
    if (!generate(noatoms && !simul)) return;
  } else if (!unitopened(WorkUnit)) {
    fechybne(-1.f, -1.f, "the reflection list of the Le Bail decomposition is not open", "", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  if (simul || (icall >= 2 && !noatoms)) {
    // The list is generated (or kept) but not decomposed.
    if (icall <= 1) unitclose(WorkUnit, true);
    else unitrewind(WorkUnit);
    return;
  }
  decompose(icall);
}

}  // namespace

void pwdlebail(int icall) {
  const int deriv = klicer.WithDeriv;
  klicer.WithDeriv = 0;
  pwdr.Component = 0;
  pwdr.Slot = 0;
  units.ErrFlag = 0;
  run(icall);
  // The menu codes keep no work list: one still open after a failure is incomplete.
  if (icall <= 1 && unitopened(WorkUnit)) unitclose(WorkUnit, true);
  klicer.WithDeriv = deriv;
  restorephase(metrics.KPhaseBasic);
}

}  // namespace vorn
