// The HRTEM export of an approximant run from a batch command file by the program itself.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runprogram.h"

namespace fs = std::filesystem;

using testrun::slurp;

namespace {

const fs::path Data = fs::path(VORN_TEST_DATA) / "approximant";

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

}  // namespace

TEST(ApproximantBatch, HrtemOfATwoByTwoBoxEqualsTheExpansionToP1) {
  const testrun::Scratch scratch("vorn_apxbatch_");
  const fs::path& work = scratch.work;
  const fs::path log = scratch.top / "out.txt";
  fs::copy_file(Data / "p21c.m50", work / "s.m50");
  fs::copy_file(Data / "p21c.m40", work / "s.m40");
  std::ofstream(work / "cmds") << "File->Export structure to->HRTEM\nxlim 0 2\nylim 0 2\nend\n";
  ASSERT_EQ(testrun::runprogram(work, scratch.inst, {"@cmds", "s"}, log), 0) << slurp(log);
  const std::vector<std::string> cel = lines(slurp(work / "s.cel"));
  ASSERT_EQ(cel.size(), 18u) << slurp(work / "s.cel") << slurp(log);
  EXPECT_EQ(cel[0].rfind("2x2x1 supercell ", 0), 0u) << cel[0];
  // b is the longer axis: 2b, 2a, c in nm, then beta (of b), alpha (of a) and gamma.
  EXPECT_EQ(cel[1], " 10  1.8600  1.4200  1.1200104.5000 90.0000 90.0000");
  // The four images of cctbx, moved by the lattice translations into the box and scaled to it.
  std::vector<std::array<double, 3>> expected;
  std::ifstream ref(Data / "p21c_cctbx.txt");
  for (double x, y, z; ref >> x >> y >> z;)
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) expected.push_back({(x + i) / 2, (y + j) / 2, z});
  ASSERT_EQ(expected.size(), 16u);
  std::vector<bool> taken(expected.size(), false);
  for (std::size_t k = 2; k < cel.size(); ++k) {
    SCOPED_TRACE(cel[k]);
    EXPECT_EQ(cel[k].substr(0, 3), " O ");
    // The columns are y, x, z (the longer axis first).
    const double y = std::stod(cel[k].substr(3, 8)), x = std::stod(cel[k].substr(11, 8)),
                 z = std::stod(cel[k].substr(19, 8));
    bool found = false;
    for (std::size_t e = 0; e < expected.size() && !found; ++e)
      if (!taken[e] && std::fabs(expected[e][0] - x) < 1e-4 && std::fabs(expected[e][1] - y) < 1e-4 &&
          std::fabs(expected[e][2] - z) < 1e-4)
        found = taken[e] = true;
    EXPECT_TRUE(found);
    EXPECT_EQ(cel[k].substr(27, 8), "  1.0000");
  }
  // No temporary file of the export is left.
  for (const fs::path& dir : {work, scratch.inst / "tmp"})
    for (const auto& f : fs::directory_iterator(dir)) {
      const std::string n = f.path().filename().string();
      EXPECT_TRUE(n.find("apx") == std::string::npos && n.find("#tmp#") == std::string::npos &&
                  f.path().extension() != ".tmp")
          << n;
    }
}

TEST(ApproximantBatch, BoxWithoutVolumeEndsTheRunWithAnError) {
  const testrun::Scratch scratch("vorn_apxbatch_");
  const fs::path& work = scratch.work;
  const fs::path log = scratch.top / "out.txt";
  fs::copy_file(Data / "p21c.m50", work / "s.m50");
  fs::copy_file(Data / "p21c.m40", work / "s.m40");
  std::ofstream(work / "cmds") << "File->Export structure to->HRTEM\nzlim 1 1\nend\n";
  EXPECT_EQ(testrun::runprogram(work, scratch.inst, {"@cmds", "s"}, log), 1) << slurp(log);
  EXPECT_NE(slurp(log).find("zlim 1 1"), std::string::npos) << slurp(log);
  EXPECT_EQ(slurp(log).find("Regular end"), std::string::npos) << slurp(log);
  EXPECT_FALSE(fs::exists(work / "s.cel"));
}
