#include "powder/installpowder.h"

#include "main/componentslots.h"
#include "powder/pwdabsorption.h"
#include "powder/pwdimport.h"
#include "powder/pwdsetbackground.h"
#include "refine/pwdhooks.h"

namespace vorn {

void installpowder() {
  componentslots.pwdimport = pwdimport;
  pwdhooks.pwdsetbackground = pwdsetbackground;
  pwdhooks.pwdgetbackground = pwdgetbackground;
  pwdhooks.pwdabsorption = pwdabsorption;
}

}  // namespace vorn
