// Transformation of a (3+1)-dimensional map of 64 x 64 x 32 points and 20 x4 planes to 21 t
// points, best of three runs, printed beside scipy's map_coordinates on the same map and
// points (tools/ref/contour_tmap_bench_scipy.py, bench/tmap_scipy.txt). One core.
// The mean of the t map must agree with scipy's.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "contour/contour.h"
#include "contour/maps/rezt.h"
#include "contour/sections/trpor.h"
#include "fourier/m81file.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"

using namespace vorn;

namespace {

// NT counts the t points that main asks for, both ends included: (1 - 0) / 0.05 + 1 = 21. The two
// must change together.
constexpr int NX = 64, NY = 64, NZ = 32, N4 = 20, NT = 21;
const double Q[3] = {0.13, 0.21, 0.37};

// Writes the test map with x running fastest and one section for each pair (z, x4). On failure it
// returns false and main skips the runs.
bool writemap(const std::string& name) {
  M81Header h;
  const int n[4] = {NX, NY, NZ, N4};
  for (int i = 0; i < 4; ++i) {
    h.MapPoints[i] = n[i];
    h.MapStep[i] = i < 3 ? 1.f / static_cast<float>(n[i]) : 0.05f;
    // The last point lies one step short of the full period, as the point at 1 would repeat the
    // one at 0: 63/64 = 0.984375 along x, 0.95 along x4.
    h.MapLast[i] = static_cast<float>(n[i] - 1) * h.MapStep[i];
  }
  h.SectionPoints = NX * NY;
  h.SectionCount = NZ * N4;
  h.SatellitesPresent = true;
  m81create(81, name, h);
  if (units.ErrFlag != 0) return false;
  std::vector<float> v(NX * NY);
  float greatest = -1e30f, least = 1e30f;
  for (int l = 0; l < N4; ++l)
    for (int k = 0; k < NZ; ++k) {
      for (int j = 0; j < NY; ++j)
        for (int i = 0; i < NX; ++i) {
          const double x = double(i) / NX, y = double(j) / NY, z = double(k) / NZ, x4 = 0.05 * l;
          // With x4 = q.x + t the first wave depends on t alone, and the second sums to zero over
          // x. Apart from interpolation error the t map's mean is therefore 1/21 = 0.0476, since t
          // = 0 and t = 1 both count.
          v[i + NX * j] = static_cast<float>(std::cos(2 * kPi * (x4 - (Q[0] * x + Q[1] * y + Q[2] * z))) +
                                             0.1 * std::cos(2 * kPi * x));
          greatest = std::max(greatest, v[i + NX * j]);
          least = std::min(least, v[i + NX * j]);
        }
      // Sections count from 1 with z fastest: k = 31, l = 19 gives 32 + 32 * 19 = 640 = NZ * N4.
      if (!m81writesection(81, k + 1 + NZ * l, v.data(), NX * NY)) return false;
    }
  m81writeextremes(81, NZ * N4, greatest, least);
  unitclose(81);
  return true;
}

// Brings mapy back to the untransformed map, which rezt starts from. trpor comes after the axes,
// counts and unit are filled in.
bool openmap(const std::string& name) {
  M81Header h;
  if (!m81open(81, name, h)) return false;
  for (int i = 1; i <= 6; ++i) {
    mapy.Nx(i) = h.MapPoints[i - 1];
    mapy.XMin(i) = h.MapFirst[i - 1];
    mapy.XMax(i) = h.MapLast[i - 1];
    mapy.Dx(i) = h.MapStep[i - 1];
    mapy.AxisOrder(i) = h.MapAxis[i - 1];
  }
  mapy.NPointsSection = h.SectionPoints;
  mapy.NSections = h.SectionCount;
  mapy.MapUnit = 81;
  trpor();
  return true;
}

}  // namespace

int main() {
  double refmean = 0, refms = 0;
  std::ifstream ref(std::string(VORN_SOURCE_DIR) + "/bench/tmap_scipy.txt");
  // A reference that can't be read leaves both numbers 0, and the run then ends as a mismatch.
  ref >> refmean >> refms;
  namespace fs = std::filesystem;
  // The process number keeps simultaneous runs out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("vorntmapbench" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  resetcontour();
  resetmodul();
  modul.NDim = 4;
  modul.NDimI = 1;
  for (int c = 1; c <= 3; ++c) modul.QVec(c, 1, 1, 1) = static_cast<float>(Q[c - 1]);
  metrics.KPhase = 1;
  file.StructureName = tofield("bench", 80);
  file.StructureNameLen = 5;
  bool ok = writemap("bench.m81");
  const float tmin = 0.f, tmax = 1.f, tstep = 0.05f;
  double best = 1e30, mean = 0;
  for (int run = 0; run < 3 && ok; ++run) {
    // After a run unit 81 holds the t map, so it is closed and the source map opened again,
    // outside the timed part.
    unitclose(81);
    ok = openmap("bench.m81");
    if (!ok) break;
    const auto t0 = std::chrono::steady_clock::now();
    rezt(&tmin, &tmax, &tstep);
    const auto t1 = std::chrono::steady_clock::now();
    // The section count must have gone from 32 * 20 = 640 to 32 * 21 = 672.
    ok = units.ErrFlag == 0 && mapy.NSections == NZ * NT;
    best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  if (ok) {
    std::vector<float> v(NX * NY);
    double sum = 0;
    for (int s = 1; s <= NZ * NT; ++s) {
      // Reads the t map left by the last run; after one failed read no more are tried.
      ok = ok && m81readsection(81, s, v.data(), NX * NY);
      for (float x : v) sum += x;
    }
    mean = sum / (double(NX) * NY * NZ * NT);
  }
  unitcloseall();
  // Leave the scratch directory before it is removed.
  fs::current_path(old);
  std::error_code ec;
  fs::remove_all(dir, ec);
  const bool match = ok && std::abs(mean - refmean) < 1e-5;
  std::printf("tmap: %d x %d x %d map, %d x4 planes, to %d t points: mean %.7e (scipy %.7e)%s\n", NX, NY, NZ, N4,
              NT, mean, refmean, match ? "" : "  MISMATCH");
  std::printf("  transformation (rezt, map file to map file): %8.2f ms\n", best);
  std::printf("  scipy map_coordinates, one core (tools/ref/contour_tmap_bench_scipy.py): %8.2f ms\n", refms);
  std::printf("  ratio %.2f (target <= 1)\n", best / refms);
  return match ? 0 : 1;
}
