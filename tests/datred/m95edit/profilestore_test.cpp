// Loading and keeping scan profiles and the rewrite of .m95: record 7 against gemmi's
// sin(th)/lambda, the edited-profile store, the rounding of kept counts, and the rewritten
// file against the numpy integration of tools/ref/profiles_numpy.py.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "datred/m95edit/drupdatem95.h"
#include "datred/m95edit/ioprofil.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/prfr.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"
#include "profile_scratch.h"

using namespace vorn;
namespace fs = std::filesystem;

namespace {

class ProfileStore : public profiletest::ProfileTest {
 protected:
  // The records of s.m95 as text: each record's lines in one entry, after the header.
  static std::vector<std::vector<std::string>> records(const std::string& text, std::vector<std::string>& head) {
    std::vector<std::vector<std::string>> out;
    head.clear();
    bool inhead = false;
    for (const std::string& l : datredtest::lines(text)) {
      if (l == "import_report_begin") inhead = true;
      if (inhead) {
        head.push_back(l);
        if (l == "import_report_end") inhead = false;
        continue;
      }
      if (l.rfind("  prof", 0) == 0 || (!out.empty() && out.back().size() == 1)) out.back().push_back(l);
      else out.push_back({l});
    }
    return out;
  }
};

TEST_F(ProfileStore, LoadGivesTheRowsAndTheAnglesOfTheRecord) {
  EXPECT_NEAR(atomy.LamAve, ref["lambda"][0], 1e-6);
  open95();
  ioprofil(7, 0);
  const std::vector<double>& r7 = ref["rec7"];
  for (int i = 0; i < 3; i++) EXPECT_EQ(m95refl.Ih95(i + 1), static_cast<int>(r7[i]));
  EXPECT_NEAR(prfr.PrfSinThL, r7[3], 1e-5);
  EXPECT_NEAR(prfr.PrfTheta, r7[4], 1e-5);
  ASSERT_EQ(prfr.NPrf, 40);
  EXPECT_EQ(row(1), ref["counts7"]);
  EXPECT_EQ(row(2), ref["counts7"]);
  // Back and forth through the table of record positions: the same record again.
  ioprofil(29, 0);
  EXPECT_EQ(m95refl.RefNo95, 29);
  ioprofil(12, 0);
  EXPECT_EQ(m95refl.RefNo95, 12);
  EXPECT_EQ(prfr.NPrf, 0);
  ioprofil(7, 0);
  EXPECT_EQ(m95refl.RefNo95, 7);
  EXPECT_EQ(row(1), ref["counts7"]);
  // Past the end the block keeps the last record, as a reading from the start leaves it.
  ioprofil(31, 0);
  EXPECT_EQ(m95refl.RefNo95, 30);
  ioprofil(3, 0);
  ioprofil(45, 0);
  EXPECT_EQ(m95refl.RefNo95, 30);
}

TEST_F(ProfileStore, KeptEditsFillOneSlotPerRecordAndTheRewriteChangesOnlyThem) {
  const std::string before = datredtest::readbytes("s.m95");
  open95();
  ioprofil(3, 0);
  setrow2(ref["edit3"]);
  ioprofil(3, 1);
  // 2.5 counts are kept as 3, -0.5 as -1.
  EXPECT_EQ(edited(), ref["edit3kept"]);
  EXPECT_EQ(prfr.PrfCountsEd(1), 3);
  EXPECT_EQ(prfr.PrfCountsEd(2), -1);
  EXPECT_EQ(prfr.NPrfRows, 2);
  for (const char* e : {"edit9a", "edit9b"}) {
    ioprofil(9, 0);
    setrow2(ref[e]);
    ioprofil(9, 1);
  }
  // An unchanged profile leaves the store alone.
  ioprofil(5, 0);
  ioprofil(5, 1);
  ASSERT_EQ(prfr.NPrfEd, 2);
  EXPECT_EQ(prfr.PrfEdRec(1), 3);
  EXPECT_EQ(prfr.PrfEdRec(2), 9);
  // A later load takes the stored counts for row 2.
  ioprofil(9, 0);
  EXPECT_EQ(row(2), ref["edit9bkept"]);
  unitclose(95);

  m95refl.IntFromPrf95 = 1;
  drupdatem95();
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_FALSE(fs::exists("s.l95"));
  std::vector<std::string> head0, head1;
  const auto old = records(before, head0);
  const auto now = records(datredtest::readbytes("s.m95"), head1);
  EXPECT_EQ(head1, head0);
  EXPECT_EQ(head1.size(), 4u);
  ASSERT_EQ(now.size(), 30u);
  for (int n = 1; n <= 30; n++) {
    const auto& a = old[n - 1];
    const auto& b = now[n - 1];
    const bool profile = n != 12, edit = n == 3 || n == 9;
    ASSERT_EQ(b.size(), a.size() + (edit ? 3u : 0u)) << n;
    // The first line differs in I and sigma(I) only (columns 47 to 76), the second not at all.
    EXPECT_EQ(b[0].substr(0, 46), a[0].substr(0, 46)) << n;
    EXPECT_EQ(b[0].substr(76), a[0].substr(76)) << n;
    EXPECT_EQ(b[1], a[1]) << n;
    const double ri = std::stod(b[0].substr(46, 15)), rs = std::stod(b[0].substr(61, 15));
    if (profile) {
      const std::vector<double>& want = ref["bpb" + std::to_string(n)];
      EXPECT_NEAR(ri, want[0], 1e-5 * std::fabs(want[0]) + 1e-2) << n;
      EXPECT_NEAR(rs, want[1], 1e-5 * want[1] + 1e-2) << n;
    } else {
      EXPECT_EQ(b[0], a[0]);
      continue;
    }
    // The profile: one more row for the edited records, the measured row unchanged.
    EXPECT_EQ(b[2].substr(0, 52), a[2].substr(0, 52)) << n;
    EXPECT_EQ(b[2].substr(52), edit ? "    2" : "    1") << n;
    for (int k = 3; k <= 5; k++) EXPECT_EQ(b[k], a[k]) << n;
    if (!edit) continue;
    std::vector<double> counts;
    for (int k = 6; k <= 8; k++) {
      EXPECT_EQ(b[k].substr(0, 7), "  prof2");
      for (std::size_t c = 7; c < b[k].size(); c += 6) counts.push_back(std::stod(b[k].substr(c, 6)));
    }
    EXPECT_EQ(counts, ref[n == 3 ? "edit3kept" : "edit9bkept"]) << n;
  }
}

TEST_F(ProfileStore, ABackToMeasuredEditIsWrittenWithOneRow) {
  open95();
  ioprofil(5, 0);
  std::vector<double> measured = row(1), changed = measured;
  changed[19] += 100.;
  setrow2(changed);
  ioprofil(5, 1);
  EXPECT_EQ(prfr.NPrfRows, 2);
  ioprofil(5, 0);
  setrow2(measured);
  ioprofil(5, 1);
  EXPECT_EQ(prfr.NPrfRows, 1);
  EXPECT_EQ(prfr.NPrfEd, 1);
  unitclose(95);
  m95refl.IntFromPrf95 = 1;
  drupdatem95();
  std::vector<std::string> head;
  const auto now = records(datredtest::readbytes("s.m95"), head);
  ASSERT_EQ(now.size(), 30u);
  EXPECT_EQ(now[4].size(), 6u);
  EXPECT_EQ(now[4][2].substr(52), "    1");
  EXPECT_NEAR(std::stod(now[4][0].substr(46, 15)), ref["bpb5"][0], 1e-2);
}

TEST_F(ProfileStore, AFailedRewriteLeavesTheFileAsItWas) {
  // Record 20 damaged: an index field that is not a number.
  std::string text = datredtest::readbytes("s.m95");
  const std::size_t at = text.find("\n    20 ");
  ASSERT_NE(at, std::string::npos);
  text.replace(at + 8, 3, " x ");
  datredtest::writebytes("s.m95", text);
  open95();
  ioprofil(3, 0);
  setrow2(ref["edit3"]);
  ioprofil(3, 1);
  unitclose(95);
  const auto mtime = fs::last_write_time("s.m95");
  m95refl.IntFromPrf95 = 1;
  units.ErrFlag = 0;
  drupdatem95();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(datredtest::readbytes("s.m95"), text);
  EXPECT_EQ(fs::last_write_time("s.m95"), mtime);
  EXPECT_FALSE(fs::exists("s.l95"));
  EXPECT_NE(console().find("READING ERROR"), std::string::npos);
  // No .m95 at all: nothing is made.
  fs::remove("s.m95");
  units.ErrFlag = 0;
  drupdatem95();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_FALSE(fs::exists("s.m95"));
  EXPECT_FALSE(fs::exists("s.l95"));
}

TEST_F(ProfileStore, AFullStoreRefusesANewProfileAndKeepsTheStoredOnes) {
  prfr.NPrfEd = MaxPrfEd;
  for (int j = 1; j <= MaxPrfEd; j++) prfr.PrfEdRec(j) = j == 1 ? 9 : 1000 + j;
  open95();
  ioprofil(3, 0);
  setrow2(ref["edit3"]);
  console();
  ioprofil(3, 1);
  EXPECT_NE(console().find("1000"), std::string::npos);
  EXPECT_EQ(prfr.NPrfEd, MaxPrfEd);
  EXPECT_EQ(prfr.PrfEdRec(MaxPrfEd), 1000 + MaxPrfEd);
  // A profile already in the store still takes a change.
  ioprofil(9, 0);
  setrow2(ref["edit9b"]);
  ioprofil(9, 1);
  std::vector<double> slot;
  for (int i = 1; i <= 40; i++) slot.push_back(prfr.PrfEdCounts(i, 1));
  EXPECT_EQ(slot, ref["edit9bkept"]);
}

}  // namespace
