/*
 * Reads and writes reflection records through the formats held in formc, so a reader and a writer
 * of one form agree as long as the format stays the same between them. The readers pass their unit
 * code through one function that also recognises the end record.
 */
#include "datred/reflfile/reflrecord.h"

#include <string>

#include "crystal/const.h"
#include "platform/files/fileunits.h"
#include "platform/strings/records.h"

namespace vorn {

namespace {

// The index count of a format "(Ni4,...)".
int indexcount(const std::string& format) {
  // The count is the digit after the bracket: "(3i4,...)" gives 3. It is held within 1 to 6, the
  // size of ih.
  const int n = format.size() > 1 ? format[1] - '0' : 3;
  return n < 1 ? 1 : (n > 6 ? 6 : n);
}

int result(int code, const ReflRecord& r) {
  if (code == RecEnd) return ReflEnd;
  if (code != RecOk) return ReflDamaged;
  // The end record " 999" reads as an ordinary record, so its first index is what reveals it.
  return r.ih[0] > 900 ? ReflEnd : ReflRead;
}

}  // namespace

int readreflrecord(int unit, ReflRecord& r) {
  const std::string& f = formc.FormatRefl;
  const int n = indexcount(f);
  r = ReflRecord{};
  // A fresh ReflRecord has 1 in iset and itw; without these zeros a short record would seem to
  // hold them.
  r.iset = 0;
  r.itw = 0;
  float powder = 0.f;
  const int code = unitread(unit, f,
                            {recarrin(r.ih, n), r.ri, r.rs, r.iset, r.flag, r.itw, r.path, r.lambda,
                             recarrin(r.dircos, 6), powder});
  return result(code, r);
}

bool writereflrecord(int unit, const ReflRecord& r, int nfields) {
  const std::string& f = formc.FormatRefl;
  const RecOut items[] = {recarr(r.ih, indexcount(f)), r.ri, r.rs, r.iset, r.flag, r.itw, r.path,
                          r.lambda, recarr(r.dircos, 6)};
  // The index array counts as one item here, and so do the six cosines: 14 selects all nine items,
  // while 7 stops after path.
  const int nitems = nfields >= ReflFieldsAll ? 9 : (nfields < 1 ? 1 : (nfields > 8 ? 8 : nfields));
  std::string line;
  return recwrite(f, items, nitems, line) == RecOk && unitwriterecord(unit, line) == UnitOk;
}

bool writereflend(int unit) { return unitwriterecord(unit, " 999") == UnitOk; }

int readreflrecord6(int unit, ReflRecord& r) {
  r = ReflRecord{};
  r.iset = 0;
  r.itw = 0;
  const int code =
      unitread(unit, formc.Format6Index, {recarrin(r.ih, 6), r.ri, r.rs, r.iset, r.flag, r.phase, r.sinthl});
  return result(code, r);
}

bool writereflrecord6(int unit, const ReflRecord& r) {
  return unitwrite(unit, formc.Format6Index, {recarr(r.ih, 6), r.ri, r.rs, r.iset, r.flag, r.phase, r.sinthl}) ==
         RecOk;
}

}  // namespace vorn
