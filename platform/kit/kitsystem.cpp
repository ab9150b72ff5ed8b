// The kit's system services: outside programs, pauses, directories, variables and file copies.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kit/clock.h"
#include "platform/kit/kit.h"
#include "platform/kit/kitstate.h"

extern char** environ;

namespace vorn {

using kit::state;

// The arguments go to the program as they are; nothing passes through a shell.
void ioscommand(const std::vector<std::string>& args, int flags) {
  if (args.empty()) {
    state.lastError = 1;
    return;
  }
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    state.lastError = 1;
    return;
  }
  if (flags & 2) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

// A pause shows what was drawn before it.
void ioswait(int hundredths) {
  kitpresentall();
  clockpause(hundredths * 10);
}

void iosdirchange(std::string_view dir) {
  std::string d(dir);
  if (chdir(d.c_str()) != 0) state.lastError = 1;
}

void iosdirname(std::string& dir) {
  std::error_code ec;
  auto p = std::filesystem::current_path(ec);
  dir = ec ? std::string() : p.string();
}

void iosvariable(std::string_view name, std::string& value) {
  std::string n(name);
  const char* v = std::getenv(n.c_str());
  value = v ? v : "";
}

void ioscopyfile(std::string_view from, std::string_view to) {
  std::error_code ec;
  std::filesystem::copy_file(std::filesystem::path(std::string(from)), std::filesystem::path(std::string(to)),
                             std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) state.lastError = 1;
}

int infoerror(int /*item*/) {
  int e = state.lastError;
  state.lastError = 0;
  return e;
}

}  // namespace vorn
