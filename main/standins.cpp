/*
 * Gives menu commands a body that only reports them as not built, while a few are passed on to
 * component slots. specialities is also defined in specialities.cpp with the same signature, so
 * one program can link only one of the two.
 */
#include "main/standins.h"

#include <string>

#include "main/componentslots.h"
#include "platform/messages.h"
#include "platform/units.h"

namespace vorn {

void notbuilt(std::string_view name) {
  fechybne(-1.f, -1.f, "\"" + std::string(name) + "\" is not built yet", "", 0, 2);
  // The error flag tells a caller that tests it that the command did nothing.
  units.ErrFlag = 1;
}

void drexport(int, std::string_view) { notbuilt("drexport"); }
void graphicoutput(int, std::string_view, int, int& ich) {
  // Callers also get a nonzero result here, besides the error flag.
  ich = 1;
  notbuilt("graphicoutput");
}
// The argument is left as the caller set it.
void drsgtest(int&) { notbuilt("drsgtest"); }
void datred() { notbuilt("datred"); }
void contour() { notbuilt("contour"); }
void calldist() { runslot(componentslots.dist, "dist"); }
void rivavo() { notbuilt("rivavo"); }
void celltr() { notbuilt("celltr"); }
void drchngmodvec() { notbuilt("drchngmodvec"); }
void originshift() { notbuilt("originshift"); }
void goto3d() { notbuilt("goto3d"); }
void graphmapa() { notbuilt("graphmapa"); }
void crlmakesimstr() { notbuilt("crlmakesimstr"); }
void tpcriticalpoints() { notbuilt("tpcriticalpoints"); }
void tpintegration() { notbuilt("tpintegration"); }
void viewerprep() { notbuilt("viewerprep"); }
void simulace() { notbuilt("simulace"); }
void specialities(int subline) {
  if (subline == 10) runslot(componentslots.updateciffile, "updateciffile");
  else if (subline == 9) runslot(componentslots.refsummary, "refsummary");
  else if (subline == 5) runslot(componentslots.bondvalbatch, "bondvalbatch");
  else if (subline == 8) runslot(componentslots.drkumaindex, 0, "drkumaindex");
  else notbuilt("specialities");
}

}  // namespace vorn
