#include "editm40/editm40.h"

#include "editm40/em40editparameters.h"
#include "editm40/em40setnewh.h"
#include "editm40/em40switchbetau.h"
#include "editm40/zmatm.h"
#include "main/componentslots.h"
#include "refine/refsetkeep.h"
#include "refine/setkeys.h"

namespace vorn {

Zakl zakl;
Em40c em40c;

void resetzakl() { zakl = Zakl{}; }
void resetem40c() { em40c = Em40c{}; }

void installem40services() {
  setkeyshooks.switchbetau = em40switchbetau;
  keephooks.em40setnewh = em40setnewh;
  componentslots.zmatm = zmatm;
  componentslots.em40editparameters = em40editparameters;
}

}  // namespace vorn
