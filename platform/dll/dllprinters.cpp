// Printers through the system's print spooler: "lpstat" lists them, "lp" prints. Both are
// started directly with their arguments as separate words; no shell sees a name.
#include "platform/dll/dllprinters.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace vorn {

namespace {

// Runs argv with its output caught in out; the exit status, 128 + signal when killed, or the
// spawn error (non-zero) when the program could not be started.
int runcaught(const std::vector<std::string>& args, std::string& out) {
  out.clear();
  int fds[2];
  if (pipe(fds) != 0) return errno != 0 ? errno : 1;
  posix_spawn_file_actions_t acts;
  posix_spawn_file_actions_init(&acts);
  posix_spawn_file_actions_addopen(&acts, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&acts, fds[1], 1);
  posix_spawn_file_actions_addopen(&acts, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&acts, fds[0]);
  posix_spawn_file_actions_addclose(&acts, fds[1]);

  // The words looked for in the output are the untranslated ones.
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    if (std::strncmp(*e, "LC_ALL=", 7) == 0 || std::strncmp(*e, "LANG=", 5) == 0) continue;
    env.emplace_back(*e);
  }
  env.emplace_back("LC_ALL=C");
  env.emplace_back("LANG=C");
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &acts, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&acts);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return rc;
  }
  char buf[4096];
  for (;;) {
    const ssize_t k = read(fds[0], buf, sizeof buf);
    if (k > 0) {
      if (out.size() < (1u << 20)) out.append(buf, static_cast<std::size_t>(k));
    } else if (k == 0 || errno != EINTR) {
      break;
    }
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> w;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) w.push_back(line.substr(i, j - i));
    i = j;
  }
  return w;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> r;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t nl = text.find('\n', start);
    if (nl == std::string::npos) nl = text.size();
    r.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return r;
}

// "system default destination: NAME"; blank when there is none.
std::string systemdefault() {
  std::string out;
  if (runcaught({"lpstat", "-d"}, out) != 0) return "";
  for (const std::string& l : lines(out)) {
    const std::size_t colon = l.find(':');
    if (l.rfind("system default destination", 0) != 0 || colon == std::string::npos) continue;
    std::vector<std::string> w = words(l.substr(colon + 1));
    if (!w.empty()) return w[0];
  }
  return "";
}

// Lines "printer NAME is idle..." of -p, else "NAME accepting requests..." of -a.
std::vector<std::string> installed() {
  std::vector<std::string> names;
  std::string out;
  if (runcaught({"lpstat", "-p"}, out) == 0) {
    for (const std::string& l : lines(out)) {
      std::vector<std::string> w = words(l);
      if (w.size() >= 2 && w[0] == "printer") names.push_back(w[1]);
    }
  }
  if (names.empty() && runcaught({"lpstat", "-a"}, out) == 0) {
    for (const std::string& l : lines(out)) {
      std::vector<std::string> w = words(l);
      if (w.size() >= 2 && (w[1] == "accepting" || w[1] == "not")) names.push_back(w[0]);
    }
  }
  return names;
}

}  // namespace

int DllPrintFile(std::string_view file, std::string_view printer) {
  std::vector<std::string> args{"lp"};
  if (!printer.empty()) {
    args.emplace_back("-d");
    args.emplace_back(printer);
  }
  args.emplace_back("--");
  args.emplace_back(file);
  std::string out;
  return runcaught(args, out);
}

int DllListOfPrinters(std::string* names, int count) {
  if (count <= 0) return 0;
  std::vector<std::string> all = installed();
  const std::string def = systemdefault();
  if (!def.empty()) {
    auto it = std::find(all.begin(), all.end(), def);
    if (it != all.end()) std::rotate(all.begin(), it, it + 1);
  }
  const int n = std::min(count, static_cast<int>(all.size()));
  for (int i = 0; i < n; ++i) names[i] = all[static_cast<std::size_t>(i)].substr(0, 80);
  return n;
}

}  // namespace vorn
