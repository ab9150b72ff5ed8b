/*
 * Brings a text file to the system's line ends before it is read. The kind of the first line end
 * is compared with OsCode, and a file that differs is copied through a work file with each line
 * end rewritten, then moved over the original. Depending on the mode the user is asked first.
 * Refusal and failure are reported through ErrFlag.
 */
#include "toolkit/files/checkeolonfile.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "platform/blocks/baskeys.h"
#include "platform/window/drawing.h"
#include "platform/files/febinaryfile.h"
#include "platform/files/fefilebuffer.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "platform/files/structurenames.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/messages/fetxout.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

namespace {

constexpr unsigned char CR = 13, LF = 10;

void cannotopen(const std::string& name) {
  std::string shortname;
  fecutname(name, shortname, 44, 1);
  std::string line = "cannot open file \"" + shortname + "\"";
  fechybne(-1.f, -1.f, line.substr(0, 62), " ", 0, 2);
  units.ErrFlag = 1;
}

// True when the user agrees. The explanation is passed through the shared TextInfo lines, which
// overwrites what they held.
bool askconvert(const std::string& name, int mode) {
  if (mode == 1) {
    infow.TextInfo(1) = tofield("End of line characters of one or more basic VORN files are not", 75);
    infow.TextInfo(2) = tofield("compatible with currently used system. Vorn must convert them.", 75);
  } else {
    std::string shortname;
    fecutname(name, shortname, 40, 1);
    infow.TextInfo(1) = tofield("End of line characters of \"" + shortname + "\" is not", 75);
    infow.TextInfo(2) = tofield("compatible with currently used system. Vorn must convert it.", 75);
  }
  infow.TextInfo(3) = tofield("Vorn converts between Windows, MacIntosh and Unix.", 75);
  infow.NInfo = 3;
  return feyesnoheader(-1.f, -1.f, mode == 1 ? "Do you want to continue with this structure?" : "Do you want to continue?", 1);
}

// The progress text: the count in six columns, then the file it belongs to.
std::string progresstext(long count, const std::string& name) {
  char num[16];
  std::snprintf(num, sizeof num, "%6ld", count);
  std::string t = std::string(num).substr(0, 6) + " records of \"" + name.substr(0, 61) + "\" already converted";
  return t.substr(0, 80);
}

// Reports at 1000 records and then at 10000, 15000 and so on. A shorter file opens no message, and
// finish then has nothing to close.
struct Progress {
  bool shown = false;
  void update(long count, const std::string& name) {
    if (!baskeys.GraphicsOn) return;
    if (count == 1000) {
      fetxout(-1.f, -1.f, progresstext(count, name));
      shown = true;
    } else if (shown && count > 5000 && count % 5000 == 0) {
      fetxoutcont(progresstext(count, name));
    }
  }
  void finish(long count, const std::string& name) {
    if (!shown) return;
    fetxoutcont(progresstext(count, name));
    fetxoutend();
    fereleaseoutput();
  }
};

// Copies the file into work with LF line ends; false when work cannot be written.
bool convert(const std::string& name, const std::string& work) {
  // Binary mode keeps the C library from changing the bytes written.
  std::FILE* out = std::fopen(work.c_str(), "wb");
  if (!out) return false;
  fefilebufferopen(name, baskeys.OsCode);
  Progress progress;
  long count = 0;
  bool ok = true;
  bool aftercr = false;  // the byte before was a CR: an LF now is the second half of CR LF
  char ch = 0;
  int eof = 0;
  for (;;) {
    fefilebuffergetonecharacter(ch, eof);
    if (eof != 0) break;
    const unsigned char b = static_cast<unsigned char>(ch);
    // CR LF, CR alone and LF each end one record, wherever they stand.
    const bool lineend = b == CR || (b == LF && !aftercr);
    // Updated before the skip below, so that an LF cancels the mark. CR LF LF therefore gives two
    // line ends: the first LF belongs to the CR, the second counts by itself.
    aftercr = b == CR;
    if (b == LF && !lineend) continue;
    if (lineend) {
      // After one failed write nothing more is written, though the input is still read to its end.
      ok = ok && std::fputc(LF, out) != EOF;
      progress.update(++count, name);
    } else {
      ok = ok && std::fputc(b, out) != EOF;
    }
  }
  fefilebufferclose();
  // fclose stands first so that it runs even when ok is already false; it also catches errors that
  // show up when the last buffer is flushed.
  ok = std::fclose(out) == 0 && ok;
  progress.finish(count, name);
  return ok;
}

}  // namespace

// Looks at the start of the file and judges by the first CR or LF alone, so later line ends of
// another kind go unnoticed.
int lineendkind(std::string_view name) {
  const int handle = feopenbinaryfile(usedpart(name));
  if (handle < 1) return 0;
  char bytes[256];
  int n = 0;
  // A read may come short before the end; fill the 256 bytes as far as the file goes.
  while (n < 256) {
    const int got = fereadbinaryfile(handle, bytes + n, 256 - n);
    if (got <= 0) break;
    n += got;
  }
  feclosebinaryfile(handle);
  // With a full buffer the last byte is used just as the successor of a CR, so a CR followed by
  // more data is not taken for a lone one. In a shorter file a CR as the last byte does count as
  // CR alone.
  const int candidates = n < 255 ? n : 255;
  for (int i = 0; i < candidates; ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b == LF) return EolLf;
    if (b == CR) return i + 1 < n && static_cast<unsigned char>(bytes[i + 1]) == LF ? EolCrLf : EolCr;
  }
  return 0;
}

void checkeolonfile(std::string_view name, int mode) {
  const std::string fname(usedpart(name));
  const std::string work = structurebase() + ".l99";
  const int handle = feopenbinaryfile(fname);
  if (handle < 1) {
    cannotopen(fname);
    return;
  }
  // The file was opened just to tell a file that cannot be opened, which is an error, from one
  // without line ends, for which lineendkind also returns 0.
  feclosebinaryfile(handle);
  const int kind = lineendkind(fname);
  // A file with no line end in the part examined is left as it is.
  if (kind == 0 || kind == baskeys.OsCode) return;
  if (mode > 0 && !askconvert(fname, mode)) {
    units.ErrFlag = 1;
    return;
  }
  struct stat st;
  const bool known = stat(fname.c_str(), &st) == 0;
  if (!convert(fname, work)) {
    // The copy went to the work file, so the original is still whole and only the partial copy is
    // deleted.
    deletefile(work);
    fechybne(-1.f, -1.f, "cannot convert the line ends of \"" + fname.substr(0, 40) + "\"", " ", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  // The converted file keeps the permissions of the original.
  if (known) chmod(work.c_str(), st.st_mode & 07777);
  movefile(work, fname, 0);
}

}  // namespace vorn
