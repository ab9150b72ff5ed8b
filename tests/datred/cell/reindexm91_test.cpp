// The re-indexing pass of the cell tool on a twinned structure: records brought to the
// reference domain and tried in each domain in turn, overlap groups keeping their sign, domain
// numbers beyond the twin count dropped; and a damaged record that leaves .m91 as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crystal/model/twin.h"
#include "datred/reflfile/reflrecord.h"
#include "datred/cell/reindexm91.h"
#include "files/m50/meze.h"
#include "datred/import_scratch.h"
#include "platform/files/fileunits.h"

using namespace vorn;

namespace {

struct Rec {
  int h, k, l, itw;
};

void writem91(const std::vector<Rec>& recs) {
  ASSERT_EQ(unitopen(91, "s.m91", UnitForm::Formatted, "unknown"), UnitOk);
  for (const Rec& x : recs) {
    ReflRecord r;
    r.ih[0] = x.h;
    r.ih[1] = x.k;
    r.ih[2] = x.l;
    r.ri = 10.f;
    r.rs = 1.f;
    r.itw = x.itw;
    ASSERT_TRUE(writereflrecord(91, r, ReflFieldsAll));
  }
  writereflend(91);
  unitclose(91);
}

std::vector<Rec> readm91() {
  std::vector<Rec> v;
  EXPECT_EQ(unitopen(91, "s.m91", UnitForm::Formatted, "old"), UnitOk);
  ReflRecord r;
  while (readreflrecord(91, r) == ReflRead) v.push_back({r.ih[0], r.ih[1], r.ih[2], r.itw});
  unitclose(91);
  return v;
}

bool operator==(const Rec& a, const Rec& b) { return a.h == b.h && a.k == b.k && a.l == b.l && a.itw == b.itw; }

class Reindex : public importtest::ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    modul.NDim = 3;
    modul.NDimI = 0;
    // Domain 2: h and k exchanged, l reversed.
    twin.NTwin = 2;
    const float m[9] = {0.f, 1.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, -1.f};
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) twin.RTw(i, j, 2) = twin.RTwInv(i, j, 2) = m[(j - 1) * 3 + i - 1];
  }
  void TearDown() override {
    resettwin();
    ImportTest::TearDown();
  }
};

// a' = 2a: h' = h / 2.
const float Half[9] = {0.5f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f};

TEST_F(Reindex, TwinDomainsSearchedFromTheRecordsDomain) {
  writem91({
      {2, 1, 1, 1},   // integral in domain 1
      {1, 2, 1, 1},   // integral in no domain: dropped
      {2, 1, 1, 2},   // domain 2: (1 1 1) of domain 2 is (1 1 -1) of domain 1
      {1, 2, 3, 2},   // domain 2, h' = (0.5 2 3): (2 0.5 -3) in domain 1, (0.5 2 3) in 2: dropped
      {2, 1, 1, -2},  // an overlap group member keeps its sign
      {2, 1, 1, 3},   // no such domain: dropped
  });
  meze.NoOfRef = 0;
  ASSERT_TRUE(reindexm91(Half, true));
  const std::vector<Rec> want = {{1, 1, 1, 1}, {1, 1, -1, 1}, {1, 1, -1, -1}};
  EXPECT_EQ(readm91(), want);
  EXPECT_EQ(meze.NoOfRef, 3);
  EXPECT_FALSE(std::filesystem::exists("s.l91"));
}

TEST_F(Reindex, DamagedRecordLeavesTheFile) {
  twin.NTwin = 1;
  const std::string text = "   2   1   1     10.0      1.0 1 0 1\n   4   x   1     10.0      1.0 1 0 1\n 999\n";
  datredtest::writebytes("s.m91", text);
  EXPECT_FALSE(reindexm91(Half, true));
  EXPECT_EQ(datredtest::readbytes("s.m91"), text);
  EXPECT_NE(console().find("s.m91"), std::string::npos);
}

TEST_F(Reindex, EmptyFileGivesTheEndRecordOnly) {
  datredtest::writebytes("s.m91", " 999\n");
  EXPECT_TRUE(reindexm91(Half, false));
  EXPECT_EQ(datredtest::readbytes("s.m91"), " 999\n");
}

}  // namespace
