#include "platform/files/maketmpdir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/strings/fieldtext.h"
#include "platform/messages/messages.h"
#include "platform/blocks/worksp.h"

namespace vorn {

namespace {

pid_t madeby = 0;     // the process that made the run's own folder, 0 none
std::string refused;  // a set folder that could not serve, for maketmpdir's Warning

// Notes that this process has the run's own folder: it goes at the process's end.
void noteown() {
  static const bool registered = [] { return std::atexit(removeruntmpdir) == 0; }();
  (void)registered;
  madeby = getpid();
}

// The path without the separator it is expected to end with.
std::string withoutsep(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// Why dir cannot serve ("\" cannot be written."), empty when it is a writable folder or made.
std::string unusable(const std::string& dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    return access(dir.c_str(), W_OK | X_OK) == 0 ? "" : "\" cannot be written.";
  if (stat(dir.c_str(), &st) != 0 && mkdir(dir.c_str(), 0700) == 0) return "";
  return "\" cannot be created.";
}

}  // namespace

std::string runtmpdir() {
  const char* t = std::getenv("TMPDIR");
  std::string base = t != nullptr && *t != '\0' ? withoutsep(t) : "/tmp";
  if (base == "/") base.clear();
  return base + "/vorn2000-" + std::to_string(getpid()) + "/";
}

std::string tmpdirfor(std::string_view set) {
  const std::string dir = withoutsep(std::string(usedpart(set)));
  if (!dir.empty()) {
    const std::string what = unusable(dir);
    if (what.empty()) return dir + "/";
    refused = dir + what;
  }
  prepareruntmpdir();
  return runtmpdir();
}

bool maketmpdir() {
  const std::string dir = withoutsep(std::string(usedpart(worksp.TmpDir)));
  if (dir.empty()) return true;
  const std::string own = withoutsep(runtmpdir());
  if (!refused.empty()) {
    fechybne(-1.f, -1.f, "the temporary directory \"" + refused, "The run's own " + own + " is used instead.", 0, 3);
    refused.clear();
  }
  const std::string what = unusable(dir);
  if (what.empty()) {
    if (dir == own) noteown();
    return true;
  }
  fechybne(-1.f, -1.f, "the temporary directory \"" + dir + what,
           "Please set a directory that can be written in Tools -> Preferences, \"Tmp directory\".", 0, 2);
  return false;
}

void prepareruntmpdir() {
  if (unusable(withoutsep(runtmpdir())).empty()) noteown();
}

void removeruntmpdir() {
  if (madeby == 0 || madeby != getpid()) return;
  std::error_code ec;
  std::filesystem::remove_all(withoutsep(runtmpdir()), ec);
  madeby = 0;
}

}  // namespace vorn
