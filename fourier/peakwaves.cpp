/*
 * Links the peaks of successive sections into chains and fits those that are long enough by least
 * squares, with a constant and nh sine-cosine pairs per coordinate. A chain starts at the first
 * peak still marked 0, takes at most one peak from each later block through the symmetry
 * operators, and is refitted until its coefficients settle. The marks carry the state between
 * rounds: -1 stands for the chain being built and becomes the chain number or -2 when the round
 * ends. No mark returns to 0 during a search, which is why the outer loop ends.
 */
#include "fourier/peakwaves.h"

#include <algorithm>
#include <cmath>

#include "crystal/symmetry/normcentr.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/konst.h"
#include "platform/maths/smi.h"
#include "crystal/model/symm.h"

namespace vorn {

namespace {

constexpr int MaxHarmonics = 32;

// r continues the preceding point of the chain and may lie outside 0 to 1; t is the fourth
// coordinate after the symmetry operation.
struct Point {
  double r[3];
  double t;
};

// One observation into the packed normal matrix a (element (i, j), j <= i, at i(i-1)/2 + j)
// and the right-hand sides b (m values per coordinate); zero basis values are skipped.
void sumapeaks(const std::vector<double>& f, const double* x, std::vector<double>& a, std::vector<double>& b) {
  const int m = static_cast<int>(f.size());
  for (int i = 1; i <= m; ++i) {
    const double fi = f[static_cast<std::size_t>(i - 1)];
    if (fi == 0.) continue;
    for (int j = 1; j <= i; ++j) {
      const double fj = f[static_cast<std::size_t>(j - 1)];
      // Only the lower triangle is filled: element (3, 2) goes to slot 3*2/2 + 2 - 1 = 4.
      if (fj != 0.) a[static_cast<std::size_t>(i * (i - 1) / 2 + j - 1)] += fi * fj;
    }
    for (int k = 0; k < 3; ++k) b[static_cast<std::size_t>(k * m + i - 1)] += fi * x[k];
  }
}

}  // namespace

std::vector<PeakChain> peakwaves(std::vector<PeakWaveBlock>& blocks, int nh, float dmax, int subsys) {
  std::vector<PeakChain> chains;
  nh = std::clamp(nh, 0, MaxHarmonics);
  const int m = 2 * nh + 1;
  const int nblocks = static_cast<int>(blocks.size());
  const int kp = metrics.KPhase, part = std::max(subsys, 1);
  const double d2max = static_cast<double>(dmax) * dmax;
  const int nsign = symm.ICentro == 1 ? 2 : 1;
  // The previous fit starts at zero in every search, so a repeated search gives the same chains.
  std::vector<double> cprev(static_cast<std::size_t>(3 * m), 0.);
  for (PeakWaveBlock& b : blocks) b.mark.assign(b.x.size(), 0);
  int startblock = 0;
  for (;;) {
    int j0 = -1;
    std::size_t p0 = 0;
    // Blocks before startblock hold no free peak any more, so the scan need not go back to them.
    for (int j = startblock; j < nblocks && j0 < 0; ++j)
      for (std::size_t p = 0; p < blocks[static_cast<std::size_t>(j)].x.size(); ++p)
        if (blocks[static_cast<std::size_t>(j)].mark[p] == 0) {
          j0 = j;
          p0 = p;
          break;
        }
    if (j0 < 0) break;
    startblock = j0;
    PeakWaveBlock& first = blocks[static_cast<std::size_t>(j0)];
    std::vector<Point> points;
    double sum[3];
    float y0[4] = {first.x[p0][0], first.x[p0][1], first.x[p0][2], first.t};
    for (int k = 0; k < 3; ++k) sum[k] = first.x[p0][static_cast<std::size_t>(k)];
    od0do1(y0, y0, 4);
    points.push_back({{y0[0], y0[1], y0[2]}, y0[3]});
    first.mark[p0] = -1;
    float greatest = first.height[p0];
    // Half the height of the starting peak, not of the greatest one met later: a start of 4.0
    // passes over peaks below 2.0.
    const float limit = 0.5f * first.height[p0];
    for (int j = j0 + 1; j < nblocks; ++j) {
      PeakWaveBlock& b = blocks[static_cast<std::size_t>(j)];
      // The last accepted point can lie several blocks back, since a block without a match is
      // simply skipped.
      const Point ref = points.back();
      bool accepted = false;
      for (std::size_t p = 0; p < b.x.size() && !accepted; ++p) {
        if (b.mark[p] != 0 || b.height[p] < limit) continue;
        const float pv[4] = {b.x[p][0], b.x[p][1], b.x[p][2], b.t};
        // The first image within dmax is taken, not the nearest, so the order of peaks, operators
        // and shifts decides the link.
        for (int s = 1; s <= symm.NSymm && !accepted; ++s)
          for (int e = 0; e < nsign && !accepted; ++e)
            for (int c = 1; c <= symm.NLattVec && !accepted; ++c) {
              float y[4];
              for (int i = 1; i <= 4; ++i) {
                double v = 0.;
                for (int l = 1; l <= 4; ++l) v += symm.SymmRot((l - 1) * 4 + i, s, part, kp) * pv[l - 1];
                y[i - 1] = static_cast<float>((e == 0 ? v : -v) + symm.SymmTrans(i, s, part, kp) +
                                              symm.CentrVec(i, c, part, kp));
              }
              od0do1(y, y, 4);
              for (int s1 = -1; s1 <= 1 && !accepted; ++s1)
                for (int s2 = -1; s2 <= 1 && !accepted; ++s2)
                  for (int s3 = -1; s3 <= 1 && !accepted; ++s3) {
                    // The shifts join points across a cell edge: with ref 0.98 and y 0.02 the
                    // shift 1 gives d = 0.04, and the point is stored as 1.02. Without this the
                    // sums for the mean would mix both edges.
                    const double d[3] = {y[0] - ref.r[0] + s1, y[1] - ref.r[1] + s2, y[2] - ref.r[2] + s3};
                    double q = 0.;
                    for (int a = 1; a <= 3; ++a)
                      for (int l = 1; l <= 3; ++l) q += d[a - 1] * metrics.MetricDir(a, l, part, kp) * d[l - 1];
                    if (q > d2max) continue;
                    Point np{{ref.r[0] + d[0], ref.r[1] + d[1], ref.r[2] + d[2]}, y[3]};
                    for (int k = 0; k < 3; ++k) sum[k] += np.r[k];
                    points.push_back(np);
                    greatest = std::max(greatest, b.height[p]);
                    b.mark[p] = -1;
                    accepted = true;
                  }
            }
      }
    }
    const int n = static_cast<int>(points.size());
    double mean[3] = {sum[0] / n, sum[1] / n, sum[2] / n};
    std::vector<double> c(static_cast<std::size_t>(3 * m), 0.);
    // A chain must have points in at least half of the blocks: of 10 blocks 5 points suffice, 4 do
    // not.
    bool ok = 2 * n >= nblocks;
    int iteration = 0;
    while (ok) {
      ++iteration;
      std::vector<double> a(static_cast<std::size_t>(m * (m + 1) / 2), 0.), rhs(static_cast<std::size_t>(3 * m), 0.);
      std::vector<double> f(static_cast<std::size_t>(m));
      for (const Point& pt : points) {
        double qx = 0.;
        // The phase depends on the mean, which the fit itself supplies, so the system is rebuilt
        // and solved again in each pass.
        for (int k = 0; k < 3; ++k) qx += modul.QVec(k + 1, 1, part, kp) * (pt.r[k] - mean[k]);
        const double v = kTwoPi * (pt.t - qx);
        f[0] = 1.;
        for (int h = 1; h <= nh; ++h) {
          f[static_cast<std::size_t>(2 * h - 1)] = std::sin(h * v);
          f[static_cast<std::size_t>(2 * h)] = std::cos(h * v);
        }
        sumapeaks(f, pt.r, a, rhs);
      }
      std::vector<double> w(static_cast<std::size_t>(m));
      int ising = 0;
      smi(a.data(), w.data(), m, ising);
      // A chain with fewer points than the m basis functions, for example, leaves the normal
      // matrix singular and is rejected here.
      if (ising != 0) {
        ok = false;
        break;
      }
      // The three coordinates share one matrix because their basis functions are the same; only
      // the right-hand sides differ.
      for (int k = 0; k < 3; ++k) nasob(a.data(), &rhs[static_cast<std::size_t>(k * m)], &c[static_cast<std::size_t>(k * m)], m);
      for (int k = 0; k < 3; ++k) mean[k] = c[static_cast<std::size_t>(k * m)];
      double delta = 0.;
      for (std::size_t i = 0; i < c.size(); ++i) delta += std::fabs(c[i] - cprev[i]);
      cprev = c;
      if (delta <= 0.001 || iteration > 5) break;
    }
    // The sixth pass ends the loop whatever delta is and is rejected here, so a chain has five
    // passes in which to settle.
    ok = ok && iteration <= 5;
    if (ok) {
      PeakChain ch;
      for (int k = 0; k < 3; ++k) ch.mean[static_cast<std::size_t>(k)] = static_cast<float>(mean[k]);
      for (int h = 1; h <= nh; ++h) {
        std::array<float, 6> wv{};
        for (int k = 0; k < 3; ++k) {
          wv[static_cast<std::size_t>(k)] = static_cast<float>(c[static_cast<std::size_t>(k * m + 2 * h - 1)]);
          wv[static_cast<std::size_t>(k + 3)] = static_cast<float>(c[static_cast<std::size_t>(k * m + 2 * h)]);
        }
        ch.waves.push_back(wv);
      }
      // The sign lets an ascending sort put the strongest chain first: a height of 2.5 gives -250.
      ch.key = static_cast<int>(std::lround(-100.0 * greatest));
      chains.push_back(ch);
    }
    // Read after push_back, so the first accepted chain gets 1.
    const int mark = ok ? static_cast<int>(chains.size()) : -2;
    for (PeakWaveBlock& b : blocks)
      for (int& k : b.mark)
        if (k == -1) k = mark;
  }
  return chains;
}

}  // namespace vorn
