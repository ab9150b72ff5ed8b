/*
 * Loads the refine block into an editable form and writes it back. Loading fills nactic and the
 * run values through defaultrefine and nactirefine, then puts each list command into a keyword
 * file and the twin and absorption lines into the rest file. Writing goes the other way and joins
 * these pieces into one block closed by "end". The keyword files carry the lists between the two
 * steps, so they must stay in place until the block is written.
 */
#include "refine/commands/opencommandsrefine.h"

#include <string>

#include "files/reset/crlbcorrectatomnames.h"
#include "files/m50/iom50.h"
#include "files/commands/keywordtables.h"
#include "files/commands/makekeywordfile.h"
#include "files/commands/writekeys.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "platform/blocks/nactic.h"
#include "files/commands/najdi.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "platform/blocks/worksp.h"
#include "platform/blocks/file.h"
#include "refine/commands/nactirefine.h"
#include "refine/refine.h"

namespace vorn {

namespace {

constexpr int RefineKeywords = 109;

// The comparison ignores case. 0 means no refine keyword, as for the numbers on a continuation
// line.
int refineslot(const std::string& word) {
  for (int i = 1; i <= RefineKeywords; ++i)
    if (eqigcase(word, cmdref.KeyName(i))) return i;
  return 0;
}

}  // namespace

void reddynamcheck() {
  if (worksp.DelejKontroly == 0 || cmdref.RealValue(RefRedDynam) > 0.f) return;
  infow.NInfo = 1;
  infow.TextInfo(1) = tofield("Podivnost: reddyn <=0", 75);
  feinfoout(-1.f, -1.f, "POZOR, POZOR !!!");
}

void opencommandsrefine() {
  units.ErrFlag = 0;
  iom50(0, 0);
  if (units.ErrFlag != 0) return;
  // The basic data and atoms come before defaultrefine, which needs NDim, and before nactirefine,
  // which matches atom names. The early returns also stand ahead of the silencing, so they cannot
  // leave messages switched off.
  iom40uniquenames();
  if (units.ErrFlag != 0) return;
  defaultrefine();
  units.IgnoreErrors = true;
  units.IgnoreWarnings = true;
  nactirefine();
  units.IgnoreErrors = false;
  units.IgnoreWarnings = false;
  // A faulty block is left for the dialogs and the run to report.
  units.ErrFlag = 0;
  for (int slot = RefFirstList; slot <= RefLastList; ++slot) {
    int nenabled = 0, ndisabled = 0;
    makekeywordfile(usedpart(cmdref.KeyName(slot)), "refine", nenabled, ndisabled);
    if (units.ErrFlag != 0) return;
    nactic.KeyEnabled(slot) = nenabled;
    nactic.KeyDisabled(slot) = ndisabled;
  }
  makezbytekfile();
}

void makezbytekfile() {
  const std::string rest = keywordfilename("rest");
  deletefile(rest);
  // The caller's ErrFlag is put back after the file work, so a failure to open either file is not
  // passed on.
  const int err = units.ErrFlag;
  const int out = nextlogicnumber();
  if (out < 0) return;
  openfile(out, rest, "formatted", "unknown");
  if (units.ErrFlag != 0) {
    units.ErrFlag = err;
    return;
  }
  const int bu = units.CommandUnit;
  int found = 0;
  if (existfile(structurebase() + ".l51")) {
    openfile(bu, structurebase() + ".l51", "formatted", "old");
    if (units.ErrFlag == 0) najdi("refine", found);
  }
  units.ErrFlag = err;
  bool keep = false;
  std::string rec;
  // With no block found the loop is skipped and the rest file stays empty.
  while (found == 1 && unitreadrecord(bu, rec) == UnitOk) {
    std::string line = tofield(rec, 80);
    vykric(line);
    if (line[0] == '*' || idel(line) == 0) {
      keep = false;
      continue;
    }
    mala(line);
    int k = 0;
    std::string word;
    kus(line, k, word);
    if (eqigcase(word, "end")) break;
    const int slot = refineslot(word);
    // Slots 81 to 86 are copied together with the lines that follow them. After an "absorb" line
    // the number lines give slot 0 and are kept; the next other keyword, blank line or "*" line
    // ends the run. Skipflag, slot 87, is left out because rewritecommandsrefine writes it from
    // klicer and it would appear twice.
    if ((slot >= RefOmDif && slot <= RefCheckRan) || (slot == 0 && keep)) {
      unitwriterecord(out, usedpart(line));
      keep = true;
    } else {
      keep = false;
    }
  }
  closeifopened(bu);
  unitclose(out);
}

void rewritecommandsrefine(int ich) {
  writekeys("refine");
  if (units.ErrFlag != 0) return;
  for (int slot = RefFirstList; slot <= RefLastList; ++slot)
    if (existfile(keywordfilename(cmdref.KeyName(slot)))) mergefiletom50(usedpart(cmdref.KeyName(slot)));
  if (klicer.NSkipFlag > 0) {
    // Blank-separated, so that flags of three digits stay apart.
    std::string line = "skipflag";
    for (int i = 1; i <= klicer.NSkipFlag && i <= MaxSkipFlag; ++i)
      line += " " + std::to_string(klicer.SkipFlag(i));
    unitwriterecord(CommandCopyUnit, line);
  }
  if (existfile(keywordfilename("rest"))) mergefiletom50("rest");
  // Reading stops at "end", so every part of the block has to be written before it.
  unitwriterecord(CommandCopyUnit, "end");
  dopiskeys(ich);
  reddynamcheck();
}

}  // namespace vorn
