// Keyword files of list commands, out of a command block and back into its copy.
#include "files/commands/makekeywordfile.h"

#include <cstdio>
#include <string>
#include <vector>

#include "files/commands/nacticommon.h"
#include "files/commands/writekeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/existfile.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/blocks/nactic.h"
#include "files/commands/najdi.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

// Compares without regard to case, and the lowest matching slot wins. 0 means the table in nactic
// has no such keyword, so it must be tested before the result is used as an index.
int slotof(std::string_view word) {
  for (int i = 1; i <= nactic.NKeys && i <= MaxKeySlots; ++i)
    if (eqigcase(word, nactic.KeyName(i))) return i;
  return 0;
}

std::size_t firstnonblank(const std::string& s) { return s.find_first_not_of(" \t"); }

// The slot named by the line's first word, a leading "!" passed over.
int lineslot(const std::string& line) {
  std::size_t f = firstnonblank(line);
  if (f == std::string::npos) return 0;
  if (line[f] == '!') ++f;
  std::string word;
  int k = static_cast<int>(f);
  kus(line, k, word, 8);
  mala(word);
  return slotof(word);
}

// The lines go to a copy that then replaces the file.
void writelines(const std::string& name, const std::vector<std::string>& lines) {
  // The old file stays in place until the rename, so a write that fails halfway leaves it as it
  // was. On failure the copy is removed and ErrFlag is set.
  const std::string copy = name + ".tmp";
  const int u = nextlogicnumber();
  bool ok = u > 0 && unitopen(u, copy, UnitForm::Formatted, "replace") == UnitOk;
  for (std::size_t i = 0; ok && i < lines.size(); ++i) ok = unitwriterecord(u, lines[i]) == UnitOk;
  // The unit is closed even after a failed write, and a failed close also prevents the rename.
  if (u > 0 && unitclose(u) != UnitOk) ok = false;
  if (ok) ok = std::rename(copy.c_str(), name.c_str()) == 0;
  if (!ok) {
    std::remove(copy.c_str());
    fechybne(-1.f, -1.f, "the file \"" + name + "\" could not be written", "", 0, 2);
    units.ErrFlag = 1;
  }
}

// A command cut into block lines of at most 80 characters; every line after the first
// begins with "&". A cut falls on a blank, "+" or "-" among the last 16 places of a line.
std::vector<std::string> blocklines(std::string_view command) {
  std::vector<std::string> out;
  std::string rest(usedpart(command));
  bool first = true;
  while (!rest.empty()) {
    // The "&" takes one column, so later lines have room for 79 characters of the command.
    const int limit = first ? 80 : 79;
    if (static_cast<int>(rest.size()) <= limit) {
      out.push_back(first ? rest : "&" + rest);
      break;
    }
    // cut counts from 1 and is searched backwards from the limit, so the longest possible piece is
    // taken; 0 means that no suitable place was found.
    int cut = 0;
    for (int j = limit; j >= limit - 16; --j) {
      const char c = rest[static_cast<std::size_t>(j - 1)];
      if (c == ' ' || c == '+' || c == '-') {
        cut = j;
        break;
      }
    }
    // A blank at place 70 gives a piece of 69 characters at most, and the next piece starts with
    // that blank: "& rest". continuecommand appends what follows the "&" as it stands, so the
    // blank between the words survives the round trip.
    std::string piece;
    if (cut > 0 && rest[static_cast<std::size_t>(cut - 1)] != ' ') {
      piece = rest.substr(0, static_cast<std::size_t>(cut));  // the sign ends the piece
    } else if (cut > 0) {
      // The blanks go to the next piece, which a reader appends as it stands.
      piece = std::string(usedpart(std::string_view(rest).substr(0, static_cast<std::size_t>(cut - 1))));
    }
    // Without a usable cut the piece is the first 64 characters (63 on an "&" line). The piece is
    // therefore never empty, which the loop needs to come to an end.
    if (piece.empty()) piece = rest.substr(0, static_cast<std::size_t>(limit - 16));
    out.push_back(first ? piece : "&" + piece);
    rest.erase(0, piece.size());
    first = false;
  }
  return out;
}

}  // namespace

std::string keywordfilename(std::string_view keyword) {
  return structurebase() + "_" + std::string(usedpart(keyword)) + ".tmp";
}

// Commands are recognised by their slot in nactic, so the table holding keyword must be loaded
// beforehand. Each one is joined from its continuation lines, counted, and stored as one line. The
// counts are set only when the block is found, but the keyword file is written in any case, empty
// if there is nothing to hold.
void makekeywordfile(std::string_view keyword, std::string_view block, int& nenabled, int& ndisabled) {
  const int k = slotof(keyword);
  std::string keylow(usedpart(keyword));
  mala(keylow);
  std::vector<std::string> lines;
  const int bu = units.CommandUnit;
  openfile(bu, structurebase() + ".l51", "formatted", "old");
  bool found = false;
  if (units.ErrFlag == 0) {
    int ich = 0;
    najdi(block, ich);
    found = ich == 1;
  }
  if (found) {
    nenabled = ndisabled = 0;
    bool sectionopen = false;
    std::string line, rec;
    bool again = false;  // the line that ended a command is examined again
    for (;;) {
      if (!again) {
        if (unitreadrecord(bu, rec) != UnitOk) break;
        line = tofield(rec, 80);
      }
      again = false;
      if (line[0] == '*' || line[0] == '#') {
        // A second "#" marks a section line. It is not stored itself; if it contains "begin" and
        // the keyword, the comments after it are kept.
        if (line[1] == '#') {
          std::string low = line;
          mala(low);
          if (low.find("begin") != std::string::npos && !keylow.empty() &&
              low.find(keylow) != std::string::npos)
            sectionopen = true;
        } else if (sectionopen) {
          // A comment that began with "*" is stored with "#", the mark that updatenumberofcommands
          // passes over when counting.
          lines.push_back("#" + std::string(usedpart(line.substr(1))));
        }
        continue;
      }
      {
        int p = 0;
        std::string word;
        kus(line, p, word);
        if (eqigcase(word, "end")) break;
      }
      // The remark goes first, so that a line holding nothing else counts as blank. A leading "!"
      // stays, and lineslot passes over it, so disabled commands are found too.
      cutremark(line);
      if (idel(line) == 0 || k == 0 || lineslot(line) != k) continue;
      // From the first command on, comments are kept even when no "begin" line came before it.
      sectionopen = true;
      std::string command = tofield(usedpart(line), 256);
      bool ended = false;
      for (;;) {
        // The file may end while a command is being joined; that command is still counted and
        // stored before the outer loop stops.
        if (unitreadrecord(bu, rec) != UnitOk) {
          ended = true;
          break;
        }
        std::string next = tofield(rec, 80);
        if (idel(next) == 0) break;
        std::string joined = next;
        cutremark(joined);
        // The test uses the copy without its remark: "x+" followed by "y ! note" becomes "x+y". If
        // the line does not continue the command, the uncut line goes back to the outer loop,
        // since it may be the next command, a comment or "end".
        if (!continuecommand(command, joined)) {
          line = next;
          again = true;
          break;
        }
      }
      const std::size_t f = firstnonblank(command);
      if (f != std::string::npos && command[f] == '!')
        ++ndisabled;
      else
        ++nenabled;
      lines.push_back(std::string(usedpart(command)));
      if (ended) break;
    }
    // Comments after the last command belong to nothing.
    while (!lines.empty() && lines.back()[0] == '#') lines.pop_back();
  }
  closeifopened(bu);
  // An error from reading the block is set aside while the keyword file is written, then put back.
  // Otherwise a failure of the writing itself remains in ErrFlag.
  const int err = units.ErrFlag;
  units.ErrFlag = 0;
  writelines(keywordfilename(keyword), lines);
  if (err != 0) units.ErrFlag = err;
}

// CommandCopyUnit must already be open, as the lines are added at its current position. If the
// keyword file cannot be opened, nothing is written and ErrFlag stays set.
void mergefiletom50(std::string_view keyword) {
  const std::string name = keywordfilename(keyword);
  const int u = nextlogicnumber();
  if (u < 0) return;
  openfile(u, name, "formatted", "old");
  if (units.ErrFlag != 0) return;
  std::string rec;
  while (unitreadrecord(u, rec) == UnitOk) {
    const std::string command = tofield(rec, 256);
    if (idel(command) == 0) continue;
    for (const std::string& line : blocklines(command)) unitwriterecord(CommandCopyUnit, line);
  }
  unitclose(u, true);
}

// Both counts are zeroed before the file is looked for, so a missing or unreadable file leaves 0
// and 0. Blank and "#" lines do not count.
void updatenumberofcommands(int k) {
  if (k < 1 || k > MaxKeySlots) return;
  nactic.KeyEnabled(k) = nactic.KeyDisabled(k) = 0;
  // A list emptied in its editor leaves no file: no commands, nothing to tell.
  const std::string name = keywordfilename(nactic.KeyName(k));
  if (!existfile(name)) return;
  const int u = nextlogicnumber();
  if (u < 0) return;
  openfile(u, name, "formatted", "old");
  if (units.ErrFlag != 0) return;
  int enabled = 0, disabled = 0;
  std::string rec;
  while (unitreadrecord(u, rec) == UnitOk) {
    const std::size_t f = firstnonblank(rec);
    if (f == std::string::npos || rec[f] == '#') continue;
    if (rec[f] == '!')
      ++disabled;
    else
      ++enabled;
  }
  unitclose(u);
  nactic.KeyEnabled(k) = enabled;
  nactic.KeyDisabled(k) = disabled;
}

}  // namespace vorn
