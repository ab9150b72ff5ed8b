// What a user meets: the refinement of the 30-atom P2_1/c structure (tests/data/refine/whole/p21c),
// Fourier and Dist of P2_1/c structures, each started from the window with its key (Ctrl+R,
// Ctrl+F, Ctrl+D of Run) under Xvfb, beside the batch run of the same job; five runs each (or as
// many as the argument says), wall clock and processor time (user + system) of the program, and
// the X server's processor time during the windowed run. Needs Xvfb and xdotool on the path.
//
// The windowed run counts from the program's first use of the processor after the key (the
// start of xdotool is not the program's) to the moment it last used the processor before it sat
// idle, with the job's result file written, for a quarter of a second (the wait for the end
// question); the batch run from its start to its exit. VORN_THREADS and VORN_SCALE are passed
// on; VORN_BENCH_PROGRAM names another build of the program to time (an older one, say).
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/runprogram.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The display of the bench's own X server, the free one it took.
std::string Display;

// A job: its fixture, the structure's name, the files copied (from, to), the window's key, the
// batch command and the file whose writing ends it.
struct Job {
  const char* name;
  const char* dir;
  const char* structure;
  std::vector<std::pair<const char*, const char*>> files;
  const char* key;
  const char* command;
  const char* result;
};

const std::vector<Job>& jobs() {
  static const std::vector<Job> all = {
      {"refinement", "refine/whole/p21c/", "s", {{"s.m50", "s.m50"}, {"start.m40", "s.m40"}, {"s.m91", "s.m91"}},
       "ctrl+r", "run->refine", "s.m40"},
      {"Fourier", "fourier/p21c/", "s", {{"s.m40", "s.m40"}, {"s.m50", "s.m50"}, {"s.m80", "s.m80"}}, "ctrl+f",
       "run->fourier", "s.m81"},
      {"Dist", "dist/p21c/", "p21c", {{"p21c.m40", "p21c.m40"}, {"p21c.m50", "p21c.m50"}}, "ctrl+d", "run->dist",
       "p21c.dis"},
  };
  return all;
}

// The result without the time of its run (a listing's page heads end in "hh:mm:ss dd-mm-yy").
std::string undated(const std::string& text) {
  static const std::regex stamp("[0-9][0-9]:[0-9][0-9]:[0-9][0-9] [0-9][0-9]-[0-9][0-9]-[0-9][0-9]");
  return std::regex_replace(text, stamp, "");
}

void write(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

void setup(const testrun::Scratch& s, const Job& job) {
  fs::create_directories(s.top / "home");
  const std::string from = std::string(VORN_TEST_DATA) + "/" + job.dir;
  for (const auto& [a, b] : job.files) fs::copy_file(from + a, s.work / b);
  // The refinement to convergence, as the other benches run it.
  if (std::string(job.command) == "run->refine")
    write(s.work / "s.m50", testrun::slurp(from + "s.m50") + std::string(79, '*') +
                                "\nrefine\ntitle\ncycles 20\nfsquare 1 weight 0\nend\n");
  write(s.work / "job.cmd", std::string(job.command) + "\n");
}

// Each run has a home of its own: no settings of the user's or of an earlier run.
std::string home(const testrun::Scratch& s) { return (s.top / "home").string(); }

// Processor seconds of every thread of process pid so far (the scheduler's nanoseconds).
double cpuof(pid_t pid) {
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  double ns = 0.;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      std::ifstream in(dir + "/" + e->d_name + "/schedstat");
      double run = 0.;
      if (in >> run) ns += run;
    }
    closedir(d);
  }
  return ns * 1e-9;
}

pid_t spawn(const std::vector<std::string>& args, const fs::path& dir, const fs::path& log,
            const std::vector<std::pair<std::string, std::string>>& env) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

int runquiet(const std::vector<std::string>& args) {
  const pid_t pid = spawn(args, {}, "/dev/null", {{"DISPLAY", Display}});
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

std::string windowid(pid_t pid) {
  const std::string cmd = "DISPLAY=" + Display + " xdotool search --pid " + std::to_string(pid) + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  char line[64] = {};
  std::string id;
  if (p && std::fgets(line, sizeof line, p)) id = line;
  if (p) pclose(p);
  while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
  return id;
}

// Sleeps until process pid has used no processor time for quiet seconds; the last time it did.
Clock::time_point settle(pid_t pid, double quiet, const std::function<bool()>& also) {
  double cpu = cpuof(pid);
  Clock::time_point last = Clock::now();
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const double now = cpuof(pid);
    if (now != cpu) {
      cpu = now;
      last = Clock::now();
    } else if (std::chrono::duration<double>(Clock::now() - last).count() > quiet && also()) {
      return last;
    }
  }
}

struct Run {
  double wall = 0., cpu = 0., server = 0.;
  std::string result;
  bool ok = false;
};

const char* threads() { return std::getenv("VORN_THREADS"); }

std::string program() {
  const char* other = std::getenv("VORN_BENCH_PROGRAM");
  return other && *other ? other : VORN_PROGRAM;
}

Run batch(const Job& job) {
  testrun::Scratch s("vorn_windowrun_");
  setup(s, job);
  std::vector<std::pair<std::string, std::string>> env{{"VORNDIR", s.inst.string()}, {"HOME", home(s)}};
  if (threads()) env.emplace_back("VORN_THREADS", threads());
  unsetenv("DISPLAY");
  const auto t0 = Clock::now();
  const pid_t pid = spawn({program(), "@job.cmd", job.structure}, s.work, s.top / "out.txt", env);
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  Run r;
  r.wall = std::chrono::duration<double>(Clock::now() - t0).count();
  r.cpu = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec * 1e-6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec * 1e-6;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  r.result = testrun::slurp(s.work / job.result);
  return r;
}

Run window(pid_t server, const Job& job) {
  testrun::Scratch s("vorn_windowrun_");
  setup(s, job);
  const std::string start = testrun::slurp(s.work / job.result);
  std::vector<std::pair<std::string, std::string>> env{
      {"VORNDIR", s.inst.string()}, {"HOME", home(s)}, {"DISPLAY", Display}};
  if (threads()) env.emplace_back("VORN_THREADS", threads());
  if (const char* scale = std::getenv("VORN_SCALE")) env.emplace_back("VORN_SCALE", scale);
  const pid_t pid = spawn({program(), job.structure}, s.work, s.top / "out.txt", env);
  std::string id;
  while ((id = windowid(pid)).empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  settle(pid, .3, [] { return true; });
  // The pointer in the window gives it the keys.
  runquiet({"xdotool", "mousemove", "--window", id, "300", "300"});
  settle(pid, .1, [] { return true; });
  const double cpu0 = cpuof(pid), server0 = cpuof(server);
  const pid_t key = spawn({"xdotool", "key", job.key}, {}, "/dev/null", {{"DISPLAY", Display}});
  const auto sent = Clock::now();
  Clock::time_point t0;
  bool taken = false;
  do {
    t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    taken = cpuof(pid) != cpu0;
  } while (!taken && Clock::now() - sent < std::chrono::seconds(20));
  waitpid(key, nullptr, 0);
  if (!taken) {
    // A message box of the start, say, that holds the key: the run fails.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return Run{};
  }
  const auto done = [&] { return testrun::slurp(s.work / job.result) != start; };
  const auto end = settle(pid, .25, done);
  Run r;
  r.wall = std::chrono::duration<double>(end - t0).count();
  r.cpu = cpuof(pid) - cpu0;
  r.server = cpuof(server) - server0;
  r.result = testrun::slurp(s.work / job.result);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  r.ok = true;
  return r;
}

void report(const char* what, std::vector<double> t) {
  std::sort(t.begin(), t.end());
  std::printf("%-34s best %7.3f s  median %7.3f s\n", what, t.front(), t[t.size() / 2]);
}

// Starts Xvfb on the first free display, which it names on a pipe once it takes connections;
// the display is "" when it did not start.
pid_t xserver() {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten",
                           "tcp"},
                          {}, "/tmp/vorn_windowrun_xvfb.log", {});
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (!number.empty()) Display = ":" + number;
  return pid;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_STATE_HOME");
  const pid_t server = xserver();
  if (Display.empty()) {
    std::fprintf(stderr, "windowrun: Xvfb did not start (see /tmp/vorn_windowrun_xvfb.log)\n");
    if (server > 0) kill(server, SIGTERM);
    return 1;
  }
  bool allok = true;
  for (const Job& job : jobs()) {
    std::vector<double> bw, bc, ww, wc, ws, rw, rc;
    std::string first;
    bool same = true, ok = true;
    for (int r = 0; r < runs; ++r) {
      const Run b = batch(job);
      const Run w = window(server, job);
      bw.push_back(b.wall);
      bc.push_back(b.cpu);
      ww.push_back(w.wall);
      wc.push_back(w.cpu);
      ws.push_back(w.server);
      rw.push_back(w.wall / b.wall);
      rc.push_back(w.cpu / b.cpu);
      ok = ok && b.ok && w.ok;
      if (first.empty()) first = undated(b.result);
      same = same && undated(b.result) == first && undated(w.result) == first;
    }
    double load[3] = {};
    getloadavg(load, 3);
    std::printf("%s, batch and from the window under Xvfb, %d runs, %s threads\n", job.name, runs,
                threads() ? threads() : "default");
    report("batch, wall", bw);
    report("batch, processor", bc);
    report("window, wall", ww);
    report("window, processor", wc);
    report("window, X server processor", ws);
    std::sort(rw.begin(), rw.end());
    std::sort(rc.begin(), rc.end());
    std::printf("window/batch, run by run: wall median %.2f (%.2f-%.2f), processor median %.2f (%.2f-%.2f)\n",
                rw[rw.size() / 2], rw.front(), rw.back(), rc[rc.size() / 2], rc.front(), rc.back());
    std::sort(bw.begin(), bw.end());
    std::printf("bound 1.5 x batch + 0.3 s: %.3f s (best batch), %.3f s (median batch)\n", 1.5 * bw.front() + .3,
                1.5 * bw[bw.size() / 2] + .3);
    std::printf("load average %.2f %.2f %.2f; runs %s, %s %s\n\n", load[0], load[1], load[2], ok ? "ended" : "FAILED",
                job.result, same ? "identical" : "DIFFER");
    allok = allok && ok;
  }
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  return allok ? 0 : 1;
}
