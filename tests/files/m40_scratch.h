// The structure "s" with a basic-data fixture read and a structure-parameter text beside it,
// read and written back.
#pragma once
#include "crystal/model/cm4.h"
#include "crystal/model/molecp.h"
#include "files/m40/iom40.h"
#include "m50_scratch.h"

namespace m50test {

inline std::string m40fixture(const std::string& name) {
  return readbytes(std::string(VORN_TEST_DATA) + "/m40/" + name);
}

class M40Test : public M50Test {
 protected:
  // ONLY: the .m40 file alone (without .m41).
  explicit M40Test(bool only = false) : only_(only) {}
  void load(const std::string& m50, const std::string& m40text) {
    usefixture(m50);
    ASSERT_EQ(read(), "");
    ASSERT_EQ(vorn::units.ErrFlag, 0);
    writebytes("s.m40", m40text);
  }
  int readm40() {
    vorn::resetcsm4();
    vorn::resetmolecs();
    vorn::units.ErrFlag = 0;
    only_ ? vorn::iom40only(0, 0) : vorn::iom40(0, 0);
    return vorn::units.ErrFlag;
  }
  std::string writem40() {
    vorn::units.ErrFlag = 0;
    only_ ? vorn::iom40only(1, 0) : vorn::iom40(1, 0);
    EXPECT_EQ(vorn::units.ErrFlag, 0) << messages();
    return readbytes("s.m40");
  }

 private:
  bool only_;
};

}  // namespace m50test
