/*
 * Positions, reads and writes the reflection file on its records, with m95refl and prfr holding
 * the current reflection between calls. A reader first calls prvnim95, which passes the import
 * header, converts a file of the earlier layout and stops before the first record;
 * drgetreflectionfromm95 then delivers one reflection per call. For a rewritten file, copym95head
 * carries the header over and drputreflectiontom95 adds the records. Profiles follow their record
 * as labelled lines, so the reader has to look one line ahead.
 */
#include "files/reflfiles/iom95.h"

#include <string>
#include <vector>

#include "crystal/const.h"
#include "files/reflfiles/bpb.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/prfr.h"
#include "platform/blocks/infow.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

namespace {

constexpr int M95 = 95;
constexpr int Backup = 96;

// The index count of a record format "(i6,Ni4,...)".
int indexcount(const std::string& format) {
  // The digits after the first comma: "(i6,4i4,...)" gives 4. Without digits the count is 1, and
  // the limit of 6 bounds the indices passed to the record calls.
  const std::size_t p = format.find(',');
  int n = 0;
  for (std::size_t i = p + 1; i < format.size() && format[i] >= '0' && format[i] <= '9'; i++)
    n = 10 * n + (format[i] - '0');
  return n < 1 ? 1 : (n > 6 ? 6 : n);
}

// Reads one record under the current or the earlier layout.
int readrecord(int unit, bool earlier) {
  M95refl& r = m95refl;
  const std::string& f = earlier ? formc.FormatM95Import : formc.FormatM95;
  const int n = indexcount(f);
  // The two layouts differ in their format and in the last value, the wavelength, which the
  // earlier one lacks.
  if (earlier)
    return unitread(unit, f, {r.RefNo95, recarrin(r.Ih95.data(), n), recarrin(r.Ang95.data(), 4), r.Ri95,
                              r.Rs95, r.Time95, recarrin(r.Flag95.data(), 2), r.CorrLp95, r.CorrAbs95,
                              r.TBar95, recarrin(r.DirCos95.data(), 6)});
  return unitread(unit, f, {r.RefNo95, recarrin(r.Ih95.data(), n), recarrin(r.Ang95.data(), 4), r.Ri95,
                            r.Rs95, r.Time95, recarrin(r.Flag95.data(), 2), r.CorrLp95, r.CorrAbs95,
                            r.TBar95, recarrin(r.DirCos95.data(), 6), r.Lambda95});
}

// A value too wide for its field is refused rather than written as asterisks.
bool writerecord(int unit) {
  const M95refl& r = m95refl;
  const int n = indexcount(formc.FormatM95);
  std::vector<std::string> lines;
  if (recwrite(formc.FormatM95,
               {r.RefNo95, recarr(r.Ih95.data(), n), recarr(r.Ang95.data(), 4), r.Ri95, r.Rs95, r.Time95,
                recarr(r.Flag95.data(), 2), r.CorrLp95, r.CorrAbs95, r.TBar95, recarr(r.DirCos95.data(), 6),
                r.Lambda95},
               lines) != RecOk)
    return false;
  // All lines are checked before the first is written, so a refused value leaves no part of the
  // record in the file.
  for (const std::string& l : lines)
    if (l.find('*') != std::string::npos) return false;
  for (const std::string& l : lines)
    if (unitwriterecord(unit, l) != UnitOk) return false;
  return true;
}

// The question of the conversion, with the file name and three lines of explanation.
bool keepoldfile(const std::string& name) {
  infow.TextInfo(1) = tofield(name, 75);
  infow.TextInfo(2) = tofield("The program has detected the Vorn98 format for this m95 file", 75);
  infow.TextInfo(3) = tofield("The file will be transformed into the new format and the old", 75);
  infow.TextInfo(4) = tofield("one can be saved on request.", 75);
  infow.NInfo = 4;
  return feyesnoheader(-1.f, -1.f, "Do you want to save the old file?", 0);
}

// The header lines again after a rewind: nhead lines between the two markers.
void skipheader(int nhead) {
  std::string line;
  for (int i = 0; i < nhead + 2; i++) unitreadrecord(M95, line);
}

// The earlier layout into the current one; false after a failure (the file as it was).
bool convert(int nhead) {
  std::string name, form;
  unitinquire(M95, name, form);
  name = std::string(usedpart(name));
  const std::size_t slash = name.rfind('/');
  const std::size_t dot = name.rfind('.');
  // A dot counts as the start of the extension only after the last slash: "a.b/data" becomes
  // "a.b/data.r95", not "a.r95".
  const std::string backup =
      (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? name.substr(0, dot) : name) +
      ".r95";
  const bool keep = keepoldfile(name);
  // The file manager that lets the user rename the backup is not in the library yet: the
  // backup keeps its default name.
  unitclose(M95);
  // The backup serves as the source of the conversion, so it is made even when the user does not
  // want to keep it.
  copyfile(name, backup);
  const std::string tmp = name + ".tmp";
  const int out = nextlogicnumber();
  openfile(Backup, backup, "formatted", "old");
  if (units.ErrFlag == 0) openfile(out, tmp, "formatted", "unknown");
  if (units.ErrFlag != 0) {
    // Unit 95 is opened again on the old file here as well, since the caller expects it open after
    // a failure too.
    unitclose(Backup);
    deletefile(backup);
    openfile(M95, name, "formatted", "old");
    return false;
  }
  bool ok = true;
  std::string line;
  // The header goes over line by line, with 2 added for its markers; with nhead 0 the copying of
  // records starts at once.
  for (int i = 0; ok && i < (nhead > 0 ? nhead + 2 : 0); i++)
    ok = unitreadrecord(Backup, line) == UnitOk && unitwriterecord(out, line) == UnitOk;
  while (ok) {
    m95refl.Lambda95 = 0.f;  // the earlier layout has no last value
    const int rc = readrecord(Backup, true);
    if (rc == RecEnd) break;
    if (rc != RecOk) {
      ok = false;
      break;
    }
    ok = writerecord(out);
  }
  if (!ok) {
    fereaderror(Backup);
    unitclose(out, true);
    deletefile(backup);
    openfile(M95, name, "formatted", "old");
    return false;
  }
  // The backup is deleted here unless the user asked to keep it; this waits until every record has
  // been converted.
  unitclose(Backup, !keep);
  unitclose(out);
  // The old file is replaced only now, with both units closed and the new one complete.
  movefile(tmp, name, 0);
  openfile(M95, name, "formatted", "old");
  return units.ErrFlag == 0;
}

}  // namespace

void prvnim95(int& ich) {
  ich = 0;
  // The second round examines the file that convert has just produced, from its first line, as
  // convert opens it anew.
  for (int round = 0; round < 2; round++) {
    std::string line;
    int rc = unitreadrecord(M95, line);
    if (rc == UnitEnd) {
      // An empty file is no error: the unit goes back to the top and ich stays 0.
      unitrewind(M95);
      return;
    }
    int nhead = 0;
    const bool header = rc == UnitOk && usedpart(line) == "import_report_begin";
    if (header) {
      for (;;) {
        // nhead counts the lines between the markers; convert and skipheader need it to find the
        // end of the header again.
        rc = unitreadrecord(M95, line);
        if (rc != UnitOk) break;
        if (usedpart(line) == "import_report_end") break;
        nhead++;
      }
      if (rc == UnitEnd) {
        fechybne(-1.f, -1.f, "M95 has incorrect import header", "", 0, 2);
        ich = 1;
        return;
      }
    } else if (rc == UnitOk) {
      // The line just read was already a reflection, so it is given back and read again below as
      // the first record.
      unitrewind(M95);
    }
    if (rc == UnitOk) rc = unitreadrecord(M95, line);
    if (rc == UnitEnd) {
      // A header without reflections: the file stays after its header.
      unitrewind(M95);
      if (header) skipheader(nhead);
      return;
    }
    if (rc != UnitOk) {
      fereaderror(M95);
      ich = 1;
      return;
    }
    // An exponent letter in the first record marks the current layout. Stepping back one record
    // leaves that line to be read by the first drgetreflectionfromm95.
    if (line.find_first_of("Ee") != std::string::npos) {
      unitbackspace(M95);
      return;
    }
    // If the converted file still shows no exponent, a second conversion would not help, so the
    // call fails instead of looping.
    if (round > 0 || !convert(nhead)) {
      ich = 1;
      return;
    }
  }
}

void copym95head(int out, int& ich) {
  ich = 0;
  std::string line;
  if (unitreadrecord(M95, line) == UnitOk && usedpart(line) == "import_report_begin") {
    bool ok = unitwriterecord(out, line) == UnitOk;
    while (ok) {
      // A header that breaks off does not set ich here; prvnim95 below reads it again from the top
      // and reports it.
      if (unitreadrecord(M95, line) != UnitOk) break;
      ok = unitwriterecord(out, line) == UnitOk;
      if (usedpart(line) == "import_report_end") break;
    }
    if (!ok) {
      fechybne(-1.f, -1.f, "the import header cannot be copied", "", 0, 2);
      ich = 1;
      return;
    }
  }
  // The rewind is needed in both cases: without a header the first reflection has been consumed,
  // and prvnim95 expects to start at the first line.
  unitrewind(M95);
  prvnim95(ich);
}

namespace {

// After a read that met the end of the file: true when the record it began at start holds
// text, i.e. the file ends inside a record rather than after the last one.
bool endsinrecord(int unit, long long start) {
  // A negative start means that the position is not known; the end then counts as a regular end of
  // the file.
  if (start < 0 || unitseek(unit, start) != UnitOk) return false;
  std::string line;
  return unitreadrecord(unit, line) == UnitOk && idel(line) > 0;
}

}  // namespace

void drgetreflectionfromm95(int unit, int& iend, int& ierr) {
  iend = 0;
  ierr = 0;
  // Taken before the read, because after an end of file it is the only way back to where the
  // record began.
  const long long start = unittell(unit);
  const int rc = readrecord(unit, false);
  if (rc == RecEnd) {
    (endsinrecord(unit, start) ? ierr : iend) = 1;
    return;
  }
  if (rc != RecOk) {
    ierr = 1;
    return;
  }
  // A record without a profile must not carry the previous record's profile on.
  prfr.NPrf = 0;
  prfr.NPrfRows = 0;
  std::string line;
  const int lc = unitreadrecord(unit, line);
  if (lc == UnitEnd) {
    // The record was the last and has no profile. Stepping back leaves the end to be met by the
    // next call, which then sets iend.
    unitbackspace(unit);
    return;
  }
  if (lc != UnitOk) {
    ierr = 1;
    return;
  }
  int k = 0;
  std::string word;
  kus(line, k, word);
  // Any other line is the next reflection and goes back to the unit.
  if (!eqigcase(word, "prof0")) {
    unitbackspace(unit);
    return;
  }
  Prfr& p = prfr;
  // The label takes 7 columns, so the numbers start at the eighth; drputreflectiontom95 writes its
  // labels in the same width.
  const std::string rest = line.size() > 7 ? line.substr(7) : std::string();
  if (recread("(5f7.2,3i5)", rest, {p.PrfLimA(1), p.PrfLimA(2), p.PrfLimB(1), p.PrfLimB(2), p.PrfScale, p.NPrf,
                                    p.NPrfBkg, p.NPrfRows}) != RecOk ||
      p.NPrf < 0 || p.NPrf > MaxPrf || p.NPrfRows < 0 || p.NPrfRows > 2) {
    ierr = 1;
    return;
  }
  for (int r = 1; r <= p.NPrfRows; r++) {
    int* counts = r == 1 ? p.PrfCounts.data() : p.PrfCountsEd.data();
    // 15 counts to a line: a profile of 40 points takes lines of 15, 15 and 10.
    for (int first = 0; first < p.NPrf; first += 15) {
      const int m = p.NPrf - first < 15 ? p.NPrf - first : 15;
      const int c = unitreadrecord(unit, line);
      if (c != UnitOk) {
        (c == UnitEnd ? iend : ierr) = 1;
        return;
      }
      const std::string counted = line.size() > 7 ? line.substr(7) : std::string();
      if (recread("(15i6)", counted, {recarrin(counts + first, m)}) != RecOk) {
        ierr = 1;
        return;
      }
    }
  }
  // A single row means that the edited counts equal the measured ones, so they are filled in from
  // them.
  if (p.NPrfRows == 1)
    for (int i = 1; i <= p.NPrf; i++) p.PrfCountsEd(i) = p.PrfCounts(i);
}

void drputreflectiontom95(int unit) {
  Prfr& p = prfr;
  if (p.NPrf > 0) {
    // The number of rows is worked out from the data: one difference between measured and edited
    // counts is enough for 2.
    p.NPrfRows = 1;
    for (int i = 1; i <= p.NPrf; i++)
      if (p.PrfCounts(i) != p.PrfCountsEd(i)) p.NPrfRows = 2;
    if (m95refl.IntFromPrf95 != 0) {
      const Arr1<int, MaxPrf>& c = p.NPrfRows == 1 ? p.PrfCounts : p.PrfCountsEd;
      // bpb works on the real-valued profile, so the counts go there first. This must precede
      // writerecord, which writes the new Ri95 and Rs95.
      for (int i = 1; i <= p.NPrf; i++) p.prf(i, p.NPrfRows) = static_cast<float>(c(i));
      bpb(m95refl.Ri95, m95refl.Rs95, p.NPrfRows, p.NPrfBkg);
    }
  }
  bool ok = writerecord(unit);
  // Without a profile the reader has left NPrfRows at 0, and the record stands alone.
  if (ok && p.NPrfRows > 0) {
    std::string line;
    ok = recwrite("(a7,5f7.2,3i5)", {"  prof0", p.PrfLimA(1), p.PrfLimA(2), p.PrfLimB(1), p.PrfLimB(2),
                                     p.PrfScale, p.NPrf, p.NPrfBkg, p.NPrfRows},
                  line) == RecOk &&
         unitwriterecord(unit, line) == UnitOk;
    for (int r = 1; ok && r <= p.NPrfRows && r <= 2; r++) {
      const int* counts = r == 1 ? p.PrfCounts.data() : p.PrfCountsEd.data();
      const std::string label = "  prof" + std::to_string(r);
      for (int first = 0; ok && first < p.NPrf; first += 15) {
        const int m = p.NPrf - first < 15 ? p.NPrf - first : 15;
        line.clear();
        ok = recwrite("(a7,15i6)", {label, recarr(counts + first, m)}, line) == RecOk &&
             unitwriterecord(unit, line) == UnitOk;
      }
    }
  }
  if (!ok) units.ErrFlag = 1;
}

}  // namespace vorn
