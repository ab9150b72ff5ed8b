#include "editm40/editm40.h"

#include "editm40/atsave.h"
#include "editm40/em40setnewh.h"
#include "editm40/em40switchbetau.h"
#include "editm40/em40tr.h"
#include "editm40/mergat.h"
#include "editm40/setmolname.h"
#include "editm40/trma.h"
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
  componentslots.zmatmall = zmatmall;
  componentslots.em40settrop = em40settrop;
  componentslots.em40settr = em40settr;
  componentslots.em40transall = em40transall;
  componentslots.em40expandall = em40expandall;
  componentslots.mergat = mergat;
  componentslots.setmolname = setmolname;
  componentslots.molsun = molsun;
}

}  // namespace vorn
