// A powder pattern read in each of the twelve layouts of the import.
#include "files/reflfiles/pwdp.h"
#include "fuzz/fuzzscratch.h"
#include "platform/files/fileunits.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "powder/pwdreadpattern.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::fuzzstart();
  fuzz::fuzzreset();
  fuzz::writebytes("p.dat", data, size);
  // The pattern reader keeps all it reads in the profile block and the unit it opens.
  for (int format = 1; format <= vorn::PwdNFormats; ++format) {
    vorn::resetpwdp();
    vorn::units.ErrFlag = 0;
    const int unit = vorn::nextlogicnumber();
    vorn::openfile(unit, "p.dat", "formatted", "old");
    if (vorn::units.ErrFlag != 0) return 0;
    vorn::pwdreadpattern(unit, format);
    vorn::closeifopened(unit);
    if (vorn::pwdp.NPnts > 0) vorn::pwdfitformat92();
  }
  return 0;
}
