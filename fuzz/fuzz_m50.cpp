// The basic-data file .m50 with its command blocks.
#include "files/m50/iom50.h"
#include "fuzz/fuzzscratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::fuzzstart();
  fuzz::fuzzreset();
  fuzz::writebytes("s.m50", data, size);
  fuzz::structurefiles();
  vorn::iom50(0, 0);
  return 0;
}
