// The command blocks between .m50 and its side file .l51.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "crystal/basic.h"
#include "files/m50reader.h"
#include "platform/fieldtext.h"
#include "platform/fileunits.h"
#include "platform/fixedstrings.h"
#include "platform/existfile.h"
#include "platform/fetmpfiles.h"
#include "platform/openfile.h"
#include "platform/unitnumbers.h"
#include "platform/units.h"

namespace vorn {

namespace {

// The position in this list is the bit number in the mask of m50tol51: refine is 1, fourier 2,
// dist 4, contour 8.
const char* const blockNames[4] = {"refine", "fourier", "dist", "contour"};

std::string cut80(const std::string& rec) {
  return std::string(usedpart(rec.size() > 80 ? std::string_view(rec).substr(0, 80) : std::string_view(rec)));
}

bool leadingstars(const std::string& rec) { return rec.compare(0, 4, "****") == 0; }

// True when both files can be read and hold the same bytes.
bool samebytes(const std::string& a, const std::string& b) {
  // The error codes keep a missing file from throwing; it simply counts as different. Comparing
  // sizes first avoids reading files that cannot match.
  std::error_code ea, eb;
  const auto na = std::filesystem::file_size(a, ea), nb = std::filesystem::file_size(b, eb);
  if (ea || eb || na != nb) return false;
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  if (!fa || !fb) return false;
  std::string ca(na, '\0'), cb(nb, '\0');
  fa.read(ca.data(), static_cast<std::streamsize>(na));
  fb.read(cb.data(), static_cast<std::streamsize>(nb));
  return fa.gcount() == static_cast<std::streamsize>(na) && fb.gcount() == static_cast<std::streamsize>(nb) && ca == cb;
}

}  // namespace

// Copies the rest of the open unit from its current position into a temporary file, adds an empty
// block for each missing name, and renames the result over the side file. Until that rename the
// old side file is untouched.
void m50tol51(int unit, const std::string& sidebase) {
  const std::string side = sidebase + ".l51";
  const std::string copy = side + ".tmp";
  const int su = nextlogicnumber();
  const int errflag = units.ErrFlag;
  if (su < 0) return;
  openfile(su, copy, "formatted", "unknown");
  if (units.ErrFlag != 0) {
    // Reported by openfile; the basic data are read all the same.
    units.ErrFlag = errflag;
    return;
  }
  fetmpfilesadd(copy);
  // The line of stars is a header that l51tom50 skips when it reads the file back.
  bool ok = unitwriterecord(su, std::string(79, '*')) == UnitOk;
  int mask = 0;
  bool copied = false;
  std::string rec;
  while (ok && unitreadrecord(unit, rec) == UnitOk) {
    // Drops star lines just at the start; once a record has been copied, a later one is kept as
    // content.
    if (!copied && leadingstars(rec)) continue;
    copied = true;
    const std::string line = cut80(rec);
    int k = 0;
    std::string first;
    kus(line, k, first);
    // Blocks are recognised by the first word of a line, in either case. A file with refine and
    // dist gives mask 5, so contour and fourier are added.
    for (int b = 0; b < 4; ++b)
      if (eqigcase(first, blockNames[b])) mask |= 1 << b;
    ok = unitwriterecord(su, line) == UnitOk;
  }
  // Missing blocks, the last of the list first.
  for (int b = 3; b >= 0 && ok && mask != 15; --b) {
    if (mask & (1 << b)) continue;
    std::string name = blockNames[b];
    // With several phases, an added block other than refine carries the name of phase 1.
    if (b > 0 && metrics.NPhase >= 2) name += " " + std::string(usedpart(metrics.PhaseName(1)));
    ok = unitwriterecord(su, name) == UnitOk && unitwriterecord(su, "") == UnitOk &&
         unitwriterecord(su, "end") == UnitOk;
  }
  // The close comes first in the expression so that it is done even after a failed write, and its
  // own failure also prevents the rename.
  ok = unitclose(su) == UnitOk && ok;
  // A side file that already holds these bytes stays (replacing it would flush it to disk).
  const bool renamed = ok && !samebytes(copy, side) && std::rename(copy.c_str(), side.c_str()) == 0;
  // Reached after a failure as well as when the side file was already identical.
  if (!renamed) std::remove(copy.c_str());
  fetmpfilesclear(copy);
}

// Appends the side file to the open unit without its leading star lines. A missing or unreadable
// side file adds nothing and raises no error, while a failed write sets ErrFlag.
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
