// Benchmark of the Fourier summation: 100 atoms in P1 (12 x 13 x 14 A), d_min 0.7 A, a grid
// of about 0.3 A, printed beside cctbx's fft_map on the same grid (tools/ref/fourier_bench_cctbx.py).
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "files/commands/keywordtables.h"
#include "fourier/fourblocks.h"
#include "fourier/fourcoef.h"
#include "fourier/fourcommands.h"
#include "fourier/fouriersum.h"
#include "platform/blocks/file.h"
#include "platform/blocks/konst.h"
#include "platform/files/fileunits.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"

using namespace vorn;

// Builds the structure factors by direct summation and leaves them, with the grid and the command
// values, in shared blocks that fouriersum works from. Everything must be in place before timed()
// runs, since that helper changes only the error flag and the thread setting. The work is done in
// a scratch directory, which is deleted at the end.
int main() {
  int n[3] = {45, 45, 48}, nref = 0;
  double cctbxms = 0;
  std::ifstream ref(std::string(VORN_SOURCE_DIR) + "/bench/fourier_sum_cctbx.txt");
  // The reference file sets the grid, so both programs sum over the same points. If it can't be
  // opened, the values above stay.
  ref >> n[0] >> n[1] >> n[2] >> nref >> cctbxms;
  const double cell[3] = {12, 13, 14}, dmin = 0.7, volume = 12.0 * 13 * 14;
  // Structure factors of 100 carbon-like point atoms (not timed).
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0, 1);
  double x[100][3];
  for (auto& a : x)
    for (double& c : a) c = u(rng);
  fourcoefs.clear();
  limits.HFirstMin = limits.HSecondMin = 999999;
  limits.HFirstMax = limits.HSecondMax = -999999;
  // In a cell with right angles no index within dmin can exceed edge / dmin: 12 / 0.7 = 17.1 gives
  // h up to 17.
  const int hm[3] = {static_cast<int>(cell[0] / dmin), static_cast<int>(cell[1] / dmin), static_cast<int>(cell[2] / dmin)};
  for (int h = 0; h <= hm[0]; ++h)
    for (int k = -hm[1]; k <= hm[1]; ++k)
      for (int l = -hm[2]; l <= hm[2]; ++l) {
        // Keeps one reflection of each Friedel pair and drops 000: (0, 1, -3) stays, (0, -1, 3) is
        // skipped.
        if (h == 0 && (k < 0 || (k == 0 && l <= 0))) continue;
        const double q = h * h / (cell[0] * cell[0]) + k * k / (cell[1] * cell[1]) + l * l / (cell[2] * cell[2]);
        if (q > 1 / (dmin * dmin)) continue;
        double a = 0, b = 0;
        const double f = 6 * std::exp(-0.25 * q * 1.6);
        for (const auto& p : x) {
          const double ph = 2 * kPi * (h * p[0] + k * p[1] + l * p[2]);
          a += f * std::cos(ph);
          b += f * std::sin(ph);
        }
        // The factor 2 stands for the absent Friedel mate, whose term is the complex conjugate;
        // the division by the volume (2184 A^3) gives a density.
        FourCoef c{{h, k, l, 0, 0, 0}, static_cast<float>(2 * a / volume), static_cast<float>(2 * b / volume)};
        fourcoefs.push_back(c);
        limits.HFirstMax = std::max(limits.HFirstMax, h);
        limits.HSecondMin = std::min(limits.HSecondMin, k);
        limits.HSecondMax = std::max(limits.HSecondMax, k);
      }
  // The whole cell on the grid of cctbx.
  for (int i = 1; i <= 3; ++i) {
    limits.MapPoints(i) = n[i - 1];
    limits.MapFirst(i) = 0.f;
    limits.MapStep(i) = 1.f / n[i - 1];
    // The last point is inclusive and one step short of 1, because 1 repeats 0 by periodicity:
    // with 45 points it is 44/45.
    limits.MapLast(i) = static_cast<float>(n[i - 1] - 1) / n[i - 1];
    limits.MapAxis(i) = i;
  }
  limits.SectionPoints = n[0] * n[1];
  limits.SectionCount = n[2];
  cmdfour.IntValue(FourMaptype) = 4;
  cmdfour.IntValue(FourSubsys) = 1;
  char dir[] = "/tmp/vornbenchXXXXXX";
  if (mkdtemp(dir) == nullptr) return 1;
  std::filesystem::current_path(dir);
  file.StructureName = "b" + std::string(79, ' ');
  file.StructureNameLen = 1;
  makecostab();
  auto timed = [&](int threads) {
    double best = 1e30;
    for (int r = 0; r < 5; ++r) {
      units.ErrFlag = 0;
      setfourierthreads(threads);
      const auto t0 = std::chrono::steady_clock::now();
      fouriersum();
      const auto t1 = std::chrono::steady_clock::now();
      // Closed after the second clock reading, so the closing is not counted.
      unitclose(81);
      best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
  };
  const double one = timed(1), all = timed(0);
  std::printf("fourier_sum: %zu coefficients (cctbx %d), grid %d x %d x %d\n", fourcoefs.size(), nref, n[0], n[1], n[2]);
  std::printf("  summation, one thread : %8.2f ms\n", one);
  std::printf("  summation, all threads: %8.2f ms\n", all);
  std::printf("  cctbx fft_map, one core (measured by tools/ref/fourier_bench_cctbx.py): %8.2f ms\n", cctbxms);
  // Leave the directory before it is deleted.
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  return units.ErrFlag;
}
