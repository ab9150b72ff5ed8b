// Benchmark of the derivative transfer through the constraints of one observation: the
// equation terms carried per second by dsete (a store of independent equations, and the
// same store chained so that every equation reads the dependent of the next), and the time
// of dsetall per observation with no constraint for 10 to 1000 atoms.
#include "refine/constraints/dsetall.h"

#include <chrono>
#include <cstdio>

#include "crystal/model/cm4.h"
#include "crystal/model/commen.h"
#include "crystal/model/ortho.h"
#include "refine/commands/equation.h"
#include "refine/commands/kdoco.h"
#include "refine/sf/sfcalc.h"

using namespace vorn;

namespace {

double seconds(void (*work)(), int repeat) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int r = 0; r < repeat; ++r) work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// neq equations of nterms terms each over the atom region; chained: the first term of
// equation i is the dependent of equation i + 1.
long long store(int neq, int nterms, bool chained) {
  resetequation();
  Equation& e = equation;
  long long terms = 0;
  for (int i = 1; i <= neq; ++i) {
    e.EqDep(i) = KiAtFirst + i;
    e.EqNInd(i) = nterms;
    for (int j = 1; j <= nterms; ++j) {
      e.EqInd(j, i) = KiAtFirst + 1000 + ((i * 7919 + j * 104729) % 90000);
      e.EqCoef(j, i) = 0.5f / static_cast<float>(j);
    }
    if (chained && i < neq) e.EqInd(1, i) = KiAtFirst + i + 1;
    terms += nterms;
  }
  e.NEq = neq;
  e.NEqUser = neq / 2;
  return terms;
}

void sete() { dsete(0); }
void all() { dsetall(); }

}  // namespace

int main() {
  for (std::size_t k = 0; k < derivs.DA.size(); ++k)
    derivs.DA[k] = 1e-6f * static_cast<float>(k % 1000);
  for (bool chained : {false, true}) {
    const long long terms = store(500, 100, chained);
    const int repeat = 2000;
    const double t = seconds(sete, repeat);
    std::printf(
        "dsete, %s store of 500 equations x 100 terms: %.1f M terms/s, %.2f us per observation\n",
        chained ? "chained" : "plain", static_cast<double>(terms) * repeat / t / 1e6,
        t / repeat * 1e6);
  }
  resetequation();
  resetortho();
  resetcommen();
  for (int natoms : {10, 100, 1000}) {
    cm4.NAtAll = natoms;
    for (int i = 1; i <= natoms; ++i) {
      cm4.AtParFirst(i) = KiAtFirst + 10 * (i - 1);
      cm4.AtParCount(i) = 10;
    }
    const int repeat = 1000000;
    const double t = seconds(all, repeat);
    std::printf("dsetall without constraints, %4d atoms: %.1f ns per observation\n", natoms,
                t / repeat * 1e9);
  }
  return 0;
}
