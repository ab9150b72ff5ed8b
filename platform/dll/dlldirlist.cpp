/*
 * Lists a directory's entries of one kind. Both the count and the list go through listing, which
 * takes the raw names from dirnames, keeps those of the wanted kind and sorts them. Nothing is
 * kept between calls, so the count and a later list can differ if the directory changes.
 */
#include "platform/dll/dlldirlist.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace vorn {

namespace {

// The directory as opendir takes it: trailing blanks dropped, "" the current one.
std::string dirpath(std::string_view dir) {
  std::string d(dir);
  while (!d.empty() && d.back() == ' ') d.pop_back();
  return d.empty() ? std::string(".") : d;
}

std::vector<std::string> listing(std::string_view dir, char kind) {
  std::vector<std::string> out;
  const std::string d = dirpath(dir);
  const bool wantdirs = kind == 'D' || kind == 'd';
  // d is never empty here, since dirpath turns "" into ".", so back() is valid.
  const std::string base = d.back() == '/' ? d : d + "/";
  for (const std::string& n : dirnames(d)) {
    struct stat st;
    // Links are followed, so a link to a file lists as a file.
    if (stat((base + n).c_str(), &st) != 0) continue;
    // Any kind but D or d means regular files. The name is cut only after stat has used it in
    // full.
    if (wantdirs ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) out.push_back(n.substr(0, 128));
  }
  // Sorting comes after the cut, so the order is that of the shortened names.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

std::vector<std::string> dirnames(std::string_view dir) {
  std::vector<std::string> out;
  DIR* h = opendir(dirpath(dir).c_str());
  if (!h) return out;
  while (const dirent* e = readdir(h)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") out.push_back(std::move(n));
  }
  closedir(h);
  return out;
}

int DllDirCount(std::string_view dir, char kind) {
  return static_cast<int>(listing(dir, kind).size());
}

int DllDirList(std::string_view dir, char kind, std::string* names, int count) {
  std::vector<std::string> all = listing(dir, kind);
  // The caller's count bounds the copying, even if files were added since it was taken.
  int n = std::min(count, static_cast<int>(all.size()));
  for (int i = 0; i < n; ++i) names[i] = all[static_cast<std::size_t>(i)];
  return n;
}

}  // namespace vorn
