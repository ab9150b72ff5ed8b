#include "platform/files/openfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "platform/files/structurenames.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "platform/files/writefailure.h"

namespace vorn {

namespace {

// The file's reason with the folder it was looked for in; a blank name is said to be one.
void report(std::string_view name, std::string_view reason, int kind) {
  if (usedpart(name).empty()) {
    fechybne(-1.f, -1.f, "a file without a name", std::string(reason) + ": no file name was given", 0, kind);
    return;
  }
  std::string shortname;
  fecutname(name, shortname, 40, 1);
  std::string why(reason);
  if (why.find(", in the folder ") == std::string::npos) why += ", in the folder " + folderoffile(usedpart(name));
  fechybne(-1.f, -1.f, "the file \"" + shortname + "\"", why, 0, kind);
}

void fail(std::string_view name, std::string_view reason) {
  report(name, reason, 2);
  units.ErrFlag = 1;
}

// A file already open elsewhere is not opened again. The caller's unit stays closed, so
// that counts as a failure; the same file already on the caller's own unit is usable.
void alreadyopened(std::string_view name, int unit, int onunit) {
  report(name, "attempt to open already opened file", 3);
  if (onunit != unit) units.ErrFlag = 1;
}

// Whether an existing file reads as text: "yes", "no" or "unknown". A length-framed record
// or a NUL byte in the first block means binary; text bytes only mean text.
std::string filekind(const std::string& name) {
  int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "unknown";
  unsigned char b[4096];
  ssize_t n = read(fd, b, sizeof b);
  off_t size = lseek(fd, 0, SEEK_END);
  std::string kind = "unknown";
  if (n >= 8) {
    std::uint32_t len = b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    unsigned char tail[4];
    if (static_cast<off_t>(len) + 8 <= size &&
        pread(fd, tail, 4, static_cast<off_t>(len) + 4) == 4 && std::memcmp(tail, b, 4) == 0)
      kind = "no";
  }
  if (kind == "unknown" && n > 0) {
    bool text = true;
    for (ssize_t i = 0; i < n; ++i) {
      unsigned char c = b[i];
      if (c == 0) {
        text = false;
        kind = "no";
        break;
      }
      if (c < 32 && c != '\t' && c != '\n' && c != '\r' && c != '\f') text = false;
    }
    if (text) kind = "yes";
  }
  close(fd);
  return kind;
}

}  // namespace

void openfile(int unit, std::string_view name, std::string_view form, std::string_view status) {
  units.ErrFlag = 0;
  std::string fname(usedpart(name));
  int onunit = unitofname(fname);
  if (onunit < 0) return fail(fname, "couldn't be opened");
  if (onunit > 0) return alreadyopened(fname, unit, onunit);
  bool exists = existfile(fname);
  units.ErrFlag = 0;  // a failed question counts as a missing file here
  std::string kind = exists ? filekind(fname) : "unknown";
  if (status == "new") {
    if (exists) return fail(fname, "cannot be opened as a new file, it already exists");
  } else if (status == "old") {
    if (!exists && fefilesize(fname) == 0) return fail(fname, "is empty");
    if (!exists) return fail(fname, "cannot be opened as an old file, it doesn't exist");
  } else if (status != "unknown") {
    return fail(fname, "the incorrect open parameter \"status\" : " + std::string(status));
  }
  UnitForm uform;
  if (form == "formatted") {
    if (exists && kind == "no") return fail(fname, "attempt to open unformatted file as formatted");
    uform = UnitForm::Formatted;
  } else if (form == "unformatted") {
    if (exists && kind == "yes") return fail(fname, "attempt to open formatted file as unformatted");
    uform = UnitForm::Unformatted;
  } else {
    return fail(fname, "the incorrect open parameter \"form\" : " + std::string(form));
  }
  // An empty file counts as missing: "new" takes it as it is.
  const bool emptynew = status == "new" && fefilesize(fname) == 0;
  if (unitopen(unit, fname, uform, emptynew ? "unknown" : status) != UnitOk) {
    const std::string why = writefailurereason(fname);
    fail(fname, why.empty() ? "couldn't be opened" : "couldn't be opened: " + why);
  }
}

void openforappend(int unit, std::string_view name) {
  openfile(unit, name, "formatted", "old");
  if (units.ErrFlag == 1) return;
  std::string line;
  int n = 0;
  while (unitreadrecord(unit, line) == UnitOk) ++n;
  unitrewind(unit);
  for (int i = 0; i < n; ++i) unitreadrecord(unit, line);
}

void openmaps(int unit, std::string_view name, int& nrec, int isnew) {
  units.ErrFlag = 0;
  std::string fname(usedpart(name));
  const char* corrupted = "the file exists but it is probably corrupted";
  int onunit = unitofname(fname);
  if (onunit < 0) return fail(fname, corrupted);
  if (onunit > 0) return alreadyopened(fname, unit, onunit);
  bool exists = existfile(fname);
  units.ErrFlag = 0;
  const int wordbytes = file.UnformattedRecUnit;
  if (isnew == 0) {
    if (!exists) return fail(fname, "cannot be opened as an old file, it doesn't exist");
    // A map record is never shorter than its 36-word header.
    if (unitopen(unit, fname, UnitForm::Unformatted, "old", UnitAccess::Direct, 36 * wordbytes) !=
        UnitOk)
      return fail(fname, corrupted);
    std::int32_t head[7];
    int rc = unitreaddirect(unit, 1, head, sizeof head);
    unitclose(unit);
    // A record length below one word cannot come from a map header.
    if (rc != UnitOk || head[6] < 1) return fail(fname, corrupted);
    nrec = head[6];
    int words = std::max(nrec, 36);
    if (words > 0x7fffffff / wordbytes ||
        unitopen(unit, fname, UnitForm::Unformatted, "unknown", UnitAccess::Direct,
                 words * wordbytes) != UnitOk)
      return fail(fname, corrupted);
  } else {
    deletefile(fname);
    int words = std::max(nrec, 36);
    if (words > 0x7fffffff / wordbytes ||
        unitopen(unit, fname, UnitForm::Unformatted, "unknown", UnitAccess::Direct,
                 words * wordbytes) != UnitOk)
      fail(fname, "undeterminable problem");
  }
}

}  // namespace vorn
