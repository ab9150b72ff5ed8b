// A pass of the disabling and enabling of reflections: which first flags change, the head
// block, and the information texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datred/m95edit/exclrange.h"
#include "datred/datred_scratch.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "platform/files/fileunits.h"

using namespace vorn;

namespace {

// Also used for its length below, when the start of the output file is compared.
const char* const Head = "import_report_begin\nfrom s.dat\nimport_report_end\n";

// 30 records: record n has indices (n, 0, 1), records 3 and 25 are standards, record 18 is
// a repeat of record 12 and record 7 is disabled.
std::vector<datredtest::M95Rec> records() {
  std::vector<datredtest::M95Rec> v;
  for (int n = 1; n <= 30; n++) {
    // Record 18 gets 12 as its first index and so repeats record 12. A range by indices can
    // therefore meet the same reflection twice.
    datredtest::M95Rec r{n == 18 ? 12 : n, 0, 1, 100.f, 5.f};
    // A run of -1 marks a standard, which is left alone unless the range asks for standards. An
    // iset of -1 writes the record as disabled.
    if (n == 3 || n == 25) r.run = -1;
    if (n == 7) r.iset = -1;
    v.push_back(r);
  }
  return v;
}

std::vector<int> flags(const std::string& name) {
  std::vector<int> f;
  for (const M95refl& r : datredtest::readm95records(name)) f.push_back(r.Flag95(1));
  return f;
}

class ExclRangeTest : public datredtest::DatredTest {};

TEST_F(ExclRangeTest, FlagsChangeOnlyInsideTheRange) {
  struct Case {
    const char* what;
    bool byindices;
    // With byindices the value is the first index only. The third is set to 1 below, as in the
    // records.
    int start, end;  // record numbers, or the first index
    bool disable, standards;
    // Lists what the pass itself has to set. Record 7 is disabled from the start and is not
    // listed, though the totals in the texts include it: records 10 to 20 are 11, and with record
    // 7 the text says 12.
    std::vector<int> changed;  // records whose flag becomes the target
    std::vector<std::string> info;
  };
  // A range may run past the end: 28 to 40 changes 28, 29 and 30, and as there is no record 40 the
  // text gives its indices as (0,0,0). Standards inside a range are skipped and not counted, so 2
  // to 4 without them gives 2 and 4, with record 7 three disabled.
  const std::vector<Case> cases = {
      {"records 10 to 20", false, 10, 20, true, false, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
       {"The region of reflections from #10 (10,0,1)", "                            to #20 (20,0,1) have been disabled",
        "The file M95 contains now 30 reflections, 12 disabled"}},
      {"records 2 to 4 with standards", false, 2, 4, true, true, {2, 3, 4},
       {"The region of reflections from #2 (2,0,1)", "                            to #4 (4,0,1) have been disabled",
        "The file M95 contains now 30 reflections, 4 disabled"}},
      {"records 2 to 4 without standards", false, 2, 4, true, false, {2, 4},
       {"The region of reflections from #2 (2,0,1)", "                            to #4 (4,0,1) have been disabled",
        "The file M95 contains now 30 reflections, 3 disabled"}},
      {"records 10 to 5", false, 10, 5, true, false, {},
       {"No action has been made as the region of reflections is empty"}},
      {"record 7 enabled", false, 7, 7, false, false, {7},
       {"The reflection #7 (7,0,1) has been enabled", "The file M95 contains now 30 reflections, no disabled"}},
      {"records 28 to 40", false, 28, 40, true, false, {28, 29, 30},
       {"The region of reflections from #28 (28,0,1)", "                            to #40 (0,0,0) have been disabled",
        "The file M95 contains now 30 reflections, 4 disabled"}},
      // The repeat of (12 0 1) is not changed, but it is the last record of the range.
      {"indices 12 0 1", true, 12, 12, true, false, {12},
       {"The region of reflections from #12 (12,0,1)", "                            to #18 (12,0,1) have been disabled",
        "The file M95 contains now 30 reflections, 2 disabled"}},
      {"indices 20 to 9", true, 20, 9, true, false, {},
       {"No action has been made as the region of reflections is empty"}},
      {"indices not there", true, 40, 40, true, false, {},
       {"No action has been made as the region of reflections is empty"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file is written anew for each case, so no flag changed by one case reaches the next.
    ASSERT_TRUE(datredtest::writem95(records(), Head));
    const std::vector<int> before = flags("s.m95");
    ASSERT_EQ(before.size(), 30u);
    // Unit 96 is the source and must exist; unit 97 takes the result. The source keeps its old
    // flags, so the two files can be compared afterwards.
    ASSERT_EQ(unitopen(96, "s.m95", UnitForm::Formatted, "old"), UnitOk);
    ASSERT_EQ(unitopen(97, "s.z97", UnitForm::Formatted, "unknown"), UnitOk);
    ExclRange r;
    r.byindices = c.byindices;
    r.start[0] = c.start;
    r.end[0] = c.end;
    if (c.byindices) r.start[2] = r.end[2] = 1;
    r.disable = c.disable;
    r.standards = c.standards;
    int ierr = 0;
    const ExclResult res = exclrange(96, 97, r, ierr);
    // Both units are closed before the files are read by name below, so that everything written is
    // on disk.
    unitclose(96);
    unitclose(97);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(exclinfo(r, res), c.info);
    // Without a count there is no new total and no output to compare; such a case is checked by
    // its information text alone.
    if (!res.counted) continue;
    EXPECT_EQ(m94info.nref95, 30);
    const std::vector<int> after = flags("s.z97");
    ASSERT_EQ(after.size(), before.size());
    for (int n = 1; n <= 30; n++) {
      const bool changed = std::find(c.changed.begin(), c.changed.end(), n) != c.changed.end();
      // Disabling makes the flag negative and enabling makes it positive, while its size stays.
      // Record 7 goes from -1 to 1 when enabled, and a flag that is already negative would stay so
      // when disabled.
      const int want = changed ? (c.disable ? -std::abs(before[n - 1]) : std::abs(before[n - 1])) : before[n - 1];
      EXPECT_EQ(after[n - 1], want) << n;
    }
    // Everything but the first flags as it was, the head block first.
    std::string a = datredtest::readbytes("s.m95"), b = datredtest::readbytes("s.z97");
    EXPECT_EQ(b.substr(0, std::string(Head).size()), Head);
    // Equal sizes mean that a new minus sign takes the place of a blank and does not lengthen the
    // line.
    EXPECT_EQ(a.size(), b.size());
  }
}

}  // namespace
