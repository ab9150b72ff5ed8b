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

#include "platform/messages/console.h"
#include "platform/files/recordplace.h"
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
  bool ateof = false;   // the last read met the end of the file
  bool unterminated = false;  // the last text record read had no line end
  bool crends = false;  // a text file whose lines end with CR alone: CR, LF and CR LF end a record
  std::string rbuf;     // bytes [rstart, rstart + rbuf.size()) of the file
  off_t rstart = 0;
  std::string wbuf;     // pending bytes, to be written at wstart
  off_t wstart = 0;
};

std::array<Unit, UnitLast + 1> table;

bool isconsole(int unit) { return unit == 5 || unit == 6; }

Unit* bound(int unit) {
  if (unit < UnitFirst || unit > UnitLast || isconsole(unit)) return nullptr;
  Unit& u = table[static_cast<std::size_t>(unit)];
  return u.fd >= 0 ? &u : nullptr;
}

bool writeall(int fd, const char* p, std::size_t n, off_t at) {
  while (n > 0) {
    ssize_t w = pwrite(fd, p, n, at);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
    at += w;
  }
  return true;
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

// Writes the pending bytes.
bool writepending(Unit& u) {
  if (u.wbuf.empty()) return true;
  const bool ok = writeall(u.fd, u.wbuf.data(), u.wbuf.size(), u.wstart);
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
  }
  return ok;
}

// Appends the bytes of a sequential record, given in up to three parts, at the position; the
// file ends after them.
int sequentialwrite(Unit& u, std::string_view head, std::string_view body = {}, std::string_view tail = {}) {
  if (u.readonly) return UnitError;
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

// True when the first line end of the file, among its first 4 KB, is a CR alone.
bool crlineends(int fd) {
  char head[4097];
  const ssize_t n = readat(fd, head, sizeof head, 0);
  for (ssize_t i = 0; i < n && i < 4096; ++i) {
    if (head[i] == '\n') return false;
    if (head[i] == '\r') return i + 1 == n || head[i + 1] != '\n';
  }
  return false;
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
  int fd = open(fname.c_str(), O_RDWR | O_CLOEXEC | flags, 0666);
  bool readonly = false;
  if (fd < 0 && (errno == EACCES || errno == EROFS) && !(flags & O_TRUNC)) {
    // A read-only file is still readable on the unit.
    fd = open(fname.c_str(), O_RDONLY | O_CLOEXEC);
    readonly = true;
  }
  if (fd < 0) return UnitError;
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return UnitError;
  }
  Unit& u = table[static_cast<std::size_t>(unit)];
  u = Unit{};
  u.fd = fd;
  u.readonly = readonly;
  u.name = fname;
  u.dev = st.st_dev;
  u.ino = st.st_ino;
  u.form = form;
  u.access = access;
  u.reclen = access == UnitAccess::Direct ? static_cast<std::size_t>(reclen) : 0;
  u.end = u.physend = st.st_size;
  if (form == UnitForm::Formatted && access == UnitAccess::Sequential) u.crends = crlineends(fd);
  return UnitOk;
}

int unitclose(int unit, bool deletefile) {
  Unit* u = bound(unit);
  if (!u) return UnitNotOpen;
  bool ok = deletefile ? true : flush(*u);
  if (close(u->fd) != 0) ok = false;
  if (deletefile && unlink(u->name.c_str()) != 0) ok = false;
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
    if (Unit* u = bound(k)) flush(*u);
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
    if (!writeall(u->fd, static_cast<const char*>(data), n, at)) return UnitError;
  } else {
    // the data, then the record padded with zeros from a small block (long records are not
    // copied whole)
    static const std::string zeros(16384, '\0');
    if (n > 0 && !writeall(u->fd, static_cast<const char*>(data), n, at)) return UnitError;
    for (std::size_t done = n; done < u->reclen;) {
      const std::size_t k = std::min(zeros.size(), u->reclen - done);
      if (!writeall(u->fd, zeros.data(), k, at + static_cast<off_t>(done))) return UnitError;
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
