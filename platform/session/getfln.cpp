// Paths and the command file keep their case; only the switches compare without it.
#include "platform/session/getfln.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/messages/batchrecords.h"
#include "platform/fepc.h"
#include "platform/files/fechdir.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/strings/fixedstrings.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"

namespace vorn {

namespace {

std::string commandLine;

struct Word {
  std::string text;
  bool quoted;
  size_t start, end;  // position in the line, end one past the last character
};

std::vector<Word> words(const std::string& line) {
  std::vector<Word> out;
  size_t i = 0, n = line.size();
  while (i < n) {
    while (i < n && line[i] == ' ') ++i;
    if (i >= n) break;
    if (line[i] == '"' || line[i] == '\'') {
      char q = line[i];
      size_t close = line.find(q, i + 1);
      if (close == std::string::npos) close = n;
      out.push_back({line.substr(i + 1, close - i - 1), true, i, std::min(close + 1, n)});
      i = close + 1;
    } else {
      size_t j = line.find(' ', i);
      if (j == std::string::npos) j = n;
      out.push_back({line.substr(i, j - i), false, i, j});
      i = j;
    }
  }
  return out;
}

bool isswitch(const Word& w) {
  if (w.quoted) return false;
  return eqigcase(w.text, "-debug") || eqigcase(w.text, "-vorndir") || (!w.text.empty() && w.text[0] == '@');
}

// The base name loses its last extension; a dot at the start of the name is kept, and a dot
// right after another cuts before the pair.
std::string basename(const std::string& name) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name;
  if (name[dot - 1] == '.') return name.substr(0, dot - 1);
  return name.substr(0, dot);
}

// A directory name ends with exactly one separator.
std::string installdir(std::string d) {
  while (!d.empty() && d.back() == ' ') d.pop_back();
  if (d.empty()) return d;
  while (!d.empty() && d.back() == '/') d.pop_back();
  return d + "/";
}

// An empty command file; a directory, whatever size the file system gives it, is none.
bool emptyfile(const std::string& name) {
  struct stat st;
  return stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

}  // namespace

void setcommandline(int argc, const char* const* argv) {
  commandLine.clear();
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (!commandLine.empty()) commandLine += ' ';
    if (a.find(' ') != std::string::npos || a.empty()) commandLine += (a.find('"') == std::string::npos ? "\"" + a + "\"" : "'" + a + "'");
    else commandLine += a;
  }
}

void setcommandline(std::string_view line) { commandLine = std::string(line); }

void getfln() {
  baskeys.BatchMode = false;
  baskeys.DebugTrace = false;
  worksp.InstallDir = std::string(256, ' ');
  std::string line = commandLine.substr(0, 256);
  std::vector<Word> list = words(line);
  bool seenBatch = false, seenDebug = false, seenDir = false, seenPath = false;
  std::string path;
  for (size_t i = 0; i < list.size(); ++i) {
    if (seenBatch && seenDebug && seenDir && seenPath) break;
    const Word& w = list[i];
    if (!w.quoted && !w.text.empty() && w.text[0] == '@') {
      if (seenBatch) continue;
      seenBatch = true;
      baskeys.BatchMode = true;
      baskeys.BatchFile = tofield(w.text.substr(1), 255);
      int unit = nextlogicnumber();
      if (unit > 0) {
        // An empty command file has no commands to run; one that is missing or unreadable fails.
        const bool empty = emptyfile(std::string(usedpart(baskeys.BatchFile)));
        openfile(unit, usedpart(baskeys.BatchFile), "formatted", "old");
        baskeys.BatchUnit = units.ErrFlag == 0 ? unit : 0;
        if (baskeys.BatchUnit == 0 && !empty) batchfailure();
      }
    } else if (!w.quoted && eqigcase(w.text, "-debug")) {
      seenDebug = true;
      baskeys.DebugTrace = true;
    } else if (!w.quoted && eqigcase(w.text, "-vorndir")) {
      if (i + 1 < list.size()) {
        ++i;
        if (!seenDir) worksp.InstallDir = tofield(installdir(list[i].text), 256);
      }
      seenDir = true;
    } else if (!seenPath) {
      seenPath = true;
      if (w.quoted) {
        path = w.text;
      } else {
        size_t j = i + 1;
        while (j < list.size() && !isswitch(list[j])) ++j;
        size_t end = j < list.size() ? list[j].start : line.size();
        path = std::string(usedpart(line.substr(w.start, end - w.start)));
        i = j - 1;
      }
    }
  }
  if (usedpart(path).empty()) {
    file.StructureName = std::string(80, ' ');
    file.StructureNameLen = 0;
    return;
  }
  size_t slash = path.rfind('/');
  std::string name = path;
  if (slash != std::string::npos) {
    fechdir(path.substr(0, slash + 1));
    name = path.substr(slash + 1);
  }
  name = basename(name);
  file.StructureName = tofield(name, 80);
  file.StructureNameLen = idel(file.StructureName);
}

}  // namespace vorn
