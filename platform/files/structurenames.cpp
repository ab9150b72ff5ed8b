/*
 * Splits names into folder and file, and shortens them for messages. The splitting and cutting
 * work on the text alone, while folderoffile asks the file system for the real path. It does not
 * trim its argument, so missingfile and fileplace pass it the usedpart of the name.
 */
#include "platform/files/structurenames.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"

namespace vorn {

namespace {
// Position after the last separator of the used part, 0 when there is none.
std::size_t afterlastseparator(std::string_view path) {
  std::string_view used = usedpart(path);
  std::size_t p = used.rfind(baskeys.DirSeparator);
  // One past the separator: with '/', "/data/s.m50" gives 6, where the name starts.
  return p == std::string_view::npos ? 0 : p + 1;
}
}  // namespace

void extractdirectory(std::string_view path, std::string& dir) {
  dir = std::string(path.substr(0, afterlastseparator(path)));
}

void extractfilename(std::string_view path, std::string& name) {
  name = std::string(usedpart(path).substr(afterlastseparator(path)));
}

void fecutname(std::string_view name, std::string& shortname, int maxlen, int mode) {
  std::string_view used = usedpart(name);
  std::string r;
  // A maxlen below 3 has no room for the dots, so the name stays whole.
  if (static_cast<int>(used.size()) <= maxlen || maxlen < 3) {
    r = std::string(used);
  } else {
    // With maxlen 40, a name of 50 characters keeps 37 beside the three dots.
    std::size_t keep = static_cast<std::size_t>(maxlen - 3);
    if (mode == 2) r = std::string(used.substr(0, keep)) + "...";
    else r = "..." + std::string(used.substr(used.size() - keep));
  }
  shortname = r;
}

std::string folderoffile(std::string_view file) {
  const std::string f(file);
  const std::size_t slash = f.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : f.substr(0, slash);
  char real[PATH_MAX];
  // This fails when the folder does not exist; the path is then made absolute as text, without
  // following links.
  if (realpath(dir.c_str(), real) != nullptr) return real;
  std::error_code ec;
  const std::filesystem::path whole = std::filesystem::absolute(dir, ec);
  return ec ? dir : whole.lexically_normal().string();
}

std::string missingfile(std::string_view name) {
  if (usedpart(name).empty()) return "no file name was given";
  std::string shown;
  fecutname(name, shown, 40, 1);
  return "the file \"" + shown + "\" doesn't exist in the folder " + folderoffile(usedpart(name));
}

std::string fileplace(std::string_view file) {
  std::string name;
  extractfilename(file, name);
  return name + " in the folder " + folderoffile(usedpart(file));
}

}  // namespace vorn
