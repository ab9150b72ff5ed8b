/*
 * Holds the powder pattern and zeroes its count and arrays in place.
 */
#include "files/reflfiles/pwdp.h"

namespace vorn {

Pwdp pwdp;

void resetpwdp() {
  pwdp.NPnts = 0;
  pwdp.DegPwd.fill(0.f);
  pwdp.YoPwd.fill(0.f);
  pwdp.YcPwd.fill(0.f);
  pwdp.YbPwd.fill(0.f);
  pwdp.YsPwd.fill(0.f);
}

}  // namespace vorn
