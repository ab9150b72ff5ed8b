/*
 * Builds the whole file in a copy beside the target and renames it over the target only after each
 * write and the close succeeded.
 */
#include "platform/files/writelinesfile.h"

#include <cstdio>

#include "platform/strings/fieldtext.h"
#include "platform/files/wholefiles.h"

namespace vorn {

bool writelinesfile(std::string_view name, const std::vector<std::string>& lines) {
  const std::string target(usedpart(name));
  if (target.empty()) return false;
  const std::string copy = besidecopy(target);
  std::FILE* f = std::fopen(copy.c_str(), "wb");
  if (!f) return false;
  bool ok = true;
  for (const std::string& l : lines) {
    ok = ok && std::fwrite(l.data(), 1, l.size(), f) == l.size();
    ok = ok && std::fputc('\n', f) != EOF;
  }
  // The close runs even after a failed write, and its buffered bytes can still fail here.
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(copy.c_str(), target.c_str()) != 0) {
    std::remove(copy.c_str());
    return false;
  }
  return true;
}

}  // namespace vorn
