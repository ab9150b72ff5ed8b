// The powder parameters .m41 read with the good .m40 and .m50 of a powder structure.
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "fuzz/fuzzscratch.h"
#include "platform/blocks/units.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string m40 = (fuzz::fuzzstart(), fuzz::seed("fuzz/lost-m41-byteflip-refine/s.m40"));
  static const std::string m50 = fuzz::seed("fuzz/lost-m41-byteflip-refine/s.m50");
  fuzz::fuzzreset();
  fuzz::writebytes("s.m50", m50);
  fuzz::writebytes("s.m40", m40);
  fuzz::writebytes("s.m41", data, size);
  fuzz::structurefiles();
  vorn::iom50(0, 0);
  vorn::units.ErrFlag = 0;
  vorn::iom40(0, 0);
  return 0;
}
