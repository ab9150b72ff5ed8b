// Run->Fourier from a batch command file, in a scratch installation.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fourier_scratch.h"
#include "runprogram.h"

namespace fs = std::filesystem;
using namespace fourtest;

namespace {

struct Installation : testrun::Scratch {
  Installation() : testrun::Scratch("vorn_fourrun_") {}
  // The program on the structure s with the command file; its output.
  std::string run(const std::string& commands) const {
    writebytes((work / "cmds.txt").string(), commands);
    const fs::path log = top / "out.txt";
    testrun::runprogram(work, inst, {"@cmds.txt", "s"}, log);
    return readbytes(log.string());
  }
  void structure(const std::string& fixture, const std::string& block, bool withm80) const {
    const std::string d = datafile(fixture);
    writebytes((work / "s.m50").string(),
               readbytes(d + "/s.m50") + std::string(79, '*') + "\nfourier\ntitle\n" + block + "end\n");
    fs::copy_file(d + "/s.m40", work / "s.m40");
    if (withm80) fs::copy_file(d + "/s.m80", work / "s.m80");
  }
};

TEST(FourierRun, DifferenceMapFromTheMenu) {
  Installation s;
  s.structure("p212121", "maptype 6 peaks 0 orient 123\nxlim 0 0.9 0.1\nylim 0 0.9166667 0.0833333\n"
                         "zlim 0 0.9285714 0.0714286\n", true);
  const std::string out = s.run("Run->Fourier\n");
  const std::string listing = readbytes((s.work / "s.fou").string());
  for (const char* text : {"Program for n-dimensional Fourier synthesis", "Type of map : F(obs)-F(cal) - difference Fourier",
                           "Scope of the map :", "x1 from  0.0000 to  0.9000 step 0.1000", "Orientation : 123",
                           "Maximal density : "})
    EXPECT_NE(listing.find(text), std::string::npos) << text << "\n" << listing << out;
  const RawMap m = readraw((s.work / "s.m81").string());
  ASSERT_TRUE(m.ok) << out;
  EXPECT_EQ(m.head[0], 10);
  EXPECT_EQ(m.head[1], 12);
  EXPECT_EQ(m.head[7], 14);
  EXPECT_EQ(m.head[32], 6);
  // The difference map's extremes reach the summary for the CIF.
  char line[64];
  std::snprintf(line, sizeof line, "rhomax/min:%8.2f%8.2f", m.greatest, m.least);
  const std::string summary = readbytes((s.work / "s.smr").string()) + readbytes((s.work / "s_fourier.tmp").string());
  EXPECT_NE(summary.find(line), std::string::npos) << summary << out;
  EXPECT_FALSE(fs::exists(s.inst / "tmp" / "vm820000.tmp"));
}

// The P2_1/c structure refined from the reflections of the refinement tests (which carry their
// s.u.) and the difference map of the refined model, with the weighting of the reflections or
// without: the residual density that the summary keeps for the CIF is that of the Fo - Fc map
// either way, while the weighted map itself is flatter.
TEST(FourierRun, ResidualDensityIsThatOfTheUnweightedMap) {
  std::string summary[2], extremes[2];
  for (int weight = 0; weight <= 1; ++weight) {
    SCOPED_TRACE(weight);
    Installation s;
    const std::string stars(79, '*');
    writebytes((s.work / "s.m50").string(), readbytes(datafile("p21c") + "/s.m50") + stars +
                                                "\nrefine\ntitle\ncycles 6\nend\n" + stars +
                                                "\nfourier\ntitle\nmaptype 6 peaks 0 weight " +
                                                std::to_string(weight) + "\nend\n");
    fs::copy_file(datafile("p21c") + "/s.m40", s.work / "s.m40");
    fs::copy_file(std::string(VORN_TEST_DATA) + "/refine/refine_p21c.m91", s.work / "s.m91");
    const std::string out = s.run("run->refine\nrun->fourier\n");
    const RawMap m = readraw((s.work / "s.m81").string());
    ASSERT_TRUE(m.ok) << out;
    char line[64];
    std::snprintf(line, sizeof line, "rhomax/min:%8.2f%8.2f", m.greatest, m.least);
    extremes[weight] = line;
    for (const std::string& l : testrun::lines(readbytes((s.work / "s.smr").string())))
      if (l.rfind("rhomax/min:", 0) == 0) summary[weight] = l;
    const std::string listing = readbytes((s.work / "s.fou").string());
    EXPECT_EQ(listing.find("Without the weighting: maximal density : ") != std::string::npos, weight == 1) << listing;
  }
  EXPECT_EQ(summary[0], extremes[0]);
  EXPECT_EQ(summary[1], summary[0]);
  EXPECT_NE(extremes[1], extremes[0]);
}

TEST(FourierRun, FourierWithoutM80Stops) {
  Installation s;
  s.structure("p212121", "maptype 4 peaks 0\n", false);
  const std::string out = s.run("Run->Fourier\n");
  EXPECT_NE(out.find("the M80 file doesn't exist (s.m80 in the"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(s.work / "s.m81"));
}

}  // namespace
