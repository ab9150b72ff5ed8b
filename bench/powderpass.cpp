// Benchmark of the powder profile pass: 100 000 points, two phases (cubic and monoclinic),
// about 3 000 reflections, pseudo-Voigt peaks with Simpson asymmetry, Cu K alpha1/alpha2,
// a 10-term Legendre background and 60 refined parameters (32 profile, background, scale and
// fraction parameters, and 28 structure places that every contribution carries). The
// intensities come from the reflection file; the pass with derivatives and the closing pass
// (which writes .prf, .m90, .m80 and the reflection list) are timed by the wall clock on 1, 2
// and 4 threads, five runs each (best and median), and every thread count must give the same
// profile and normal equations bit for bit.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/comp.h"
#include "crystal/model/keys.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/scattering/reflindices.h"
#include "crystal/model/scal.h"
#include "crystal/metrics/setmet.h"
#include "crystal/model/twin.h"
#include "files/commands/keywordtables.h"
#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdp.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/konst.h"
#include "platform/messages/console.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "powder/installpowder.h"
#include "refine/commands/kdoco.h"
#include "refine/pass/listformats.h"
#include "refine/commands/nactirefine.h"
#include "refine/pass/normalmatrix.h"
#include "refine/refine.h"
#include "refine/powder/reflooppwd.h"
#include "refine/pass/rfact.h"

using namespace vorn;

namespace {

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

constexpr int NPoints = 100000;
constexpr float Th2Min = 5.f, Th2Max = 125.f;
constexpr int NBckg = 10;

struct Refl {
  int h[3];
  float s;
  int phase;
};

void phase(int p, const float* cell, float U, float W, float X, float asym) {
  modul.NDimPhase(p) = 3;
  symm.NSymmPhase(p) = 1;
  symm.ICentroPhase(p) = 1;
  symm.NLattVecPhase(p) = 1;
  comp.NCompPhase(p) = 1;
  for (int k = 1; k <= 6; ++k) metrics.CellDir(k, 1, p) = pwdc.PwdCell(k, p) = cell[k - 1];
  pwdc.ProfFunPhase(p) = 3;
  pwdc.AsymmPhase(p) = 1;
  pwdc.CutoffPhase(p) = 8.f;
  pwdc.GaussPar(1, p) = U;
  pwdc.GaussPar(2, p) = -1.f;
  pwdc.GaussPar(3, p) = W;
  pwdc.LorentzPar(1, p) = X;
  pwdc.LorentzPar(3, p) = 1.f;
  pwdc.AsymPar(1, p) = asym;
  restorephase(p);
  setmet(0);
}

// Reflections of phase p up to the last angle of the second line, a few of each d kept.
void reflections(int p, int hmax, std::vector<Refl>& out, int want) {
  restorephase(p);
  std::vector<Refl> all;
  const float smax = std::sin(0.5f * Th2Max * kPiF / 180.f) / atomy.KAlpha2Rad(1);
  for (int h = 0; h <= hmax; ++h)
    for (int k = 0; k <= hmax; ++k)
      for (int l = -hmax; l <= hmax; ++l) {
        if (h == 0 && k == 0 && l <= 0) continue;
        const int ih[6] = {h, k, l, 0, 0, 0};
        float x[3], s = 0.f, sq = 0.f;
        fromindsinthl(ih, x, s, sq, 1, 0);
        if (s > 0.f && s < smax) all.push_back({{h, k, l}, s, p});
      }
  std::sort(all.begin(), all.end(), [](const Refl& a, const Refl& b) { return a.s < b.s; });
  const size_t n = std::min(all.size(), static_cast<size_t>(want));
  for (size_t k = 0; k < n; ++k) out.push_back(all[k * all.size() / n]);
}

void install(const std::string& dir) {
  baskeys.PowderData = 1;
  defaultrefine();
  metrics.NPhase = 2;
  modul.NDimMax = 3;
  atomy.NRad = 1;
  atomy.NAlpha(1) = 2;
  atomy.Lambda(1) = atomy.LamAve = atomy.KAlpha1Rad(1) = 1.540560f;
  atomy.KAlpha2Rad(1) = 1.544390f;
  atomy.KAlphaR(1) = 0.5f;
  atomy.LpFactor = 1;
  atomy.CosMon = atomy.CosMon2 = 1.f;
  const float cubic[6] = {11.8f, 11.8f, 11.8f, 90.f, 90.f, 90.f};
  const float mono[6] = {9.1f, 10.3f, 11.7f, 90.f, 104.f, 90.f};
  phase(1, cubic, 8.f, 4.f, 2.f, 3.f);
  phase(2, mono, 6.f, 5.f, 3.f, 4.f);
  twin.NFractions = 2;
  scal.MaxSc = 2;
  scal.FracBase = 1;
  scal.Scale(1) = 1.f;
  scal.TwVol(1) = 0.6f;
  scal.TwVol(2) = 0.4f;
  pwdc.BckgNum = NBckg;
  pwdc.BckgPar(1) = 300.f;
  pwdc.BckgPar(2) = -40.f;
  pwdp.NPnts = NPoints;
  for (int i = 1; i <= NPoints; ++i) {
    pwdp.DegPwd(i) = Th2Min + (Th2Max - Th2Min) * float(i - 1) / float(NPoints - 1);
    pwdp.YoPwd(i) = 1.f;
  }
  // Legendre background over the measured range, no absorption.
  installpowder();
  std::vector<Refl> refl;
  reflections(1, 14, refl, 1500);
  reflections(2, 10, refl, 1500);
  std::stable_sort(refl.begin(), refl.end(), [](const Refl& a, const Refl& b) { return a.s < b.s; });
  unitopen(91, dir + "/bench.m91", UnitForm::Formatted, "unknown");
  for (size_t i = 0; i < refl.size(); ++i) {
    const int ih[6] = {refl[i].h[0], refl[i].h[1], refl[i].h[2], 0, 0, 0};
    const float f2 = 100.f + float((i * 7919) % 900);
    unitwrite(91, "(6i4,2f9.1,3i2,f9.6)", {recarr(ih, 6), f2, 4.f, 1, 0, refl[i].phase});
  }
  unitwriterecord(91, " 999");
  unitclose(91);
  std::printf("reflections: %zu, points: %d\n", refl.size(), NPoints);
  // 60 refined: the scale, fraction 2, the three shifts, the background, per phase the cell
  // (a; a, b, c, beta), U, V, W, X, Y and the asymmetry, and 28 structure places.
  std::vector<int> refined = {1, 2};
  for (int i = 1; i <= 3; ++i) refined.push_back(pwdparameterkey(pwdc.IShiftPwd, i, 1));
  for (int i = 1; i <= NBckg; ++i) refined.push_back(pwdparameterkey(pwdc.IBackgPwd, i, 1));
  for (int p = 1; p <= 2; ++p) {
    for (int i : p == 1 ? std::vector<int>{1} : std::vector<int>{1, 2, 3, 5})
      refined.push_back(pwdparameterkey(pwdc.ICellPwd, i, p));
    for (int i = 1; i <= 3; ++i) refined.push_back(pwdparameterkey(pwdc.IGaussPwd, i, p));
    refined.push_back(pwdparameterkey(pwdc.ILorentzPwd, 1, p));
    refined.push_back(pwdparameterkey(pwdc.ILorentzPwd, 3, p));
    refined.push_back(pwdparameterkey(pwdc.IAsymPwd, 1, p));
  }
  for (int i = 0; i < 28; ++i) refined.push_back(KiAtFirst + i);
  for (int g : refined) keys.Key(g) = 1;
  npcom.KiEndMain = KiAtFirst + 100;
  npcom.NPar = npcom.NParPos = static_cast<int>(refined.size());
  std::printf("refined parameters: %d\n", npcom.NPar);
  normeq.NThreads = 1;
  setlistformats();
}

double pass(const std::string& dir, bool closing) {
  klicer.LastCycle = closing ? 1 : 0;
  klicer.WithDeriv = closing ? 0 : 1;
  units.ListingUnit = 60;
  unitopen(60, dir + "/bench.ref", UnitForm::Formatted, "unknown");
  unitopen(91, dir + "/bench.m91", UnitForm::Formatted, "old");
  rfact.LnPwdList = 77;
  unitopen(77, dir + "/bench.l99", UnitForm::Formatted, "unknown");
  pwdc.PrfUnit = 0;
  if (closing) {
    unitopen(80, dir + "/bench.m80", UnitForm::Formatted, "unknown");
    unitopen(90, dir + "/bench.m90", UnitForm::Formatted, "unknown");
    pwdc.PrfUnit = 78;
    unitopen(78, dir + "/bench.prf", UnitForm::Formatted, "unknown");
    unitwrite(78, "(2i5)", {1, 1});
  }
  int stop = 0, list = 60, result = 0;
  const double t0 = now();
  reflooppwd(stop, list, result);
  const double t = now() - t0;
  for (int u : {60, 77, 91}) unitclose(u);
  // Back from the internal form of the scales for the next pass.
  scal.Scale(1) = 100.f * std::sqrt(std::max(scal.Scale(1), 0.f));
  if (result != 0) std::printf("the pass ended with %d\n", result);
  return t;
}

}  // namespace

int main() {
  consolecapturestart();
  char tmpl[] = "/tmp/vornpowderpassXXXXXX";
  if (mkdtemp(tmpl) == nullptr) return 1;
  const std::string dir = tmpl;
  install(dir);
  // The calculated profile of the first closing pass is the observed one of the timed passes.
  pass(dir, true);
  for (int i = 1; i <= pwdp.NPnts; ++i) {
    pwdp.YoPwd(i) = std::max(pwdp.YcPwd(i) * (1.f + 0.02f * std::sin(0.37f * float(i))), 1.f);
    pwdp.YsPwd(i) = 0.f;
  }
  constexpr int Runs = 5;
  const int counts[3] = {1, 2, 4};
  double times[3][2][Runs];
  std::vector<double> a1, b1;
  std::vector<float> yc1;
  bool same = true;
  for (int r = 0; r < Runs; ++r)
    for (int k = 0; k < 3; ++k) {
      normeq.NThreads = counts[k];
      times[k][0][r] = pass(dir, false);
      if (r == 0) {
        // The normal equations and the profile of the derivative pass.
        std::vector<double> a(normeq.A), b(normeq.b);
        std::vector<float> yc(static_cast<size_t>(pwdp.NPnts));
        for (int i = 1; i <= pwdp.NPnts; ++i) yc[static_cast<size_t>(i - 1)] = pwdp.YcPwd(i);
        if (k == 0) {
          a1 = a;
          b1 = b;
          yc1 = yc;
        } else if (a != a1 || b != b1 || std::memcmp(yc.data(), yc1.data(), yc.size() * sizeof(float)) != 0) {
          same = false;
        }
      }
      times[k][1][r] = pass(dir, true);
    }
  consolecapturestop();
  std::printf("points used: %d\n", rfact.NPwdPoints);
  std::printf("normal equations and profile equal on 1, 2 and 4 threads: %s\n", same ? "yes" : "NO");
  double best[3][2], median[3][2];
  for (int k = 0; k < 3; ++k)
    for (int m = 0; m < 2; ++m) {
      double* t = times[k][m];
      std::sort(t, t + Runs);
      best[k][m] = t[0];
      median[k][m] = t[Runs / 2];
    }
  const char* what[2] = {"derivative pass", "closing pass   "};
  for (int m = 0; m < 2; ++m)
    for (int k = 0; k < 3; ++k)
      std::printf("%s, %d thread%s: best %.3f s, median %.3f s%s\n", what[m], counts[k], counts[k] > 1 ? "s" : " ",
                  best[k][m], median[k][m], k == 0 ? (m == 0 ? " (target <= 2 s)" : " (target <= 1 s)") : "");
  for (int m = 0; m < 2; ++m)
    std::printf("%s, 4 threads vs 1 by wall clock: best %.2fx, median %.2fx (target >= 2.5x)\n", what[m],
                best[0][m] / best[2][m], median[0][m] / median[2][m]);
  std::filesystem::remove_all(dir);
  return same ? 0 : 1;
}
