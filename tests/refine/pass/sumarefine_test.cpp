// The normal equations of a pass against numpy, over the three parameter regions, with one
// and two threads of the block update.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/keys.h"
#include "platform/messages/console.h"
#include "platform/blocks/units.h"
#include "refine/pass/normalmatrix.h"
#include "refine/refine.h"
#include "refine/sf/sfcalc.h"
#include "refine/pass/threadpool.h"
#include "platform/refdata.h"

using namespace vorn;

namespace {

struct Reference {
  std::vector<std::vector<double>> obs;  // w, dy, x1..x12
  std::vector<double> a, b;              // packed by rows; 1-based
};

Reference loadreference() {
  Reference r;
  r.a.push_back(0.);
  r.b.push_back(0.);
  for (const std::string& line : vorntest::reflines("refloop_normal.txt")) {
    const std::string tag = line.substr(0, line.find(' '));
    const std::vector<double> v = vorntest::numbers(line.substr(line.find(' ') + 1));
    if (tag == "obs") r.obs.push_back(v);
    if (tag == "a") r.a.insert(r.a.end(), v.begin(), v.end());
    if (tag == "b") r.b.insert(r.b.end(), v.begin(), v.end());
  }
  return r;
}

// Four refined parameters in each region; the places between them carry values that a
// wrong compression would pick up.
const int Refined[12] = {1, 3, 502, 6521, 27050, 27051, 27100, 28000, 127040, 127041, 127045, 127100};

// With flushat > 0 the matrix is also flushed after that many observations.
std::vector<double> accumulate(const Reference& ref, int nthreads, size_t flushat = 0) {
  resetkeys();
  resetnpcom();
  npcom.KiEndMain = 27039;
  npcom.KiBegMolAt = 27040;
  npcom.KiEndMolAt = 30000;
  npcom.KiEndMolPos = 127200;
  npcom.NPar = 12;
  for (int p : Refined) keys.Key(p) = 1;
  keys.Key(127041) = -1;  // a following parameter is a row of the matrix too
  normeqreset(12);
  normeq.NThreads = nthreads;
  for (size_t k = 0; k < ref.obs.size(); ++k) {
    if (k == flushat && k > 0) normeqflush();
    const auto& o = ref.obs[k];
    for (int p = 1; p <= 127200; ++p) derivs.DA[p] = 1.0e6f;
    for (int k = 0; k < 12; ++k) derivs.DA[Refined[k]] = static_cast<float>(o[2 + k]);
    refl.wt = static_cast<float>(o[0]);
    refl.dy = static_cast<float>(o[1]);
    sumarefine();
  }
  normeqflush();
  std::vector<double> out(normeq.A.begin(), normeq.A.end());
  out.insert(out.end(), normeq.b.begin() + 1, normeq.b.end());
  return out;
}

TEST(Sumarefine, MatrixAndRightSideEqualNumpy) {
  const Reference ref = loadreference();
  ASSERT_EQ(ref.obs.size(), 200u);
  ASSERT_EQ(ref.a.size(), 79u);
  // Also flushed between: two blocks (both sets of tiles) before, one after, which must not
  // bring back what the second set held.
  for (const size_t flushat : {size_t{0}, size_t{150}}) {
    SCOPED_TRACE(flushat);
    const std::vector<double> one = accumulate(ref, 1, flushat);
    for (int m = 1; m <= 78; ++m) EXPECT_NEAR(one[m], ref.a[m], 1e-12 * std::fabs(ref.a[m]) + 1e-12) << m;
    for (int i = 1; i <= 12; ++i) EXPECT_NEAR(one[78 + i], ref.b[i], 1e-12 * std::fabs(ref.b[i]) + 1e-12) << i;
  }
}

TEST(Sumarefine, ThreadsGiveIdenticalMatrices) {
  // 302 parameters so that the rows are really shared out and the last four rows are two.
  resetkeys();
  resetnpcom();
  npcom.KiEndMain = 402;
  npcom.NPar = 302;
  for (int p = 101; p <= 402; ++p) keys.Key(p) = 1;
  std::vector<double> result[3];
  for (int nt = 1; nt <= 3; ++nt) {
    normeqreset(302);
    normeq.NThreads = nt;
    unsigned s = 12345;
    for (int k = 0; k < 150; ++k) {
      for (int p = 101; p <= 402; ++p) {
        s = s * 1103515245u + 12345u;
        derivs.DA[p] = static_cast<float>((s >> 8) % 20001) / 10000.f - 1.f;
      }
      refl.wt = 1.f + 0.01f * k;
      refl.dy = 0.5f - 0.003f * k;
      sumarefine();
    }
    normeqflush();
    result[nt - 1] = normeq.A;
    result[nt - 1].insert(result[nt - 1].end(), normeq.b.begin(), normeq.b.end());
  }
  EXPECT_EQ(result[0], result[1]);
  EXPECT_EQ(result[0], result[2]);
}

}  // namespace

namespace {

TEST(Sumarefine, KeysUnequalToTheMatrixStopWithAnError) {
  resetkeys();
  resetnpcom();
  units.ErrFlag = 0;
  npcom.KiEndMain = 10;
  npcom.NPar = 3;
  keys.Key(2) = keys.Key(5) = 1;  // two refined, the matrix was made for three
  normeqreset(3);
  consolesetinput("");
  consolecapturestart();
  sumarefine();
  const std::string out = consolecapturestop();
  consoleclearinput();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(normeq.NBuffered, 0);
  EXPECT_NE(out.find("does not agree"), std::string::npos) << out;
  units.ErrFlag = 0;
}

}  // namespace

namespace {

// Observations from .. nobs - 1 by observe(k) in steps of 300 on thread 0 of three, while the
// other two add the blocks queued before the step and write their deferred rows; written(from)
// runs on thread 1 once the rows of the step before are written.
template <class Observe, class Written>
void deferredsteps(int nobs, const Observe& observe, const Written& written) {
  for (int from = 0; from < nobs; from += 300) {
    const int ntasks = normeqtake();
    std::atomic<int> task{0};
    threadpoolrun(3, [&](int t) {
      if (t == 0) {
        for (int k = from; k < std::min(from + 300, nobs); ++k) observe(k);
      } else {
        for (int c; (c = task.fetch_add(1)) < ntasks;) normeqtask(c);
        normeqrowswritten();
        if (t == 1) written(from);
      }
    });
    ASSERT_EQ(task.load() >= ntasks, true);
    normeqdone();
  }
}

// 1100 observations of 300 parameters: blocks of observations, four rows of tiles, and
// weights of both signs, against numpy; the same matrix with one and three threads, with the
// blocks deferred and added by threads while this one goes on buffering the next ones, and
// with their rows too written by those threads, from vectors that are spoilt once written.
TEST(Sumarefine, TilesAndNegativeWeightsEqualNumpy) {
  std::vector<double> diag, rowsum, b;
  std::vector<std::vector<double>> elements;
  for (const std::string& line : vorntest::reflines("normal_tiles.txt")) {
    const std::string tag = line.substr(0, line.find(' '));
    const std::vector<double> v = vorntest::numbers(line.substr(line.find(' ') + 1));
    if (tag == "diag") diag = v;
    if (tag == "rowsum") rowsum = v;
    if (tag == "b") b = v;
    if (tag == "e") elements.push_back(v);
  }
  const int n = 300, nobs = 1100;
  ASSERT_EQ(diag.size(), static_cast<size_t>(n));
  ASSERT_EQ(rowsum.size(), static_cast<size_t>(n));
  ASSERT_EQ(b.size(), static_cast<size_t>(n));
  ASSERT_EQ(elements.size(), 10u);
  // Passes: one thread; three, the blocks added on the workers while this one buffers the
  // next; the same with other runs of the pool in between; deferred.
  std::vector<double> result[5];
  int between = 0;
  for (int pass = 0; pass < 5; ++pass) {
    resetnpcom();
    npcom.NPar = n;
    normeqreset(n);
    normeq.NThreads = pass == 0 ? 1 : 3;
    const bool deferred = pass >= 3, later = pass == 4;
    std::vector<std::vector<float>> kept(later ? nobs : 0);
    if (deferred) normeqdefer(true);
    unsigned s = 20261216u;
    auto next = [&] {
      s = s * 1664525u + 1013904223u;
      return static_cast<double>(s >> 9) / 4194304. - 1.;
    };
    std::vector<float> g(static_cast<size_t>(n) + 1);
    auto observe = [&](int k) {
      std::vector<float>& v = later ? kept[static_cast<size_t>(k)] : g;
      v.resize(g.size());
      for (int i = 1; i <= n; ++i) v[static_cast<size_t>(i)] = static_cast<float>(next());
      const double w = (1.5 + 0.5 * next()) * (k % 7 == 3 ? -1. : 1.);
      if (later) sumarefinelater(v.data(), static_cast<float>(w), static_cast<float>(next()));
      else sumarefineobs(v.data(), static_cast<float>(w), static_cast<float>(next()));
    };
    if (!deferred) {
      for (int k = 0; k < nobs; ++k) {
        observe(k);
        if (pass == 2 && k % 97 == 0) {
          std::atomic<int> ran{0};
          threadpoolrun(3, [&](int) { ++ran; });
          between += ran;
        }
      }
    } else {
      // The step before's vectors are written into their rows: spoilt after it.
      deferredsteps(nobs, observe, [&](int from) {
        if (later && from > 0)
          for (int k = from - 300; k < from; ++k) std::fill(kept[static_cast<size_t>(k)].begin(), kept[static_cast<size_t>(k)].end(), 1e30f);
      });
    }
    normeqflush();
    if (deferred) normeqdefer(false);
    result[pass] = normeq.A;
    result[pass].insert(result[pass].end(), normeq.b.begin(), normeq.b.end());
  }
  EXPECT_EQ(result[0], result[1]);
  EXPECT_EQ(result[0], result[2]);
  EXPECT_EQ(result[0], result[3]);
  EXPECT_EQ(result[0], result[4]);
  EXPECT_EQ(between, 3 * (nobs / 97 + 1));
  auto at = [&](int i, int j) {
    const int hi = std::max(i, j), lo = std::min(i, j);
    return result[0][static_cast<size_t>(hi) * (hi - 1) / 2 + lo];
  };
  const double tol = 1e-10;
  for (int i = 1; i <= n; ++i) {
    double sum = 0.;
    for (int j = 1; j <= n; ++j) sum += at(i, j);
    EXPECT_NEAR(at(i, i), diag[static_cast<size_t>(i) - 1], tol) << i;
    EXPECT_NEAR(sum, rowsum[static_cast<size_t>(i) - 1], 1e-9) << i;
    EXPECT_NEAR(normeq.b[static_cast<size_t>(i)], b[static_cast<size_t>(i) - 1], tol) << i;
  }
  for (const auto& e : elements)
    EXPECT_NEAR(at(static_cast<int>(e[0]), static_cast<int>(e[1])), e[2], tol) << e[0] << " " << e[1];
}

// Rows of an odd order written later: every other row of the buffer starts off the 16-byte
// grid and ends with a single element, against the same rows written at once on one thread;
// a small order, whose blocks go one to a thread, and a large one, shared out by tiles.
TEST(Sumarefine, RowsOfOddOrderWrittenLaterEqualTheDirectOnes) {
  for (const int n : {71, 401}) {
    SCOPED_TRACE(n);
    const int nobs = 700;
    std::vector<double> result[2];
    for (int pass = 0; pass < 2; ++pass) {
      resetnpcom();
      npcom.NPar = n;
      normeqreset(n);
      normeq.NThreads = pass == 0 ? 1 : 3;
      std::vector<std::vector<float>> kept(nobs, std::vector<float>(static_cast<size_t>(n) + 1));
      unsigned s = 20261219u;
      auto next = [&] {
        s = s * 1664525u + 1013904223u;
        return static_cast<double>(s >> 9) / 4194304. - 1.;
      };
      auto observe = [&](int k) {
        std::vector<float>& v = kept[static_cast<size_t>(k)];
        for (int i = 1; i <= n; ++i) v[static_cast<size_t>(i)] = static_cast<float>(next());
        const float w = static_cast<float>((1.5 + 0.5 * next()) * (k % 5 == 2 ? -1. : 1.));
        const float dy = static_cast<float>(next());
        if (pass == 0) sumarefineobs(v.data(), w, dy);
        else sumarefinelater(v.data(), w, dy);
      };
      if (pass == 0) {
        for (int k = 0; k < nobs; ++k) observe(k);
      } else {
        normeqdefer(true);
        deferredsteps(nobs, observe, [](int) {});
      }
      normeqflush();
      if (pass == 1) normeqdefer(false);
      result[pass] = normeq.A;
      result[pass].insert(result[pass].end(), normeq.b.begin(), normeq.b.end());
    }
    ASSERT_EQ(result[0].size(), static_cast<size_t>(n) * (n + 1) / 2 + n + 2);
    EXPECT_EQ(result[1], result[0]);
  }
}

}  // namespace
