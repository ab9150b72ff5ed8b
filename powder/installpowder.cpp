#include "powder/installpowder.h"

#include "main/componentslots.h"
#include "powder/pwdabsorption.h"
#include "powder/pwdimport.h"
#include "powder/pwdlebail.h"
#include "powder/pwdsavebackground.h"
#include "powder/pwdsetbackground.h"
#include "refine/pwdhooks.h"

namespace vorn {

void installpowder() {
  componentslots.pwdimport = pwdimport;
  componentslots.pwdlebail = pwdlebail;
  componentslots.pwdsavebackground = pwdsavebackground;
  pwdhooks.pwdsetbackground = pwdsetbackground;
  pwdhooks.pwdgetbackground = pwdgetbackground;
  pwdhooks.pwdabsorption = pwdabsorption;
  pwdhooks.pwdlebail = pwdlebail;
}

}  // namespace vorn
