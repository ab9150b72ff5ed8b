// The scratch directory of the basic-data tests, with the blocks of the refinement-file
// maker reset as well.
#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "datred/reflfile/editm9.h"
#include "datred/reflfile/em9filterpass.h"
#include "files/m50_scratch.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/prfr.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/infow.h"
#include "runprogram.h"

namespace datredtest {

// Basic data of the averaging, scaling and coverage tests.
inline const char* const P21cM50 =
    "title P21/c\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\ncell 7.1 9.3 11.2 90 104.5 90\n"
    "spgroup P21/c 14 2\ncentro\nlattice P\nsymmetry x y z\nsymmetry -x y+1/2 -z+1/2\nend\n";
inline const char* const P212121M50 =
    "title P212121\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\ncell 6.3 8.1 10.7 90 90 90\n"
    "spgroup P212121 19 1\nlattice P\nsymmetry x y z\nsymmetry -x+1/2 -y z+1/2\n"
    "symmetry -x y+1/2 -z+1/2\nsymmetry x+1/2 -y+1/2 -z\nend\n";

using m50test::readbytes;
using m50test::writebytes;

inline std::string fixture(const std::string& name) { return readbytes(std::string(VORN_TEST_DATA) + "/" + name); }

using testrun::lines;

// One record of a test .m95.
struct M95Rec {
  int h, k, l;
  float ri, rs;
  int iset = 1, itw = 1;
  float lambda = 0.f;
  int run = 1;
  int m = 0;  // the satellite index of modulated structures
};

// s.m95 through the library's own record writer, after an optional import report.
inline bool writem95(const std::vector<M95Rec>& recs, const std::string& report = "") {
  writebytes("s.m95", report);
  if (vorn::unitopen(95, "s.m95", vorn::UnitForm::Formatted, "unknown") != vorn::UnitOk) return false;
  std::string line;
  while (vorn::unitreadrecord(95, line) == vorn::UnitOk) {
  }
  int n = 0;
  for (const M95Rec& r : recs) {
    vorn::resetm95refl();
    vorn::M95refl& m = vorn::m95refl;
    m.RefNo95 = r.run == 1 ? ++n : r.run;
    m.Ih95(1) = r.h;
    m.Ih95(2) = r.k;
    m.Ih95(3) = r.l;
    m.Ih95(4) = r.m;
    m.Ri95 = r.ri;
    m.Rs95 = r.rs;
    m.Flag95(1) = r.iset;
    m.Flag95(2) = r.itw;
    m.Lambda95 = r.lambda;
    m.TBar95 = 0.1f;
    vorn::drputreflectiontom95(95);
  }
  vorn::unitclose(95);
  return true;
}

// The reflections of an .m95 (s.m95 unless named) read back after its header, with the
// library's own record reader.
inline std::vector<vorn::M95refl> readm95records(const std::string& name = "s.m95") {
  std::vector<vorn::M95refl> v;
  EXPECT_EQ(vorn::unitopen(95, name, vorn::UnitForm::Formatted, "old"), vorn::UnitOk);
  int ich = 0;
  vorn::prvnim95(ich);
  for (;;) {
    int iend = 0, ierr = 0;
    vorn::drgetreflectionfromm95(95, iend, ierr);
    if (iend || ierr) break;
    v.push_back(vorn::m95refl);
  }
  vorn::unitclose(95);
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
