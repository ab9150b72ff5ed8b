// The anomalous-scattering terms of an imported structure's atom types at its wavelength.
#pragma once
#include <string>

namespace vorn {

// The tube whose mean wavelength or one of whose K-alpha lines lies within the tubes'
// tolerance (0.0001 A) of lambda; 0 when none.
int tubeline(float lambda);
// f' and f'' of the type named full (then of its element pure) at the wavelength of radiation 1:
// a tube's mean or line takes the tube's tabulated values, any other wavelength the anomalous
// table at its energy. Both 0 when the tables do not hold the element.
void importanomalous(const std::string& full, const std::string& pure, float& fp, float& fpp);

}  // namespace vorn
