/*
 * Stores the powder functions in two tables of slots, componentslots and pwdhooks, so that code
 * calling through them needs no direct reference to this component. Until it has run, the slots
 * keep what they held before.
 */
#include "powder/installpowder.h"

#include "main/componentslots.h"
#include "powder/pwdabsorption.h"
#include "powder/pwdimport.h"
#include "powder/pwdlebail.h"
#include "powder/pwdoptions.h"
#include "powder/pwdprf.h"
#include "powder/pwdresetpowderpar.h"
#include "powder/pwdsavebackground.h"
#include "powder/pwdsetbackground.h"
#include "powder/pwdsimulation.h"
#include "refine/powder/pwdhooks.h"

namespace vorn {

void installpowder() {
  componentslots.pwdimport = pwdimport;
  componentslots.pwdlebail = pwdlebail;
  componentslots.pwdsavebackground = pwdsavebackground;
  componentslots.pwdsimulation = pwdsimulation;
  componentslots.pwdresetpowderpar = pwdresetpowderpar;
  componentslots.pwdoptions = pwdoptions;
  componentslots.pwdprf = pwdprf;
  pwdhooks.pwdsetbackground = pwdsetbackground;
  pwdhooks.pwdgetbackground = pwdgetbackground;
  pwdhooks.pwdabsorption = pwdabsorption;
  // The same function is also in componentslots, so a replacement has to be set in both.
  pwdhooks.pwdlebail = pwdlebail;
}

}  // namespace vorn
