// The changes overview of a run of three cycles made by the change list itself: value lines
// per cycle, the final values, the messages and the correlations; the change files deleted.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "crystal/model/keys.h"
#include "files/commands/keywordtables.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/units.h"
#include "refine/solve/inver.h"
#include "refine/commands/nactirefine.h"
#include "refine/listing/piszmeny.h"
#include "refine/solve/refcellvolume.h"
#include "refine/pass/rfact.h"
#include "refine/solve/zmena.h"
#include "refine/model_scratch.h"
#include "scratchfolder.h"

using namespace vorn;

namespace {

class PiszmenyTest : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  scratchtest::ScratchFolder scratch_;

  void SetUp() override {
    modeltest::resetall();
    defaultrefine();
    resetrfact();
    resetunits();
    resetzmeny();
    resetvenc();
    resetinverc();
    resetphasemass();
    baskeys.PowderData = 0;
    dir = scratch_.make("pisz");
    const std::string base = (dir / "s").string();
    file.StructureName = tofield(base, 80);
    file.StructureNameLen = static_cast<int>(base.size());
    unitopen(60, (dir / "s.ref").string(), UnitForm::Formatted, "unknown");
    units.ListingUnit = 60;
    cmdref.IntValue(RefConvChck) = 0;
  }
  void TearDown() override {
    baskeys.PowderData = 0;
    unitcloseall();
    scratch_.remove();
    resetunits();
  }

  // Cycles 0 .. n-1 through the change list, then the overview of a run of n cycles.
  void cycles(int n) {
    for (int cycle = 0; cycle < n; ++cycle) {
      const std::string ext = ".l" + std::to_string(61 + cycle);
      unitopen(70, (dir / ("s" + ext)).string(), UnitForm::Formatted, "unknown");
      units.ListingUnit = 70;
      klicer.ICycle = cycle;
      int lst = 60;
      inverbackdamp(lst);
      ASSERT_EQ(units.ErrFlag, 0);
      unitclose(70);
    }
    units.ListingUnit = 60;
    cmdref.IntValue(RefCycles) = n;
    cmdref.RealValue(RefCorr) = 0.9f;
    std::string ext = "    ";
    piszmeny(ext, 60);
  }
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
  inverc.D.assign(KiLast, 0.);
  inverc.S.assign(KiLast, 0.);
  inverc.D[1] = 0.5;
  inverc.D[2] = 0.25;
  inverc.S[1] = inverc.S[2] = 0.1;
  for (int cycle = 0; cycle <= 2; ++cycle) {
    const std::string ext = ".l" + std::to_string(61 + cycle);
    unitopen(70, (dir / ("s" + ext)).string(), UnitForm::Formatted, "unknown");
    units.ListingUnit = 70;
    klicer.ICycle = cycle;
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

// Column c (1-based) of a value line: its cell of 10 columns from column 11 on.
float cell(const std::string& line, int c) {
  return std::stof(line.substr(static_cast<size_t>(10 * c), 9));
}

TEST_F(PiszmenyTest, FinalFirstTwinFractionFollowsTheOthers) {
  // Two domains; the second fraction is refined with a shift of 0.05 a cycle.
  twin.NTwin = 2;
  scal.FracBase = scal.MaxSc - 1;
  scal.TwVol(1) = 0.7f;
  scal.TwVol(2) = 0.3f;
  const int g = scal.FracBase + 1;
  keys.Key(g) = 1;
  inverc.D.assign(KiLast, 0.);
  inverc.S.assign(KiLast, 0.);
  inverc.D[g] = 0.05;
  inverc.S[g] = 0.01;
  cycles(3);
  const auto l = read("s.ref");
  size_t at = 0;
  while (at < l.size() && l[at].find("twvol1") == std::string::npos) ++at;
  ASSERT_LT(at + 5, l.size());
  // Before the shifts of cycles 0, 1, 2 the fractions sum to 1; so do the final ones
  // (0.45 after three shifts, the first 0.55), and the first keeps the others' s.u.
  for (int r = 1; r <= 4; ++r) {
    SCOPED_TRACE(l[at + r]);
    EXPECT_NEAR(cell(l[at + r], 2), 0.3f + 0.05f * static_cast<float>(r - 1), 1e-5f);
    EXPECT_NEAR(cell(l[at + r], 1) + cell(l[at + r], 2), 1.f, 1e-5f);
  }
  EXPECT_NEAR(cell(l[at + 5], 1), 0.01f, 1e-6f);
  EXPECT_NEAR(scal.TwVol(1), 0.55f, 1e-6f);
}

TEST_F(PiszmenyTest, RelativePhaseAmountsInMass) {
  // Two powder phases, volume fractions 0.6 and 0.4 with s.u. 0.02, and the densities
  // 2.00(5) and 3.00(6) of the last change list. By hand: S = 0.6*2 + 0.4*3 = 2.4; w = 0.5
  // each; s.u. sqrt(0.04^2 + 0.03^2)/2.4 = 0.0208 and sqrt(0.06^2 + 0.024^2)/2.4 = 0.0269.
  baskeys.PowderData = 1;
  metrics.NPhase = 2;
  metrics.PhaseName(1) = tofield("Quartz", 8);
  metrics.PhaseName(2) = tofield("Rutile", 8);
  scal.FracBase = scal.MaxSc - 1;
  scal.TwVol(1) = 0.6f;
  scal.TwVol(2) = 0.4f;
  scals.sTwVol(1) = scals.sTwVol(2) = 0.02f;
  phasemass.Density(1) = 2.f;
  phasemass.DensityS(1) = 0.05f;
  phasemass.Density(2) = 3.f;
  phasemass.DensityS(2) = 0.06f;
  // The phases have no cell and no atoms: the final values list their volume and density as 0
  // and leave the densities above as they are.
  // The change files of cycles 0 and 1: one correlation, no blocks.
  for (const char* name : {"s.l61", "s.l62"}) {
    std::ofstream f(dir / name);
    f << " 0.953 correlation  : scale1/scale2\nchanges : \nmessages : \n";
  }
  cmdref.IntValue(RefCycles) = 1;
  cmdref.RealValue(RefCorr) = 0.9f;
  std::string ext = "    ";
  piszmeny(ext, 60);
  const auto l = read("s.ref");
  size_t at = 0;
  while (at < l.size() && l[at] != "Relative phase amounts in mass") ++at;
  ASSERT_LT(at + 3, l.size());
  // After the correlations.
  size_t corr = 0;
  while (corr < l.size() && l[corr] != " 0.953 correlation  : scale1/scale2") ++corr;
  EXPECT_LT(corr, at);
  EXPECT_EQ(l[at - 1], "");
  EXPECT_EQ(l[at + 1], "");
  EXPECT_EQ(l[at + 2].substr(0, 18), "Quartz     0.50(2)");
  EXPECT_EQ(l[at + 3].substr(0, 18), "Rutile     0.50(3)");
  EXPECT_NEAR(phasemass.MassFrac(1), 0.5f, 1e-6f);
  EXPECT_NEAR(phasemass.MassFrac(2), 0.5f, 1e-6f);
  EXPECT_NEAR(phasemass.MassFracS(1), 0.05f / 2.4f, 1e-6f);
  EXPECT_NEAR(phasemass.MassFracS(2), std::sqrt(0.0036f + 0.000576f) / 2.4f, 1e-6f);
}

}  // namespace
