// Runs the built program in batch mode for end-to-end tests.
#pragma once
#include <fcntl.h>
#include <sys/wait.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "scratchfolder.h"

namespace testrun {

// A program started now (in a child before its exec) runs as a user without a home, as the
// tests do under CTest: its settings and history are those of the installation INST, never the
// machine's user's.
inline void ownuserfolders(const std::filesystem::path& /*inst*/) {
  setenv("HOME", "", 1);
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_STATE_HOME");
}

// Runs the program in work with the installation inst (its settings and history too, unless a
// home is given: then they are that home's), empty input and no display; its output goes to
// log. Returns the exit status (128 when it did not exit).
inline int runprogram(const std::filesystem::path& work, const std::filesystem::path& inst,
                      const std::vector<std::string>& args, const std::filesystem::path& log,
                      const std::filesystem::path& home = {}) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(work.c_str()) != 0) _exit(127);
    int in = open("/dev/null", O_RDONLY);
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    setenv("VORNDIR", inst.c_str(), 1);
    ownuserfolders(inst);
    if (!home.empty()) setenv("HOME", home.c_str(), 1);
    unsetenv("DISPLAY");
    std::vector<char*> argv{const_cast<char*>(VORN_PROGRAM)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(VORN_PROGRAM, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// The whole file as bytes ("" when it cannot be read).
inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The lines of a text, without their line ends.
inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Console output with the further lines of long messages joined to their first: a line end
// followed by blanks becomes one blank.
inline std::string unwrapped(std::string text) {
  for (std::size_t at; (at = text.find("\n ")) != std::string::npos;) {
    std::size_t end = at + 1;
    while (end < text.size() && text[end] == ' ') ++end;
    text.replace(at, end - at, " ");
  }
  return text;
}

// A scratch installation in inst: the test installation, with these data files of the
// source tree in place of its stand-ins.
inline void makeinstall(const std::filesystem::path& inst, std::initializer_list<const char*> fromsource) {
  namespace fs = std::filesystem;
  fs::create_directories(inst / "tmp");
  fs::copy(fs::path(VORN_TEST_DATA) / "install", inst, fs::copy_options::recursive);
  for (const char* f : fromsource)
    fs::copy_file(fs::path(VORN_SOURCE_DIR) / "source/data" / f, inst / "source/data" / f,
                  fs::copy_options::overwrite_existing);
}

// A scratch directory top holding a copy of the test installation (inst, with its tmp/ and the
// data files fromsource of the source tree) and an empty work directory; removed with the object.
struct Scratch {
  scratchtest::ScratchFolder folder;
  std::filesystem::path top, inst, work;
  explicit Scratch(const std::string& prefix, std::initializer_list<const char*> fromsource = {})
      : folder(prefix), top(folder.path()), inst(top / "inst"), work(top / "work") {
    makeinstall(inst, fromsource);
    std::filesystem::create_directories(work);
  }
};

}  // namespace testrun
