// The structure file .m40 read beside a good .m50.
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "fuzz/fuzzscratch.h"
#include "platform/blocks/units.h"

// The .m50 text is loaded once per process and written out again for each input; ErrFlag is
// cleared between iom50 and iom40 so that an error from the first does not reach the second.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string m50 = (fuzz::fuzzstart(), fuzz::seed("fuzz/crash-calc145-m91-short-record/s.m50"));
  fuzz::fuzzreset();
  fuzz::writebytes("s.m50", m50);
  fuzz::writebytes("s.m40", data, size);
  fuzz::structurefiles();
  vorn::iom50(0, 0);
  vorn::units.ErrFlag = 0;
  vorn::iom40(0, 0);
  return 0;
}
