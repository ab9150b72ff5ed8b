// Coverage statistics of the refinement file: P 21 21 21 with 30 % of one shell missing,
// against the complete set of tools/ref/coverage_cctbx.py.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "datred/reflfile/em9checkcompleteness.h"
#include "datred/datred_scratch.h"
#include "files/m50/meze.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"
#include "toolkit/output/listing.h"

using namespace vorn;
using datredtest::DatredTest;

namespace {


// Runs em9checkcompleteness on a refinement file and compares the eight shell coverages it prints
// with reference values. The tests write s.m91 and fill meze.SLimits before run(), which starts a
// new listing, makes the check and picks the percentages out of the text. Further results are read
// from the global em9basic, which holds those of the latest run.
class CoverageTest : public DatredTest {
 protected:
  // The coverages of the listing line "Coverage in  %    ".
  std::vector<float> run() {
    unitclose(units.ListingUnit);
    EXPECT_EQ(unitopen(units.ListingUnit, "s.rre", UnitForm::Formatted, "replace"), UnitOk);
    newpg(1);
    const int mmax[3] = {0, 0, 0};
    em9checkcompleteness(20.f, mmax);
    unitclose(units.ListingUnit);
    // The label is 18 characters long and eight fields of width 10 follow. Each matching line adds
    // eight values, so the callers' test for a size of 8 also shows that the line was printed
    // exactly once.
    std::vector<float> v;
    for (const std::string& l : datredtest::lines(datredtest::readbytes("s.rre")))
      if (l.rfind("Coverage in  %    ", 0) == 0)
        for (int i = 0; i < 8; ++i) v.push_back(std::stof(l.substr(18 + 10 * i, 10)));
    return v;
  }
};

TEST_F(CoverageTest, MissingPartOfAShell) {
  readm50(datredtest::P212121M50);
  ASSERT_EQ(units.ErrFlag, 0);
  datredtest::writebytes("s.m91", datredtest::fixture("datred/coverage.m91"));
  std::istringstream ref(datredtest::fixture("datred/coverage.txt"));
  std::string w;
  ref >> w;
  // The shell limits come from the same fixture as the expected coverages, so both sides divide
  // the data alike.
  for (int i = 1; i <= 8; ++i) ref >> meze.SLimits(i);
  std::vector<float> expected(8);
  ref >> w;
  for (float& c : expected) ref >> c;
  float thfull = 0.f;
  ref >> w >> thfull;
  const std::vector<float> got = run();
  ASSERT_EQ(got.size(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(got[i], expected[i], 0.01) << i;
  EXPECT_NEAR(em9basic.ThFull, thfull, 0.01);
  EXPECT_FLOAT_EQ(em9basic.CovFull, 95.f);
  EXPECT_FALSE(datredtest::readbytes("s.l91").size() > 0);  // the generated list is gone

  // Only the Friedel opposites of a full set up to the fifth shell: 100 % there.
  std::string text;
  for (const std::string& l : datredtest::lines(datredtest::fixture("datred/coverage.m91"))) {
    if (l == " 999") break;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%4d%4d%4d", -std::stoi(l.substr(0, 4)), -std::stoi(l.substr(4, 4)),
                  -std::stoi(l.substr(8, 4)));
    text += buf + l.substr(12) + "\n";
  }
  datredtest::writebytes("s.m91", text + " 999\n");
  // Each record was inverted, (h k l) to (-h -k -l), with the rest of its line kept. Equal
  // coverages show that a Friedel opposite counts as the reflection itself.
  const std::vector<float> opposite = run();
  ASSERT_EQ(opposite.size(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(opposite[i], expected[i], 0.01) << i;
}

TEST_F(CoverageTest, LowerEverywhere) {
  readm50(datredtest::P212121M50);
  datredtest::writebytes("s.m91", "   1   1   1    100.0      1.0 1 0 1\n 999\n");
  // One reflection cannot fill any of the shells up to 0.48 to 95 %, so CovFull becomes 111
  // instead of the 95 of the first test.
  for (int i = 1; i <= 8; ++i) meze.SLimits(i) = 0.06f * i;
  run();
  EXPECT_FLOAT_EQ(em9basic.CovFull, 111.f);
  const std::string l = datredtest::readbytes("s.rre");
  EXPECT_NE(l.find("Coverage lower than  95.00% in full data range"), std::string::npos) << l;
}

}  // namespace
