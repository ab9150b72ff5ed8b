#include "platform/dll/dlldirlist.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace vorn {

namespace {

std::vector<std::string> listing(std::string_view dir, char kind) {
  std::vector<std::string> out;
  std::string d(dir);
  while (!d.empty() && d.back() == ' ') d.pop_back();
  if (d.empty()) d = ".";
  const bool wantdirs = kind == 'D' || kind == 'd';
  DIR* h = opendir(d.c_str());
  if (!h) return out;
  std::string base = d.back() == '/' ? d : d + "/";
  while (dirent* e = readdir(h)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    struct stat st;
    // Links are followed, so a link to a file lists as a file.
    if (stat((base + n).c_str(), &st) != 0) continue;
    if (wantdirs ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) out.push_back(n.substr(0, 128));
  }
  closedir(h);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

int DllDirCount(std::string_view dir, char kind) {
  return static_cast<int>(listing(dir, kind).size());
}

int DllDirList(std::string_view dir, char kind, std::string* names, int count) {
  std::vector<std::string> all = listing(dir, kind);
  int n = std::min(count, static_cast<int>(all.size()));
  for (int i = 0; i < n; ++i) names[i] = all[static_cast<std::size_t>(i)];
  return n;
}

}  // namespace vorn
