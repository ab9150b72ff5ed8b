/*
 * Turns one raw directory listing into the two text files that the file manager's lists show.
 * fedir has fedirlist write the listing to a temporary file, reads it back whole, and sorts the
 * lines into directories (in square brackets) and other entries; structures mode then makes a
 * second pass over the collected base names to look for related files. Both passes share the start
 * time and the started and cancel flags given to fedirchecktime, so the cancel message appears
 * once for the whole run. Both result files are written even after a cancel, with what was
 * gathered until then.
 */
#include "toolkit/files/fedir.h"

#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/blocks/baskeys.h"
#include "platform/kit/clock.h"
#include "platform/blocks/colors.h"
#include "platform/files/createtmpfile.h"
#include "platform/window/drawing.h"
#include "platform/files/existfile.h"
#include "platform/files/fedirlist.h"
#include "platform/files/fetmpfiles.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/files/unitnumbers.h"
#include "platform/files/wholefiles.h"
#include "platform/files/writelinesfile.h"
#include "toolkit/files/fedirchecktime.h"
#include "toolkit/messages/femsgshow.h"

namespace vorn {

namespace {

// No free unit or a failed open gives an empty vector, the same as an empty file; the lists then
// hold just the entries fedir adds itself.
std::vector<std::string> readlines(const std::string& name) {
  std::vector<std::string> lines;
  const int unit = nextlogicnumber();
  if (unit < 0 || unitopen(unit, name, UnitForm::Formatted, "old") != UnitOk) return lines;
  std::string rec;
  while (unitreadrecord(unit, rec) == UnitOk) lines.push_back(rec);
  unitclose(unit);
  return lines;
}

bool isroot(std::string_view dir) {
  const std::string d(usedpart(dir));
  if (d.size() == 1 && d[0] == baskeys.DirSeparator) return true;
  // A drive letter, ":" and the separator.
  return d.size() == 3 && d[1] == ':' && (d[2] == '\\' || d[2] == '/');
}

// Cuts at the last dot, so "a.b.m50" gives "a.b"; a name without a dot is returned whole and never
// skipped.
std::string basename(const std::string& name, bool& skip) {
  const std::size_t dot = name.rfind('.');
  skip = false;
  if (dot == std::string::npos) return name;
  skip = eqigcase(name.substr(dot + 1), "tmp");
  return name.substr(0, dot);
}

std::string colourmarker(const std::string& base) {
  int colour = 0;
  // Tested before the data files, so a base with both .m50 and .cad gets the red marker.
  if (existfile(base + ".m50")) {
    colour = colors.ColorRed;
  } else {
    for (const char* e : {".cad", ".col", ".hkl", ".dat", ".p4o", ".raw", ".psi"})
      if (existfile(base + e)) {
        colour = colors.ColorGreen;
        break;
      }
  }
  if (colour == 0) return base;
  char marker[32];
  std::snprintf(marker, sizeof marker, " #$color%5d", colour);
  return base + marker;
}

}  // namespace

void fedir(std::string_view dirfile, std::string_view filefile, std::string_view mask, int mode) {
  const int t0 = fegetsystemtime();
  int started = 0, cancel = 0;
  deletefile(dirfile);
  deletefile(filefile);
  std::string raw = "vcmd";
  int len = 0;
  createtmpfile(raw, len, 0);
  raw = std::string(usedpart(raw));
  fetmpfilesadd(raw);
  fedirlist(raw);
  const std::vector<std::string> listing = readlines(raw);
  deletefile(raw);
  fetmpfilesclear(raw);

  std::vector<std::string> dirs{"."};
  if (!isroot(baskeys.CurrentDir)) dirs.emplace_back("..");
  std::string lowmask(usedpart(mask));
  mala(lowmask);
  std::vector<std::string> files, bases;
  std::unordered_set<std::string> seen;
  for (std::string line : listing) {
    fedirchecktime(started, t0, cancel);
    skrtni09(line);
    if (cancel == 1) break;
    if (idel(line) == 0) continue;
    std::string entry(usedpart(line));
    if (entry[0] == '[') {
      entry.erase(0, 1);
      if (!entry.empty() && entry.back() == ']') entry.pop_back();
      if (entry != "." && entry != "..") dirs.push_back(entry);
      continue;
    }
    if (mode == 0) {
      std::string lower = entry;
      mala(lower);
      if (eqwild(lower, lowmask)) files.push_back(entry);
      continue;
    }
    bool skip = false;
    const std::string base = basename(entry, skip);
    // The && keeps a .tmp file from marking its base as seen: x.tmp followed by x.m50 still lists
    // x.
    if (!skip && seen.insert(base).second) bases.push_back(base);
  }
  // A cancel in the first pass skips this one, so structures mode then writes an empty file list.
  if (mode != 0 && cancel == 0) {
    for (const std::string& base : bases) {
      fedirchecktime(started, t0, cancel);
      if (cancel == 1) break;
      files.push_back(colourmarker(base));
    }
  }
  writelinesfile(filefile, files);
  writelinesfile(dirfile, dirs);
  if (started != 0) {
    femsgclear(1);
    fereleaseoutput();
    fedeferoutput();
  }
  if (cancel != 0) {
    infow.NInfo = 1;
    infow.TextInfo(1) = tofield("The list of files/structures isn't complete.", 75);
    femsgshow(1, -1.f, -1.f, true);
    fewait(1.f);
    fereleaseoutput();
    fedeferoutput();
    femsgclear(1);
  }
}

}  // namespace vorn
