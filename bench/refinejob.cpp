// The whole batch refinement of the 30-atom P2_1/c structure (tests/data/refine/whole/p21c,
// 3 453 reflections, 271 parameters, on F^2) from its start model to convergence, as a user
// runs it: the program by wall clock on one and on four threads, five runs each, and smtbx's
// least squares on the same data (tools/ref/refinejob_smtbx.py) in the same run when
// /usr/bin/python3 has it. The refined .m40 must be the same for every run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/runprogram.h"

namespace fs = std::filesystem;

namespace {

const std::string Data = std::string(VORN_TEST_DATA) + "/refine/whole/p21c/";

void write(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

double refine(const char* threads, std::string& m40, int& status) {
  testrun::Scratch s("vorn_refinejob_");
  write(s.work / "s.m50", testrun::slurp(Data + "s.m50") + std::string(79, '*') +
                              "\nrefine\ntitle\ncycles 20\nfsquare 1 weight 0\nend\n");
  fs::copy_file(Data + "start.m40", s.work / "s.m40");
  fs::copy_file(Data + "s.m91", s.work / "s.m91");
  write(s.work / "refine.cmd", "run->refine\n");
  setenv("VORN_THREADS", threads, 1);
  const auto t0 = std::chrono::steady_clock::now();
  status = testrun::runprogram(s.work, s.inst, {"@refine.cmd", "s"}, s.top / "out.txt");
  const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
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

}  // namespace

int main() {
  std::vector<double> t1, t4, ts, speedup;
  std::string first;
  bool same = true, ok = true;
  int cycles = 0;
  // The program's runs first, each pair in turn in both orders: a run that follows the large
  // reference process is slowed by the memory that process gave back.
  for (int r = 0; r < 5; ++r) {
    for (int k = 0; k < 2; ++k) {
      std::string m40;
      int status = 0;
      const bool one = (k == 0) == (r % 2 == 0);
      (one ? t1 : t4).push_back(refine(one ? "1" : "4", m40, status));
      ok = ok && status == 0;
      if (first.empty()) first = m40;
      same = same && m40 == first;
    }
    speedup.push_back(t1.back() / t4.back());
  }
  for (int r = 0; r < 5; ++r) {
    const double s = smtbx(cycles);
    if (s > 0.) ts.push_back(s);
  }
  std::printf("batch refinement of the P2_1/c structure to convergence, wall clock, 5 runs\n");
  report("program, 1 thread", t1);
  report("program, 4 threads", t4);
  std::sort(speedup.begin(), speedup.end());
  std::printf("4 threads vs 1: best %.2f x  median %.2f x\n", speedup.back(), speedup[2]);
  if (!ts.empty()) {
    report("smtbx, 1 thread", ts);
    std::sort(ts.begin(), ts.end());
    std::sort(t1.begin(), t1.end());
    std::printf("smtbx (%d cycles) / program on 1 thread: best %.2f x  median %.2f x\n", cycles,
                ts.front() / t1.front(), ts[ts.size() / 2] / t1[t1.size() / 2]);
  } else {
    std::printf("smtbx not available here; committed figure (not this run): 1.63 s for 7 cycles\n");
  }
  std::printf("runs %s, refined .m40 %s\n", ok ? "ended normally" : "FAILED", same ? "identical" : "DIFFER");
  return ok && same ? 0 : 1;
}
