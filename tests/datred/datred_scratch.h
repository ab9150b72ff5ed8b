// The scratch directory of the basic-data tests, with the blocks of the refinement-file
// maker reset as well.
#pragma once
#include <sstream>
#include <string>
#include <vector>

#include "datred/editm9.h"
#include "datred/em9filterpass.h"
#include "files/m50_scratch.h"
#include "files/m94info.h"
#include "files/m95refl.h"
#include "files/prfr.h"
#include "platform/infow.h"

namespace datredtest {

using m50test::readbytes;
using m50test::writebytes;

inline std::string fixture(const std::string& name) { return readbytes(std::string(VORN_TEST_DATA) + "/" + name); }

inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

class DatredTest : public m50test::M50Test {
 protected:
  void SetUp() override {
    M50Test::SetUp();
    vorn::resetinfow();
    vorn::resetm94info();
    vorn::resetm95refl();
    vorn::resetprfr();
    vorn::resetem9basic();
    vorn::resetem9ave();
    vorn::resetem9pass();
  }
  // s.m50 with this text, read; the messages of the reading.
  std::string readm50(const std::string& text) {
    use(text);
    return read();
  }
};

}  // namespace datredtest
