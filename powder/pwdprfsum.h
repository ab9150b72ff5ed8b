// The viewer's calculated profile rebuilt reflection by reflection for the component curves.
#pragma once

namespace vorn {

// Over the points j1..j2: first starts the sum with the background and adds reflection ir;
// last (without first) copies the total PrfSumY into PrfCompY; otherwise reflection ir is
// added to PrfSumY and PrfCompY gets the background plus that reflection alone.
void pwdprfsum(int j1, int j2, int ir, int first, int last);

}  // namespace vorn
