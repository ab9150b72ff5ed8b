// Probability density of one atom image of the model-map list: a Gaussian of its
// displacement tensor times the Gram-Charlier series of ranks 3 to 6, with the parameters of a
// modulated atom taken at the internal coordinate t.
#pragma once
#include "platform/memory/array1.h"

namespace vorn {

// Factors of the anharmonic components in the series: per component of ranks 3..6 (the
// component numbering of anhk) its multiplicity; the viewer may scale them.
struct Pdfanh {
  Arr1<float, 74> CombFactor;
};
extern Pdfanh pdfanh;
// CombFactor = anhk.CombCount.
void resetpdfanh();

// mode 0 prepares item (of pdf) at t and returns 0; mode 1 returns the density at the
// fractional point x of the item prepared last (per A^3, or per unit fractional volume with
// pdf.OldNormalisation). ierr: 0; 1 the displacement tensor is not positive definite; 2 the
// atom is absent at t. The model is not changed: an isotropic atom is used through its
// equivalent tensor.
float pdfat(const float* x, float t, int item, int mode, int& ierr);

}  // namespace vorn
