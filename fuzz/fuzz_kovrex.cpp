// The KOVREX import of a control file.
#include "exchange/zkovrex.h"
#include "fuzz/fuzzscratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::fuzzstart();
  fuzz::fuzzreset();
  fuzz::writebytes("s.ctl", data, size);
  vorn::zkovrex();
  return 0;
}
