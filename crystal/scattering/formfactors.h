// Form-factor tables: reading a table of the basic-data file, and the piecewise cubic
// interpolation coefficients of tables given in steps.
#pragma once

namespace vorn {

// Reads the values after a form-factor keyword from the basic-data unit (CommandUnit), word
// after word over as many lines as needed, into FF[0..]: NFF = -9 the nine coefficients into
// elements 2..10 with f(0) = a1 + a2 + a3 + a4 + c in element 1, else |NFF| values. The end of
// the file or a value that does not read sets ErrFlag = 1 (the caller reports the record).
void readfffromm50(float* FF, int NFF);
// FFCoef(1..4, j, t) for slots j = 1..56 of every type of the current phase from FFTable.
// At s in slot j, with u = (s - x(j)) / (x(j-1) - x(j)), f = c1 + u (c2 + u (c3 + u c4)).
void setintformfcoef();

}  // namespace vorn
