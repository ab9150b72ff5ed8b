#include "platform/files/fedirlist.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dll/dlldirlist.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/files/writelinesfile.h"

namespace vorn {

namespace {

std::vector<std::string> sortedentries(char kind) {
  const int count = std::max(0, DllDirCount(".", kind));
  std::vector<std::string> names(static_cast<std::size_t>(count), std::string(128, ' '));
  const int n = count > 0 ? DllDirList(".", kind, names.data(), count) : 0;
  names.resize(static_cast<std::size_t>(std::max(0, n)));
  for (std::string& s : names) {
    std::erase(s, '\0');
    s = tofield(s, 128);
  }
  std::vector<int> order(names.size());
  if (!names.empty()) sorttext(static_cast<int>(names.size()), names.data(), order.data());
  std::vector<std::string> out;
  for (int i : order) out.emplace_back(usedpart(names[static_cast<std::size_t>(i - 1)]));
  return out;
}

}  // namespace

void fedirlist(std::string_view file) {
  std::vector<std::string> lines;
  for (const std::string& d : sortedentries('D')) lines.push_back("[" + d + "]");
  for (const std::string& f : sortedentries('F')) lines.push_back(f);
  writelinesfile(file, lines);
}

}  // namespace vorn
