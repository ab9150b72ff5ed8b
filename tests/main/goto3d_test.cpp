// Tools->Transformations->Go to basic-3d structure in batch runs: a (3+1) structure with first-
// and second-order satellites gives the average structure with the main reflections only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "files/reset/resetstructureblocks.h"
#include "main/goto3d.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "toolrun.h"

namespace fs = std::filesystem;

namespace {

using toolrun::lines;

struct BatchRun : toolrun::Run {
  BatchRun() : Run("vorn_goto3d_") {}
};

const char* const Commands = "Tools->Transformations->Go to basic-3d structure\n"
                             "Name of structure = avg3\n"
                             "Ok\n"
                             "No\n";

TEST(BasicStructure, MainReflectionsAndTheAverageAtom) {
  BatchRun r;
  r.start("avg");
  std::map<std::string, std::string> before;
  for (const char* ext : {".m40", ".m50", ".m91", ".m94", ".m95"})
    before[ext] = testrun::slurp(r.s.work / (std::string("avg") + ext));
  r.go("avg", Commands);
  ASSERT_EQ(r.status, 0) << r.out;
  // .m95: records 1 and 4 (h4 = 0), their numbers kept, three indices.
  const std::vector<std::string> m95 = lines(testrun::slurp(r.s.work / "avg3.m95"));
  ASSERT_EQ(m95.size(), 4u) << testrun::slurp(r.s.work / "avg3.m95");
  EXPECT_EQ(m95[0].substr(0, 20), "     1   1   0   0  ");
  EXPECT_EQ(m95[0].substr(18, 7), "  10.50");
  EXPECT_EQ(m95[2].substr(0, 20), "     4   0   2   1  ");
  EXPECT_NE(testrun::slurp(r.s.work / "avg3.m94").find("nref95 2"), std::string::npos)
      << testrun::slurp(r.s.work / "avg3.m94");
  // .m91: the two main reflections and " 999", which the old file lacked.
  const std::vector<std::string> m91 = lines(testrun::slurp(r.s.work / "avg3.m91"));
  ASSERT_EQ(m91.size(), 3u) << testrun::slurp(r.s.work / "avg3.m91");
  EXPECT_EQ(m91[0], "   1   0   0    120.0      2.0 1 0 1  0.0000");
  EXPECT_EQ(m91[1], "   0   2   1     44.0      1.2 1 0 1  0.0000");
  EXPECT_EQ(m91[2], " 999");
  // The atom: occupancy times a0, no waves.
  const std::string m40 = testrun::slurp(r.s.work / "avg3.m40");
  EXPECT_NE(m40.find("O1        1  1     0.500000 0.280000 0.150000 0.410000\n 0.012000"), std::string::npos)
      << m40;
  const std::string m50 = testrun::slurp(r.s.work / "avg3.m50");
  EXPECT_EQ(m50.find("\nndim"), std::string::npos) << m50;
  EXPECT_EQ(m50.find("\ncommen"), std::string::npos) << m50;
  EXPECT_NE(m50.find("\nspgroup P-1 2"), std::string::npos) << m50;
  EXPECT_NE(m50.find("\nsymmetry x y z\n"), std::string::npos) << m50;
  for (const auto& [ext, bytes] : before) EXPECT_EQ(testrun::slurp(r.s.work / ("avg" + ext)), bytes) << ext;
}

// A damaged record in the middle of .m95 ends the tool after the report: no file of the new
// structure is made, not even the start of its .m95.
TEST(BasicStructure, DamagedReducedReflectionsWriteNothing) {
  BatchRun r;
  r.start("avg");
  std::string m95 = testrun::slurp(r.s.work / "avg.m95");
  const std::size_t third = m95.find("     3   2   1   0  -2");
  ASSERT_NE(third, std::string::npos);
  m95.replace(third + 24, 5, "xx.50");
  std::ofstream(r.s.work / "avg.m95") << m95;
  r.go("avg", Commands);
  EXPECT_EQ(r.status, 1) << r.out;
  for (const char* ext : {".m95", ".m95.tmp", ".m91", ".m50", ".m40", ".m94"})
    EXPECT_FALSE(fs::exists(r.s.work / (std::string("avg3") + ext))) << ext;
}

// In three dimensions a centring vector with internal components only is the zero vector and
// (1/2, 1/2, 0, 1/2) repeats (1/2, 1/2, 0, 0): both are dropped, the 4-D blocks cut to 3 x 3.
TEST(BasicStructure, CentringRepeatsAreDropped) {
  using namespace vorn;
  resetstructureblocks();
  modul.NDim = 4;
  modul.NDimQ = 16;
  modul.NDimI = 1;
  metrics.KPhase = 1;
  toolrun::storegroup({"x1 x2 x3 x4", "-x1 x2 -x3 -x4"}, 2, {{0, 0, 0, 0.5f}, {0.5f, 0.5f, 0, 0}, {0.5f, 0.5f, 0, 0.5f}});
  goto3dmodel();
  EXPECT_EQ(modul.NDim, 3);
  EXPECT_EQ(symm.NLattVec, 2);
  EXPECT_FLOAT_EQ(symm.CentrVec(1, 2, 1, 1), 0.5f);
  EXPECT_FLOAT_EQ(symm.CentrVec(2, 2, 1, 1), 0.5f);
  const float want[9] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};
  for (int k = 0; k < 9; ++k) EXPECT_FLOAT_EQ(symm.SymmRot(k + 1, 2, 1, 1), want[k]) << k;
  resetstructureblocks();
}

// A powder structure keeps its pattern: .m92 is copied as it is.
TEST(BasicStructure, PowderPatternCopied) {
  BatchRun r;
  r.start("compwd");
  r.go("compwd", Commands);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(testrun::slurp(r.s.work / "avg3.m92"), testrun::slurp(r.s.work / "compwd.m92"));
  EXPECT_FALSE(fs::exists(r.s.work / "avg3.m91"));
  EXPECT_TRUE(fs::exists(r.s.work / "avg3.m41"));
  EXPECT_EQ(testrun::slurp(r.s.work / "avg3.m50").find("\nndim"), std::string::npos);
}

}  // namespace
