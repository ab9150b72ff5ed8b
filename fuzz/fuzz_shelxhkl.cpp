// The SHELX import: the reflection file beside a good instruction file.
#include "exchange/zshelxe.h"
#include "fuzz/fuzzscratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string ins = (fuzz::fuzzstart(), fuzz::seed("fuzz/shelx-hkl-nul-old-m95-kept/s.ins"));
  fuzz::fuzzreset();
  fuzz::writebytes("s.ins", ins);
  fuzz::writebytes("s.hkl", data, size);
  vorn::zshelxe(0);
  return 0;
}
