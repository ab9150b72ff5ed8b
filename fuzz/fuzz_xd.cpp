// The XD import: the master file with the good parameter and reflection files beside it.
#include "exchange/xdimport.h"
#include "fuzz/fuzzscratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string inp = (fuzz::fuzzstart(), fuzz::seed("xd/xd_v1.inp"));
  static const std::string hkl = fuzz::seed("xd/xd.hkl");
  fuzz::fuzzreset();
  vorn::resetxdnames();
  fuzz::writebytes("xd.mas", data, size);
  fuzz::writebytes("xd.inp", inp);
  fuzz::writebytes("xd.hkl", hkl);
  vorn::zxd();
  return 0;
}
