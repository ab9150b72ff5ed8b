// Contour tracing of a 1000 x 500 section of 30 Gaussians at 30 levels, best of five runs,
// printed beside contourpy's serial generator on the same grid and levels
// (tools/ref/contour_bench_contourpy.py, bench/contourtrace_contourpy.txt). One core.
// The number of crossings must equal contourpy's distinct points.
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
#include "contour/drawing/kreslimapu.h"
#include "contour/maps/settr.h"
#include "contour/sections/trpor.h"
#include "contour/drawing/vrstvy.h"
#include "fourier/m81file.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/window/inic.h"
#include "platform/kit/kit.h"
#include "crystal/model/metrics.h"
#include "platform/window/setconstants.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/graphwindow.h"

using namespace vorn;

namespace {

// Builds a section from random Gaussians, counts on the grid how often the levels cross it, and
// times tracelevel over the same levels. The grid count is compared with the reference point count
// from the text file, while the tracer's own points and polylines are only printed. The section is
// then written as a map file, read back into the shared blocks and drawn by kreslimapu. The
// samples are stored with x running fastest, index i + NX * j from zero. Exit status 0 needs
// matching counts, successful tracing and a drawn picture.
constexpr int NX = 1000, NY = 500, NG = 30, NL = 30;

struct Lcg {
  unsigned long long s = 20260801;
  double next() {
    // The state stays below 2^31, so the product fits in 64 bits without wrapping and next returns
    // a value in [0, 1).
    s = (s * 1103515245ULL + 12345ULL) % 2147483648ULL;
    return s / 2147483648.0;
  }
};

std::vector<float> field() {
  Lcg g;
  struct Bump {
    double x0, y0, w, a;
  };
  std::vector<Bump> bumps;
  for (int k = 0; k < NG; ++k) {
    Bump b;
    // The four draws are separate statements, which fixes their order. Another order would give
    // other bumps, and the crossing count would no longer match the reference.
    b.x0 = 1 + (NX - 1) * g.next();
    b.y0 = 1 + (NY - 1) * g.next();
    b.w = 15 + 60 * g.next();
    // Amplitudes run from -1 to 2, so the section has hollows as well as hills; the widths run
    // from 15 to 75 grid steps.
    b.a = -1 + 3 * g.next();
    bumps.push_back(b);
  }
  // The bumps are summed in double and rounded to float once at the end, so rounding does not
  // build up over the 30 terms.
  std::vector<double> z(static_cast<std::size_t>(NX) * NY, 0.0);
  for (const Bump& b : bumps)
    for (int j = 1; j <= NY; ++j)
      for (int i = 1; i <= NX; ++i)
        z[i - 1 + NX * (j - 1)] += b.a * std::exp(-((i - b.x0) * (i - b.x0) + (j - b.y0) * (j - b.y0)) / (b.w * b.w));
  return std::vector<float>(z.begin(), z.end());
}

// The whole picture (section read, frame, axes, both level families, saved picture) of the
// same section on the off-screen canvas, best of three; milliseconds, or -1 when it failed.
double wholepicture(const std::vector<float>& v, const std::vector<float>& levels) {
  namespace fs = std::filesystem;
  // The process number in the name keeps simultaneous runs out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("vorncontourbench" + std::to_string(::getpid()));
  fs::create_directories(dir / "tmp");
  {
    std::ofstream ini(dir / "Vorn2000.ini");
    ini << "vorn2000.WindowWidth: 1200\nvorn2000.WindowHeight: 800\nvorn2000.BasicFontWidth: 2.1\n"
           "vorn2000.BasicFontHeight: 4.2\nvorn2000.BasicFontHeightCorr: 0.3\n";
  }
  // The off-screen mode is chosen before inic and the window calls. The ini stream above was
  // closed by its own scope, so its text is on disk by now.
  kitsetoffscreen(true);
  worksp.InstallDir = tofield(dir.string() + "/", 256);
  inic();
  setconstants();
  femakegrwin(10.f, 10.f, 10.f, 10.f);
  femakeacwin(15.f, 15.f, 15.f, 15.f);
  resetcontour();
  for (int i = 1; i <= 6; ++i) metrics.CellDir(i, 1, 1) = i <= 3 ? 10.f : 90.f;
  M81Header h;
  h.MapPoints[0] = NX;
  h.MapPoints[1] = NY;
  h.SectionPoints = NX * NY;
  h.SectionCount = 1;
  h.MapType = 6;
  h.MapStep[0] = h.MapStep[1] = 0.001f;
  // 1000 points span 999 steps, so the last x is 0.999 and not 1; the last y is 0.499.
  h.MapLast[0] = 0.001f * (NX - 1);
  h.MapLast[1] = 0.001f * (NY - 1);
  const std::string map = (dir / "bench.m81").string();
  m81create(81, map, h);
  m81writesection(81, 1, v.data(), NX * NY);
  unitclose(81);
  M81Header r;
  if (!m81open(81, map, r)) return -1;
  for (int i = 1; i <= 6; ++i) {
    // The limits come from the header read back from the file, not from the one written, so the
    // file round trip is part of what is tested.
    mapy.Nx(i) = r.MapPoints[i - 1];
    mapy.XMin(i) = r.MapFirst[i - 1];
    mapy.XMax(i) = r.MapLast[i - 1];
    mapy.Dx(i) = r.MapStep[i - 1];
  }
  mapy.NPointsSection = NX * NY;
  mapy.NSections = 1;
  mapy.MapType = 6;
  mapy.SignMode = 0;
  mapy.PictureFile = tofield((dir / "bench_map.bmp").string(), 80);
  conwork.reserve(NX * NY, 1);
  conpar.ExplicitLevels = 1;
  conpar.NLevels = static_cast<int>(levels.size());
  for (int l = 1; l <= conpar.NLevels; ++l) conpar.Level(l) = levels[l - 1];
  trpor();
  settr();
  double best = 1e30;
  for (int run = 0; run < 3; ++run) {
    const auto t0 = std::chrono::steady_clock::now();
    kreslimapu(0);
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  const bool ok = units.ErrFlag == 0 && mapy.MapShown == 1;
  unitclose(81);
  // With an error code, a failed clean-up does not throw and the measured result is still
  // returned.
  std::error_code ec;
  fs::remove_all(dir, ec);
  return ok ? best : -1;
}

}  // namespace

int main() {
  int refpoints = 0;
  double refms = 0;
  std::ifstream ref(std::string(VORN_SOURCE_DIR) + "/bench/contourtrace_contourpy.txt");
  // If the file cannot be read, both values stay 0, the counts do not match and the program
  // returns 1.
  ref >> refpoints >> refms;

  const std::vector<float> v = field();
  const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  std::vector<float> levels;
  // Levels lie in the middle of 30 equal bands, the first at 1/60 and the last at 59/60 of the
  // range. None falls on the minimum or maximum.
  for (int k = 0; k < NL; ++k) levels.push_back(static_cast<float>(*lo + (*hi - *lo) * (k + 0.5) / NL));
  // Crossings counted on the grid segments, independently of the tracer.
  long crossings = 0;
  for (float c : levels)
    for (int j = 0; j < NY; ++j)
      for (int i = 0; i < NX; ++i) {
        // A value equal to the level counts as above it, so a grid point exactly on a level is not
        // counted twice along a line: with level 0.5, the values 0.2, 0.5, 0.7 give one crossing.
        // Looking only at the next point in x and in y visits each segment once.
        const bool up = v[i + NX * j] >= c;
        if (i + 1 < NX && up != (v[i + 1 + NX * j] >= c)) ++crossings;
        if (j + 1 < NY && up != (v[i + NX * (j + 1)] >= c)) ++crossings;
      }

  // One mark per grid point. The marks and the traced lines are declared outside the timed loop
  // and reused by all levels and runs.
  std::vector<int> marks(v.size());
  TracedLines t;
  double best = 1e30;
  long points = 0, lines = 0;
  bool ok = true;
  for (int run = 0; run < 5; ++run) {
    points = lines = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (float c : levels) {
      // The call stands left of the && so that it is still made after an earlier level has failed;
      // otherwise the remaining levels would be skipped and the time would be too short.
      ok = tracelevel(v.data(), NX, NY, c, marks.data(), t) && ok;
      points += static_cast<long>(t.x.size());
      lines += t.lines();
    }
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  const bool match = ok && crossings == refpoints;
  std::printf("contourtrace: %d x %d section, %d Gaussians, %d levels: %ld crossings (contourpy %d)%s\n",
              NX, NY, NG, NL, crossings, refpoints, match ? "" : "  MISMATCH");
  std::printf("  tracing (tracelevel)  : %8.2f ms, %ld polylines, %ld points\n", best, lines, points);
  std::printf("  contourpy serial, one core (tools/ref/contour_bench_contourpy.py): %8.2f ms\n", refms);
  std::printf("  ratio %.2f (target <= 2)\n", best / refms);
  const double whole = wholepicture(v, levels);
  std::printf("  whole picture (kreslimapu, off-screen canvas 1200 x 800): %8.2f ms\n", whole);
  return match && whole > 0 ? 0 : 1;
}
