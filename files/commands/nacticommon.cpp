// The keyword reader of the command blocks.
#include "files/commands/nacticommon.h"

#include <string>

#include "files/m50/m50reader.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/files/openfile.h"
#include "files/commands/najdi.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/blocks/nactic.h"
#include "platform/files/recordplace.h"
#include "platform/blocks/units.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

// Set after "end", so that the next reading starts with the listing heading.
bool blockEnded = true;

void tolisting(std::string_view text) {
  if (!units.ListingActive) return;
  newln(1);
  unitwriterecord(units.ListingUnit, text);
}

void echo(const std::string& line) { tolisting("=>" + std::string(usedpart(line)) + "<="); }

std::size_t firstnonblank(const std::string& s) { return s.find_first_not_of(" \t"); }

// The end of the block's lines: reported, and the reading stops.
void readfailure(int unit, int code) {
  // Leaves ich at 0 in nacticommon, so the caller's loop ends just as it does after "end"; ErrFlag
  // is what can tell the two apart.
  if (code == UnitEnd)
    fechybne(-1.f, -1.f, "EOF reached during reading of keywords", recordplace(unit, true), 1, 3);
  else
    fechybne(-1.f, -1.f, "occurred during reading of keywords", recordplace(unit), 1, 3);
  blockEnded = true;
}

// The next record, 80 columns, echoed; false (reported) at the end of the lines.
bool nextrecord(int unit, std::string& rec) {
  const int code = unitreadrecord(unit, rec);
  if (code != UnitOk) {
    readfailure(unit, code);
    return false;
  }
  // Padding to 80 columns lets the callers treat position 80 as the end of every line.
  rec = tofield(rec, 80);
  echo(rec);
  return true;
}

// The next line that holds keywords, with "!" handling and remark cut; false after a failure.
bool usableline(int unit, std::string& line) {
  // pending holds the line that ended a disabled group. It has already been read and echoed, so it
  // is examined on the next pass without another read.
  std::string pending;
  bool havepending = false;
  for (;;) {
    std::string rec;
    if (havepending) {
      rec = pending;
      havepending = false;
    } else {
      if (!nextrecord(unit, rec)) return false;
    }
    const std::size_t f = firstnonblank(rec);
    if (f == std::string::npos || rec[f] == '*' || rec[f] == '#') continue;
    if (rec[f] == '!') {
      if (nactic.SkipDisabled) {
        // The disabled line goes with the "&" lines that continue it.
        for (;;) {
          if (!nextrecord(unit, rec)) return false;
          const std::size_t g = firstnonblank(rec);
          if (g == std::string::npos || rec[g] != '&') break;
        }
        pending = rec;
        havepending = true;
        continue;
      }
      // When disabled lines are wanted, the "!" is removed and the rest is read like any other
      // line; LineDisabled tells the caller where it came from.
      rec = tofield(rec.substr(f + 1), 80);
      nactic.LineDisabled = true;
    } else {
      nactic.LineDisabled = false;
    }
    cutremark(rec);
    if (idel(rec) == 0) continue;
    line = rec;
    return true;
  }
}

bool hasexponentorpoint(const std::string& w) { return w.find_first_of(".eEdD") != std::string::npos; }

}  // namespace

// On true the unit stays open behind the title line, where nacticommon starts reading; closing it
// is up to the caller.
bool opencommandblock(const std::string& l51, std::string_view keyword) {
  const int cu = units.CommandUnit;
  openfile(cu, l51, "formatted", "old");
  if (units.ErrFlag != 0) return false;
  int found = 0;
  najdi(keyword, found);
  if (found == 0) {
    unitclose(cu);
    return false;
  }
  return true;
}

void cutremark(std::string& line) {
  const std::size_t f = firstnonblank(line);
  if (f == std::string::npos) return;
  // The search starts behind the first non-blank character, so a disabling "!" is not taken for a
  // remark. Blanks overwrite the remark and the length stays the same: "!abc !note" becomes "!abc"
  // and six blanks.
  const std::size_t p = line.find('!', f + 1);
  if (p != std::string::npos) line.replace(p, std::string::npos, line.size() - p, ' ');
}

// Two signs that meet at the join become one: "a+" and "+b" give "a+b", "a-" and "+b" give "a-b",
// "a+" and "-b" give "a-b", "a-" and "-b" give "a+b". After "&" no sign rule applies and the text
// is appended with its leading blanks. On false the command is unchanged.
bool continuecommand(std::string& command, const std::string& line) {
  const std::size_t c = firstnonblank(line);
  if (c == std::string::npos) return false;
  std::string head(usedpart(command));
  const char e = head.empty() ? ' ' : head.back();
  const char first = line[c];
  if (first != '&' && e != '+' && e != '-') return false;
  std::string rest;
  if (first == '&') {
    rest = line.substr(c + 1);
  } else if (first == '+' && (e == '+' || e == '-')) {
    rest = line.substr(c + 1);
  } else if (first == '-' && e == '+') {
    head.pop_back();
    rest = line.substr(c);
  } else if (first == '-' && e == '-') {
    head.pop_back();
    rest = "+" + line.substr(c + 1);
  } else {
    rest = line.substr(c);
  }
  command = tofield(head + std::string(usedpart(rest)), 256);
  return true;
}

// Values go straight into KeyValue, and the call returns early only for a list command or a
// failure. Each call starts on a new line; nothing is lost by that, because a list command takes
// the whole rest of its line.
void nacticommon(int unit, int& ich) {
  ich = 0;
  Nactic& n = nactic;
  if (blockEnded && units.ListingActive) {
    tolisting("The following lines were read as a control data : ");
    blockEnded = false;
  }
  const int nvalued = n.NKeyInt + n.NKeyReal;
  std::string line;
  n.KeyPos = 80;
  for (;;) {
    // KeyPos is the place reached in the line; 80 means the line is used up.
    if (n.KeyPos >= 80) {
      if (!usableline(unit, line)) return;
      n.KeyPos = 0;
    }
    int k = n.KeyPos;
    std::string word;
    kus(line, k, word, 8);
    n.KeyPos = k;
    if (idel(word) == 0) {
      n.KeyPos = 80;
      continue;
    }
    if (eqigcase(word, "end")) {
      blockEnded = true;
      return;
    }
    int slot = 0;
    for (int i = 1; i <= n.NKeys && i <= MaxKeySlots; ++i)
      if (eqigcase(word, n.KeyName(i))) {
        slot = i;
        break;
      }
    const std::string shown(usedpart(word));
    if (slot == 0) {
      fechybne(-1.f, -1.f, "unknown keyword : " + shown, recordplace(unit), 1, 4);
      if (units.ErrFlag != 0) return;
      continue;
    }
    if (n.KeyCount(slot) >= 1) {
      fechybne(-1.f, -1.f, "duplicate occurrence of \"" + shown + "\" in " + recordplace(unit),
               "remember that the first occurrence will be accepted", 1, 4);
      // The value of the repeated keyword is read and dropped, otherwise it would be looked up as
      // the next keyword.
      std::string value;
      kus(line, k, value);
      n.KeyPos = k;
      if (units.ErrFlag != 0) return;
      continue;
    }
    // Only a count of 0 is raised, so a keyword whose count was set negative beforehand never
    // meets the duplicate test and may be repeated.
    if (n.KeyCount(slot) == 0) n.KeyCount(slot) = 1;
    if (slot > nvalued) {
      // Slots above the integer and real ones are list commands. KeyCommand takes the whole line,
      // keyword included, and the loop then joins the lines that continue it.
      n.KeyCommand = tofield(line, 256);
      for (;;) {
        std::string next;
        const int code = unitreadrecord(unit, next);
        if (code == UnitEnd) {
          // The command is whole; the next call meets the end of the file.
          unitbackspace(unit);
          ich = slot;
          return;
        }
        if (code != UnitOk) {
          readfailure(unit, code);
          return;
        }
        next = tofield(next, 80);
        std::string joined = next;
        cutremark(joined);
        // Blank lines inside a command are passed over. The first line that does not continue it
        // is put back for the next call, which also echoes it; that is why the echo here comes
        // after the test.
        if (idel(joined) != 0 && !continuecommand(n.KeyCommand, joined)) {
          unitbackspace(unit);
          ich = slot;
          return;
        }
        echo(next);
      }
    }
    // The whole word, so that a number too long for its field is refused, not cut.
    std::string value;
    kus(line, k, value);
    n.KeyPos = k;
    std::string w(usedpart(value));
    bool ok = false;
    if (slot <= n.NKeyInt) {
      int v = 0;
      ok = m50int(w, v);
      if (ok) n.KeyValue(slot).i = v;
    } else {
      // A whole number given for a real keyword gets a decimal point, "12" becoming "12."; words
      // of 15 characters or more are left as they are.
      if (!w.empty() && !hasexponentorpoint(w) && w.size() < 15) w += '.';
      float v = 0.f;
      ok = m50real(w, v);
      if (ok) n.KeyValue(slot).r = v;
    }
    if (!ok) {
      // A refused value leaves KeyValue untouched. Reading goes on with the next word unless
      // ErrFlag is set.
      n.KeyCommand = tofield(line, 256);
      chybanacteni(slot);
    }
    if (units.ErrFlag != 0) return;
  }
}

}  // namespace vorn
