/*
 * Writes bytes in full, remembers the latest failed write and turns it into a message. writebytes
 * leaves its reason in errno; notewritefailure stores that with the file's name, and
 * writefailurereason gives it back only for the same name. writewholefile goes through these steps
 * for a complete file by way of a copy and a rename. Injected failures enter inside writebytes, so
 * they take the same path as real ones.
 */
#include "platform/files/writefailure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/files/structurenames.h"
#include "platform/files/wholefiles.h"
#include "platform/messages/batchrecords.h"
#include "platform/messages/messages.h"

namespace vorn {

namespace {

struct Noted {
  std::string file;
  int error = 0;
};
Noted noted;
long failures = 0;

int injected = 0;
long long injectafter = 0;
std::string injectfolder;  // only files in this folder, when not blank

// VORN_FAIL_WRITES=folder in the environment: the disk of that folder counts as full (the batch
// tests of a full disk where no small file system can be mounted).
const bool fromenvironment = [] {
  if (const char* f = std::getenv("VORN_FAIL_WRITES"); f != nullptr && *f != '\0') {
    injected = ENOSPC;
    injectfolder = f;
  }
  return true;
}();

// Whether an injected failure falls on the file open on fd.
bool injectedon(int fd) {
  if (injected == 0) return false;
  if (injectfolder.empty()) return true;
  char path[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), path, sizeof path - 1);
  if (n <= 0) return false;
  // Compared as text with a resolved path, so the folder must be given in that form: "/data/x"
  // matches, "/data/x/" does not.
  return folderoffile(std::string(path, static_cast<std::size_t>(n))) == injectfolder;
}

}  // namespace

bool writebytes(int fd, const char* p, std::size_t n, off_t at) {
  while (n > 0) {
    std::size_t k = n;
    const bool inject = injectedon(fd);
    if (inject) {
      if (injectafter <= 0) {
        errno = injected;
        return false;
      }
      // With 10 bytes left and 25 to write, the first pass writes 10 and the next fails with the
      // injected error.
      if (static_cast<long long>(k) > injectafter) k = static_cast<std::size_t>(injectafter);
    }
    // A negative at writes at the descriptor's own position; otherwise at moves along with p after
    // a short write.
    const ssize_t w = at < 0 ? write(fd, p, k) : pwrite(fd, p, k, at);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (inject) injectafter -= w;
    p += w;
    n -= static_cast<std::size_t>(w);
    if (at >= 0) at += w;
  }
  return true;
}

void notewritefailure(std::string_view file, int error) {
  ++failures;
  noted.file = std::string(file);
  // Never stored as 0, because writefailurereason takes 0 to mean that nothing was noted.
  noted.error = error != 0 ? error : errno != 0 ? errno : EIO;
}

std::string writefailurereason(std::string_view file) {
  if (noted.error == 0 || noted.file != file) return "";
  std::string why = std::strerror(noted.error);
  if (!why.empty()) why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
  return why + ", in the folder " + folderoffile(noted.file);
}

void reportwritefailure(std::string_view text, std::string_view file, std::string_view about) {
  batchfailure();
  // The failure may be noted under either name; about is tried first, then file.
  std::string why = writefailurereason(about.empty() ? file : about);
  if (why.empty() && !about.empty()) why = writefailurereason(file);
  if (why.empty()) {
    fechybne(-1.f, -1.f, text, file, 0, 2);
    return;
  }
  fechybne(-1.f, -1.f, std::string(text) + " " + std::string(file), why, 0, 2);
}

long writefailurecount() { return failures; }

void clearwritefailure() { noted = Noted{}; }

bool writewholefile(const std::string& target, std::string_view bytes, unsigned mode) {
  std::string now;
  // Equal bytes end here, so the file keeps its times and inode.
  if (readwholefile(target, now) && now == bytes) return true;
  struct stat st;
  // An existing target's permissions replace the mode passed in.
  if (stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;
  const std::string copy = besidecopy(target);
  const int fd = open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) {
    notewritefailure(target);
    return false;
  }
  // Synced before the rename, so the target's name does not pass to bytes still waiting to reach
  // the disk.
  bool ok = writebytes(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
  // Kept now, since close and unlink below can change errno.
  int error = ok ? 0 : errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && std::rename(copy.c_str(), target.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(copy.c_str());
    notewritefailure(target, error);
  }
  return ok;
}

void injectwritefailure(int error, long long after) {
  injected = error;
  injectafter = after;
}

}  // namespace vorn
