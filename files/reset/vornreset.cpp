/*
 * Brings the shared state into line with the current structure's files, step by step, before other
 * code uses it. It finds which files exist, checks that they can be used, converts earlier
 * layouts, reads the basic data and the parameters when they changed, and then examines the
 * reflection files. The steps talk through the shared units block: ExistM says which files take
 * part and ErrFlag carries failures, so the flag is cleared between steps. The order matters, as
 * the basic data must be in place before the parameters are read.
 */
#include "files/reset/vornreset.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "crystal/basic.h"
#include "crystal/const.h"
#include "files/m40/iom41.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/ioz94.h"
#include "files/reset/crlbcorrectatomnames.h"
#include "files/reset/m40reset.h"
#include "files/reset/m50reset.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/prfr.h"
#include "files/m50/setbasic.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/infow.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/files/checkeolonfile.h"
#include "toolkit/files/checkfileifnotreadonly.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

// The index is the one ExistM uses, so a test of ExistM(i) and the name from ext(i) concern the
// same file: 1 is .m40, 7 is .m95.
std::string ext(int i) { return structurebase() + std::string(usedpart(units.ExtM(i))); }

bool askkeepold(const std::string& name, const char* kind) {
  infow.TextInfo(1) = tofield(name, 75);
  infow.TextInfo(2) = tofield(std::string("The program has detected the Vorn98 format for this ") + kind + " file", 75);
  infow.TextInfo(3) = tofield("The file will be transformed into the new format and the old", 75);
  infow.TextInfo(4) = tofield("one can be saved on request.", 75);
  infow.NInfo = 4;
  return feyesnoheader(-1.f, -1.f, "Do you want to save the old file?", 0);
}

void m94step() {
  const std::string name = ext(6);
  openfile(94, name, "formatted", "old");
  if (units.ErrFlag != 0) return;
  std::string rec;
  int first = 0;
  // The earlier layout is recognised by a first record that reads as a plain integer in five
  // columns. The probe uses up that record, so the file is opened afresh before the real read.
  const bool earlier = unitreadrecord(94, rec) == UnitOk && recread("(i5)", rec, {first}) == RecOk;
  unitclose(94);
  if (earlier) {
    openfile(94, name, "formatted", "old");
    if (units.ErrFlag != 0) return;
    ioz94(0, 0);
    // A file that cannot be read in the earlier layout is left as it is.
    if (units.ErrFlag != 0) return;
    // The file manager that would let the user rename the copy is not in the library yet.
    if (askkeepold(name, "m94")) copyfile(name, structurebase() + ".r94");
    // Saving the old file comes before this call, which puts the new layout in its place.
    iom94(1);
    if (units.ErrFlag != 0) return;
  }
  iom94(0);
  if (units.ExistM(3) != 0) {
    units.ErrFlag = 0;
    // Read after .m94, so that where both files set the same value the one from .m50 stands.
    iom50(0, 0);
  }
}

// The width of the first flag field into the reflection formats; a width of ten or more
// leaves them as they were.
void flagwidth() {
  // k is the column, counted from 1, where the flags begin. With three dimensions it is 87 in .m95
  // and 31 in the other file; .m95 is preferred when it exists.
  int k = 0;
  if (units.ExistM(7) != 0) {
    openfile(95, ext(7), "formatted", "old");
    if (units.ErrFlag != 0) return;
    int ich = 0;
    prvnim95(ich);
    k = 4 * modul.NDim + 75;
  } else {
    openfile(95, ext(4), "formatted", "old");
    if (units.ErrFlag != 0) return;
    k = 4 * modul.NDim + 19;
  }
  std::string rec;
  const bool read = unitopened(95) && unitreadrecord(95, rec) == UnitOk;
  closeifopened(95);
  if (!read || idel(rec) == 0 || eqigcase(usedpart(rec), "import_report_begin")) return;
  // Padding to 256 columns keeps the start of the cut inside the string for short records.
  rec = tofield(rec, 256);
  const std::string text = rec.substr(static_cast<std::size_t>(k - 1), 80);
  std::size_t w = text.find_first_not_of(' ');
  if (w == std::string::npos) return;
  // Leading blanks count towards the width: "  1  1" starts at index 2 and stops at 3, so the
  // field is three wide. A minus is accepted only as the first character of the number.
  while (w < text.size() && ((text[w] >= '0' && text[w] <= '9') || (w == text.find_first_not_of(' ') && text[w] == '-')))
    w++;
  if (w < 1 || w > 9) return;
  const char digit = static_cast<char>('0' + w);
  std::size_t p = formc.FormatRefl.find("f9.1,3i");
  // Index 7 is the character just after "f9.1,3i", the width of the three flags; only one digit
  // fits there, hence the limit of nine.
  if (p != std::string::npos && p + 7 < formc.FormatRefl.size()) formc.FormatRefl[p + 7] = digit;
  p = formc.FormatM95.find("f10.3,2i");
  if (p != std::string::npos && p + 8 < formc.FormatM95.size()) formc.FormatM95[p + 8] = digit;
}

// .m40 and .m41 read again when they changed.
void parameterstep() {
  if (m40resetread()) {
    int ich = 0;
    crlbcorrectatomnames(ich);
  }
}

// The separate parameter files of the earlier layout follow the .m40 contents.
void appendm47m48() {
  const std::string m40 = ext(1);
  const std::string files[2] = {structurebase() + ".m48", structurebase() + ".m47"};
  if (!existfile(files[0]) && !existfile(files[1])) return;
  units.ErrFlag = 0;
  const int u = nextlogicnumber();
  openfile(u, m40, "formatted", "old");
  if (units.ErrFlag != 0) return;
  std::vector<std::string> lines;
  std::string rec;
  while (unitreadrecord(u, rec) == UnitOk) lines.push_back(rec);
  unitclose(u);
  while (!lines.empty() && (idel(lines.back()) == 0 || lines.back()[0] == '*')) lines.pop_back();
  const std::string stars(79, '*');
  lines.push_back(stars);
  std::vector<std::string> done;
  // A star line closes each part even when its file is absent, so the result has three separators
  // and .m48 stays ahead of .m47.
  for (const std::string& f : files) {
    if (existfile(f)) {
      openfile(u, f, "formatted", "old");
      if (units.ErrFlag == 0) {
        int iv[6] = {};
        // Of the six leading integers only the last two are kept, as a line of their own; the four
        // records after them are skipped and the rest is copied.
        if (unitread(u, "(6i5)", {recarrin(iv, 6)}) == RecOk) {
          std::string two;
          recwrite("(2i5)", {iv[4], iv[5]}, two);
          lines.push_back(two);
          for (int i = 0; i < 4 && unitreadrecord(u, rec) == UnitOk; i++) {
          }
          while (unitreadrecord(u, rec) == UnitOk) lines.push_back(std::string(usedpart(rec)));
        }
        unitclose(u);
        done.push_back(f);
      }
      units.ErrFlag = 0;
    }
    lines.push_back(stars);
  }
  // Written to a copy that replaces .m40 only when complete.
  const std::string tmp = m40 + ".tmp";
  openfile(u, tmp, "formatted", "unknown");
  if (units.ErrFlag != 0) return;
  bool ok = true;
  // Stops at the first failed record; .m40 and both source files are then left as they were.
  for (const std::string& l : lines) ok = ok && unitwriterecord(u, l) == UnitOk;
  unitclose(u, !ok);
  if (!ok) return;
  movefile(tmp, m40, 0);
  for (const std::string& f : done) deletefile(f);
}

// Profiles of the earlier separate file .m97 into .m95; on any failure .m95 and .m97 stay.
void convertm97() {
  const std::string m97 = structurebase() + ".m97";
  const std::string l95 = structurebase() + ".l95";
  const std::string m95 = ext(7);
  constexpr int Words = 120;
  if (unitopen(97, m97, UnitForm::Unformatted, "old", UnitAccess::Direct, 4 * Words) != UnitOk) return;
  openfile(95, m95, "formatted", "old");
  const int out = nextlogicnumber();
  if (units.ErrFlag == 0) openfile(out, l95, "formatted", "unknown");
  if (units.ErrFlag != 0) {
    unitclose(97);
    closeifopened(95);
    units.ErrFlag = 0;
    return;
  }
  bool ok = true;
  std::string rec;
  // The import report goes over unchanged, up to and including its end line, which leaves the unit
  // at the first reflection.
  if (units.M95Imported != 0) {
    while (ok && unitreadrecord(95, rec) == UnitOk) {
      ok = unitwriterecord(out, usedpart(rec)) == UnitOk;
      if (eqigcase(usedpart(rec), "import_report_end")) break;
    }
  }
  const int nd = modul.NDim;
  for (int n = 1; ok; n++) {
    int iend = 0, ierr = 0;
    drgetreflectionfromm95(95, iend, ierr);
    // The end of .m95 is the normal way out and is tested before the error, so ok stays true.
    if (iend != 0) break;
    if (ierr != 0) {
      ok = false;
      break;
    }
    unsigned char buf[4 * Words] = {};
    // Reflection n belongs to record n + 1; the first record of .m97 is not used here.
    if (unitreaddirect(97, n + 1, buf, sizeof buf) != UnitOk) {
      ok = false;
      break;
    }
    auto word = [&buf](int i, auto& v) { std::memcpy(&v, buf + 4 * (i - 1), 4); };
    // Words count from 1. With three dimensions the scale is word 8, the code 9, the limits 10 to
    // 13, and the profile starts at 18. With six, the profile starts at 21, so 100 points end
    // exactly at word 120, the last one.
    int at = nd + 4 + 1;
    float scale = 0.f;
    word(at, scale);
    int code = 0;
    word(++at, code);
    float lim[4];
    for (float& l : lim) word(++at, l);
    at += 4;  // intensity and its uncertainty, kept from .m95
    // The code packs two numbers: 2050 gives a step of 3 and 50 points.
    const int step = code / 1000 + 1, points = code % 1000;
    if (points < 10 || points > 100) {
      ok = false;
      break;
    }
    prfr.PrfScale = scale;
    prfr.PrfLimA(1) = lim[0];
    prfr.PrfLimA(2) = lim[1];
    prfr.PrfLimB(1) = lim[2];
    prfr.PrfLimB(2) = lim[3];
    prfr.NPrf = points;
    prfr.NPrfBkg = points / 6;
    for (int i = 1; i <= points; i++) {
      int v = 0;
      word(at + i, v);
      // Two counts share a word: 98314 is 3 * 32768 + 10, so with step 3 they become 30 and 9.
      prfr.PrfCounts(i) = (v % 32768) * step;
      prfr.PrfCountsEd(i) = (v / 32768) * step;
    }
    units.ErrFlag = 0;
    drputreflectiontom95(out);
    ok = units.ErrFlag == 0;
  }
  unitclose(97);
  unitclose(95);
  unitclose(out, !ok);
  units.ErrFlag = 0;
  // Beyond this point each reflection read has received its profile; before it, .m95 has not been
  // touched.
  if (!ok) return;
  movefile(l95, m95, 0);
  deletefile(m97);
}

void m95step() {
  units.M95Imported = 0;
  if (units.ExistM(7) == 0) return;
  openfile(95, ext(7), "formatted", "old");
  if (units.ErrFlag != 0) {
    units.ErrFlag = 0;
    return;
  }
  std::string rec;
  // Must be set before convertm97 runs, which uses it to decide whether a report has to be copied
  // first.
  if (unitreadrecord(95, rec) == UnitOk) units.M95Imported = eqigcase(usedpart(rec), "import_report_begin") ? 1 : 0;
  unitclose(95);
  if (existfile(structurebase() + ".m97")) convertm97();
}

void m91step() {
  if (baskeys.PowderData != 0 || units.ExistM(4) == 0 || units.ExistM(3) == 0) return;
  units.HKLF5Form = 0;
  openfile(91, ext(4), "formatted", "old");
  if (units.ErrFlag != 0) return;
  const std::string& f = formc.FormatRefl;
  int n = 0;
  // Takes the repeat count after the opening bracket, so "(3i4" gives 3. No number means 3, and 6
  // is the most that ih can hold.
  for (std::size_t i = 1; i < f.size() && f[i] >= '0' && f[i] <= '9'; i++) n = 10 * n + (f[i] - '0');
  n = n < 1 ? 3 : (n > 6 ? 6 : n);
  float v = 0.f;
  auto next = [&](float& ri, int* flags) {
    int ih[6];
    float rs = 0.f;
    return unitread(91, f, {recarrin(ih, n), ri, rs, recarrin(flags, 3), v}) == RecOk;
  };
  for (int r = 0; r < 50; r++) {
    float ri = 0.f;
    int flags[3] = {};
    if (!next(ri, flags)) break;
    // The first record with a negative third flag decides: the form is set when the next record
    // has the same intensity within 0.1. Later records are not examined.
    if (flags[2] < 0) {
      float ri2 = 0.f;
      int flags2[3] = {};
      if (next(ri2, flags2) && std::abs(ri2 - ri) < 0.1f) units.HKLF5Form = 1;
      break;
    }
  }
  unitclose(91);
  // v is shared by all the reads, so the value from the last of them decides.
  units.M91PathValues = v > 0.00001f ? 1 : 0;
}

// Each file loses a read-only attribute and gets the own line ends, the user asked once.
bool filechecks() {
  int mode = 1;
  for (int i = 1; i <= 9; i++) {
    if (units.ExistM(i) == 0) continue;
    checkfileifnotreadonly(ext(i), 1);
    if (units.ErrFlag != 0) return false;
    checkeolonfile(ext(i), mode);
    if (units.ErrFlag != 0) return false;
    mode = 0;
  }
  return true;
}

}  // namespace

void vornreset() {
  metrics.UpdateMetricTensors = 1;
  // A structure whose file is refused (read-only or foreign line ends) is dropped.
  for (;;) {
    // Runs at most twice: a refused structure loses its name, and the second pass then finds no
    // files and leaves the loop.
    for (int i = 1; i <= 9; i++) units.ExistM(i) = file.StructureNameLen >= 1 && existfile(ext(i)) ? 1 : 0;
    units.ErrFlag = 0;
    if (file.StructureNameLen < 1 || filechecks()) break;
    file.StructureName = std::string(80, ' ');
    file.StructureNameLen = 0;
  }
  units.ErrFlag = 0;
  if (file.StructureNameLen >= 1) {
    if (m50resetcheck()) {
      rewritetitle(" ");
      return;
    }
    // A powder structure ignores its single-crystal files; they are kept on disk.
    if (units.ExistM(2) != 0) units.ExistM(6) = units.ExistM(7) = 0;
    if (units.ExistM(6) != 0) m94step();
    units.ErrFlag = 0;
    if (units.ExistM(4) != 0 || units.ExistM(7) != 0) flagwidth();
    units.ErrFlag = 0;
  }
  // Also runs without a structure: ExistM(3) is then 0 and the basic data take their defaults.
  m50resetread();
  units.ErrFlag = 0;
  if (file.StructureNameLen >= 1) {
    parameterstep();
    units.ErrFlag = 0;
    // Appending changes .m40 after its snapshot was renewed, so the next reset sees a difference
    // and reads the added parts.
    appendm47m48();
    units.ErrFlag = 0;
    m95step();
    units.ErrFlag = 0;
    m91step();
  }
  units.ErrFlag = 0;
  units.IgnoreErrors = false;
  units.IgnoreWarnings = false;
  units.ListingActive = 0;
  rewritetitle(" ");
  // The status line (febottominfo) waits for its routine in the toolkit.
}

}  // namespace vorn
