/*
 * Joins the prefix and the process number, lets createtmpfile settle the name, and returns it
 * padded to 256 characters.
 */
#include "main/snapshotname.h"

#include <unistd.h>

#include "platform/files/createtmpfile.h"
#include "platform/strings/fieldtext.h"

namespace vorn {

void snapshotname(std::string& field, const char* prefix) {
  std::string name = tofield(std::string(prefix) + std::to_string(getpid()), 256);
  int len = 0;
  createtmpfile(name, len, 0);
  field = tofield(usedpart(name), 256);
}

}  // namespace vorn
