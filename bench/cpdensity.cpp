// Benchmark of the multipole density with gradient and Hessian (order 2) on a 64^3 grid of
// P 1 21/c 1 models of 20 and 200 atoms in the cell (LMult 6, cells of the same density), one
// thread and two threads (the values must equal the serial ones), and of the gradient paths
// of the basin search. No library computes this density, so only our figures are printed.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "contour/topology/chdgetneighbours.h"
#include "contour/topology/chdgetrhoanddrho.h"
#include "contour/topology/chdsearchsource.h"
#include "contour/contour.h"
#include "contour/topology/topolc.h"
#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/maths/slater.h"
#include "crystal/atoms/symms.h"
#include "crystal/model/metrics.h"
#include "crystal/model/symm.h"
#include "platform/blocks/konst.h"

using namespace vorn;

namespace {

// Builds synthetic crystals directly in the shared blocks and times chdgetrhoarray over a grid
// with one and two threads, then chdsearchsource from a sample of grid points. model must run
// first, because the grid, the neighbour count and the paths use the cell and atoms it leaves
// behind. The threads read the same model but each has its own Pdf and its own part of the output.
// Rates are also given per image, so that the 20-atom and 200-atom cells can be compared.
constexpr int Grid = 64;

// Monoclinic cell with angles in degrees: a lies along Cartesian x, b along y, and c in the xz
// plane. The inverse is written out in closed form and needs sin(beta) different from zero. The
// metric tensor is the transposed matrix times the matrix, so element (1,3) becomes a * c *
// cos(beta).
void setcell(double a, double b, double c, double beta) {
  const double cb = std::cos(beta * kPi / 180.0), sb = std::sin(beta * kPi / 180.0);
  const double o[3][3] = {{a, 0, c * cb}, {0, b, 0}, {0, 0, c * sb}};
  const double oi[3][3] = {{1 / a, 0, -cb / (a * sb)}, {0, 1 / b, 0}, {0, 0, 1 / (c * sb)}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      metrics.OrthoMat(i + 1, j + 1, 1, 1) = static_cast<float>(o[i][j]);
      metrics.OrthoMatInv(i + 1, j + 1, 1, 1) = static_cast<float>(oi[i][j]);
      double g = 0;
      for (int k = 0; k < 3; ++k) g += o[k][i] * o[k][j];
      metrics.MetricDir(i + 1, j + 1, 1, 1) = static_cast<float>(g);
    }
}

// nind independent atoms, four images each; the cell scaled to keep 13 A^3 per atom.
void model(int nind) {
  // The blocks are shared and this function is called several times, so they are reset first;
  // otherwise values from a larger model would remain.
  resetcm4();
  resetatomy();
  resetsymm();
  resetsymms();
  resetmetrics();
  resetcontour();
  resettopolc();
  // The edges grow with the cube root of the atom count, so the density stays the same: 5 atoms
  // give s = 1 and about 261 A^3 for 20 images, 50 atoms give s = 2.154 and ten times the volume
  // for 200.
  const double s = std::cbrt(nind / 5.0);
  setcell(5.5 * s, 6.5 * s, 7.5 * s, 103.0);
  // Each row holds a rotation, row by row, in its first nine numbers and the translation in the
  // last three. Element (3,3) of the second operation is thus ops[1][8] = -1.
  const float ops[4][12] = {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
                            {-1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0.5f, 0.5f},
                            {-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0},
                            {1, 0, 0, 0, -1, 0, 0, 0, 1, 0, 0.5f, 0.5f}};
  symm.NSymm = 4;
  symm.ICentro = 2;
  for (int k = 1; k <= 4; ++k)
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j) symm.SymmRot3(i, j, k, 1, 1) = ops[k - 1][(i - 1) * 3 + j - 1];
      symm.SymmTrans(i, k, 1, 1) = ops[k - 1][9 + i - 1];
    }
  // The radial tables have a step of 1/30 and start at r = 0 for index 1. The value and both
  // derivatives take the same factor, which keeps them consistent with each other.
  for (int i = 1; i <= RhoTabPoints; ++i) {
    float d[3];
    const float r = (i - 1) / 30.f;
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
    // Gives 2, 2, 2, 3, 4, 5, 6, 7 for l from 1 to 8.
    atomy.NSlater(l, 1, 1) = l <= 3 ? 2 : l - 1;
  }
  // The fixed seed makes model(5) give the same atoms each time, so the path timing at the end
  // uses the crystal of the first density timing.
  std::mt19937 gen(1);
  std::uniform_real_distribution<float> u(0.f, 1.f), p(-0.3f, 0.3f);
  cm4.NAtAll = nind;
  atchd.NAtChd = 0;
  for (int a = 1; a <= nind; ++a) {
    cm4.AtType(a) = 1;
    cm4.AtPart(a) = 1;
    cm4.Ai(a) = 1.f;
    symms.SiteMult(a) = 1.f;
    cm4.MultOrder(a) = 6;
    cm4.Kappa(a) = 1.f;
    cm4.KappaP(a) = 0.95f;
    cm4.A0(a) = 2.f;
    cm4.Phason(a) = 4.f;
    for (int k = 1; k <= 25; ++k) cm4.MultPop(k, a) = p(gen);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) cm4.AtLocMat(i, j, a) = metrics.OrthoMat(i, j, 1, 1);
    for (int i = 1; i <= 3; ++i) cm4.AtX(i, a) = u(gen);
    for (int k = 1; k <= 4; ++k) {
      // Images are numbered consecutively, so image k of atom a is entry 4 * (a - 1) + k.
      const int m = ++atchd.NAtChd;
      for (int i = 1; i <= 3; ++i) {
        float y = symm.SymmTrans(i, k, 1, 1);
        for (int j = 1; j <= 3; ++j) y += symm.SymmRot3(i, j, k, 1, 1) * cm4.AtX(j, a);
        // Subtracting the floor brings the image into the cell, also for negative values: -0.3
        // becomes 0.7.
        atchd.XChd(i, m) = y - std::floor(y);
      }
      atchd.IAtChd(m) = a;
      atchd.ISymChd(m) = k;
      // Stands after the populations and the local matrix of atom a have been filled, and writes
      // the column of this image.
      chdrotatepop(a, k, &atchd.PopChd(1, m));
    }
  }
  pdf.AtomCutoff = 4.5f;
  mapy.MapSubsystem = 1;
}

// Takes the centres of the 64^3 boxes, from 0.5/64 to 63.5/64 along each axis, and returns them as
// Cartesian x, y, z triples with the third index running fastest.
std::vector<float> gridpoints() {
  std::vector<float> xyz;
  xyz.reserve(3 * Grid * Grid * Grid);
  for (int i = 0; i < Grid; ++i)
    for (int j = 0; j < Grid; ++j)
      for (int k = 0; k < Grid; ++k) {
        const float f[3] = {(i + 0.5f) / Grid, (j + 0.5f) / Grid, (k + 0.5f) / Grid};
        for (int r = 1; r <= 3; ++r) {
          float c = 0.f;
          for (int q = 1; q <= 3; ++q) c += metrics.OrthoMat(r, q, 1, 1) * f[q - 1];
          xyz.push_back(c);
        }
      }
  return xyz;
}

double seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Points per second with nthreads threads, each over its own neighbour list and part of the
// grid; the values into val.
double run(const std::vector<float>& xyz, int nthreads, std::vector<float>& val) {
  const int n = static_cast<int>(xyz.size() / 3);
  // Ten values per point: the density, three gradient components and six of the symmetric Hessian.
  val.assign(10 * static_cast<std::size_t>(n), 0.f);
  std::vector<std::unique_ptr<Pdf>> lists;
  for (int t = 0; t < nthreads; ++t) {
    lists.push_back(std::make_unique<Pdf>());
    // A new Pdf does not have the cutoff set by model, so it is copied in. The lists are made
    // before the clock starts.
    lists.back()->AtomCutoff = pdf.AtomCutoff;
  }
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (int t = 0; t < nthreads; ++t) {
    const int first = static_cast<int>(static_cast<long>(n) * t / nthreads);
    const int last = static_cast<int>(static_cast<long>(n) * (t + 1) / nthreads);
    // t, first and last are captured by value because they change or end with each pass of the
    // loop. The rest is captured by reference, which holds because all threads are joined before
    // the function returns.
    threads.emplace_back([&, t, first, last] {
      chdgetrhoarray(&val[10 * static_cast<std::size_t>(first)], &xyz[3 * static_cast<std::size_t>(first)],
                     last - first, 2, *lists[t]);
    });
  }
  for (auto& th : threads) th.join();
  return n / seconds(t0);
}

// Mean number of images within the cutoff per grid point (sampled).
double imagesperpoint(const std::vector<float>& xyz) {
  long items = 0;
  int count = 0;
  // A step of 97 samples 2703 of the 262144 points, enough for a mean without a full pass.
  for (std::size_t p = 0; p < xyz.size() / 3; p += 97) {
    float x[3];
    for (int r = 1; r <= 3; ++r) {
      // The grid is Cartesian, so the point is turned back into fractional coordinates for the
      // neighbour search.
      x[r - 1] = 0.f;
      for (int q = 1; q <= 3; ++q) x[r - 1] += metrics.OrthoMatInv(r, q, 1, 1) * xyz[3 * p + q - 1];
    }
    chdgetneighbours(x, pdf.AtomCutoff);
    items += pdf.NItems;
    ++count;
  }
  return static_cast<double>(items) / count;
}

}  // namespace

int main() {
  double rate20 = 0, perimage20 = 0;
  for (int nind : {5, 50}) {
    model(nind);
    const std::vector<float> xyz = gridpoints();
    std::vector<float> serial, parallel;
    const double one = run(xyz, 1, serial);
    const double two = run(xyz, 2, parallel);
    // Compares the floats exactly, without a tolerance; a single NaN would also be reported as a
    // difference.
    const bool same = serial == parallel;
    const double images = imagesperpoint(xyz);
    std::printf("cpdensity %3d atoms: %9.0f points/s (1 thread), %9.0f points/s (2 threads, x%.2f, values %s), "
                "%.1f images per point, %9.0f images/s\n",
                4 * nind, one, two, two / one, same ? "equal" : "DIFFER", images, one * images);
    // The smaller model has to come first in the list, since its rates are stored here for the
    // comparison printed with the larger one.
    if (nind == 5) {
      rate20 = one;
      perimage20 = one * images;
    } else {
      std::printf("cpdensity 200-atom images/s over 20-atom: %.2f (target >= 0.5); 20-atom points/s "
                  "%.0f (target >= 50000)\n",
                  one * images / perimage20, rate20);
    }
  }
  // Gradient paths from 200 points of the 20-atom model.
  model(5);
  intprop.PathStep = 0.05f;
  for (int a = 1; a <= cm4.NAtAll; ++a) intprop.BetaRad(a) = 0.3f;
  intprop.IAtInt = 1;
  for (int k = 1; k <= 3; ++k) {
    float c = 0.f;
    for (int q = 1; q <= 3; ++q) c += metrics.OrthoMat(k, q, 1, 1) * cm4.AtX(q, 1);
    intprop.XCart(k, 1) = c;
  }
  std::vector<float> xyz = gridpoints();
  std::vector<float> start;
  // The step of 1311 reaches 200 points spread over the whole grid, the last at 260889; the limit
  // of 600 floats stands for the same number.
  for (std::size_t p = 0; p < xyz.size() / 3 && start.size() < 600; p += 1311)
    start.insert(start.end(), &xyz[3 * p], &xyz[3 * p] + 3);
  const int n = static_cast<int>(start.size() / 3);
  std::vector<int> state(n);
  // A plain array is used because vector<bool> offers no pointer to bool. The trailing parentheses
  // set all entries to false.
  std::unique_ptr<bool[]> done(new bool[n]());
  const auto t0 = std::chrono::steady_clock::now();
  chdsearchsource(start.data(), done.get(), n, 2, state.data());
  const double t = seconds(t0);
  std::printf("cpdensity paths: %d paths in %.2f s, %.0f paths/s (step 0.05 A, 2 sub-steps)\n", n, t, n / t);
  return 0;
}
