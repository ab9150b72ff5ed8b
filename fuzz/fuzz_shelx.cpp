// The SHELX import: the instruction file with a good reflection file beside it.
#include "exchange/zshelxe.h"
#include "fuzz/fuzzscratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string hkl = (fuzz::fuzzstart(), fuzz::seed("fuzz/shelx-hkl-nul-old-m95-kept/s.hkl"));
  fuzz::fuzzreset();
  fuzz::writebytes("s.ins", data, size);
  fuzz::writebytes("s.hkl", hkl);
  vorn::zshelxe(0);
  return 0;
}
