#include "platform/session/userfolders.h"

#include <cstdlib>
#include <filesystem>

namespace vorn {

namespace {

// A user without a home has no folders of his own, whatever the XDG variables say.
std::string userfolder(const char* variable, const char* underhome) {
  const char* home = std::getenv("HOME");
  std::error_code ec;
  if (!home || home[0] != '/' || !std::filesystem::is_directory(home, ec)) return "";
  const char* xdg = std::getenv(variable);
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/vorn2000/";
  std::string dir = home;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (dir == "/") dir.clear();
  return dir + "/" + underhome + "/vorn2000/";
}

}  // namespace

std::string userconfigfolder() { return userfolder("XDG_CONFIG_HOME", ".config"); }

std::string userstatefolder() { return userfolder("XDG_STATE_HOME", ".local/state"); }

}  // namespace vorn
