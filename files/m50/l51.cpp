// The command blocks between .m50 and its side file .l51.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "crystal/basic.h"
#include "files/m50/m50reader.h"
#include "platform/files/existfile.h"
#include "platform/files/fetmpfiles.h"
#include "platform/files/writefailure.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/files/openfile.h"
#include "platform/files/recordplace.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

const char* const blockNames[4] = {"refine", "fourier", "dist", "contour"};

std::string cut80(const std::string& rec) {
  return std::string(usedpart(rec.size() > 80 ? std::string_view(rec).substr(0, 80) : std::string_view(rec)));
}

bool leadingstars(const std::string& rec) { return rec.compare(0, 4, "****") == 0; }

// True when the file can be read and holds exactly these bytes.
bool holds(const std::string& name, const std::string& bytes) {
  std::error_code error;
  const auto size = std::filesystem::file_size(name, error);
  if (error || size != bytes.size()) return false;
  std::ifstream in(name, std::ios::binary);
  std::string got(size, '\0');
  in.read(got.data(), static_cast<std::streamsize>(size));
  return in && got == bytes;
}

}  // namespace

void m50tol51(int unit, const std::string& sidebase) {
  const std::string side = sidebase + ".l51";
  const std::string copy = side + ".tmp";
  const int su = nextlogicnumber();
  const int errflag = units.ErrFlag;
  if (su < 0) return;
  // The records: a star line, the rest of .m50, the missing blocks (the last of the list first).
  std::vector<std::string> records{std::string(79, '*')};
  int mask = 0;
  bool copied = false;
  std::string rec;
  long long firstline = unitrecordnumber(unit) + 1;
  while (unitreadrecord(unit, rec) == UnitOk) {
    if (!copied && leadingstars(rec)) {
      ++firstline;
      continue;
    }
    copied = true;
    records.push_back(cut80(rec));
    int k = 0;
    std::string first;
    kus(records.back(), k, first);
    for (int b = 0; b < 4; ++b)
      if (eqigcase(first, blockNames[b])) mask |= 1 << b;
  }
  // Messages about the blocks name the lines of .m50.
  std::string original, form;
  if (unitinquire(unit, original, form))
    recordplacemap(side, original, 2, static_cast<long long>(records.size()), firstline - 2);
  for (int b = 3; b >= 0 && mask != 15; --b) {
    if (mask & (1 << b)) continue;
    std::string name = blockNames[b];
    if (b > 0 && metrics.NPhase >= 2) name += " " + std::string(usedpart(metrics.PhaseName(1)));
    records.insert(records.end(), {name, "", "end"});
  }
  // A side file that already holds these records, as lines without trailing blanks, stays:
  // writing and renaming a copy costs a new file and a flush to disk.
  std::string bytes;
  for (const std::string& r : records) {
    bytes += usedpart(r);
    bytes.push_back('\n');
  }
  if (holds(side, bytes)) return;
  openfile(su, copy, "formatted", "unknown");
  if (units.ErrFlag != 0) {
    // Reported by openfile; the basic data are read all the same.
    units.ErrFlag = errflag;
    return;
  }
  fetmpfilesadd(copy);
  bool ok = true;
  for (std::size_t r = 0; r < records.size() && ok; ++r) ok = unitwriterecord(su, records[r]) == UnitOk;
  ok = unitclose(su) == UnitOk && ok;
  if (ok && std::rename(copy.c_str(), side.c_str()) != 0) {
    notewritefailure(side);
    ok = false;
  }
  if (!ok) {
    std::remove(copy.c_str());
    reportwritefailure("the work file cannot be written:", side, copy);
  }
  fetmpfilesclear(copy);
}

void l51tom50(int unit, const std::string& sidebase) {
  const std::string side = sidebase + ".l51";
  if (!existfile(side)) return;
  const int su = nextlogicnumber();
  if (su < 0) return;
  if (unitopen(su, side, UnitForm::Formatted, "old") != UnitOk) return;
  bool copied = false;
  std::string rec;
  while (unitreadrecord(su, rec) == UnitOk) {
    if (!copied && leadingstars(rec)) continue;
    copied = true;
    if (unitwriterecord(unit, cut80(rec)) != UnitOk) {
      units.ErrFlag = 1;
      break;
    }
  }
  unitclose(su);
}

}  // namespace vorn
