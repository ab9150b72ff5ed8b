// The atom list of the distance calculation: peaks of .m40's peak sections taken in as the
// keyword include asks, and coinciding or empty atoms taken out of the selections.
#include <gtest/gtest.h>

#include <fstream>

#include "crystal/model/cm4.h"
#include "dist/dist.h"
#include "dist/inclat.h"
#include "dist/nactidist.h"
#include "dist_scratch.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"

using namespace vorn;
using namespace disttest;

namespace {

// A peak section of n peaks named prefix1.. in the peak search's layout: ten asterisks, part
// and phase, then per peak its record and the line of its height (no waves, so no closing 0.0
// line). The kind is known by the names.
std::string section(const char* prefix, int n, int phase = 1) {
  std::string s = std::string(10, '*') + "\n";
  char buf[128];
  std::snprintf(buf, sizeof buf, "%5d%5d\n", 1, phase);
  s += buf;
  for (int i = 1; i <= n; ++i) {
    std::snprintf(buf, sizeof buf, "%-8s%3d%3d    %9.6f%9.6f%9.6f%9.6f      000  0  0  0\n",
                  (std::string(prefix) + std::to_string(i)).c_str(), 1, 1, 1.0, 0.01 * (i % 90), 0.3, 0.7);
    s += buf;
    std::snprintf(buf, sizeof buf, "%9.2f\n", 10.0 - i);
    s += buf;
  }
  return s;
}

class DistAtomList : public DistScratch {
 protected:
  // The fixture p21c with the given trailing sections; the listing on its unit.
  void prepare(const std::string& trailing, int include) {
    use("p21c");
    std::ofstream(dir_ / "p21c.m40", std::ios::app) << trailing << std::string(10, '*') << "\n";
    defaultdist();
    distint(KeyInclude) = include;
    fs::remove(dir_ / "p21c.dis");
    ASSERT_EQ(unitopen(units.ListingUnit, "p21c.dis", UnitForm::Formatted, "unknown"), UnitOk);
  }
  std::string listing() {
    unitclose(units.ListingUnit);
    return file(".dis");
  }
};

TEST_F(DistAtomList, PeaksAsIncludeAsks) {
  struct {
    const char* name;
    std::string trailing;
    int include, after, nat;
    const char* first;
    const char* line;
  } cases[] = {
      {"both kinds", section("Max", 3) + section("Min", 2), 3, 3, 9, "Max1",
       "Both positive and negative peaks from the previous Fourier calculation will be included"},
      {"negative only asked", section("Max", 3) + section("Min", 2), 2, 2, 6, "Min1",
       "Negative peaks from the previous Fourier calculation will be included"},
      // A file with only positive peaks reaches its end after them: they are included.
      {"only a max section", section("Max", 3), 3, 1, 7, "Max1",
       "Positive peaks from the previous Fourier calculation will be included"},
      {"only a min section, positive asked", section("Min", 2), 1, 0, 4, "", ""},
      {"a section of another phase", section("Max", 3, 2) + section("Min", 2), 3, 3, 6, "Min1",
       "Both positive and negative peaks from the previous Fourier calculation will be included"},
      {"no sections", "", 3, 3, 4, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prepare(c.trailing, c.include);
    const int before = cm4.NAtAll;
    ASSERT_EQ(before, 4);
    inclat();
    EXPECT_EQ(units.ErrFlag, 0) << messages();
    EXPECT_EQ(distint(KeyInclude), c.after);
    EXPECT_EQ(cm4.NAtAll, c.nat);
    if (*c.first) {
      EXPECT_EQ(usedpart(cm4.Atom(before + 1)), c.first);
      EXPECT_FLOAT_EQ(cm4.AtX(2, before + 1), 0.3f);
      EXPECT_EQ(csm4.sAtX(1, before + 1), 0.f);
    }
    const std::string l = listing();
    if (*c.line) EXPECT_NE(l.find(c.line), std::string::npos) << l;
    else EXPECT_EQ(l.find("will be included"), std::string::npos) << l;
  }
}

TEST_F(DistAtomList, PeaksStopAtTheLastAtomSlot) {
  prepare(section("max", 600), 1);
  inclat();
  EXPECT_EQ(cm4.NAtAll, MaxAtAll);
  const std::string shown = messages() + listing();
  EXPECT_NE(shown.find("the number of included maxima from the Fourier calculation was too large"), std::string::npos)
      << shown;
  EXPECT_NE(shown.find("it was reduced to 496 to not exceed the maximal number of atoms"), std::string::npos) << shown;
}

TEST_F(DistAtomList, CoincidingAndEmptyAtomsLeaveTheSelections) {
  use("p21c");
  defaultdist();
  ASSERT_EQ(unitopen(units.ListingUnit, "p21c.dis", UnitForm::Formatted, "unknown"), UnitOk);
  // C2 moved onto an image of C1 (-x, 1/2+y, 1/2-z), O1 emptied.
  cm4.AtX(1, 2) = -cm4.AtX(1, 1);
  cm4.AtX(2, 2) = 0.5f + cm4.AtX(2, 1);
  cm4.AtX(3, 2) = 0.5f - cm4.AtX(3, 1);
  cm4.Ai(4) = 0.f;
  for (int i = 1; i <= 4; ++i) kliced.CentralFlag(i) = kliced.NeighbourFlag(i) = 1;
  deleq();
  EXPECT_EQ(units.ErrFlag, 0) << messages();
  const int central[] = {1, 0, 1, 0};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(kliced.CentralFlag(i), central[i - 1]) << i;
    EXPECT_EQ(kliced.NeighbourFlag(i), central[i - 1]) << i;
  }
  const std::string l = listing();
  EXPECT_NE(l.find("The atom C2       deleted from the distance calculation as coincides with : C1"), std::string::npos) << l;
  EXPECT_EQ(l.find("O1"), std::string::npos) << l;
}

}  // namespace
