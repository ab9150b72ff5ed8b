// Form factors of the atom types at the reflection's sin(th)/lambda, and the interpolator of
// tables on 0.05 A^-1 steps.
#include <cmath>

#include "crystal/model/atomy.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/metrics.h"
#include "refine/sf/sfcalc.h"

namespace vorn {

namespace {

// Four-point Lagrange interpolation at x (table place, 1-based) with the places clamped to
// 1..n; dfdx the derivative with respect to x.
void lagrange4(const float* table, int n, float x, float& f, float& dfdx) {
  const int i0 = static_cast<int>(x) - 1;
  f = 0.f;
  dfdx = 0.f;
  for (int k = 1; k <= 4; ++k) {
    float w = 1.f, dw = 0.f;
    for (int m = 1; m <= 4; ++m) {
      if (m == k) continue;
      const float num = x - static_cast<float>(i0 + m);
      const float den = static_cast<float>(k - m);
      // Product rule over the factors of the weight.
      dw = dw * num / den + w / den;
      w *= num / den;
    }
    int place = i0 + k;
    if (place < 1) place = 1;
    if (place > n) place = n;
    f += w * table[place - 1];
    dfdx += dw * table[place - 1];
  }
}

}  // namespace

void getdformf(const float* table, int n, float s, float& f, float& df) {
  float dfdx;
  lagrange4(table, n, 20.f * s + 1.f, f, dfdx);
  df = 20.f * dfdx;
}

void setformf() {
  SfWork w = serialwork();
  setformf(w);
}

void setformf(SfWork& w) {
  const int kp = metrics.KPhase;
  const float s = w.refl->sinthl;
  auto& current = *w.f0;
  auto& currentimag = *w.f0imag;
  const int kind = atomy.FFTypePhase(kp) != 0 ? atomy.FFTypePhase(kp) : atomy.FFType;
  const int ntypes = atomy.NAtFormulaPhase(kp) > 0 ? atomy.NAtFormulaPhase(kp) : atomy.NAtFormula;
  for (int t = 1; t <= ntypes; ++t) {
    float f0 = 0.f;
    currentimag(t) = 0.f;
    if (atomy.Radiation == 2) {
      f0 = atomy.FFn(t, kp);
      currentimag(t) = atomy.FFni(t, kp);
    } else if (atomy.Radiation == 3 && kind == -56) {
      // Electrons, stepped table: the polynomial in s itself on the general grid.
      int k = 1;
      while (k <= FFStepPoints && !(atomy.SinThLTab(k) > s)) ++k;
      int slot = k - 1;
      if (slot < 1) slot = 1;
      if (slot > FFStepPoints - 1) slot = FFStepPoints - 1;
      const float* c = &atomy.FFCoef(1, slot, t, kp);
      f0 = c[0] + s * (c[1] + s * (c[2] + s * c[3]));
    } else if (kind >= 1) {
      float df;
      lagrange4(&atomy.FFTable(1, t, kp), kind, s / 0.05f + 1.f, f0, df);
    } else if (kind == -9 || atomy.Radiation == 3) {
      const float* a = &atomy.FFTable(1, t, kp);
      f0 = a[9];
      const float sq = s * s;
      for (int k = 0; k < 4; ++k) {
        const float arg = -a[2 * k + 2] * sq;
        if (arg < -60.f) continue;
        f0 += a[2 * k + 1] * std::exp(arg);
      }
    } else {
      // Cubic pieces; a type "H" has its own grid. s at or beyond the last node keeps the
      // polynomial of the last interval.
      const bool hydrogen = eqigcase(atomy.AtTypeFull(t, kp), "H");
      const auto& grid = hydrogen ? atomy.SinThLTabH : atomy.SinThLTab;
      int k = 1;
      while (k <= 56 && !(s < grid(k))) ++k;
      if (k < 2) k = 2;
      const int kk = k < 52 ? k : 52;
      const float u = (s - grid(kk)) / (grid(kk - 1) - grid(kk));
      const float* c = &atomy.FFCoef(1, kk, t, kp);
      f0 = c[0] + u * (c[1] + u * (c[2] + u * c[3]));
    }
    current(t) = f0;
  }
}

}  // namespace vorn
