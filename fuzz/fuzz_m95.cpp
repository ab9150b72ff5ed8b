// The reduced-reflection file .m95: its import header and every record to the end.
#include "files/m50/iom50.h"
#include "files/reflfiles/iom95.h"
#include "fuzz/fuzzscratch.h"
#include "platform/files/fileunits.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"

// Reads the seed .m50 first, then opens the input on unit 95 and lets prvnim95 take the header; a
// nonzero ich skips the record loop. Records are taken until iend or ierr is set, or after one
// million calls, so a reader that does not report the end cannot loop forever.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string m50 = (fuzz::fuzzstart(), fuzz::seed("fuzz/crash-calc145-m91-short-record/s.m50"));
  fuzz::fuzzreset();
  fuzz::writebytes("s.m50", m50);
  fuzz::writebytes("s.m95", data, size);
  fuzz::structurefiles();
  vorn::iom50(0, 0);
  vorn::units.ErrFlag = 0;
  vorn::openfile(95, "s.m95", "formatted", "old");
  if (vorn::units.ErrFlag != 0) return 0;
  int ich = 0;
  vorn::prvnim95(ich);
  for (int n = 0; ich == 0 && n < 1000000; ++n) {
    int iend = 0, ierr = 0;
    vorn::drgetreflectionfromm95(95, iend, ierr);
    if (iend != 0 || ierr != 0) break;
  }
  vorn::closeifopened(95);
  return 0;
}
