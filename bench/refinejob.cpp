// The whole batch refinement of the 30-atom P2_1/c structure (tests/data/refine/whole/p21c,
// 3 453 reflections, 271 parameters, on F^2) from its start model to convergence, as a user
// runs it: the program by wall clock and processor time (user + system) on one and on four
// threads, five runs each, and smtbx's least squares on the same data
// (tools/ref/refinejob_smtbx.py) in the same run when /usr/bin/python3 has it. The same for a
// smaller case of that cell (whole/p21ciso: 24 of the atoms isotropic, 3 004 reflections, 151
// parameters). The refined .m40 must be the same for every run of a structure.
#include <sys/resource.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/runprogram.h"

namespace fs = std::filesystem;

namespace {

const std::string Whole = std::string(VORN_TEST_DATA) + "/refine/whole/";

void write(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

double cputime() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * (u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// Wall clock seconds; cpu: the processor seconds of the run.
double refine(const std::string& data, const char* threads, std::string& m40, int& status, double& cpu) {
  testrun::Scratch s("vorn_refinejob_");
  write(s.work / "s.m50", testrun::slurp(data + "s.m50") + std::string(79, '*') +
                              "\nrefine\ntitle\ncycles 20\nfsquare 1 weight 0\nend\n");
  fs::copy_file(data + "start.m40", s.work / "s.m40");
  fs::copy_file(data + "s.m91", s.work / "s.m91");
  write(s.work / "refine.cmd", "run->refine\n");
  setenv("VORN_THREADS", threads, 1);
  const double c0 = cputime();
  const auto t0 = std::chrono::steady_clock::now();
  status = testrun::runprogram(s.work, s.inst, {"@refine.cmd", "s"}, s.top / "out.txt");
  const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  cpu = cputime() - c0;
  unsetenv("VORN_THREADS");
  m40 = testrun::slurp(s.work / "s.m40");
  return t;
}

// smtbx's seconds of the refinement alone, or a negative value when it cannot be run.
double smtbx(int& cycles) {
  const std::string cmd = "/usr/bin/python3 " + std::string(VORN_SOURCE_DIR) + "/tools/ref/refinejob_smtbx.py 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return -1.;
  char line[256] = {};
  double sec = -1.;
  float wr2 = 0.f;
  if (std::fgets(line, sizeof line, p) == nullptr || std::sscanf(line, "smtbx %lf %d %f", &sec, &cycles, &wr2) != 3)
    sec = -1.;
  pclose(p);
  return sec;
}

void report(const char* what, std::vector<double> t) {
  std::sort(t.begin(), t.end());
  std::printf("%-28s best %.3f s  median %.3f s\n", what, t.front(), t[t.size() / 2]);
}

// Best (largest) and median of ratios.
void ratios(const char* what, std::vector<double> r) {
  std::sort(r.begin(), r.end());
  std::printf("%-28s best %.2f x  median %.2f x\n", what, r.back(), r[r.size() / 2]);
}

// Five runs on one and on four threads, each pair in turn in both orders; false when a run
// failed or the refined .m40 differ. t1: the one-thread wall times.
bool threads(const char* title, const std::string& data, std::vector<double>& t1) {
  std::vector<double> t4, c1, c4, speedup, cpu;
  std::string first;
  bool same = true, ok = true;
  for (int r = 0; r < 5; ++r) {
    for (int k = 0; k < 2; ++k) {
      std::string m40;
      int status = 0;
      double c = 0.;
      const bool one = (k == 0) == (r % 2 == 0);
      (one ? t1 : t4).push_back(refine(data, one ? "1" : "4", m40, status, c));
      (one ? c1 : c4).push_back(c);
      ok = ok && status == 0;
      if (first.empty()) first = m40;
      same = same && m40 == first;
    }
    speedup.push_back(t1.back() / t4.back());
    cpu.push_back(c4.back() / c1.back());
  }
  std::printf("batch refinement of %s to convergence, 5 runs\n", title);
  report("program, 1 thread", t1);
  report("program, 4 threads", t4);
  ratios("4 threads vs 1, wall", speedup);
  report("processor, 1 thread", c1);
  report("processor, 4 threads", c4);
  std::sort(cpu.begin(), cpu.end());  // the best is the smallest
  std::printf("%-28s best %.2f x  median %.2f x\n", "4 threads vs 1, processor", cpu.front(), cpu[2]);
  std::printf("runs %s, refined .m40 %s\n\n", ok ? "ended normally" : "FAILED", same ? "identical" : "DIFFER");
  return ok && same;
}

}  // namespace

int main() {
  std::vector<double> t1, small, ts;
  int cycles = 0;
  // The program's runs first: a run that follows the large reference process is slowed by the
  // memory that process gave back.
  bool ok = threads("the P2_1/c structure (271 parameters)", Whole + "p21c/", t1);
  ok = threads("the smaller P2_1/c case (151 parameters)", Whole + "p21ciso/", small) && ok;
  for (int r = 0; r < 5; ++r) {
    const double s = smtbx(cycles);
    if (s > 0.) ts.push_back(s);
  }
  if (!ts.empty()) {
    report("smtbx, 1 thread", ts);
    std::sort(ts.begin(), ts.end());
    std::sort(t1.begin(), t1.end());
    std::printf("smtbx (%d cycles) / program on 1 thread: best %.2f x  median %.2f x\n", cycles,
                ts.front() / t1.front(), ts[ts.size() / 2] / t1[t1.size() / 2]);
  } else {
    std::printf("smtbx not available here; committed figure (not this run): 1.63 s for 7 cycles\n");
  }
  return ok ? 0 : 1;
}
