// Benchmark of the topological analysis on NaCl of spherical ions read from its files
// (tests/data/contour/nacl, the installed wave functions): grid points per second of the
// inverse-gradient map over the cell at the 2.8 A cutoff, and the time of the basin of one Na
// ion on the default grids (32 x 24 rays, 96 radial steps, pass 0 on 48 x 32). No library
// computes these, so only our figures are printed. One thread: both figures are far inside
// their targets per core.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "contour/topology/chdgensymmatoms.h"
#include "contour/density/condensity.h"
#include "contour/contour.h"
#include "contour/topology/cpsearchinmap.h"
#include "contour/density/okolic.h"
#include "contour/topology/topolc.h"
#include "contour/topology/tpintegration.h"
#include "crystal/model/cm4.h"
#include "crystal/atoms/specpos.h"
#include "editm50/editm50.h"
#include "files/reset/vornreset.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/files/openfile.h"
#include "crystal/model/metrics.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"

using namespace vorn;
namespace fs = std::filesystem;

namespace {

double seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Points per second of the map over the whole cell with n steps per axis.
double maprate(int n) {
  pdf.AtomCutoff = 2.8f;
  for (int i = 1; i <= 3; ++i) {
    mapy.XMin(i) = 0.f;
    mapy.XMax(i) = 1.f;
    mapy.Dx(i) = 1.f / static_cast<float>(n);
    mapy.Nx(i) = n + 1;
  }
  for (int i = 4; i <= 6; ++i) {
    mapy.Nx(i) = 1;
    mapy.XMin(i) = mapy.XMax(i) = 0.f;
    mapy.Dx(i) = 0.1f;
  }
  for (int i = 1; i <= 6; ++i) mapy.AxisOrder(i) = i;
  mapy.NPointsSection = mapy.Nx(1) * mapy.Nx(2);
  mapy.NSections = mapy.Nx(3);
  mapy.MapType = 7;
  zaklc.DensityKind = 5;
  // The density atoms around the cell, weighted as the program weights them.
  const float centre[3] = {0.5f, 0.5f, 0.5f};
  pdf.AtomSelected.assign(static_cast<std::size_t>(cm4.NAtAll), 1);
  okolic(centre, 0.5f * std::sqrt(3.f) * metrics.CellDir(1, 1, 1) + pdf.AtomCutoff, 0, 1);
  for (int i = 1; i <= pdf.NItems; ++i) {
    float x[3] = {pdf.ItemX(1, i), pdf.ItemX(2, i), pdf.ItemX(3, i)};
    int order = 1;
    specpos(x, 1, 0.005f, order);
    pdf.ItemWeight(i) = static_cast<float>(order) * cm4.Ai(pdf.ItemAtom(i));
  }
  const int unit = nextlogicnumber();
  const auto t0 = std::chrono::steady_clock::now();
  const bool ok = cpinversegradientmap(unit);
  const double t = seconds(t0);
  unitclose(unit);
  if (!ok) return 0;
  return static_cast<double>(mapy.NPointsSection) * mapy.NSections / t;
}

// Seconds of the basin of atom a with the defaults of the program; electrons into e.
double basintime(int a, double& e) {
  intprop = Intprop();
  pdf.AtomCutoff = 2.8f;
  const int n = cm4.NAtAll;
  pdf.AtomSelected.assign(static_cast<std::size_t>(n), 1);
  const float* o = &metrics.OrthoMat(1, 1, 1, 1);
  for (int i = 1; i <= n; ++i) {
    intprop.CapRad(i) = 0.8f;
    intprop.BetaRad(i) = 0.8f * (intprop.CapRad(i) - intprop.PathStep);
    for (int k = 0; k < 3; ++k)
      intprop.XCart(k + 1, i) = o[k] * cm4.AtX(1, i) + o[k + 3] * cm4.AtX(2, i) + o[k + 6] * cm4.AtX(3, i);
  }
  intprop.IAtInt = a;
  double sums[60] = {};
  units.ListingUnit = nextlogicnumber();
  openfile(units.ListingUnit, "bench.inb", "formatted", "unknown");
  const auto t0 = std::chrono::steady_clock::now();
  const bool ok = tpbasin(a, sums);
  const double t = seconds(t0);
  unitclose(units.ListingUnit);
  e = sums[0];
  return ok ? t : 0;
}

}  // namespace

int main() {
  char tmpl[] = "/tmp/vornbenchbasinsXXXXXX";
  if (mkdtemp(tmpl) == nullptr) return 1;
  const fs::path dir = tmpl;
  const fs::path from = fs::path(VORN_TEST_DATA) / "contour" / "nacl";
  for (const char* f : {"nacl.m40", "nacl.m50"}) fs::copy_file(from / f, dir / f);
  fs::current_path(dir);
  installem50services();
  worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
  worksp.TmpDir = tofield(dir.string() + "/", 256);
  file.StructureName = tofield("nacl", 80);
  file.StructureNameLen = 4;
  // the snapshots of .m50 and .m40 that the reset compares with, as the main program names them
  units.M50CopyName = tofield((dir / "nacl.m50copy").string(), 256);
  units.M40CopyName = tofield((dir / "nacl.m40copy").string(), 256);
  units.ErrFlag = 0;
  vornreset();
  if (units.ErrFlag != 0) {
    std::printf("basins: the NaCl fixture cannot be read\n");
    return 1;
  }
  resetcontour();
  resettopolc();
  consetlocdensity();
  chdgensymmatoms();
  double best = 0, rates[5];
  for (double& r : rates) {
    r = maprate(50);
    best = std::max(best, r);
  }
  std::sort(rates, rates + 5);
  std::printf("basins inverse-gradient map, NaCl, cutoff 2.8 A, 51^3 points: best %.0f, median %.0f points/s "
              "(target >= 100000)\n", best, rates[2]);
  double e = 0;
  double times[5];
  for (double& t : times) t = basintime(1, e);
  std::sort(times, times + 5);
  std::printf("basins Na basin on the default grids: best %.2f s, median %.2f s, %.3f electrons (target <= 60 s)\n",
              times[0], times[2], e);
  fs::current_path("/");
  fs::remove_all(dir);
  return 0;
}
