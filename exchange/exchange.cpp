/*
 * Fills the shared table componentslots with the import, export and table routines of this
 * component, so that the main program reaches them through the slots without including their
 * headers; installexchange only stores the functions and must run before one of these slots is
 * called.
 */
#include "exchange/exchange.h"

#include "exchange/graphicoutput.h"
#include "exchange/makefinalcif.h"
#include "exchange/maketables.h"
#include "exchange/readcif.h"
#include "exchange/runsir.h"
#include "exchange/transtls.h"
#include "exchange/trm4050.h"
#include "exchange/updateciffile.h"
#include "exchange/xdimport.h"
#include "exchange/zkovrex.h"
#include "exchange/zshelxe.h"
#include "main/componentslots.h"

namespace vorn {

void installexchange() {
  componentslots.zshelxe = zshelxe;
  componentslots.zkovrex = zkovrex;
  componentslots.readcif = readcif;
  componentslots.makefinalcif = makefinalcif;
  componentslots.updateciffile = updateciffile;
  componentslots.zxd = zxd;
  componentslots.runsir = runsir;
  componentslots.trm4050 = exchange::trm4050;
  componentslots.transtls = exchange::transtls;
  componentslots.maketables = exchange::maketables;
  componentslots.graphicoutput = exchange::graphicoutput;
}

}  // namespace vorn
