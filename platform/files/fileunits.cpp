// The unit table over POSIX file descriptors, with a read buffer for text records and a
// write buffer for sequential records.
#include "platform/files/fileunits.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <cstdio>
#include <string>

#include "platform/messages/console.h"
#include "platform/files/recordplace.h"
#include "platform/files/writefailure.h"
#include "platform/strings/fieldtext.h"

namespace vorn {

namespace {

constexpr std::size_t BufferSize = 65536;

struct Unit {
  int fd = -1;
  std::string name;  // as given, without trailing blanks
  dev_t dev = 0;
  ino_t ino = 0;
  UnitForm form = UnitForm::Formatted;
  UnitAccess access = UnitAccess::Sequential;
  std::size_t reclen = 0;
  off_t pos = 0;        // position of the next record
  off_t end = 0;        // end of the file as the unit sees it
  off_t physend = 0;    // size of the file on disk
  bool readonly = false;
  bool created = false;  // the open made the file
  bool failed = false;   // a write failed: a file the open made is removed at the close
  bool ateof = false;   // the last read met the end of the file
  bool unterminated = false;  // the last text record read had no line end
  bool crends = true;   // CR alone, LF and CR LF each end a text record
  std::string rbuf;     // bytes [rstart, rstart + rbuf.size()) of the file
  off_t rstart = 0;
  std::string wbuf;     // pending bytes, to be written at wstart
  off_t wstart = 0;
  // A file rewritten from its start is written to a copy beside it (shadow, on fd), which
  // replaces the file (still open on origfd) at the close only when every write held.
  int origfd = -1;
  std::string shadow;
};

std::array<Unit, UnitLast + 1> table;

bool isconsole(int unit) { return unit == 5 || unit == 6; }

Unit* bound(int unit) {
  if (unit < UnitFirst || unit > UnitLast || isconsole(unit)) return nullptr;
  Unit& u = table[static_cast<std::size_t>(unit)];
  return u.fd >= 0 ? &u : nullptr;
}

// Reads up to n bytes at the offset; the number read, or -1.
ssize_t readat(int fd, char* p, std::size_t n, off_t at) {
  std::size_t got = 0;
  while (got < n) {
    ssize_t r = pread(fd, p + got, n - got, at + static_cast<off_t>(got));
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return static_cast<ssize_t>(got);
}

// A write the system refused: its reason noted for the messages.
void refused(Unit& u) {
  u.failed = true;
  notewritefailure(u.name);
}

// Writes the pending bytes.
bool writepending(Unit& u) {
  if (u.wbuf.empty()) return true;
  const bool ok = writebytes(u.fd, u.wbuf.data(), u.wbuf.size(), u.wstart);
  if (!ok) refused(u);
  off_t written = u.wstart + static_cast<off_t>(u.wbuf.size());
  if (written > u.physend) u.physend = written;
  u.wbuf.clear();
  return ok;
}

// Writes the pending bytes and cuts the file where the last sequential write ended it.
bool flush(Unit& u) {
  bool ok = writepending(u);
  if (ok && u.physend > u.end) {
    ok = ftruncate(u.fd, u.end) == 0;
    if (ok) u.physend = u.end;
    else refused(u);
  }
  return ok;
}

// Starts the copy of a file that is written anew from its start: only a plain file of one name
// that holds something (a new or empty file has nothing to lose). False when the write must fail.
bool beginshadow(Unit& u) {
  struct stat st, link;
  if (u.created || u.physend == 0 || fstat(u.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
      lstat(u.name.c_str(), &link) != 0 || S_ISLNK(link.st_mode))
    return true;
  std::string copy = u.name + "." + std::to_string(getpid()) + ".new";
  const int fd = open(copy.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
  if (fd < 0) {
    // No room for the copy is a full disk; a folder that takes no new file is written in place.
    if (errno != ENOSPC && errno != EDQUOT) return true;
    refused(u);
    return false;
  }
  fchmod(fd, st.st_mode & 07777);
  u.origfd = u.fd;
  u.fd = fd;
  u.shadow = std::move(copy);
  u.physend = 0;
  u.rbuf.clear();
  return true;
}

// The copy in place of the file; false when it cannot be put there (the file stays as it was).
bool commitshadow(Unit& u) {
  if (u.origfd < 0) return true;
  bool ok = flush(u) && !u.failed;
  if (ok && std::rename(u.shadow.c_str(), u.name.c_str()) != 0) {
    ok = false;
    refused(u);
  }
  if (!ok) return false;
  close(u.origfd);
  u.origfd = -1;
  u.shadow.clear();
  struct stat st;
  if (fstat(u.fd, &st) == 0) {
    u.dev = st.st_dev;
    u.ino = st.st_ino;
  }
  return true;
}

// Appends the bytes of a sequential record, given in up to three parts, at the position; the
// file ends after them.
int sequentialwrite(Unit& u, std::string_view head, std::string_view body = {}, std::string_view tail = {}) {
  if (u.readonly) return UnitError;
  if (u.pos == 0 && u.origfd < 0 && u.shadow.empty() && u.wbuf.empty() && !beginshadow(u)) return UnitError;
  u.rbuf.clear();
  u.ateof = false;
  if (u.wbuf.empty()) u.wstart = u.pos;
  u.wbuf.append(head).append(body).append(tail);
  u.pos += static_cast<off_t>(head.size() + body.size() + tail.size());
  u.end = u.pos;
  // A full buffer is written out, the file cut only at the next flush: cut at every buffer, a
  // file rewritten at the same length would lose its pages and take them anew.
  if (u.wbuf.size() >= BufferSize && !writepending(u)) return UnitError;
  return UnitOk;
}

// Makes sure the read buffer holds the byte at offset at; false at the end or on an error.
bool bufferat(Unit& u, off_t at, bool& failed) {
  failed = false;
  if (at >= u.rstart && at < u.rstart + static_cast<off_t>(u.rbuf.size())) return true;
  // No more than the unit's end: every read stops there, and a short file then takes a short
  // buffer, not a cleared one of the whole size.
  const std::size_t want = u.end > at ? std::min(BufferSize, static_cast<std::size_t>(u.end - at)) : 0;
  u.rbuf.resize(want);
  ssize_t r = readat(u.fd, u.rbuf.data(), want, at);
  if (r < 0) {
    u.rbuf.clear();
    failed = true;
    return false;
  }
  u.rbuf.resize(static_cast<std::size_t>(r));
  u.rstart = at;
  return r > 0;
}

int readtext(Unit& u, std::string& record) {
  record.clear();
  if (!flush(u)) return UnitError;
  if (u.pos >= u.end) {
    u.ateof = true;
    return UnitEnd;
  }
  off_t p = u.pos;
  bool terminated = false;
  while (p < u.end) {
    bool failed;
    if (!bufferat(u, p, failed)) {
      if (failed) return UnitError;
      break;
    }
    std::size_t idx = static_cast<std::size_t>(p - u.rstart);
    std::size_t nl = u.crends ? u.rbuf.find_first_of("\r\n", idx) : u.rbuf.find('\n', idx);
    if (nl != std::string::npos) {
      record.append(u.rbuf, idx, nl - idx);
      const bool cr = u.rbuf[nl] == '\r';
      p = u.rstart + static_cast<off_t>(nl) + 1;
      terminated = true;
      // The LF of a CR LF, also when it stands first in the next buffer.
      if (cr && p < u.end && bufferat(u, p, failed) && u.rbuf[static_cast<std::size_t>(p - u.rstart)] == '\n') ++p;
      if (failed) return UnitError;
      break;
    }
    record.append(u.rbuf, idx, std::string::npos);
    p = u.rstart + static_cast<off_t>(u.rbuf.size());
  }
  if (!record.empty() && record.back() == '\r') record.pop_back();
  u.pos = p;
  u.unterminated = !terminated;
  // A NUL byte is no text wherever it stands: the record is passed and refused.
  if (record.find('\0') != std::string::npos) return UnitError;
  return UnitOk;
}

std::uint32_t getle32(const unsigned char* b) {
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

void putle32(unsigned char* b, std::uint32_t v) {
  b[0] = static_cast<unsigned char>(v);
  b[1] = static_cast<unsigned char>(v >> 8);
  b[2] = static_cast<unsigned char>(v >> 16);
  b[3] = static_cast<unsigned char>(v >> 24);
}

// n bytes from offset at through the read buffer; false when the file ends first.
bool readbuffered(Unit& u, off_t at, char* p, std::size_t n) {
  while (n > 0) {
    bool failed;
    if (!bufferat(u, at, failed)) return false;
    const std::size_t idx = static_cast<std::size_t>(at - u.rstart);
    const std::size_t k = std::min(n, u.rbuf.size() - idx);
    std::memcpy(p, u.rbuf.data() + idx, k);
    p += k;
    n -= k;
    at += static_cast<off_t>(k);
  }
  return true;
}

int readframed(Unit& u, std::string& bytes) {
  bytes.clear();
  if (!flush(u)) return UnitError;
  if (u.pos >= u.end) {
    u.ateof = true;
    return UnitEnd;
  }
  unsigned char head[4];
  if (u.end - u.pos < 8 || !readbuffered(u, u.pos, reinterpret_cast<char*>(head), 4)) return UnitError;
  std::uint32_t len = getle32(head);
  if (static_cast<off_t>(len) > u.end - u.pos - 8) return UnitError;
  bytes.resize(len);
  unsigned char tail[4];
  if (!readbuffered(u, u.pos + 4, bytes.data(), len) ||
      !readbuffered(u, u.pos + 4 + static_cast<off_t>(len), reinterpret_cast<char*>(tail), 4) ||
      getle32(tail) != len) {
    bytes.clear();
    return UnitError;
  }
  u.pos += static_cast<off_t>(len) + 8;
  return UnitOk;
}

// Start of the text record that ends just before position p.
int textrecordstart(Unit& u, off_t p, off_t& start) {
  off_t q = p;
  const auto lineend = [&u](char c) { return c == '\n' || (u.crends && c == '\r'); };
  if (q > 0) {
    char c;
    if (readat(u.fd, &c, 1, q - 1) != 1) return UnitError;
    // the line end of the record itself
    if (lineend(c)) --q;
    if (c == '\n' && u.crends && q > 0) {
      if (readat(u.fd, &c, 1, q - 1) != 1) return UnitError;
      if (c == '\r') --q;
    }
  }
  std::vector<char> chunk;
  while (q > 0) {
    off_t from = q > static_cast<off_t>(4096) ? q - 4096 : 0;
    chunk.resize(static_cast<std::size_t>(q - from));
    if (readat(u.fd, chunk.data(), chunk.size(), from) != static_cast<ssize_t>(chunk.size()))
      return UnitError;
    for (std::size_t i = chunk.size(); i > 0; --i) {
      if (lineend(chunk[i - 1])) {
        start = from + static_cast<off_t>(i);
        return UnitOk;
      }
    }
    q = from;
  }
  start = 0;
  return UnitOk;
}

}  // namespace

int unitopen(int unit, std::string_view name, UnitForm form, std::string_view status,
             UnitAccess access, int reclen) {
  if (unit < UnitFirst || unit > UnitLast || isconsole(unit)) return UnitError;
  // What the units still hold reaches the files also when the program ends without closing.
  static const bool closedatexit = (std::atexit([] { unitcloseall(); }), true);
  (void)closedatexit;
  std::string fname = usedtext(name);
  if (fname.empty() || fname.find('\0') != std::string::npos) return UnitError;
  if (access == UnitAccess::Direct && reclen < 1) return UnitError;
  int flags;
  if (status == "old") flags = 0;
  else if (status == "new") flags = O_CREAT | O_EXCL;
  else if (status == "unknown") flags = O_CREAT;
  else if (status == "replace") flags = O_CREAT | O_TRUNC;
  else return UnitError;
  unitclose(unit);
  struct stat before;
  const bool existed = stat(fname.c_str(), &before) == 0;
  int fd = open(fname.c_str(), O_RDWR | O_CLOEXEC | flags, 0666);
  bool readonly = false;
  if (fd < 0 && (errno == EACCES || errno == EROFS) && !(flags & O_TRUNC)) {
    // A read-only file is still readable on the unit.
    fd = open(fname.c_str(), O_RDONLY | O_CLOEXEC);
    readonly = true;
  }
  if (fd < 0) {
    // A file that cannot be made is a failed write; one that is not there only missing.
    if (flags & O_CREAT) notewritefailure(fname);
    return UnitError;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return UnitError;
  }
  Unit& u = table[static_cast<std::size_t>(unit)];
  u = Unit{};
  u.fd = fd;
  u.readonly = readonly;
  u.created = !existed;
  u.name = fname;
  u.dev = st.st_dev;
  u.ino = st.st_ino;
  u.form = form;
  u.access = access;
  u.reclen = access == UnitAccess::Direct ? static_cast<std::size_t>(reclen) : 0;
  u.end = u.physend = st.st_size;
  return UnitOk;
}

int unitclose(int unit, bool deletefile) {
  Unit* u = bound(unit);
  if (!u) return UnitNotOpen;
  bool ok = deletefile ? true : flush(*u);
  if (close(u->fd) != 0 && !deletefile) {
    ok = false;
    refused(*u);
  }
  if (u->origfd >= 0) {
    // The copy replaces the file only when whole; otherwise the file stays as it was.
    bool put = !deletefile && ok && !u->failed;
    if (put && std::rename(u->shadow.c_str(), u->name.c_str()) != 0) {
      refused(*u);
      put = false;
    }
    if (!put) unlink(u->shadow.c_str());
    close(u->origfd);
  }
  // A file this unit made and could not write whole is not left behind, nor one it left empty in a
  // session whose writes failed (the listing of a run that met a full disk).
  if (!deletefile && u->created && (u->failed || (u->end == 0 && writefailurecount() != 0)))
    deletefile = true;
  if (deletefile && unlink(u->name.c_str()) != 0) ok = false;
  if (u->failed) ok = false;
  *u = Unit{};
  return ok ? UnitOk : UnitError;
}

void unitcloseall() {
  for (int k = UnitFirst; k <= UnitLast; ++k) unitclose(k);
}

bool unitopened(int unit) { return isconsole(unit) || bound(unit) != nullptr; }

bool unitinquire(int unit, std::string& name, std::string& form, std::string* access) {
  Unit* u = bound(unit);
  name.clear();
  form.clear();
  if (access) access->clear();
  if (!u) {
    if (!isconsole(unit)) return false;
    form = "formatted";
    return true;
  }
  name = u->name;
  form = u->form == UnitForm::Formatted ? "formatted" : "unformatted";
  if (access) *access = u->access == UnitAccess::Direct ? "direct" : "sequential";
  return true;
}

int unitofname(std::string_view name) {
  std::string fname = usedtext(name);
  if (fname.empty()) return 0;
  if (fname.find('\0') != std::string::npos) return -1;
  struct stat st;
  if (stat(fname.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? 0 : -1;
  for (int k = UnitFirst; k <= UnitLast; ++k) {
    Unit* u = bound(k);
    if (u && u->dev == st.st_dev && u->ino == st.st_ino) return k;
  }
  return 0;
}

void unitflushall() {
  for (int k = UnitFirst; k <= UnitLast; ++k)
    if (Unit* u = bound(k)) {
      flush(*u);
      // Read by its name now: a file written anew takes its place so far.
      commitshadow(*u);
    }
}

long long unitsize(int unit) {
  Unit* u = bound(unit);
  if (!u) return -1;
  return static_cast<long long>(u->end);
}

int unitreadrecord(int unit, std::string& record) {
  if (unit == 5) return consoleread(record) ? UnitOk : UnitEnd;
  Unit* u = bound(unit);
  record.clear();
  if (!u || u->form != UnitForm::Formatted || u->access != UnitAccess::Sequential)
    return UnitNotOpen;
  return readtext(*u, record);
}

int unitwriterecord(int unit, std::string_view record) {
  if (unit == 6) {
    consolewrite(record);
    return UnitOk;
  }
  Unit* u = bound(unit);
  if (!u || u->form != UnitForm::Formatted || u->access != UnitAccess::Sequential)
    return UnitNotOpen;
  std::size_t n = record.size();
  while (n > 0 && record[n - 1] == ' ') --n;
  // A last record read without a line end gets one before anything is added after it.
  const bool before = u->unterminated && u->pos == u->end && u->pos > 0;
  u->unterminated = false;
  return sequentialwrite(*u, before ? "\n" : "", record.substr(0, n), "\n");
}

int unitreadbinary(int unit, std::string& bytes) {
  Unit* u = bound(unit);
  bytes.clear();
  if (!u || u->form != UnitForm::Unformatted || u->access != UnitAccess::Sequential)
    return UnitNotOpen;
  return readframed(*u, bytes);
}

int unitwritebinary(int unit, const void* data, std::size_t n) {
  Unit* u = bound(unit);
  if (!u || u->form != UnitForm::Unformatted || u->access != UnitAccess::Sequential)
    return UnitNotOpen;
  if (n > 0x7fffffffu) return UnitError;
  unsigned char frame[4];
  putle32(frame, static_cast<std::uint32_t>(n));
  const std::string_view marker(reinterpret_cast<const char*>(frame), 4);
  return sequentialwrite(*u, marker, std::string_view(static_cast<const char*>(data), n), marker);
}

int unitreaddirect(int unit, int recno, void* data, std::size_t n) {
  Unit* u = bound(unit);
  if (!u || u->access != UnitAccess::Direct) return UnitNotOpen;
  if (recno < 1 || n > u->reclen) return UnitError;
  if (!flush(*u)) return UnitError;
  off_t at = static_cast<off_t>(recno - 1) * static_cast<off_t>(u->reclen);
  if (at + static_cast<off_t>(n) > u->end) return UnitError;  // never written
  if (readat(u->fd, static_cast<char*>(data), n, at) != static_cast<ssize_t>(n)) return UnitError;
  return UnitOk;
}

int unitwritedirect(int unit, int recno, const void* data, std::size_t n) {
  Unit* u = bound(unit);
  if (!u || u->access != UnitAccess::Direct) return UnitNotOpen;
  if (recno < 1 || n > u->reclen || u->readonly) return UnitError;
  off_t at = static_cast<off_t>(recno - 1) * static_cast<off_t>(u->reclen);
  if (n == u->reclen) {
    // a full record needs no padded copy
    if (!writebytes(u->fd, static_cast<const char*>(data), n, at)) {
      refused(*u);
      return UnitError;
    }
  } else {
    // the data, then the record padded with zeros from a small block (long records are not
    // copied whole)
    static const std::string zeros(16384, '\0');
    if (n > 0 && !writebytes(u->fd, static_cast<const char*>(data), n, at)) {
      refused(*u);
      return UnitError;
    }
    for (std::size_t done = n; done < u->reclen;) {
      const std::size_t k = std::min(zeros.size(), u->reclen - done);
      if (!writebytes(u->fd, zeros.data(), k, at + static_cast<off_t>(done))) {
        refused(*u);
        return UnitError;
      }
      done += k;
    }
  }
  off_t after = at + static_cast<off_t>(u->reclen);
  if (after > u->end) u->end = u->physend = after;
  return UnitOk;
}

int unitbackspace(int unit) {
  Unit* u = bound(unit);
  if (!u || u->access != UnitAccess::Sequential) return UnitNotOpen;
  if (!flush(*u)) return UnitError;
  u->rbuf.clear();
  if (u->ateof) {
    // Back before the end: the next read meets the end again.
    u->ateof = false;
    return UnitOk;
  }
  if (u->pos == 0) return UnitOk;
  if (u->form == UnitForm::Formatted) {
    off_t start;
    if (int rc = textrecordstart(*u, u->pos, start); rc != UnitOk) return rc;
    u->pos = start;
  } else {
    unsigned char tail[4];
    if (u->pos < 8 || readat(u->fd, reinterpret_cast<char*>(tail), 4, u->pos - 4) != 4)
      return UnitError;
    off_t len = static_cast<off_t>(getle32(tail));
    if (len + 8 > u->pos) return UnitError;
    u->pos -= len + 8;
  }
  u->unterminated = false;
  return UnitOk;
}

int unitrewind(int unit) {
  Unit* u = bound(unit);
  if (!u || u->access != UnitAccess::Sequential) return UnitNotOpen;
  if (!flush(*u)) return UnitError;
  u->pos = 0;
  u->ateof = false;
  u->unterminated = false;
  return UnitOk;
}

long long unittell(int unit) {
  Unit* u = bound(unit);
  if (!u || u->access != UnitAccess::Sequential) return -1;
  return static_cast<long long>(u->pos);
}

long long unitrecordnumber(int unit) {
  Unit* u = bound(unit);
  if (!u || u->access != UnitAccess::Sequential || u->form != UnitForm::Formatted || !flush(*u)) return 0;
  long long n = 0;
  char last = '\n';
  std::string chunk(BufferSize, '\0');
  for (off_t at = 0; at < u->pos;) {
    const std::size_t want = static_cast<std::size_t>(std::min<off_t>(u->pos - at, static_cast<off_t>(BufferSize)));
    const ssize_t got = readat(u->fd, chunk.data(), want, at);
    if (got <= 0) break;
    for (ssize_t i = 0; i < got; ++i) {
      const char c = chunk[static_cast<std::size_t>(i)];
      // With CR line ends a CR ends a record, and the LF of a CR LF belongs to it.
      if (c == '\n' ? !(u->crends && last == '\r') : u->crends && c == '\r') ++n;
      last = c;
    }
    at += got;
  }
  // A last record without its line end.
  if (last != '\n' && !(u->crends && last == '\r')) ++n;
  return n;
}

int unitseek(int unit, long long pos) {
  Unit* u = bound(unit);
  if (!u || u->access != UnitAccess::Sequential || pos < 0) return UnitNotOpen;
  if (!flush(*u)) return UnitError;
  u->pos = static_cast<off_t>(pos);
  u->ateof = false;
  u->unterminated = false;
  return UnitOk;
}

bool UnitSource::nextrecord(std::string& record) {
  code_ = unitreadrecord(unit_, record);
  return code_ == UnitOk;
}

int unitread(int unit, std::string_view format, std::initializer_list<RecIn> items) {
  UnitSource src(unit);
  return recreadchecked(format, src, items);
}

int recreadchecked(std::string_view format, RecordSource& src, std::initializer_list<RecIn> items) {
  const int rc = recread(format, src, items);
  if (rc != RecOk) return rc;
  // No file of the program holds a value that is not finite or beyond 1e18, which no field
  // of its records can write back: such a field is damage.
  for (const RecIn& item : items)
    for (int i = 0; i < item.count; ++i) {
      const double v = item.kind == RecKind::Float    ? static_cast<const float*>(item.p)[i]
                       : item.kind == RecKind::Double ? static_cast<const double*>(item.p)[i]
                                                      : 0.;
      if (!std::isfinite(v) || std::fabs(v) >= 1e18) return RecBadField;
    }
  return RecOk;
}

int unitwrite(int unit, std::string_view format, std::initializer_list<RecOut> items) {
  std::vector<std::string> records;
  int rc = recwrite(format, items, records);
  for (const std::string& r : records)
    if (unitwriterecord(unit, r) != UnitOk) return UnitWriteFailed;
  return rc;
}

}  // namespace vorn
