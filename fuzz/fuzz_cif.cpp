// The CIF import.
#include "exchange/readcif.h"
#include "fuzz/fuzzscratch.h"

// Each input replaces s.cif in the emptied scratch directory, and readcif then imports it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::fuzzstart();
  fuzz::fuzzreset();
  fuzz::writebytes("s.cif", data, size);
  vorn::readcif(0);
  return 0;
}
