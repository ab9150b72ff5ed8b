// What the damaged-input batch tests share: the files of a directory with their bytes, the
// names of a structure's files, and a run of the program that is ended when it overruns.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>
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


using testrun::lines;

inline std::string joined(const std::vector<std::string>& ls) {
  std::string out;
  for (const auto& l : ls) out += l + "\n";
  return out;
}

// The text with the word (begin, end) of line l given as v, right-aligned where the word was,
// into the blanks before it when v is longer, so that fixed columns keep their places.
inline std::string withvalue(std::vector<std::string> ls, int l, std::size_t begin, std::size_t end, const std::string& v) {
  std::string& line = ls[static_cast<std::size_t>(l)];
  std::size_t from = begin;
  while (end - from < v.size() && from > 1 && line[from - 1] == ' ' && line[from - 2] == ' ') --from;
  line.replace(from, end - from, std::string(end - from > v.size() ? end - from - v.size() : 0, ' ') + v);
  return joined(ls);
}

// A damaged form of a file: what was done and the bytes.
struct Damage {
  std::string what, text;
};

// The good file with the value (line l, word token, from 0) damaged: not finite, beyond the
// range of the files, a letter, a NUL byte, and the file cut inside it.
inline std::vector<Damage> damages(const std::string& good, int l, int token) {
  const std::vector<std::string> ls = lines(good);
  const std::string& line = ls.at(static_cast<std::size_t>(l));
  std::size_t begin = 0, end = 0;
  for (int t = 0; t <= token; ++t) {
    begin = line.find_first_not_of(' ', end);
    end = std::min(line.find(' ', begin), line.size());
  }
  const std::string word = line.substr(begin, end - begin);
  std::vector<Damage> out;
  for (const char* v : {"nan", "inf", "1e308", "-1e30"}) out.push_back({v, withvalue(ls, l, begin, end, v)});
  out.push_back({"letter", withvalue(ls, l, begin, end, word.substr(0, word.size() - 1) + "x")});
  std::string nul = good;
  const std::vector<std::string> head(ls.begin(), ls.begin() + l);
  nul[joined(head).size() + begin] = '\0';
  out.push_back({"NUL", nul});
  // Cut inside the value: the rest of the file is lost.
  out.push_back({"cut", joined(head) + line.substr(0, begin + (end - begin + 1) / 2)});
  return out;
}

}  // namespace damagedrun
