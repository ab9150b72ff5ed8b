/*
 * Runs an import session that builds the structure's .m95 from a list of reflection files.
 * importreflections drives an ImportManager: start splits a .m95 that has an import report into
 * one temporary unit per file, the list dialog then picks re-import, delete or new file in a loop,
 * and finish merges the units behind a new report. A reflection takes two lines, so the copies
 * count 2 * ImpNRefl lines, and the list has to agree with the units in order and number. cleanup
 * drops the units and, unless finish has set merged, puts the kept .m94 back.
 */
#include "datred/import/importreflections.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "crystal/symmetry/normcentr.h"
#include "crystal/model/scal.h"
#include "crystal/model/twin.h"
#include "datred/reflfile/editm9.h"
#include "datred/reflfile/em9average.h"
#include "datred/reflfile/exportm91.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "refine/run/importscale.h"
#include "files/m50/setbasic.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/grc.h"
#include "platform/blocks/infow.h"
#include "platform/maths/comparisons.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/blocks/selw.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/messages/febudebreak.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/dialogs/femsgout.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestselw.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

// Turns a number that runs over the whole program's controls into one counted from 1 within the
// dialog: last 7 with first 5 gives 3.
int local(int last, int first) { return last - first + 1; }

constexpr int M95Unit = 95;
// Shared by the reader and the writer of the report, so the field order in both argument lists has
// to follow it.
const char* const NumericLine = "(5i5,l5,3i5,3f8.3,f10.5)";
const char* const M95Tail = "i4,4f7.2,2e15.6,f10.3,2i2/2e15.6,8f8.4)";

std::string cut(const std::string& s, std::size_t n) { return s.size() > n ? s.substr(0, n) : s; }

bool keyline(const std::string& line, const char* key) {
  std::string l(usedpart(line));
  mala(l);
  return l == key;
}

// Progress redraw step of a copy of total lines.
int progressstep(int total) {
  // Half a percent of the lines, but at least 10: 20000 lines give 100, while 1000 lines give 5
  // and so 10.
  const int s = static_cast<int>(std::lround(0.005 * total));
  return s > 10 ? s : 10;
}

// Copies n lines from one unit to another; false after a reported failure.
bool copylines(int from, int to, int n, int& step, bool cancellable, bool& cancelled) {
  // step belongs to the caller and runs on over several calls, so one progress bar covers the
  // files together. A source that ends before n lines counts as a read error. cancelled tells a
  // confirmed cancel apart from a failure; both return false.
  std::string line;
  for (int i = 0; i < n; ++i) {
    const int rc = unitreadrecord(from, line);
    if (rc != UnitOk) {
      fereaderror(from);
      return false;
    }
    if (unitwriterecord(to, usedpart(cut(line, 128))) != UnitOk) {
      fechybne(-1.f, -1.f, "a line cannot be written to the file", "", 0, 2);
      return false;
    }
    int press = 0;
    feflowchartevent(step, press);
    if (press == 3) {
      if (cancellable) {
        // Cleared first, so that a non-zero flag after febudebreak can only mean that the copy is
        // to stop.
        units.ErrFlag = 0;
        febudebreak();
        if (units.ErrFlag != 0) {
          cancelled = true;
          return false;
        }
      } else {
        femsgout(-1.f, 30.f, "The action cannot be canceled!");
      }
    }
  }
  return true;
}

// The files of the list as a message names them.
std::string importednames(const ImportList& list) {
  std::string names;
  for (int k = 1; k <= list.nFiles; ++k) names += (k > 1 ? ", " : "") + std::string(usedpart(list.at(k).ImpName));
  return (list.nFiles > 1 ? "the imported files " : "the reflection file ") + names;
}

// The reflections of the list within what the program keeps of them: the running numbers of
// .m95, and the measurements of one data set and twin domain that the averaging holds. Checked
// before anything is written; false after the Error naming the files, the count and the limit.
bool withinlimits(const ImportList& list) {
  // The last file's ImpLast is the total only after renumber, and the list must not be empty;
  // finish handles the empty list apart.
  const int total = list.at(list.nFiles).ImpLast;
  const std::string hold = importednames(list) + (list.nFiles > 1 ? " hold " : " holds ");
  if (total > MaxM95Reflections) {
    fechybne(-1.f, -1.f, hold + std::to_string(total) + " reflections,",
             "more than the " + std::to_string(MaxM95Reflections) + " the .m95 file can number: nothing is imported",
             0, 2);
    return false;
  }
  // No single group can be larger than the total, so the units need not be read through.
  if (total <= AveMaxMeasurements) return true;
  // Counted over the files together, since two files may share a data set and a domain.
  std::map<std::pair<int, int>, int> counts;
  for (int k = 1; k <= list.nFiles; ++k) {
    const ImpFile& f = list.at(k);
    unitrewind(f.ImpUnit);
    for (int i = 0, iend = 0, ierr = 0; i < f.ImpNRefl && iend == 0 && ierr == 0; ++i) {
      drgetreflectionfromm95(f.ImpUnit, iend, ierr);
      if (iend == 0 && ierr == 0) ++counts[{m95refl.Flag95(1), m95refl.Flag95(2)}];
    }
  }
  for (const auto& [set, n] : counts) {
    if (n <= AveMaxMeasurements) continue;
    fechybne(-1.f, -1.f,
             hold + std::to_string(n) + " reflections of data set " + std::to_string(set.first) + ", twin domain " +
                 std::to_string(set.second) + ",",
             "more than the " + std::to_string(AveMaxMeasurements) + " the averaging can take: nothing is imported", 0,
             2);
    return false;
  }
  return true;
}

}  // namespace

// The text of one line of the list: the name and the running numbers of its reflections.
std::string em9importlistline(const ImpFile& f) {
  const std::string n(usedpart(f.ImpName));
  // The end of a long name tells more than its start: 40 characters become three dots and the last
  // 31, which is 34 and fits the field of 36.
  std::string t = n.size() < 35 ? n : "..." + n.substr(n.size() - 31);
  t = tofield(t, 36);
  std::string numbers;
  recwrite("(a,i6,a,i6,a)", {" | ", f.ImpFirst, " | ", f.ImpLast, " | "}, numbers);
  return t + numbers;
}

// k is the number of the selected line for re-import and delete and 0 otherwise.
int em9importlistdialog(const ImportList& list, int& k) {
  k = 0;
  const int n = list.nFiles;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 210.f, 0, n + 2, "Import file", 0, colors.ColorLightGray, 0, 0);
  const std::string head = std::string(36, ' ') + " | ";
  const float x0 = 5.f, wname = fetxlength(std::string(36, 'x'));
  const float xfrom = x0 + fetxlength(head) + 0.5f * fetxlength("000000");
  const float xto = x0 + fetxlength(head + "000000 | ") + 0.5f * fetxlength("000000");
  fequestlabelmake(id, x0 + 0.5f * wname, 1, "file", "C");
  fequestlabelmake(id, xfrom, 1, "from", "C");
  fequestlabelmake(id, xto, 1, "to", "C");
  int first = 0;
  for (int i = 1; i <= n; ++i) {
    fequestselwmake(id, 5.f, i + 1, em9importlistline(list.at(i)), 200.f, defsize.EdwYd, 0, 0);
    // The list lines are addressed as first + i - 1 from here on, which relies on their being made
    // one after another with no other line between.
    if (i == 1) first = local(selw.SelwLastMade, selw.SelwFr);
    fequestselwopen(first + i - 1, false);
  }
  const char* const labels[3] = {"%Re-import", "%Delete", "%New file"};
  const float xs[3] = {25.f, 85.f, 145.f};
  int buttons[3];
  for (int b = 0; b < 3; ++b) {
    fequestbuttonmake(id, xs[b], n + 2, 40.f, defsize.ButYd, labels[b]);
    buttons[b] = local(but.ButtonLastMade, but.ButtonFr);
    fequestbuttonopen(buttons[b], 1);
    // With an empty list there is nothing to re-import or delete, so only the new-file button
    // stays active.
    if (b < 2 && n == 0) fequestbuttondisable(buttons[b]);
  }
  int action = 0, ich = 0, flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    int b = 0;
    while (b < 3 && !(event.CheckType == kEventButton && event.CheckNumber == buttons[b])) ++b;
    if (b < 3) {
      action = b + 1;
      // The button ends the dialog as Ok does.
      event.EventType = kEventButton;
      event.EventNumberAbs = quest.OkButton;
      event.EventNumber = quest.OkButton - but.ButtonFr + 1;
      continue;
    }
    nebylosetren();
  }
  if (ich == 0 && (action == 1 || action == 2)) {
    for (int i = 1; i <= n && k == 0; ++i)
      if (selwlogicquest(first + i - 1)) k = i;
    if (k == 0) action = 0;
  }
  fequestremove(id);
  return ich != 0 ? -1 : action;
}

// The column count of the index matrix in the report. Reader and writer both take it from here, so
// they agree as long as modul.NDim is the same at both times.
int impcolumns(const ImpFile& f) { return f.ImpSupercell[0] < 1 ? modul.NDim : f.ImpNIndex; }

void ImpFile::unitmatrix(int n) {
  ImpNIndex = n;
  for (int i = 0; i < 36; ++i) ImpMatrix[i] = 0.f;
  for (int i = 1; i <= n; ++i) mat(i, i) = 1.f;
}

// Gives the files adjoining ranges: counts 120 and 80 become 1..120 and 121..200, and an empty
// file after them 201..200. It has to run after a change of nFiles or of an ImpNRefl, because
// finish takes the total from the last ImpLast.
void ImportList::renumber() {
  int last = 0;
  for (int k = 1; k <= nFiles; ++k) {
    at(k).ImpFirst = last + 1;
    at(k).ImpLast = at(k).ImpNRefl + at(k).ImpFirst - 1;
    last = at(k).ImpLast;
  }
}

// Success is told by units.ErrFlag, not by unit, which can hold a number even when the opening
// failed. The unit number makes the names distinct: unit 27 gives the ending .l27.
void em9newimpfile(int& unit) {
  units.ErrFlag = 0;
  unit = nextlogicnumber();
  if (unit < 0) {
    fechybne(-1.f, -1.f, "no free unit is left for a temporary file", "", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  std::string number;
  recwrite("(i2.2)", {unit}, number);
  const std::string name = structurebase() + ".l" + number;
  // What an earlier run left there is not part of this one.
  if (existfile(name)) deletefile(name);
  openfile(unit, name, "formatted", "unknown");
}

// The kind only rises: 0 without twinning, 1 when the matrices are integral, 2 when an element is
// a fraction with a denominator up to 9, 3 when one is not or when a modulation vector does not
// map onto itself. The loops stop at 3.
void em9settwinkind() {
  int& kind = em9basic.TwinKind;
  kind = twin.NTwin > 1 ? 1 : 0;
  const int ph = metrics.KPhase;
  for (int t = 2; t <= twin.NTwin && kind < 3; ++t) {
    for (int e = 0; e < 9 && kind < 3; ++e) {
      const float x = (&twin.RTw(1, 1, t))[e];
      if (std::fabs(x - std::round(x)) < 0.001f) continue;
      kind = 2;
      bool rational = false;
      // Tries the denominators 2 to 9: 1/3 fails with 2 (0.667) and passes with 3, while 0.3
      // passes with none and makes the kind 3.
      for (float f = 2.f; f < 9.99f; f += 1.f)
        if (std::fabs(f * x - std::round(f * x)) < 0.001f) {
          rational = true;
          break;
        }
      if (!rational) kind = 3;
    }
    for (int j = 1; j <= modul.NDimI && kind < 3; ++j) {
      float q[3], v[3], w[3];
      // The vector and its image under the twin matrix both go through od0do1 before they are
      // compared, with a tolerance of 0.0001.
      for (int i = 1; i <= 3; ++i) q[i - 1] = modul.QVec(i, j, 1, ph);
      for (int i = 1; i <= 3; ++i)
        v[i - 1] = q[0] * twin.RTw(1, i, t) + q[1] * twin.RTw(2, i, t) + q[2] * twin.RTw(3, i, t);
      od0do1(v, w, 3);
      float qr[3];
      od0do1(q, qr, 3);
      if (!eqrv(w, qr, 3, 0.0001f)) kind = 3;
    }
  }
}

// Expects the unit just after the line import_report_begin and leaves it just after
// import_report_end, where the reflections start. On failure the list may be partly filled; start
// then empties it.
bool em9readimportreport(int unit, ImportList& list) {
  list.nFiles = 0;
  std::string line;
  auto fail = [&]() {
    fereaderror(unit);
    return false;
  };
  for (;;) {
    if (unitreadrecord(unit, line) != UnitOk) return fail();
    line = cut(line, 80);
    if (keyline(line, "import_report_end")) break;
    if (list.nFiles >= MaxImpFiles) return fail();
    ImpFile& f = list.at(++list.nFiles);
    f = ImpFile{};
    f.ImpName = std::string(usedpart(line));
    f.ImpAssoc = " ";
    // The numeric line; a line before it that does not read so is the associated file.
    for (;;) {
      if (unitreadrecord(unit, line) != UnitOk) return fail();
      line = cut(line, 80);
      if (idel(line) == 0) continue;
      bool transform = false;
      // The associated file's line is optional and has no mark of its own, so a line is first
      // tried as the numeric one and kept as the name when that fails.
      if (recread(NumericLine, line,
                  {f.ImpKind, f.ImpNIndex, f.ImpScale, f.ImpTwin, f.ImpMaxSat, transform,
                   recarrin(f.ImpSupercell, 3), recarrin(f.ImpAccuracy, 3), f.ImpFactor}) == RecOk) {
        f.ImpTransform = transform;
        break;
      }
      f.ImpAssoc = std::string(usedpart(line));
    }
    if (f.ImpNIndex < 1 || f.ImpNIndex > 6) return fail();
    // A factor of zero or less would wipe out or turn the intensities, so it counts as 1;
    // accuracies that are practically zero become 0.01.
    if (f.ImpFactor <= 0.f) f.ImpFactor = 1.f;
    if (std::fabs(f.ImpAccuracy[0]) + std::fabs(f.ImpAccuracy[1]) + std::fabs(f.ImpAccuracy[2]) < 0.001f)
      for (float& a : f.ImpAccuracy) a = 0.01f;
    const int m = impcolumns(f);
    // ImpMatrix has 36 places, which six indices by six columns fill exactly.
    if (m * f.ImpNIndex > 36) return fail();
    for (int i = 1; i <= f.ImpNIndex; ++i) {
      float row[6] = {};
      if (unitread(unit, "(6f10.6)", {recarrin(row, m)}) != RecOk) return fail();
      for (int j = 1; j <= m; ++j) f.mat(i, j) = row[j - 1];
    }
    if (unitreadrecord(unit, line) != UnitOk) return fail();
    f.ImpFormat = std::string(usedpart(cut(line, 80)));
    // A Datred file is read in the record layout of the current edition.
    if (f.ImpKind == ImpDatred) f.ImpFormat = cut(f.ImpFormat, 5) + M95Tail;
    if (unitread(unit, "(i10)", {f.ImpNRefl}) != RecOk) return fail();
  }
  list.renumber();
  return true;
}

// Writes the lines in the order em9readimportreport expects. The first failure stops the rest
// through ok and gives no message here; merge reports it.
bool em9writeimportreport(int unit, const ImportList& list) {
  bool ok = unitwriterecord(unit, "import_report_begin") == UnitOk;
  for (int k = 1; ok && k <= list.nFiles; ++k) {
    const ImpFile& f = list.at(k);
    ok = unitwriterecord(unit, usedpart(f.ImpName)) == UnitOk;
    if (ok && f.ImpKind == ImpDatred) ok = unitwriterecord(unit, usedpart(f.ImpAssoc)) == UnitOk;
    if (ok)
      ok = unitwrite(unit, NumericLine,
                     {f.ImpKind, f.ImpNIndex, f.ImpScale, f.ImpTwin, f.ImpMaxSat, f.ImpTransform,
                      recarr(f.ImpSupercell, 3), recarr(f.ImpAccuracy, 3), f.ImpFactor}) == RecOk;
    const int m = impcolumns(f);
    for (int i = 1; ok && i <= f.ImpNIndex; ++i) {
      float row[6] = {};
      for (int j = 1; j <= m && j <= 6; ++j) row[j - 1] = f.mat(i, j);
      ok = unitwrite(unit, "(6f10.6)", {recarr(row, m)}) == RecOk;
    }
    if (ok) ok = unitwriterecord(unit, usedpart(f.ImpFormat)) == UnitOk;
    if (ok) ok = unitwrite(unit, "(i10)", {f.ImpNRefl}) == RecOk;
  }
  return ok && unitwriterecord(unit, "import_report_end") == UnitOk;
}

// On false the caller still has to call cleanup. fresh is true when the structure has no .m95, and
// the session then begins with a new file.
bool ImportManager::start(bool& fresh) {
  fresh = false;
  failed = false;
  units.ErrFlag = 0;
  // Kept before anything else because a successful reading stores .m94 at once, long before the
  // user accepts the changes.
  m94before.keep(structurebase(), {".m94"});
  if (units.ExistM(6) == 0 || units.ExistM(7) == 0) {
    setbasicm94();
  } else {
    iom94(0);
    if (units.ErrFlag == 0) iom50(0, 0);
  }
  if (units.ErrFlag != 0) return false;
  em9settwinkind();
  changed = false;
  plainm95 = false;
  list.nFiles = 0;
  const std::string m95 = structurebase() + ".m95";
  if (!existfile(m95)) {
    fresh = true;
    return true;
  }
  openfile(M95Unit, m95, "formatted", "old");
  if (units.ErrFlag != 0) return false;
  int ich = 0;
  prvnim95(ich);
  if (ich != 0) {
    unitclose(M95Unit);
    return false;
  }
  unitrewind(M95Unit);
  std::string line;
  const int rc = unitreadrecord(M95Unit, line);
  if (rc != UnitOk && rc != UnitEnd) {
    fereaderror(M95Unit);
    unitclose(M95Unit);
    return false;
  }
  // An empty .m95 loses nothing and leaves plainm95 false; one with lines but no report sets it,
  // and finish then asks before replacing those reflections.
  if (rc == UnitEnd || !keyline(cut(line, 80), "import_report_begin")) {
    unitclose(M95Unit);
    plainm95 = rc == UnitOk;
    return true;
  }
  if (!em9readimportreport(M95Unit, list)) {
    unitclose(M95Unit);
    list.nFiles = 0;
    return false;
  }
  // Relies on the unit standing right after the report, as em9readimportreport leaves it.
  const bool ok = split();
  unitclose(M95Unit);
  if (!ok) cleanup();
  return ok;
}

bool ImportManager::split() {
  const int total = 2 * (list.nFiles > 0 ? list.at(list.nFiles).ImpLast : 0);
  feflowchartopen(-1.f, -1.f, progressstep(total), total, "Preparing temporary files", " ", " ");
  int step = 0;
  bool ok = true, cancelled = false;
  for (int k = 1; ok && k <= list.nFiles; ++k) {
    ImpFile& f = list.at(k);
    em9newimpfile(f.ImpUnit);
    if (units.ErrFlag != 0) {
      // em9newimpfile may have set a number whose file did not open; with 0 cleanup does not try
      // to close it.
      f.ImpUnit = 0;
      ok = false;
      break;
    }
    ok = copylines(M95Unit, f.ImpUnit, 2 * f.ImpNRefl, step, true, cancelled);
  }
  if (!cancelled) feflowchartremove();
  units.ErrFlag = 0;
  return ok;
}

// Works on a copy of the entry, so a refusal leaves the list and the old unit untouched and the
// session goes on. Only a missing temporary unit sets failed, which ends the session.
bool ImportManager::read(int k, bool isnew) {
  ImpFile work = list.at(k);
  int unit = 0;
  em9newimpfile(unit);
  if (units.ErrFlag != 0) {
    failed = true;
    return false;
  }
  int nrefl = 0, ich = 0;
  reader(unit, work, nrefl, ich);
  if (ich != 0) {
    // A refused reading leaves the file as it was.
    unitclose(unit, true);
    return false;
  }
  // The new reflections replace the old ones only now that they are complete.
  if (!isnew && list.at(k).ImpUnit > 0) unitclose(list.at(k).ImpUnit, true);
  work.ImpUnit = unit;
  work.ImpNRefl = nrefl;
  list.at(k) = work;
  changed = true;
  if (k > list.nFiles) list.nFiles = k;
  list.renumber();
  return true;
}

bool ImportManager::newfile() {
  const int k = list.nFiles + 1;
  // The full list is no reason to end the session, so true leads back to the dialog.
  if (k > MaxImpFiles) {
    std::string n;
    recwrite("(i2)", {MaxImpFiles}, n);
    fechybne(-1.f, -1.f, "the maximun number of imported files " + n + " reached", "", 0, 2);
    return true;
  }
  ImpFile& f = list.at(k);
  if (k == 1) {
    f = ImpFile{};
  } else {
    const ImpFile& p = list.at(k - 1);
    f = p;
    const std::string prev(usedpart(p.ImpName));
    // Presets the ending of the previous name: data.hkl gives .hkl.
    f.ImpName = "." + (prev.size() > 3 ? prev.substr(prev.size() - 3) : prev);
    f.ImpAssoc = " ";
    f.ImpScale = scal.NScales + 1;
    f.ImpFactor = 1.f;
    f.ImpNRefl = 0;
    // The copied entry still carries the previous file's unit. Without this cleanup, which visits
    // unused entries too, would close that unit twice.
    f.ImpUnit = 0;
  }
  read(k, true);
  // False also when a first file was refused, since the list would be empty.
  return !failed && list.nFiles > 0;
}

void ImportManager::reimport(int k) {
  if (k >= 1 && k <= list.nFiles) read(k, false);
}

void ImportManager::remove(int k) {
  if (k < 1 || k > list.nFiles) return;
  if (list.at(k).ImpUnit > 0) unitclose(list.at(k).ImpUnit, true);
  for (int i = k; i < list.nFiles; ++i) list.at(i) = list.at(i + 1);
  // After the shift the last entry is a double of the one before it; clearing it keeps one unit
  // from standing in two entries.
  list.at(list.nFiles) = ImpFile{};
  list.at(list.nFiles).ImpUnit = 0;
  list.nFiles--;
  list.renumber();
  changed = true;
}

// Builds the whole file under a temporary name and moves it over the old .m95 only when complete,
// so a failed write or copy leaves the old one as it was. The list must not be empty.
bool ImportManager::merge(const std::string& name) {
  const std::string copy = name + ".tmp";
  const int out = nextlogicnumber();
  if (out < 0) {
    fechybne(-1.f, -1.f, "no free unit is left for a temporary file", "", 0, 2);
    return false;
  }
  if (existfile(copy)) deletefile(copy);
  openfile(out, copy, "formatted", "unknown");
  if (units.ErrFlag != 0) return false;
  bool ok = em9writeimportreport(out, list);
  if (!ok) fechybne(-1.f, -1.f, "the import report cannot be written", copy, 0, 2);
  const int total = 2 * list.at(list.nFiles).ImpLast;
  feflowchartopen(-1.f, -1.f, progressstep(total), total, "Merging temporary files", " ", " ");
  int step = 0;
  bool cancelled = false;
  for (int k = 1; ok && k <= list.nFiles; ++k) {
    const ImpFile& f = list.at(k);
    unitrewind(f.ImpUnit);
    ok = copylines(f.ImpUnit, out, 2 * f.ImpNRefl, step, false, cancelled);
  }
  feflowchartremove();
  if (!ok) {
    unitclose(out, true);
    return false;
  }
  unitclose(out);
  movefile(copy, name, 0);
  return true;
}

// The two questions are opposite: after Ok a yes goes on, after Esc a yes drops the changes and a
// no saves them all the same.
void ImportManager::finish(bool accept) {
  if (!changed) return cleanup();
  if (accept) {
    if (!feyesno(-1.f, -1.f, "Do you want to accept the made changes?", 1)) return cleanup();
  } else if (feyesno(-1.f, -1.f, "Do you want to avoid the made changes?", 1)) {
    return cleanup();
  }
  if (plainm95 && !feyesno(-1.f, -1.f, "Replace the reflections of M95 that have no import report?", 0))
    return cleanup();
  const std::string name = structurebase() + ".m95";
  units.ErrFlag = 0;
  if (list.nFiles == 0) {
    if (existfile(name)) deletefile(name);
    m94info.nref95 = 0;
  } else {
    if (!withinlimits(list) || !merge(name)) {
      units.ErrFlag = 1;
      return cleanup();
    }
    m94info.nref95 = list.at(list.nFiles).ImpLast;
  }
  // Has to be set before cleanup, which would otherwise put the old .m94 back; iom94(1) then
  // stores the new reflection count.
  merged = true;
  cleanup();
  units.ErrFlag = 0;
  iom94(1);
  if (units.ErrFlag != 0) return;
  if (list.nFiles > 0 && feyesno(-1.f, -1.f, "Do you want to create refinement reflection file (m91)?", 1)) {
    exportm91();
  }
  units.ErrFlag = 0;
  // At least six scales: 2 domains and 3 data sets give max(4, 6) = 6 and FracBase 5, 2 domains
  // and 7 data sets give 8 and 7.
  scal.MaxSc = std::max(twin.NTwin + scal.NScales - 1, 6);
  scal.FracBase = scal.MaxSc - twin.NTwin + 1;
  for (int i = 1; i <= scal.NScales && i <= scal.MaxSc; ++i)
    if (scal.Scale(i) <= 0.f) scal.Scale(i) = 1.f;
  // A model that did not read is not written back from what was read of it.
  if (units.ReadErrM40 != 0) return;
  iom40(1, 0);
  // A model whose scale no refinement has set yet starts on the scale of its new reflections.
  const std::string model = structurebase();
  if (list.nFiles == 0 || units.ErrFlag != 0 || !existfile(model + ".m40") || existfile(model + ".ref")) return;
  // A model the run cannot take (no form factors, say) keeps its scale without a message.
  if (!importstartscale(true)) {
    units.ErrFlag = 0;
    return;
  }
  iom40(0, 0);
  char text[80];
  std::snprintf(text, sizeof text, "the scale of %s set to %.6f by a fit of no cycle", model.c_str(), static_cast<double>(scal.Scale(1)));
  infow.NInfo = 2;
  infow.TextInfo(1) = tofield(text, 75);
  infow.TextInfo(2) = tofield("to the imported reflections (no refinement has set it yet)", 75);
  grc.EventTimeOut = 10000;
  feinfoout(-1.f, -1.f, "INFORMATION");
  grc.EventTimeOut = 0;
}

// Visits the whole array, not just nFiles entries. Units are set to 0 once closed, so a second
// call, as after a failed split in start, does not close them again.
void ImportManager::cleanup() {
  for (int k = 1; k <= MaxImpFiles; ++k) {
    ImpFile& f = list.files[k - 1];
    if (f.ImpUnit > 0) unitclose(f.ImpUnit, true);
    f.ImpUnit = 0;
  }
  closeifopened(M95Unit);
  if (!merged) m94before.restore();
}

void importreflections() {
  ImportManager m;
  bool fresh = false;
  if (!m.start(fresh)) return m.cleanup();
  // A structure without .m95 goes straight to its first file; a refusal there ends the session
  // before the list is shown.
  if (fresh && !m.newfile()) return m.cleanup();
  for (;;) {
    int k = 0;
    const int action = em9importlistdialog(m.list, k);
    // 1 re-import, 2 delete, 3 new file; 0 Ok, -1 Esc.
    if (action == 3) {
      if (!m.newfile()) return m.cleanup();
    } else if ((action == 1 || action == 2) && k > 0) {
      if (action == 1) m.reimport(k);
      else m.remove(k);
      if (m.failed) return m.cleanup();
    } else {
      return m.finish(action != -1);
    }
  }
}

}  // namespace vorn
