// A reflection file of another program read in each kind of the import, into a new .m95.
#include "datred/reflfile/editm9.h"
#include "datred/reflfile/em9filterpass.h"
#include "datred/import/em9importfile.h"
#include "datred/import/importreflections.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "files/m50/setbasic.h"
#include "fuzz/fuzzscratch.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string m50 = (fuzz::fuzzstart(), fuzz::seed("fuzz/hang-em9filterpass-inf/s.m50"));
  fuzz::fuzzreset();
  fuzz::writebytes("s.m50", m50);
  fuzz::writebytes("in.hkl", data, size);
  fuzz::structurefiles();
  vorn::iom50(0, 0);
  // The basic data are read once; each kind starts the blocks of the data reduction again
  // (the kinds run in one order, so an input always meets the same state).
  for (int kind = vorn::ImpVorn93; kind <= vorn::ImpHklf5; ++kind) {
    if (kind == vorn::ImpDatred) continue;  // .m95 has a target of its own
    vorn::resetem9basic();
    vorn::resetem9ave();
    vorn::resetem9pass();
    vorn::resetm94info();
    vorn::resetm95refl();
    vorn::units.ErrFlag = 0;
    vorn::setbasicm94();
    vorn::ImpFile f;
    f.ImpKind = kind;
    f.ImpName = "in.hkl";
    int unit = 0;
    vorn::em9newimpfile(unit);
    if (vorn::units.ErrFlag != 0) return 0;
    int nrefl = 0, ich = 0;
    vorn::em9readimport(unit, f, nrefl, ich);
    vorn::unitclose(unit, true);
  }
  return 0;
}
