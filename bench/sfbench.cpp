// Benchmark of the structure factor and its derivatives on the anchor model of
// tools/ref/sfbench_cctbx.py (100 anisotropic atoms in P2_1/c, 9544 reflections to 0.7 A):
// the preparation of each reflection and calc inside an open pass, serial and on four threads
// started together, by wall clock (best and median of five), in M terms/s with terms = atoms x
// group order (4) x reflections as cctbx counts them, beside cctbx's direct summation measured
// in the same run (or its committed figure, so labelled, when python3-cctbx is missing).
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/model/keys.h"
#include "crystal/model/scal.h"
#include "crystal/atoms/symms.h"
#include "crystal/model/twin.h"
#include "files/commands/keywordtables.h"
#include "platform/blocks/konst.h"
#include "platform/maths/anhk.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "refine/sf/calcplain.h"
#include "refine/refine.h"
#include "refine/sf/sfcalc.h"

using namespace vorn;

namespace {

struct Reflection {
  int h[3];
  float s, sq;
  double a, b;  // cctbx
};

std::vector<Reflection> refs;
int natoms = 0;

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool load(const std::string& path) {
  std::ifstream in(path);
  if (!in) return false;
  resetcm4();
  resetsymm();
  resetsymms();
  resetanhk();
  resetatomy();
  resetmetrics();
  resetscal();
  resetcmdref();
  resetklicer();
  resettwin();
  resetextin();
  double cell[6] = {};
  std::string line;
  int ntype = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream w(line);
    std::string word;
    w >> word;
    if (word == "cell") {
      for (double& c : cell) w >> c;
    } else if (word == "type") {
      std::string name;
      w >> name;
      ++ntype;
      atomy.AtTypeName(ntype, 1) = atomy.AtTypeFull(ntype, 1) = name;
      for (int k = 2; k <= 10; ++k) w >> atomy.FFTable(k, ntype, 1);
      w >> atomy.FFra(ntype, 1) >> atomy.FFia(ntype, 1);
    } else if (word == "atom") {
      const int i = ++natoms;
      cm4.Atom(i) = "A" + std::to_string(i) + std::string(8, ' ');
      cm4.Atom(i).resize(8);
      w >> cm4.AtType(i);
      for (int k = 1; k <= 3; ++k) w >> cm4.AtX(k, i);
      for (int k = 1; k <= 6; ++k) w >> cm4.Beta(k, i);
      cm4.Ai(i) = 1.f;
      cm4.AdpType(i) = 2;
      cm4.AtPart(i) = cm4.AtPhase(i) = 1;
      cm4.AtParFirst(i) = KeyAtomFirst + 10 * (i - 1);
      cm4.AtParCount(i) = 10;
      for (int j = 1; j <= 4; ++j) symms.SiteOpList(j, i) = j;
      symms.NSiteOp(i) = 1;
    } else {
      Reflection r;
      r.h[0] = std::stoi(word);
      w >> r.h[1] >> r.h[2] >> r.a >> r.b;
      refs.push_back(r);
    }
  }
  cm4.NAtInd = cm4.NAtAll = cm4.NAtCalc = natoms;
  cm4.MaxAdpOrder = 2;
  atomy.Radiation = 1;
  atomy.FFType = atomy.FFTypePhase(1) = -9;
  atomy.NAtFormula = atomy.NAtFormulaPhase(1) = ntype;
  // P2_1/c with the inversion implied: x, y, z and -x, y + 1/2, -z + 1/2.
  symm.NSymm = 2;
  symm.ICentro = 1;
  symm.NLattVec = 1;
  const float rot[2][3] = {{1, 1, 1}, {-1, 1, -1}};
  for (int j = 1; j <= 2; ++j)
    for (int r = 1; r <= 3; ++r) symm.SymmRot((r - 1) * 3 + r, j, 1, 1) = rot[j - 1][r - 1];
  symm.SymmTrans(2, 2, 1, 1) = 0.5f;
  symm.SymmTrans(3, 2, 1, 1) = 0.5f;
  metrics.CellVolume(1, 1) = 1.f;
  scal.Scale(1) = 1.f;
  ind.partflag(1) = 1;
  // sin(th)/lambda of the monoclinic cell.
  const double sb = std::sin(cell[4] * kPi / 180), cb = std::cos(cell[4] * kPi / 180);
  for (Reflection& r : refs) {
    const double h = r.h[0] / cell[0], k = r.h[1] / cell[1], l = r.h[2] / cell[2];
    const double q = (h * h + l * l - 2 * h * l * cb) / (sb * sb) + k * k;
    r.sq = float(q / 4);
    r.s = std::sqrt(r.sq);
  }
  return natoms > 0 && !refs.empty();
}

// One pass over reflections [from, to) on the state w: Fc of each into fc, and with
// derivatives the sum of the atom places of DA into grad.
void pass(SfWork& w, int from, int to, std::vector<float>& fc, std::vector<double>& grad) {
  for (int n = from; n < to; ++n) {
    const Reflection& r = refs[n];
    Refl& R = *w.refl;
    for (int k = 1; k <= 3; ++k) R.ih(k) = w.ind->ihpart(k, 1) = r.h[k - 1];
    R.sinthl = r.s;
    R.sinthlq = r.sq;
    R.iq = R.kdatb = R.itw = 1;
    R.absent = false;
    R.sumvfc2 = 0.f;
    setind(w, w.ind->ihpart);
    setformf(w);
    int ipass = 1;
    calc(w, ipass);
    fc[n] = R.fc;
    if (klicer.LastCycle == 0) {
      const float* DA = w.derivs->DA.data() + KeyAtomFirst;
      for (int k = 0; k < 10 * natoms; ++k) grad[k] += DA[k];
    }
  }
}

struct Figures {
  double seconds;  // wall clock, best of five
  double median;   // and their median
  std::vector<float> fc;
  std::vector<double> grad;
};

// Five passes with nthread threads (0: the serial face of the globals).
Figures timed(int nthread, bool derivatives) {
  klicer.LastCycle = derivatives ? 0 : 1;
  const int nref = int(refs.size());
  Figures best{1e9, 0, std::vector<float>(nref), std::vector<double>(10 * natoms)};
  std::vector<double> walls;
  for (int repeat = 0; repeat < 5; ++repeat) {
    Figures f{0, 0, std::vector<float>(nref), std::vector<double>(10 * natoms, 0.)};
    std::vector<SfThread> copies(std::max(nthread, 1));
    std::vector<std::vector<double>> grads(copies.size(), std::vector<double>(10 * natoms, 0.));
    sfpassopen();
    const double t0 = now();
    if (nthread == 0) {
      SfWork w = serialwork();
      pass(w, 0, nref, f.fc, f.grad);
    } else {
      std::vector<std::thread> threads;
      for (int t = 0; t < nthread; ++t)
        threads.emplace_back([&, t] {
          SfWork w = copies[t].work();
          pass(w, nref * t / nthread, nref * (t + 1) / nthread, f.fc, grads[t]);
        });
      for (auto& th : threads) th.join();
      // The partial sums are added in thread order, so the result does not depend on timing.
      for (const auto& g : grads)
        for (size_t k = 0; k < g.size(); ++k) f.grad[k] += g[k];
    }
    f.seconds = now() - t0;
    sfpassclose();
    walls.push_back(f.seconds);
    if (f.seconds < best.seconds) best = f;
  }
  std::sort(walls.begin(), walls.end());
  best.median = walls[2];
  return best;
}

// cctbx's direct summation on the same model, measured now; false when python3-cctbx is not
// there.
bool cctbxfigures(double& tf, double& tg) {
  int fd[2];
  if (pipe(fd) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fd[1], 1);
    close(fd[0]);
    const std::string script = std::string(VORN_SOURCE_DIR) + "/tools/ref/sfbench_cctbx.py";
    execl("/usr/bin/python3", "python3", script.c_str(), "--time", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fd[1]);
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = read(fd[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  close(fd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  std::istringstream in(out);
  return static_cast<bool>(in >> tf >> tg);
}

}  // namespace

int main() {
  const std::string dir = std::string(VORN_SOURCE_DIR) + "/bench/";
  if (!load(dir + "sfbench_model.txt")) {
    std::printf("sfbench: %ssfbench_model.txt is missing or empty\n", dir.c_str());
    return 1;
  }
  const double terms = double(natoms) * 4 * double(refs.size());

  const Figures f1 = timed(0, false);
  double worst = 0, fmax = 0;
  for (const auto& r : refs) fmax = std::max(fmax, std::hypot(r.a, r.b));
  for (size_t n = 0; n < refs.size(); ++n) {
    const double fr = std::hypot(refs[n].a, refs[n].b);
    if (fr > 0.01 * fmax) worst = std::max(worst, std::fabs(f1.fc[n] - fr) / fr);
  }
  const Figures d1 = timed(0, true);
  const Figures f2 = timed(4, false);
  const Figures d2 = timed(4, true);
  bool same = f2.fc == f1.fc && d2.fc == d1.fc;
  double graddiff = 0, gradmax = 0;
  for (size_t k = 0; k < d1.grad.size(); ++k) {
    graddiff = std::max(graddiff, std::fabs(d2.grad[k] - d1.grad[k]));
    gradmax = std::max(gradmax, std::fabs(d1.grad[k]));
  }

  double tf = 0, tg = 0;
  const char* source = "measured now";
  if (!cctbxfigures(tf, tg)) {
    std::ifstream in(dir + "sfbench_cctbx.txt");
    in >> tf >> tg;
    source = "committed figure";
  }
  std::printf("sfbench: %d atoms, %zu reflections, %.0f terms; |F| against cctbx: worst %.1e relative\n",
              natoms, refs.size(), terms, worst);
  // Wall clock: best and median of five.
  std::printf("F alone, 1 thread:             best %7.4f s median %7.4f s  %7.1f M terms/s\n", f1.seconds,
              f1.median, terms / f1.seconds / 1e6);
  std::printf("F alone, 4 threads:            best %7.4f s median %7.4f s  (%.2f x / %.2f x)\n", f2.seconds,
              f2.median, f1.seconds / f2.seconds, f1.median / f2.median);
  std::printf("F and derivatives, 1 thread:   best %7.4f s median %7.4f s per pass\n", d1.seconds, d1.median);
  std::printf("F and derivatives, 4 threads:  best %7.4f s median %7.4f s per pass  (%.2f x / %.2f x)\n",
              d2.seconds, d2.median, d1.seconds / d2.seconds, d1.median / d2.median);
  std::printf("threads give the serial Fc: %s; largest gradient difference %.1e of %.1e\n",
              same ? "yes" : "NO", graddiff, gradmax);
  if (tf > 0) {
    std::printf("cctbx direct summation (%s): F %.4f s  %.1f M terms/s; gradients %.4f s per pass\n",
                source, tf, terms / tf / 1e6, tg);
    std::printf("against cctbx, 1 thread: F alone %.1f x (median %.1f x); F and derivatives %.1f x (median %.1f x)\n",
                tf / f1.seconds, tf / f1.median, tg / d1.seconds, tg / d1.median);
  }
  return same ? 0 : 1;
}
