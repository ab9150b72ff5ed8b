// Monte-Carlo uncertainties of the density along a curve, and their parameters dialog.
#pragma once
#include "contour/viewer/concurve.h"
#include "platform/memory/array1.h"

namespace vorn {

// Density of the prepared item at a fractional point, as pdfat gives it (mode 0 prepares
// item, mode 1 evaluates); the draws call it through rezmcdensity.
using RezmcDensity = float (*)(const float* x, float t, int item, int mode, int& ierr);
extern RezmcDensity rezmcdensity;  // pdfat

// "Parameters for Monte Carlo calculation": MCCycles (1000 when 0) and MCErrLimit. ich 0
// after Ok, non-zero after Esc (nothing stored).
void defmontecarlo(int& ich);
// sig(j, i): the root-mean-square deviation from den(j, i) of the weighted item densities
// along the n points x (fractional), over correlated draws of the refined parameters of
// .m85, until the relative change falls below MCErrLimit, MCCycles draws or a break. 0 done,
// 1 nothing computed (.m85 not read, Esc, no draw possible).
int rezmc(const Arr2<float, 3, ConMaxCurvePoints>& x, int n, const Arr2<float, CurveSamples, CurveSegments>& den,
          Arr2<float, CurveSamples, CurveSegments>& sig);

}  // namespace vorn
