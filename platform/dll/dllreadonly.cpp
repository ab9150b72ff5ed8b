#include "platform/dll/dllreadonly.h"

#include <sys/stat.h>

#include <string>

namespace vorn {

namespace {
std::string cname(std::string_view name) {
  std::string n(name);
  while (!n.empty() && n.back() == ' ') n.pop_back();
  return n;
}
}  // namespace

int DllReadOnly(std::string_view name) {
  std::string n = cname(name);
  struct stat st;
  if (n.empty() || stat(n.c_str(), &st) != 0) return 0;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ? 1 : 0;
}

int DllResetReadOnly(std::string_view name) {
  std::string n = cname(name);
  struct stat st;
  if (n.empty() || stat(n.c_str(), &st) != 0) return -1;
  return chmod(n.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0 ? 0 : -1;
}

}  // namespace vorn
