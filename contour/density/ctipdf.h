// The atom and the t range of p.d.f. maps, and the t range of j.p.d.f. and charge-density
// maps of modulated structures.
#pragma once
#include <string>

namespace vorn {

// "Name of atom for p.d.f.": the atom reference name (in and out, as typed) and, for a
// modulated structure, the t range; after Ok the p.d.f. list holds that one atom image,
// weighted by its site multiplicity times its occupancy. ich 0 Ok, non-zero Esc.
void ctipdf(std::string& name, int& ich);
// The t range alone (modulated structures). ich 0 Ok, non-zero Esc.
void ctijpdf(int& ich);
// The kept t range back to 0, 1 and 0.1.
void resetctipdf();

}  // namespace vorn
