// Sections of the summary file: merged from fragments, copied back, looked up by key.
#include "files/records/updatesummary.h"

#include <string>

#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"

namespace vorn {

namespace {

std::string fragmentname(std::string_view label) { return structurebase() + "_" + std::string(usedpart(label)) + ".tmp"; }

// A free unit opened on the file; 0 after a reported failure.
int openon(const std::string& name, std::string_view status) {
  const int u = nextlogicnumber();
  if (u < 0) return 0;
  openfile(u, name, "formatted", status);
  return units.ErrFlag == 0 ? u : 0;
}

bool isend(const std::string& line) { return usedpart(line) == "end"; }

}  // namespace

// The new summary is put together in a work file: the lines before the section, the fragment, the
// lines after the old section. The work file is moved to .smr only when no write has failed, so a
// failed write leaves the old summary and the fragment.
void updatesummary(std::string_view label) {
  const std::string fragment = fragmentname(label);
  const std::string smr = structurebase() + ".smr";
  const std::string work = structurebase() + ".tmp";
  if (!existfile(fragment)) return;
  if (!existfile(smr)) {
    movefile(fragment, smr, 0);
    return;
  }
  // The opens are judged by ErrFlag, so the caller's value is kept aside and put back once all
  // three have succeeded.
  const int errflag = units.ErrFlag;
  const int us = openon(smr, "old");
  // Each open is tried only when the one before it succeeded, so uf is 0 whichever of them failed.
  const int uw = us > 0 ? openon(work, "unknown") : 0;
  const int uf = uw > 0 ? openon(fragment, "old") : 0;
  if (uf == 0) {
    // Reported by openfile; the fragment is kept for another try.
    closeifopened(us);
    if (uw > 0) unitclose(uw, true);
    return;
  }
  units.ErrFlag = errflag;
  bool ok = true;
  auto put = [&](const std::string& line) {
    if (unitwriterecord(uw, line) != UnitOk) ok = false;
  };
  std::string line;
  bool found = false;
  while (unitreadrecord(us, line) == UnitOk) {
    // The old label line is not copied, since the fragment brings its own.
    if (eqigcase(usedpart(line), usedpart(label))) {
      found = true;
      break;
    }
    put(line);
  }
  bool closed = false;  // the old section ended with its "end"
  while (found && unitreadrecord(us, line) == UnitOk)
    if (isend(line)) {
      closed = true;
      break;
    }
  while (unitreadrecord(uf, line) == UnitOk) {
    put(line);
    if (isend(line)) break;
  }
  // Without the closing "end", or without the section, the old file has been read to its end and
  // nothing is left to copy.
  if (closed)
    while (unitreadrecord(us, line) == UnitOk) put(line);
  unitclose(us);
  if (unitclose(uw) != UnitOk) ok = false;
  if (!ok) {
    unitclose(uf);
    deletefile(work);
    fechybne(-1.f, -1.f, "the file \"" + smr + "\" could not be written", "", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  unitclose(uf, true);
  movefile(work, smr, 0);
}

void getfromsummary(std::string_view label) {
  if (units.ExistM(8) == 0) return;
  const int us = openon(structurebase() + ".smr", "old");
  if (us == 0) return;
  std::string line;
  bool found = false;
  while (unitreadrecord(us, line) == UnitOk)
    if (usedpart(line) == usedpart(label)) {
      found = true;
      break;
    }
  if (!found) {
    unitclose(us);
    return;
  }
  const std::string fragment = fragmentname(label);
  // An earlier fragment is removed only once the section is found; with no such section it stays.
  deletefile(fragment);
  const int uf = openon(fragment, "unknown");
  if (uf == 0) {
    unitclose(us);
    return;
  }
  // The search has already read past the label, so it is written anew.
  unitwriterecord(uf, usedpart(label));
  while (unitreadrecord(us, line) == UnitOk) {
    unitwriterecord(uf, line);
    if (isend(line)) break;
  }
  unitclose(uf);
  unitclose(us);
}

void linefromsummary(std::string_view key, std::string& line, int& k, std::string& word, int open,
                     int rewind) {
  // The size of line on entry sets the width of the result, 256 when it is empty.
  const int len = line.empty() ? 256 : static_cast<int>(line.size());
  k = 0;
  line = std::string(static_cast<std::size_t>(len), ' ');
  word = tofield("?", 15);
  if (open == 0) return;
  // Without a rewind the search goes on from the current record, so keys must be asked for in file
  // order; a miss leaves the unit at the end.
  if (rewind != 0) unitrewind(SummaryUnit);
  std::string rec;
  while (unitreadrecord(SummaryUnit, rec) == UnitOk) {
    const std::string l = tofield(rec, len);
    int p = 0;
    std::string w;
    kus(l, p, w, 15);
    if (usedpart(w) == usedpart(key)) {
      line = l;
      k = p;
      word = w;
      return;
    }
  }
}

}  // namespace vorn
