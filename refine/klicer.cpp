/*
 * Defines four shared refinement state objects, each reset by assigning a default-constructed one.
 */
#include "refine/refine.h"

namespace vorn {

Klicer klicer;
Npcom npcom;
Twinc twinc;
Extin extin;

void resetklicer() { klicer = Klicer(); }
void resetnpcom() { npcom = Npcom(); }
void resettwinc() { twinc = Twinc(); }
void resetextin() { extin = Extin(); }

}  // namespace vorn
