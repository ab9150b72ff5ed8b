// Benchmark of the modulated structure factor by numerical integration: 20 atoms with two
// positional waves and a harmonic ADP in a (3+1) group with two operators, Gauss-Legendre grid
// of 32 points, 5000 reflections with satellites up to order 3, derivatives formed. Prints
// reflection x atom x operator x point terms per second on one thread and on two (each thread
// with its own work copy of calcc and its own derivative arrays; the tables are shared), each
// the best of five runs, the two threads timed from a common start after their creation. The
// same reflections by the Bessel-function method ("method" 0, "diff" 1e-5) are timed per atom
// and operator, with the largest difference of A, B from the integration.
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include "crystal/model/cm4.h"
#include "crystal/maths/gauleg.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/maths/slater.h"
#include "crystal/model/waves.h"
#include "files/commands/keywordtables.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/konst.h"
#include "platform/blocks/units.h"
#include "refine/sf/accur.h"
#include "refine/sf/calcm1.h"
#include "refine/sf/calcm2.h"
#include "refine/sf/cm4sup.h"
#include "refine/refine.h"
#include "refine/sf/sfcalc.h"

using namespace vorn;

namespace {

constexpr int NAtoms = 20, NRefl = 5000, Grid = 32, NOps = 2, Reps = 5;

// Per reflection and operator the inputs of the integration.
struct Term {
  float phase0[NOps];  // translation phase
  float hi[NOps][3], hr[NOps][3], q[NOps][6];
  int m[NOps];
};

void model() {
  resetcm4();
  resetcmdref();
  resetklicer();
  resetwaves();
  resetcm4sup();
  resetintgrid();
  modul.NDim = 4;
  modul.NDimI = 1;
  modul.NDimQ = 16;
  metrics.NPhase = 1;
  metrics.KPhase = 1;
  symm.NSymm = NOps;
  symm.ICentro = 2;
  symm.NLattVec = 1;
  const float q[3] = {0.31f, 0.f, 0.17f};
  for (int m = 1; m <= 3; ++m) modul.QVec(m, 1, 1, 1) = q[m - 1];
  for (int k = 1; k <= MaxWave; ++k) waves.KWave(1, k, 1) = k;
  cmdref.IntValue(19) = 1;
  cmdref.IntValue(20) = Grid;
  klicer.NGrid(1, 1, 1) = Grid;
  gauleg(0.f, 1.f, &intgrid.X(1, 1, 1), &intgrid.W(1, 1, 1), Grid);
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(0.f, 1.f), a(-0.02f, 0.02f);
  for (int i = 1; i <= NAtoms; ++i) {
    cm4.Ai(i) = 1.f;
    cm4.AtPhase(i) = cm4.AtPart(i) = 1;
    cm4.AdpType(i) = 2;
    cm4.NWave(i, 2) = 2;
    for (int k = 1; k <= 3; ++k) cm4.AtX(k, i) = u(rng);
    for (int w = 1; w <= 2; ++w)
      for (int k = 1; k <= 3; ++k) {
        cm4.PosSin(k, w, i) = a(rng);
        cm4.PosCos(k, w, i) = a(rng);
      }
  }
  cm4.NAtAll = cm4.NAtCalc = NAtoms;
  savephase();
}

std::vector<Term> terms() {
  std::mt19937 rng(9);
  std::uniform_int_distribution<int> h(-6, 6), m(-3, 3);
  std::vector<Term> t(NRefl);
  const float q[3] = {0.31f, 0.f, 0.17f};
  for (Term& r : t) {
    const int hk[4] = {h(rng), h(rng), h(rng), m(rng)};
    for (int j = 0; j < NOps; ++j) {
      // Operators: identity and (-x, y + 1/2, -z, -x4).
      const int s = j == 0 ? 1 : -1;
      const int hp[4] = {s * hk[0], hk[1], s * hk[2], s * hk[3]};
      r.phase0[j] = j == 0 ? 0.f : kTwoPiF * 0.5f * hk[1];
      r.m[j] = hp[3];
      for (int n = 0; n < 3; ++n) {
        r.hi[j][n] = kTwoPiF * hp[n];
        r.hr[j][n] = kTwoPiF * (hp[n] + q[n] * hp[3]);
      }
      const float v[3] = {r.hr[j][0] / kTwoPiF, r.hr[j][1] / kTwoPiF, r.hr[j][2] / kTwoPiF};
      const float c[6] = {v[0] * v[0], v[1] * v[1], v[2] * v[2], 2 * v[0] * v[1], 2 * v[0] * v[2], 2 * v[1] * v[2]};
      for (int k = 0; k < 6; ++k) r.q[j][k] = c[k];
    }
  }
  return t;
}

double threadseconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + 1e-9 * double(ts.tv_nsec);
}

// The operator inputs of reflection x, operator j, atom i in cc.
void inputs(Calcc& cc, const Term& x, int j, int i) {
  const float beta[6] = {0.006f, 0.005f, 0.004f, 0.0004f, -0.0003f, 0.0002f};
  float phase = x.phase0[j], e = 0.f;
  for (int n = 0; n < 3; ++n) {
    phase += x.hi[j][n] * cm4.AtX(n + 1, i);
    cc.ScatVec[n] = x.hr[j][n];
    cc.MSat[n] = n == 0 ? x.m[j] : 0;
  }
  for (int k = 0; k < 6; ++k) {
    cc.Coef[5 + k] = x.q[j][k];
    e -= beta[k] * x.q[j][k];
  }
  int ierr;
  cc.THarm = expvorn(e, ierr);
  cc.Phase = phase;
  cc.AnhRe = 1.f;
  cc.AnhIm = 0.f;
}

// Integrates reflections first..last-1 for every atom and operator; returns a checksum, and
// per (reflection, atom, operator) A and B into ab when given.
double run(const std::vector<Term>& t, int first, int last, std::vector<double>* ab = nullptr) {
  Calcc cc;
  std::vector<float> dA(200, 0.f), dB(200, 0.f);
  calcm2derivs(dA.data(), dB.data());
  double sum = 0.;
  for (int r = first; r < last; ++r) {
    for (int i = 1; i <= NAtoms; ++i) {
      cc.NBasic = 10;
      cc.Independent = true;
      calcm2(cc, i, 1, 0);
      for (int j = 0; j < NOps; ++j) {
        inputs(cc, t[r], j, i);
        calcm2(cc, i, 1, 1);
        sum += cc.AOp + cc.BOp;
        if (ab != nullptr) {
          ab->push_back(cc.AOp);
          ab->push_back(cc.BOp);
        }
      }
    }
  }
  return sum;
}

// The same by Bessel functions with the derivative transfer; per (reflection, atom, operator)
// A and B into ab when given.
double runbessel(const std::vector<Term>& t, int first, int last, std::vector<double>* ab) {
  Calcc cc;
  cc.dA.assign(200, 0.f);
  cc.dB.assign(200, 0.f);
  double sum = 0.;
  for (int r = first; r < last; ++r)
    for (int i = 1; i <= NAtoms; ++i) {
      cc.NBasic = 10;
      cc.Independent = true;
      cc.AdpOrder = 2;
      calcm1(cc, i, 0);
      for (int j = 0; j < NOps; ++j) {
        inputs(cc, t[r], j, i);
        calcm1(cc, i, 1);
        calcm1(cc, i, 2);
        sum += cc.AOp + cc.BOp;
        if (ab != nullptr) {
          ab->push_back(cc.AOp);
          ab->push_back(cc.BOp);
        }
      }
    }
  return sum;
}

}  // namespace

int main() {
  model();
  int ia = 0, isw = 0, mode = -1;
  calcm2(ia, isw, mode);
  if (units.ErrFlag != 0) return 1;
  klicer.LastCycle = 0;
  const std::vector<Term> t = terms();
  const double nterms = double(NRefl) * NAtoms * NOps * Grid;
  run(t, 0, 200);  // warm-up
  // Best of Reps runs: the machine may be shared.
  double one = 1e30, cpu = 1e30, two = 1e30, s1 = 0.;
  double s2[2] = {};
  for (int rep = 0; rep < Reps; ++rep) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = threadseconds();
    s1 = run(t, 0, NRefl);
    cpu = std::min(cpu, threadseconds() - c0);
    one = std::min(one, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  for (int rep = 0; rep < Reps; ++rep) {
    // The threads start together once both exist and have made their work areas: their
    // creation is not timed.
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::chrono::steady_clock::time_point end[2];
    auto work = [&](int k, int first, int last) {
      run(t, first, first + 50);  // the thread's own work areas made before the clock starts
      ready.fetch_add(1);
      while (!go.load()) std::this_thread::yield();
      s2[k] = run(t, first, last);
      end[k] = std::chrono::steady_clock::now();
    };
    std::thread a(work, 0, 0, NRefl / 2), b(work, 1, NRefl / 2, NRefl);
    // The main thread sleeps meanwhile, so that it does not keep a worker from its core.
    while (ready.load() < 2) std::this_thread::sleep_for(std::chrono::microseconds(200));
    const auto t0 = std::chrono::steady_clock::now();
    go.store(true);
    a.join();
    b.join();
    two = std::min(two, std::chrono::duration<double>(std::max(end[0], end[1]) - t0).count());
  }
  std::printf("modsf: %d reflections x %d atoms x %d operators x %d points, derivatives formed\n", NRefl, NAtoms, NOps, Grid);
  std::printf("  1 thread : %.3f s, %.1f M terms/s (%.1f M per CPU second of the thread)\n", one,
              nterms / one * 1e-6, nterms / cpu * 1e-6);
  std::printf("  2 threads: %.3f s, %.1f M terms/s (%.2f x)\n", two, nterms / two * 1e-6, one / two);
  std::printf("  checksums %.6e %.6e\n", s1, s2[0] + s2[1]);

  cmdref.RealValue(51) = 1e-5f;
  setaccur(1e-5f);
  const double nops = double(NRefl) * NAtoms * NOps;
  const double b0 = threadseconds();
  runbessel(t, 0, NRefl, nullptr);
  const double bcpu = threadseconds() - b0;
  const int ncheck = 500;
  std::vector<double> ab;
  runbessel(t, 0, ncheck, &ab);
  std::vector<double> ref;
  run(t, 0, ncheck, &ref);
  double worst = 0., big = 0.;
  for (size_t k = 0; k < ab.size(); ++k) {
    worst = std::max(worst, std::fabs(ab[k] - ref[k]));
    big = std::max(big, std::fabs(ref[k]));
  }
  std::printf("  Bessel functions: %.3f CPU s, %.2f M atom-operator terms/s (integration %.2f M), "
              "largest |A, B| difference %.1e of %.3f%s\n",
              bcpu, nops / bcpu * 1e-6, nterms / cpu * 1e-6 / Grid, worst, big, accur.accfail != 0 ? ", accuracy failed" : "");
  return 0;
}
