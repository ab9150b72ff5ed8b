// Benchmark of the model maps and general sections of the contour viewer, one core: points
// per second of a 200 x 200 section of the multipole density (kind 0) of 20 hexadecapole
// atoms, of the j.p.d.f. of the same atoms with ranks 3 and 4, and of a general section of a
// 64^3 map, each through concalcgeneral, beside the numpy and scipy figures of
// tools/ref/modelmap_bench_numpy.py (bench/modelmap_numpy.txt) for the same model and grid.
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "contour/maps/concalcgeneral.h"
#include "contour/sections/conmakegensection.h"
#include "contour/contour.h"
#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/model/comp.h"
#include "crystal/model/commen.h"
#include "crystal/metrics/setmet.h"
#include "crystal/maths/slater.h"
#include "fourier/m81file.h"
#include "platform/blocks/file.h"
#include "platform/blocks/konst.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"

using namespace vorn;
namespace fs = std::filesystem;

namespace {

// Sets up a synthetic crystal in the shared blocks, then times concalcgeneral on three jobs chosen
// through zaklc: two maps computed from the atoms and one section cut from a map file. model()
// must come first, because plane() and the map runs rely on its cell. The stored map is written
// only before the third job, which also switches to the tilted plane. All files lie in a scratch
// directory that is removed at the end.
constexpr float A = 12.f;
constexpr int NAt = 20, N = 200;

// A linear congruential generator modulo 2^32, the wrap coming from the unsigned arithmetic. u()
// lies in [0, 1) and the sequence is the same in every run.
struct Lcg {
  std::uint32_t s;
  double u() {
    s = 1664525u * s + 1013904223u;
    return static_cast<double>(s) / 4294967296.0;
  }
};

// The order matters: the resets come first, the cell is set before setmet, and the metric factors
// are read after it. The draws from g are taken atom by atom, so adding or moving one changes all
// the numbers that follow.
void model() {
  resetcm4();
  resetatomy();
  resetsymm();
  resetmetrics();
  resetmodul();
  resetcomp();
  resetcommen();
  resetcontour();
  for (int i = 1; i <= 3; ++i) {
    metrics.CellDir(i, 1, 1) = A;
    metrics.CellDir(i + 3, 1, 1) = 90.f;
  }
  setmet(0);
  for (int i = 1; i <= 6; ++i) mapy.AxisOrder(i) = i;
  symm.NSymm = 1;
  symm.ICentro = 2;
  for (int i = 1; i <= 3; ++i) {
    symm.SymmRot3(i, i, 1, 1, 1) = 1.f;
    // The diagonal of the 3 x 3 matrix stored as nine numbers, places 1, 5 and 9, which makes the
    // single operator the identity.
    symm.SymmRot((i - 1) * 3 + i, 1, 1, 1) = 1.f;
  }
  atomy.NAtFormula = 1;
  for (int i = 1; i <= RhoTabPoints; ++i) {
    // The tables start at r = 0 and have 30 steps per unit of r, so entry 31 is r = 1.
    const float r = (i - 1) / 30.f;
    float d[3];
    slaterdensityder(r, 6.f, 0, d);
    atomy.RhoCoreTab(i, 1, 1) = 36.f * d[0];
    atomy.RhoCoreDerTab(i, 1, 1, 1) = 36.f * d[1];
    atomy.RhoCoreDerTab(i, 2, 1, 1) = 36.f * d[2];
    slaterdensityder(r, 3.5f, 2, d);
    atomy.RhoValTab(i, 1, 1) = 21.9f * d[0];
    atomy.RhoValDerTab(i, 1, 1, 1) = 21.9f * d[1];
    atomy.RhoValDerTab(i, 2, 1, 1) = 21.9f * d[2];
  }
  for (int l = 1; l <= 8; ++l) {
    atomy.ZSlater(l, 1, 1) = 2.f + 0.3f * l;
    // Gives 2, 2, 2, 3, 4, 5, 6, 7 for l = 1 to 8.
    atomy.NSlater(l, 1, 1) = l <= 3 ? 2 : l - 1;
  }
  Lcg g{8003};
  const float u6[6] = {0.02f, 0.025f, 0.03f, 0.002f, -0.001f, 0.003f};
  cm4.NAtAll = cm4.NAtInd = NAt;
  pdf.NItems = NAt;
  for (int a = 1; a <= NAt; ++a) {
    for (int i = 1; i <= 3; ++i) cm4.AtX(i, a) = static_cast<float>(g.u());
    for (int k = 1; k <= 25; ++k) cm4.MultPop(k, a) = static_cast<float>(0.6 * g.u() - 0.3);
    // A symmetric tensor of rank 3 has 10 independent components and one of rank 4 has 15; both
    // sets are drawn evenly about zero.
    for (int k = 1; k <= 10; ++k) cm4.C3(k, a) = static_cast<float>(2e-6 * (2 * g.u() - 1));
    for (int k = 1; k <= 15; ++k) cm4.D4(k, a) = static_cast<float>(4e-8 * (2 * g.u() - 1));
    cm4.AtType(a) = 1;
    cm4.AtPart(a) = cm4.AtPhase(a) = 1;
    cm4.Ai(a) = 1.f;
    cm4.AdpType(a) = 4;
    cm4.MultOrder(a) = 6;
    cm4.Kappa(a) = 1.f;
    cm4.KappaP(a) = 0.95f;
    cm4.A0(a) = 2.f;
    cm4.Phason(a) = 4.f;
    // Turns the same six U values into beta for every atom, using the factors of the cell.
    for (int j = 1; j <= 6; ++j) cm4.Beta(j, a) = u6[j - 1] * metrics.UToBetaFactor(j, 1, 1);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) cm4.AtLocMat(i, j, a) = metrics.OrthoMat(i, j, 1, 1);
    pdf.ItemAtom(a) = a;
    pdf.ItemSymm(a) = 1;
    pdf.ItemWeight(a) = 1.f;
    pdf.ItemOrder(a) = a;
    for (int k = 1; k <= 5; ++k) pdf.ItemTerms(k, a) = 1;
    // the image nearest to the section plane z = 1/2
    for (int i = 1; i <= 3; ++i) pdf.ItemX(i, a) = cm4.AtX(i, a);
  }
  pdf.AtomCutoff = 3.f;
}

// The section z = 1/2 over the cell, 0.06 A apart; or the tilted one through the map.
void plane(bool tilted) {
  // Each row is one point of the plane in fractional coordinates, while PlanePoint takes the
  // coordinate first and the point second.
  const float p[3][3] = {{0.f, 0.f, 0.5f}, {1.f, 0.f, 0.5f}, {0.f, 1.f, 0.5f}};
  const float q[3][3] = {{0.1f, 0.05f, 0.2f}, {0.9f, 0.2f, 0.3f}, {0.0f, 0.75f, 0.5f}};
  for (int k = 1; k <= 3; ++k)
    for (int i = 1; i <= 3; ++i) conplane.PlanePoint(i, k) = tilted ? q[k - 1][i - 1] : p[k - 1][i - 1];
  conplane.PlaneStep = 0.06f;
  for (int k = 1; k <= 3; ++k) conplane.PlaneShift(k) = 0.f;
  // N points have N - 1 steps between them: 0.06 * 199 = 11.94 A, just inside the 12 A edge.
  conplane.PlaneScope(1) = conplane.PlaneScope(2) = 0.06f * (N - 1);
  conplane.PlaneScope(3) = 0.f;
  // Called once the points, step, shift and scope are all set.
  conmakegensection();
  zaklc.GenSect = 1;
}

// Writes a smooth periodic map of 64 sections, the first axis running fastest, with section
// numbers from 1. The unit is closed at the end, as the timed section job opens the file again on
// unit 81.
void storedmap(const std::string& name) {
  M81Header h;
  for (int i = 0; i < 3; ++i) {
    h.MapPoints[i] = 64;
    h.MapStep[i] = 1.f / 64;
    h.MapLast[i] = 63.f / 64;
  }
  h.SectionPoints = 64 * 64;
  h.SectionCount = 64;
  h.MapType = 5;
  m81create(81, name, h);
  std::vector<float> s(64 * 64);
  for (int k = 0; k < 64; ++k) {
    for (int j = 0; j < 64; ++j)
      for (int i = 0; i < 64; ++i)
        s[i + 64 * j] = static_cast<float>(std::cos(2 * kPi * (i / 64. + 0.1)) +
                                           0.6 * std::sin(2 * kPi * (2 * j / 64. + k / 64.)));
    m81writesection(81, k + 1, s.data(), 64 * 64);
  }
  unitclose(81);
}

// Returns points per second from the shortest of five runs; 0.02 s would give 40000 / 0.02 = 2 000
// 000.
double best(const std::function<void()>& f) {
  double t = 1e30;
  for (int r = 0; r < 5; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    t = std::min(t, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return double(N) * N / t;
}

}  // namespace

int main() {
  char tmpl[] = "/tmp/vornmodelmapXXXXXX";
  if (mkdtemp(tmpl) == nullptr) return 1;
  const fs::path dir = tmpl;
  const std::string base = (dir / "bench").string();
  // The name is followed by blanks, so StructureNameLen carries its real length.
  file.StructureName = base + std::string(80, ' ');
  file.StructureNameLen = static_cast<int>(base.size());
  std::map<std::string, double> ref;
  {
    std::ifstream in(std::string(VORN_SOURCE_DIR) + "/bench/modelmap_numpy.txt");
    for (std::string name; in >> name;) {
      // A word starting with # makes the rest of its line a comment; other lines are a name and a
      // figure.
      if (name[0] == '#') {
        std::getline(in, name);
        continue;
      }
      in >> ref[name];
    }
  }
  model();
  plane(false);
  zaklc.MapKind = 4;
  zaklc.ModelMap = 1;
  zaklc.DensityKind = 0;
  const double dens = best([] { concalcgeneral(); });
  // Taken here, before the later jobs run through the same block.
  const float dmax = mapy.MapMax;
  zaklc.MapKind = 3;
  const double jpdf = best([] { concalcgeneral(); });
  storedmap(base + ".m81");
  plane(true);
  zaklc.MapKind = 1;
  zaklc.ModelMap = 0;
  const double sect = best([&] {
    M81Header h;
    // Opening the file and copying its header belong to the timed work. The header counts axes
    // from 0, mapy from 1.
    m81open(81, base + ".m81", h);
    for (int i = 1; i <= 6; ++i) {
      mapy.Nx(i) = h.MapPoints[i - 1];
      mapy.XMin(i) = h.MapFirst[i - 1];
      mapy.XMax(i) = h.MapLast[i - 1];
      mapy.Dx(i) = h.MapStep[i - 1];
    }
    mapy.NPointsSection = h.SectionPoints;
    mapy.MapType = h.MapType;
    concalcgeneral();
  });
  std::printf("model maps and sections, %d x %d points, one core (points/s)\n", N, N);
  std::printf("%-8s %12s %12s %8s %s\n", "map", "ours", "reference", "ratio", "target");
  auto line = [&](const char* name, double ours, const char* target) {
    // A name missing from the reference file prints 0 for both reference and ratio.
    const double r = ref.count(name) ? ref[name] : 0.;
    std::printf("%-8s %12.0f %12.0f %8.2f %s\n", name, ours, r, r > 0 ? ours / r : 0., target);
  };
  line("density", dens, ">= 5 x numpy");
  line("jpdf", jpdf, ">= 5 x numpy");
  line("section", sect, ">= 1 x scipy");
  std::printf("largest density %.3f e/A^3, error flag %d\n", dmax, units.ErrFlag);
  unitcloseall();
  fs::remove_all(dir);
  return 0;
}
