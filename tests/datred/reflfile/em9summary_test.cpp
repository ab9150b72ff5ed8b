// The summary lines of the maker and the one observed test of the statistics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datred/reflfile/editm9.h"
#include "datred/reflfile/em9summary.h"
#include "datred/datred_scratch.h"

using namespace vorn;
using datredtest::DatredTest;

namespace {

TEST(Em9observed, ComparesAsPrintedToOneDecimal) {
  struct Case {
    float level, ri, rs;
    bool observed;
  };
  // The second and last rows tell the printed comparison from a plain one: unrounded, 30.04 > 3 x
  // 10.01 = 30.03 and 0.04 > 0 would both hold.
  const Case cases[] = {
      {3.f, 30.5f, 10.f, true},     // 305 > 300
      {3.f, 30.04f, 10.01f, false}, // 300 > 300 fails: equal as printed
      {3.f, 30.44f, 9.96f, true},   // 304 > 300
      {3.f, -50.f, 1.f, false},
      {2.f, 0.3f, 0.14f, true},     // 3 > 2 x 1
      {0.f, 0.04f, 5.f, false},     // prints 0.0, not above 0
  };
  for (const Case& c : cases) {
    em9basic.ObsLevel = c.level;
    EXPECT_EQ(em9observed(c.ri, c.rs), c.observed) << c.ri << " " << c.rs;
  }
  // ObsLevel is shared state and this test has no fixture to restore it.
  resetem9basic();
}

class Em9SummaryTest : public DatredTest {};

TEST_F(Em9SummaryTest, SectionLines) {
  // Four dimensions make the limits90 line carry four pairs of limits.
  modul.NDim = 4;
  const int mins[4] = {-6, -8, -10, -1}, maxs[4] = {6, 8, 10, 1};
  for (int i = 1; i <= 4; i++) {
    em9basic.IndMin(i) = mins[i - 1];
    em9basic.IndMax(i) = maxs[i - 1];
  }
  em9basic.ObsLevel = 2.5f;
  m94info.NRef90 = 1234;
  ASSERT_EQ(unitopen(89, "s_makem91.tmp", UnitForm::Formatted, "replace"), UnitOk);
  em9summaryhead(89);
  em9summarypass(89, 3.21f, 27.5f);
  em9summaryrave(89, 0.04567f, 0.1f);
  em9basic.ThFull = 25.f;
  // The coverage is held in percent and written as a fraction with two decimals: 98.7 becomes
  // 0.99.
  em9basic.CovFull = 98.7f;
  em9summaryend(89, true);
  // A coverage of 111 stands for an unknown one: the line gets a question mark although ThFull is
  // still 25.
  em9basic.CovFull = 111.f;
  em9summaryend(89, true);
  em9basic.CovFull = 98.7f;
  // With false the question mark appears even for a valid coverage. The three calls append to the
  // same open file, so three endings follow one another in the expected lines.
  em9summaryend(89, false);
  unitclose(89);
  const std::vector<std::string> expect = {
      "makem91",
      "siglevp: 2.5",
      "limits90:  -6   6  -8   8 -10  10  -1   1",
      "number90:  1234",
      "thmin/max:    3.21   27.50",
      "Rave:  0.0457  0.1000",
      "thfull:   25.00    0.99",
      "end",
      "thfull: ?",
      "end",
      "thfull: ?",
      "end",
  };
  EXPECT_EQ(datredtest::lines(datredtest::readbytes("s_makem91.tmp")), expect);
}

}  // namespace
