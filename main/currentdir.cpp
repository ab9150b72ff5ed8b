/*
 * Stores the working directory in CurrentDir, adding a slash unless it ends with one; a failed
 * getcwd gives an empty name.
 */
#include "main/currentdir.h"

#include <unistd.h>

#include <string>

#include "main/framestate.h"
#include "platform/strings/fieldtext.h"

namespace vorn {

void refreshcurrentdir() {
  char buf[4096];
  std::string dir;
  if (getcwd(buf, sizeof buf) != nullptr) dir = buf;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  framestate.CurrentDir = tofield(dir, 256);
}

}  // namespace vorn
