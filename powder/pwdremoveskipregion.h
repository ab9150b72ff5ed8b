#pragma once

namespace vorn {

// Takes xfrom..xto out of the enabled excluded regions (the limits stay excluded in what is
// left), then orders the list. A split that finds the list full changes nothing and says so.
void pwdremoveskipregion(float xfrom, float xto);

}  // namespace vorn
