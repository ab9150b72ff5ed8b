/*
 * Reads files byte by byte through plain descriptors, which serve as the handles. Opening enters a
 * descriptor in a set, and reading and closing refuse a number that is not in it.
 */
#include "platform/dll/dllbinaryfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>

namespace vorn {

namespace {
// Only descriptors opened here may be read or closed through a handle.
std::set<int> handles;
}  // namespace

int DllOpenBinaryFile(std::string_view name) {
  std::string n(name);
  while (!n.empty() && n.back() == ' ') n.pop_back();
  // c_str() would end at an embedded null and open a different, shorter name.
  if (n.empty() || n.find('\0') != std::string::npos) return 0;
  int fd = open(n.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st;
  // A directory can be opened read-only too, so it is sorted out here.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return 0;
  }
  handles.insert(fd);
  return fd;
}

int DllReadBinaryFile(int handle, char* buffer, int count) {
  if (!handles.count(handle) || count < 0) return -1;
  int got = 0;
  while (got < count) {
    // read may deliver less than asked, so the loop goes on until count bytes or the end.
    ssize_t r = read(handle, buffer + got, static_cast<std::size_t>(count - got));
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    got += static_cast<int>(r);
  }
  return got;
}

int DllCloseBinaryFile(int handle) {
  // The handle leaves the set even if close fails, so a second close gives -1.
  if (!handles.erase(handle)) return -1;
  return close(handle) == 0 ? 0 : -1;
}

}  // namespace vorn
