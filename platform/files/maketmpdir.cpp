#include "platform/files/maketmpdir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/strings/fieldtext.h"
#include "platform/messages/messages.h"
#include "platform/blocks/worksp.h"

namespace vorn {

bool maketmpdir() {
  std::string dir(usedpart(worksp.TmpDir));
  // The path as it stands, without the separator it is expected to end with.
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (dir.empty()) return true;
  struct stat st;
  const char* what = nullptr;
  if (stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    if (access(dir.c_str(), W_OK | X_OK) == 0) return true;
    what = "\" cannot be written.";
  } else if (stat(dir.c_str(), &st) != 0 && mkdir(dir.c_str(), 0777) == 0) {
    return true;
  } else {
    what = "\" cannot be created.";
  }
  fechybne(-1.f, -1.f, "the temporary directory \"" + dir + what,
           "Please set a directory that can be written in Tools -> Preferences, \"Tmp directory\".", 0, 2);
  return false;
}

}  // namespace vorn
