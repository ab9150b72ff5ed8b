// What the damaged-input batch tests share: the files of a directory with their bytes, the
// names of a structure's files, and a run of the program that is ended when it overruns.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "runprogram.h"

namespace damagedrun {

// The files of dir by name with their bytes.
inline std::map<std::string, std::string> contents(const std::filesystem::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file()) out[e.path().filename().string()] = testrun::slurp(e.path());
  return out;
}

inline bool structurefile(const std::string& name) {
  static const char* const exts[] = {".m40", ".m41", ".m50", ".m90", ".m91", ".m92", ".m94", ".m95"};
  for (const char* e : exts)
    if (name.size() > 4 && name.compare(name.size() - 4, 4, e) == 0) return true;
  return false;
}

// runprogram with "@cmds s" and a limit: -1 when the program had to be killed, 128 when it
// did not exit.
inline int runlimited(const std::filesystem::path& work, const std::filesystem::path& inst,
                      const std::filesystem::path& log, int seconds) {
  int status = 0;
  const pid_t pid = fork();
  if (pid == 0) {
    // A process group of its own, so a hang can be ended with everything it started.
    setpgid(0, 0);
    _exit(testrun::runprogram(work, inst, {"@cmds", "s"}, log));
  }
  const pid_t child = pid;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    const pid_t r = waitpid(child, &status, WNOHANG);
    if (r == child) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    if (std::chrono::steady_clock::now() > until) {
      kill(-child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace damagedrun
