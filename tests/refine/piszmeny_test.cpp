// The changes overview of a run of three cycles made by the change list itself: value lines
// per cycle, the final values, the messages and the correlations; the change files deleted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "crystal/keys.h"
#include "files/keywordtables.h"
#include "platform/fieldtext.h"
#include "platform/file.h"
#include "platform/fileunits.h"
#include "platform/units.h"
#include "refine/inver.h"
#include "refine/nactirefine.h"
#include "refine/piszmeny.h"
#include "refine/rfact.h"
#include "refine/zmena.h"
#include "model_scratch.h"

using namespace vorn;

namespace {

// Refinement state lives in global objects, so the fixture resets them before a test and gives it
// a scratch directory where the unit files and the listing are written.
class PiszmenyTest : public ::testing::Test {
 protected:
  std::filesystem::path dir;

  void SetUp() override {
    modeltest::resetall();
    defaultrefine();
    resetrfact();
    resetunits();
    resetzmeny();
    resetvenc();
    resetinverc();
    // mkdtemp writes the generated name over the X characters, so the template must be a writable
    // array and not a string literal.
    char tmpl[] = "/tmp/piszXXXXXX";
    dir = mkdtemp(tmpl);
    const std::string base = (dir / "s").string();
    file.StructureName = tofield(base, 80);
    file.StructureNameLen = static_cast<int>(base.size());
    // Unit 60 is s.ref, the listing that the test reads back; it stays open until TearDown.
    unitopen(60, (dir / "s.ref").string(), UnitForm::Formatted, "unknown");
    units.ListingUnit = 60;
    cmdref.IntValue(RefConvChck) = 0;
  }
  // The units are closed while their files still exist; only then is the directory removed.
  void TearDown() override {
    unitcloseall();
    std::filesystem::remove_all(dir);
    resetunits();
  }

  // Unit 60 is still open when its file is read, so the units are flushed first. A file that
  // cannot be opened gives an empty vector.
  std::vector<std::string> read(const char* name) {
    unitflushall();
    std::vector<std::string> out;
    std::ifstream f(dir / name);
    for (std::string l; std::getline(f, l);) out.push_back(l);
    return out;
  }
};

TEST_F(PiszmenyTest, ThreeCyclesMerged) {
  // Two refined scale factors; the shifts of cycle c are 0.5 and 0.25, their s.u. 0.1.
  keys.Key(1) = keys.Key(2) = 1;
  scal.Scale(1) = 1.f;
  scal.Scale(2) = 2.f;
  // Entry 1 belongs to the first scale and entry 2 to the second; the other shifts and s.u. stay
  // zero.
  inverc.D.assign(KiLast, 0.);
  inverc.S.assign(KiLast, 0.);
  inverc.D[1] = 0.5;
  inverc.D[2] = 0.25;
  inverc.S[1] = inverc.S[2] = 0.1;
  // Each cycle lists to a file of its own, s.l61 to s.l63, and inverbackdamp applies the same
  // shifts again. The first scale thus goes 1.0, 1.5, 2.0 and ends at 2.5, the second 2.0, 2.25,
  // 2.5 and ends at 2.75.
  for (int cycle = 0; cycle <= 2; ++cycle) {
    const std::string ext = ".l" + std::to_string(61 + cycle);
    unitopen(70, (dir / ("s" + ext)).string(), UnitForm::Formatted, "unknown");
    units.ListingUnit = 70;
    klicer.ICycle = cycle;
    // Only the last cycle's file gets a correlation line. Its 0.953 exceeds the limit 0.9 set
    // below, which gives the count of 1 expected in the message.
    if (cycle == 2) unitwriterecord(70, " 0.953 correlation  : scale1/scale2");
    int lst = 60;
    inverbackdamp(lst);
    ASSERT_EQ(units.ErrFlag, 0);
    unitclose(70);
  }
  units.ListingUnit = 60;
  cmdref.IntValue(RefCycles) = 3;
  cmdref.RealValue(RefCorr) = 0.9f;
  std::string ext = "    ";
  piszmeny(ext, 60);
  const auto l = read("s.ref");
  // The scales block: names, the values before the shifts of cycles 0, 1, 2 (the largest
  // change marked), the final values.
  size_t at = 0;
  while (at < l.size() && l[at].find("scale1") == std::string::npos) ++at;
  ASSERT_LT(at + 5, l.size());
  EXPECT_NE(l[at].find("scale2"), std::string::npos);
  // The star stands at scale1 because its shift of 0.5 is twice that of scale2 at the same s.u. of
  // 0.1.
  EXPECT_EQ(l[at + 1].substr(0, 30), "   0        1.000000* 2.000000");
  EXPECT_EQ(l[at + 2].substr(0, 30), "   1        1.500000* 2.250000");
  EXPECT_EQ(l[at + 3].substr(0, 30), "   2        2.000000* 2.500000");
  EXPECT_EQ(l[at + 4].substr(0, 30), "   3        2.500000  2.750000");
  EXPECT_EQ(l[at + 5].substr(0, 30), "  su        0.100000  0.100000");
  EXPECT_EQ(l[at + 6], std::string(128, '='));
  bool count = false, pair = false;
  for (const auto& line : l) {
    count = count || line == "There were   1 correlations larger than  0.900 in last refinement cycle";
    pair = pair || line == " 0.953 correlation  : scale1/scale2";
  }
  EXPECT_TRUE(count);
  EXPECT_TRUE(pair);
  for (int u = 61; u <= 64; ++u)
    EXPECT_FALSE(std::filesystem::exists(dir / ("s.l" + std::to_string(u)))) << u;
}

}  // namespace
