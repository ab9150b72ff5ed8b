// Deleting, copying and moving files.
#include "platform/files/wholefiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "platform/files/writefailure.h"

namespace vorn {

namespace {

// Up to n bytes of the file into p, fewer only at its end; -1 when it cannot be read.
ssize_t readfull(int fd, char* p, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = read(fd, p + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return static_cast<ssize_t>(got);
}

// Whether the two files hold the same bytes, compared piece by piece (a copied file may be
// large); false when either cannot be read.
bool samebytes(const std::string& a, const std::string& b) {
  const int fa = open(a.c_str(), O_RDONLY | O_CLOEXEC), fb = open(b.c_str(), O_RDONLY | O_CLOEXEC);
  char pa[16384], pb[16384];
  bool same = fa >= 0 && fb >= 0;
  for (ssize_t na = 1; same && na > 0;) {
    na = readfull(fa, pa, sizeof pa);
    const ssize_t nb = readfull(fb, pb, sizeof pb);
    same = na >= 0 && na == nb && std::memcmp(pa, pb, static_cast<std::size_t>(na)) == 0;
  }
  if (fa >= 0) close(fa);
  if (fb >= 0) close(fb);
  return same;
}

}  // namespace

bool replacefile(const std::string& copy, const std::string& target) {
  // Only a plain file of one name and the copy's permissions is left standing: the rename
  // would leave the same file in every respect but its inode and times.
  struct stat sc, st;
  if (lstat(copy.c_str(), &sc) == 0 && lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      st.st_nlink == 1 && (sc.st_mode & 07777) == (st.st_mode & 07777) && sc.st_size == st.st_size &&
      samebytes(copy, target))
    return unlink(copy.c_str()) == 0;
  if (std::rename(copy.c_str(), target.c_str()) == 0) return true;
  notewritefailure(target);
  return false;
}

std::string besidecopy(const std::string& target) { return target + "." + std::to_string(getpid()) + ".tmp"; }

void deletefile(std::string_view name) {
  std::string n(usedpart(name));
  if (n.empty() || n.find('\0') != std::string::npos) return;
  int unit = unitofname(n);
  if (unit > 0) {
    unitclose(unit, true);
    return;
  }
  struct stat st;
  if (lstat(n.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) unlink(n.c_str());
}

namespace {

bool copybytes(int in, int out) {
  char buf[65536];
  for (;;) {
    ssize_t r = read(in, buf, sizeof buf);
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (r == 0) return true;
    if (!writebytes(out, buf, static_cast<std::size_t>(r))) return false;
  }
}

}  // namespace

bool copyfile(std::string_view from, std::string_view to) {
  std::string src(usedpart(from)), dst(usedpart(to));
  if (src.empty() || dst.empty()) return false;
  unitflushall();
  int in = open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  if (fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(in);
    return false;
  }
  std::string copy = dst + ".tmp";
  int out = open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 0777);
  if (out < 0) {
    close(in);
    return false;
  }
  bool ok = copybytes(in, out);
  close(in);
  if (close(out) != 0) ok = false;
  if (!ok) notewritefailure(dst);
  if (!ok || !replacefile(copy, dst)) {
    unlink(copy.c_str());
    return false;
  }
  return true;
}

// The question before overwriting comes with the question boxes; without graphics a move
// overwrites the target, as it does when ask is 0.
void movefile(std::string_view from, std::string_view to, int ask) {
  std::string src(usedpart(from)), dst(usedpart(to));
  if (src.empty() || dst.empty()) return;
  if (ask != 0 && baskeys.GraphicsOn && messagehooks.yesno != nullptr) {
    struct stat st;
    if (stat(dst.c_str(), &st) == 0 &&
        !messagehooks.yesno("File \"" + dst.substr(0, 74) + "\" already exists, overwrite it?", 0))
      return;
  }
  unitflushall();
  if (std::rename(src.c_str(), dst.c_str()) == 0) return;
  if (errno != EXDEV) return;
  // Another file system: copy into place, then delete the source only when the copy holds.
  copyfile(src, dst);
  struct stat a, b;
  if (stat(src.c_str(), &a) == 0 && stat(dst.c_str(), &b) == 0 && a.st_size == b.st_size)
    deletefile(src);
}

namespace {

long long nanoseconds(const timespec& t) { return t.tv_sec * 1000000000LL + t.tv_nsec; }

FileStamp stampof(const struct stat& st) {
  FileStamp s;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtime = nanoseconds(st.st_mtim);
  s.ctime = nanoseconds(st.st_ctim);
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const long long before = nanoseconds(now) - 2000000000LL;
  s.settled = s.mtime <= before && s.ctime <= before;
  return s;
}

}  // namespace

bool filestamp(const std::string& path, FileStamp& stamp) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  stamp = stampof(st);
  return true;
}

bool fileunchanged(const std::string& path, const FileStamp& then) {
  FileStamp now;
  return then.settled && filestamp(path, now) && now.same(then);
}

bool readwholefile(const std::string& path, std::string& bytes, FileStamp* stamp) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok && stamp != nullptr) *stamp = stampof(st);
  if (ok) {
    bytes.resize(static_cast<std::size_t>(st.st_size));
    // A file that shrinks or grows while it is read gives false.
    char more;
    ok = readfull(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && readfull(fd, &more, 1) == 0;
  }
  ::close(fd);
  return ok;
}

}  // namespace vorn
