// Run->Contour from a batch command file: the preparation's outcomes, the viewer ending as
// Quit, and the files of the structure after it. A run that made nothing is a Warning and exit 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fourier/m81file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"
#include "runprogram.h"

namespace fs = std::filesystem;

namespace {

// Runs the program on a batch command file in a scratch directory and judges it by its exit
// status, its output and the files it leaves. The constructor puts in a structure named s. A test
// may then add a map with map() or empty the atom list with noatoms(), and must do so before run()
// starts the program. Each test case makes its own Installation, so no file passes from one to the
// next.
struct Installation : testrun::Scratch {
  Installation() : testrun::Scratch("vorn_contourrun_") {
    const fs::path from = fs::path(VORN_TEST_DATA) / "contour" / "pm1";
    fs::copy_file(from / "pm1.m50", work / "s.m50");
    fs::copy_file(from / "pm1.m40", work / "s.m40");
  }
  // Returns the exit status and puts the program's whole output into out. The log lies in top,
  // outside the structure's directory.
  int run(std::string& out) const {
    std::ofstream(work / "cmds.txt") << "Run->Contour\n";
    const fs::path log = top / "out.txt";
    const int rc = testrun::runprogram(work, inst, {"@cmds.txt", "s"}, log);
    out = testrun::slurp(log);
    return rc;
  }
  // Writes a map of two sections. The last coordinate is one step short of the period: 8 points
  // give a step of 0.125 and a last value of 0.875.
  void map(int n1, int n2) const {
    vorn::M81Header h;
    h.MapPoints[0] = n1;
    h.MapPoints[1] = n2;
    h.MapPoints[2] = 2;
    for (int i = 0; i < 3; ++i) {
      h.MapStep[i] = 1.f / float(h.MapPoints[i]);
      h.MapLast[i] = h.MapStep[i] * float(h.MapPoints[i] - 1);
    }
    h.SectionPoints = n1 * n2;
    h.SectionCount = 2;
    h.MapType = 4;
    // Cleared first, so that an error left from earlier work is not taken for one of this map.
    vorn::units.ErrFlag = 0;
    vorn::m81create(60, (work / "s.m81").string(), h);
    std::vector<float> v(h.SectionPoints);
    for (int s = 1; s <= 2; ++s) {
      // The values repeat 0 to 6, doubled in section 2. This gives the extremes 12 and 0 written
      // below, provided that a section has at least 7 points.
      for (int p = 0; p < h.SectionPoints; ++p) v[p] = float(p % 7) * float(s);
      vorn::m81writesection(60, s, v.data(), h.SectionPoints);
    }
    vorn::m81writeextremes(60, 2, 12.f, 0.f);
    // The unit must be closed before the program opens the file, so that the whole map is on disk.
    vorn::unitclose(60);
  }
  // Puts zeros in place of the first line of the m40 file and keeps at most the four lines after
  // it, so no atom records remain. It reads the test data, not s.m40, which the output stream has
  // just emptied.
  void noatoms() const {
    std::ifstream in(fs::path(VORN_TEST_DATA) / "contour" / "pm1" / "pm1.m40");
    std::ofstream out(work / "s.m40");
    std::string line;
    std::getline(in, line);
    out << "    0    0    0    0\n";
    for (int i = 0; i < 4 && std::getline(in, line); ++i) out << line << "\n";
  }
};

TEST(ContourRun, UsableMapEndsAsQuitAndLeavesTheFilesAlone) {
  Installation s;
  s.map(8, 6);
  const std::string m81 = testrun::slurp(s.work / "s.m81");
  const std::string m40 = testrun::slurp(s.work / "s.m40");
  std::string out;
  // Even a usable map gives status 1, because batch mode draws nothing and writes no file.
  EXPECT_EQ(s.run(out), 1) << out;
  EXPECT_NE(out.find("Warning - \"Run->Contour\" made no map and wrote no file in batch mode"), std::string::npos)
      << out;
  EXPECT_EQ(out.find("is not built yet"), std::string::npos) << out;
  EXPECT_EQ(out.find("Error"), std::string::npos) << out;
  // The map and the parameters must be the same byte for byte, and the viewer's working files must
  // be gone.
  EXPECT_EQ(testrun::slurp(s.work / "s.m81"), m81);
  EXPECT_EQ(testrun::slurp(s.work / "s.m40"), m40);
  for (const char* f : {"s.l81", "s.l82", "s_map.bmp"}) EXPECT_FALSE(fs::exists(s.work / f)) << f;
}

// The status is 1 in each case, so it is the expected texts that tell the outcomes apart. Two
// points along axis 1 make a map that can be read but not drawn.
TEST(ContourRun, Outcomes) {
  struct Case {
    const char* what;
    int n1;  // 0: no map
    bool atoms;
    int status;
    std::vector<const char*> texts;
  } cases[] = {
      {"no map, atoms", 0, true, 1, {"made no map and wrote no file"}},
      {"no map, no atoms", 0, false, 1, {"the m81 file doesn't exist and m40 is empty", "no map to draw (no s.m81"}},
      {"two points along axis 1", 2, true, 1,
       {"the maps are too narrow to be drawn", "you may have chosen an incorrect orientation"}},
  };
  for (const Case& c : cases) {
    Installation s;
    if (c.n1 > 0) s.map(c.n1, 6);
    if (!c.atoms) s.noatoms();
    std::string out;
    EXPECT_EQ(s.run(out), c.status) << c.what << "\n" << out;
    for (const char* t : c.texts) EXPECT_NE(out.find(t), std::string::npos) << c.what << ": " << t << "\n" << out;
    EXPECT_EQ(out.find("is not built yet"), std::string::npos) << out;
    for (const char* f : {"s.l81", "s.l82", "s_map.bmp"}) EXPECT_FALSE(fs::exists(s.work / f)) << f;
  }
}

}  // namespace
