// The program's entry point: start-up, then the main loop, which ends through the quit sequence.
#include "contour/installcontour.h"
#include "datred/installdatred.h"
#include "diffractometer/installdiffractometer.h"
#include "dist/dist.h"
#include "editm40/editm40.h"
#include "editm50/editm50.h"
#include "exchange/exchange.h"
#include "main/mainloop.h"
#include "main/startup.h"
#include "files/dialogs/selatoms.h"
#include "powder/installpowder.h"
#include "fourier/fouprelim.h"
#include "fourier/memexport.h"
#include "refine/pass/blas.h"
#include "refine/commands/ktera.h"
#include "refine/run/refinerun.h"
#include "refine/editor/setcommandsrefine.h"
#include "rivavo/rivavo.h"

// Runs the install functions one after another, then passes the command line to startup and enters
// the main loop. All of the installs come before startup, so whatever they set up is in place when
// the arguments are handled; a new install belongs above that call. There is no return statement,
// so a return from mainloop ends the process with status 0.
int main(int argc, char** argv) {
  vorn::blasstarted();
  vorn::installem50services();
  vorn::installem40services();
  vorn::installparameternames();
  vorn::installrefine();
  vorn::installsetcommandsrefine();
  vorn::installatomselection();
  vorn::installpowder();
  vorn::installdist();
  vorn::installfourier();
  vorn::installcontour();
  vorn::installrivavo();
  vorn::installmemexport();
  vorn::installdatred();
  vorn::installdiffractometer();
  vorn::installexchange();
  vorn::startup(argc, argv);
  vorn::mainloop();
}
