// The reflection file of an XD refinement into .m95 and .m91 in one pass, with the limits
// of the strong reflections.
#include <cstdio>
#include <string>

#include "exchange/finalstepofimport.h"
#include "exchange/importlimits.h"
#include "exchange/xdimport.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "files/m50/meze.h"
#include "files/reflfiles/prfr.h"
#include "files/reflfiles/reflindexrange.h"
#include "files/m50/setbasic.h"
#include "platform/files/fetmpfiles.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "toolkit/messages/fetxout.h"

namespace vorn {

namespace {

constexpr int MaxStrong = 550000;

// The two files are written to copies; only a file read to its end replaces the old ones.
struct Copies {
  std::string m91 = structurebase() + ".m91", m95 = structurebase() + ".m95";
  std::string new91 = m91 + ".tmp", new95 = m95 + ".tmp";
  bool open() {
    openfile(91, new91, "formatted", "unknown");
    if (units.ErrFlag == 0) fetmpfilesadd(new91);
    if (units.ErrFlag == 0) openfile(95, new95, "formatted", "unknown");
    if (units.ErrFlag == 0) fetmpfilesadd(new95);
    return units.ErrFlag == 0;
  }
  // Also serves after a half-finished open: closeifopened is used for both units, and the result
  // of remove is ignored, so a copy that was never created does no harm. The old files stay as
  // they are.
  void drop() {
    closeifopened(91);
    closeifopened(95);
    std::remove(new91.c_str());
    std::remove(new95.c_str());
    fetmpfilesclear(new91);
    fetmpfilesclear(new95);
  }
  bool keep() {
    // The chain stops at the first failure, so no copy is renamed unless both units were closed
    // without error.
    const bool ok = unitclose(91) == UnitOk && unitclose(95) == UnitOk &&
                    std::rename(new91.c_str(), m91.c_str()) == 0 && std::rename(new95.c_str(), m95.c_str()) == 0;
    fetmpfilesclear(new91);
    fetmpfilesclear(new95);
    return ok;
  }
};

}  // namespace

bool xdreflections(XdImport& x, const std::string& name) {
  prfr.NPrf = prfr.NPrfRows = 0;
  importm95constants();
  if (!x.open(name)) return false;
  Copies c;
  if (!c.open()) {
    c.drop();
    return false;
  }
  // The reader cuts or pads a record to the length the line already has, so this sets 80 columns
  // for the whole file.
  x.line = std::string(80, ' ');
  StrongReflections strong;
  int n = 0;
  bool window = false;
  if (x.next()) {
    int k = 0;
    std::string w;
    kus(x.line, k, w);
    kus(x.line, k, w);
    const bool squared = w == "f^2" || w == "f2";
    kus(x.line, k, w);
    // Without a readable "ndat" value above 6 the third real is not read, and v[2] goes on as 0.
    int ndat = 6;
    if (w == "ndat") {
      int ich = 0;
      sttoint(x.line, k, &ndat, 1, false, ich);
      if (ich != 0) ndat = 0;
    }
    fetxout(-1.f, -1.f, importprogress(0));
    window = true;
    while (x.next()) {
      ++n;
      if (n % 50 == 0) fetxoutcont(importprogress(n));
      int iv[4];
      float v[3] = {0.f, 0.f, 0.f};
      int ich = 0;
      k = 0;
      // Three indices and a fourth integer, which is passed on unchanged. Once ich is set, the
      // later reads are skipped and the record is refused below.
      sttoint(x.line, k, iv, 4, false, ich);
      if (ich == 0) sttoreal(x.line, k, v, 2, false, ich);
      if (ich == 0 && ndat > 6) sttoreal(x.line, k, v + 2, 1, false, ich);
      // An index beyond the fields or a value that is no number refuses the record.
      if (ich == 0 && (!reflindicesusable(iv, 3) || !finitevalues(v, 3))) ich = 1;
      if (ich != 0) {
        fetxoutend();
        c.drop();
        return x.readerror();
      }
      // Both kinds of input end on one scale, 100 F^2, with sigma(F^2) = 2 F sigma(F). F = 5 with
      // sigma 0.1 gives 2500 and 100, the same as F^2 = 25 with sigma 1.
      const float ri = squared ? 100.f * v[0] : 100.f * v[0] * v[0];
      const float rs = squared ? 100.f * v[1] : 200.f * v[0] * v[1];
      strong.add(iv, ri, rs);
      // Tested after the add, so the import ends as soon as the list holds one more than the
      // limit.
      if (static_cast<int>(strong.s.size()) > MaxStrong) {
        fetxoutend();
        c.drop();
        return x.error("more than " + std::to_string(MaxStrong) + " reflections above 3 sigma");
      }
      putimportedreflection(n, iv, ri, rs, iv[3], v[2]);
    }
  }
  unitclose(x.unit);
  x.unit = 0;
  // Closes the reflection list, also when the file held no reflections, and has to be written
  // before keep() closes the unit.
  unitwriterecord(91, " 999");
  // The progress window exists only if the file had a header record.
  if (window) {
    fetxoutcont(importprogress(n));
    fetxoutend();
  }
  meze.NoOfRef = n;
  m94info.nref95 = n;
  strong.limits();
  if (!c.keep()) {
    fechybne(-1.f, -1.f, "the reflection files of " + structurebase() + " cannot be written", "", 0, 2);
    units.ErrFlag = 1;
    return false;
  }
  units.ExistM(4) = units.ExistM(7) = 1;
  // Cleared so that the test below sees an error of setbasicm94 and not an earlier one.
  units.ErrFlag = 0;
  setbasicm94();
  if (units.ErrFlag != 0) return false;
  units.ExistM(6) = 1;
  iom50(1, 0);
  return units.ErrFlag == 0;
}

}  // namespace vorn
