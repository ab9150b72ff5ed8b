// The commensurate (3+1)-dimensional structure com31 (mod31 at q = (0, 0, 1/3) in a 1 x 1 x 3
// supercell, t0 = 0.1): the inversion does not map the section onto itself, so it is the one
// operator that makes copies, and only the Dist run expands the model.
#include <gtest/gtest.h>

#include <string>

#include "crystal/model/commen.h"
#include "dist/dist.h"
#include "dist/inm40.h"
#include "dist/nactidist.h"
#include "dist_scratch.h"
#include "files/m50/iom50.h"
#include "platform/blocks/units.h"

using namespace vorn;
using namespace disttest;

namespace {

class DistCommensurate : public DistScratch {
 protected:
  int centrals() {
    int n = 0;
    for (const DistRecord& r : records(".l61")) n += r.Tag == "#1";
    return n;
  }
};

TEST_F(DistCommensurate, TheDistRunAddsTheCopiesOfTheListedOperator) {
  use("com31", "dmax 2.6\n");
  dist();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_EQ(commen.NCommenGen, 1);
  EXPECT_EQ(centrals(), 4 + 4 * 1);
  // The atom table: the copies stand at -x (the inversion) with the parents' isotropic
  // equivalents; Fe1's U is anisotropic, its Ueq cctbx's u_star_as_u_iso 0.020916
  // (tools/ref/dist_commensurate_cctbx.py), not the mean of the diagonal 0.0217.
  const struct {
    const char* name;
    const char* position;
    const char* uiso;
  } rows[] = {{"Fe1 ", "0.100000  0.200000  0.300000", "0.0209("}, {"O3 ", "0.350000  0.300000  0.120000", "0.0120("},
              {"Fe11 ", "-0.100000 -0.200000 -0.300000", "0.0209("}, {"O31 ", "-0.350000 -0.300000 -0.120000", "0.0120("}};
  const std::vector<std::string> dis = lines(file(".dis"));
  for (const auto& row : rows) {
    bool found = false;
    for (const std::string& l : dis)
      if (l.size() > 100 && l.substr(5, std::string(row.name).size()) == row.name) {
        found = true;
        EXPECT_NE(l.find(row.position), std::string::npos) << l;
        EXPECT_NE(l.find(row.uiso, 100), std::string::npos) << l;
      }
    EXPECT_TRUE(found) << row.name;
  }
}

TEST_F(DistCommensurate, OnlyTheDistRunExpandsTheModel) {
  use("com31", "dmax 2.6\n");
  defaultdist();
  nactidist();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  for (const int run : {0, 1}) {
    iom50(0, 1);
    kliced.DistRun = run;
    int withsu = 0;
    inm40(withsu);
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    EXPECT_EQ(kliced.NAtExpandFirst, run == 1 ? 5 : 0) << run;
    EXPECT_EQ(kliced.ExpandOperators, run) << run;
  }
}

}  // namespace
