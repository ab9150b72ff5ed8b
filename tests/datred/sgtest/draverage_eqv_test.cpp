// The file .eqv for X-Shape from a hand-made .m95: which records and groups are kept, the
// duplicates of one geometry, the limit on unique reflections, the scaling of large
// intensities, the layout and the index-range error.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "crystal/const.h"
#include "datred/sgtest/draverage.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m95refl.h"
#include "platform/blocks/file.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/records.h"
#include "datred/sgtest_scratch.h"
#include "scratchfolder.h"

using namespace vorn;
using namespace sgtesttest;
namespace fs = std::filesystem;

namespace {

struct Rec {
  int no;  // running number, negative for a standard
  int h, k, l, m;
  float ri, rs;
  int geom;       // 0 no direction cosines
  int flag = 1;   // negative: disabled
};

// Direction-cosine triples (incident, diffracted) of three geometries.
const float Geom[4][6] = {{0, 0, 0, 0, 0, 0},
                          {0.6f, 0.f, 0.8f, 0.f, 0.6f, 0.8f},
                          {0.8f, 0.6f, 0.f, 0.f, 0.f, 1.f},
                          {1.f, 0.f, 0.f, 0.f, 1.f, 0.f}};
const float Abc[3] = {5.f, 6.f, 7.f};

void writem95(const std::vector<Rec>& recs) {
  std::ofstream("s.m95") << "import_report_begin\nimported by hand\nimport_report_end\n";
  ASSERT_EQ(unitopen(95, "s.m95", UnitForm::Formatted, "unknown"), UnitOk);
  std::string line;
  while (unitreadrecord(95, line) == UnitOk) {
  }
  for (const Rec& r : recs) {
    resetm95refl();
    m95refl.RefNo95 = r.no;
    m95refl.Ih95(1) = r.h;
    m95refl.Ih95(2) = r.k;
    m95refl.Ih95(3) = r.l;
    m95refl.Ih95(4) = r.m;
    m95refl.Ri95 = r.ri;
    m95refl.Rs95 = r.rs;
    m95refl.Flag95(1) = r.flag;
    m95refl.Flag95(2) = 1;
    for (int i = 0; i < 6; ++i) m95refl.DirCos95(i % 3 + 1, i / 3 + 1) = Geom[r.geom][i];
    drputreflectiontom95(95);
    ASSERT_EQ(units.ErrFlag, 0) << r.no;
  }
  unitclose(95);
  m94info.nref95 = int(recs.size());
}

// The record X-Shape gets: rescaled cosines c / sqrt(w G w) with w = a c, first triple negated.
std::string record(int h, int k, int l, float ri, float rs, int geom) {
  float c[6];
  for (int t = 0; t < 2; ++t) {
    double q = 0;
    for (int i = 0; i < 3; ++i) q += std::pow(Abc[i] * Geom[geom][3 * t + i] * Abc[i], 2);
    for (int i = 0; i < 3; ++i) c[3 * t + i] = float(Geom[geom][3 * t + i] / std::sqrt(q));
  }
  char b[96];
  std::snprintf(b, sizeof b, "%4d%4d%4d%8.2f%8.2f%4d%8.5f%8.5f%8.5f%8.5f%8.5f%8.5f", h, k, l, ri, rs, 1, -c[0], c[3],
                -c[1], c[4], -c[2], c[5]);
  return b;
}

std::vector<std::string> eqvlines() {
  std::ifstream in("s.eqv");
  std::vector<std::string> v;
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

}  // namespace

class EqvFile : public SgTest {
 protected:
  void SetUp() override {
    SgTest::SetUp();
    unitcloseall();
    dir_ = scratch_.make("vorneqv").string();
    ASSERT_FALSE(dir_.empty());
    old_ = fs::current_path();
    fs::current_path(dir_);
    file.StructureName = tofield("s", 80);
    file.StructureNameLen = 1;
    resetformc();
    formc.FormatM95 = "(i6,4i4,4f7.2,2e15.6,f10.3,2i2/2e15.6,8f8.4)";
    modul.NDim = modul.NDimMax = 4;
    modul.NDimI = 1;
    // One operator, the identity, with Friedel opposites.
    symm.NSymm = 1;
    symm.ICentro = 1;
    for (int i = 0; i < 4; ++i) {
      symm.SymmRot(1 + 5 * i, 1, 1, 1) = 1.f;
      m94info.trmat(1 + 5 * i) = 1.f;
    }
    for (int i = 0; i < 3; ++i) {
      metrics.CellDir(i + 1, 1, 1) = Abc[i];
      metrics.CellDir(i + 4, 1, 1) = 90.f;
      for (int j = 0; j < 3; ++j) metrics.MetricDir(i + 1, j + 1, 1, 1) = i == j ? Abc[i] * Abc[i] : 0.f;
    }
  }
  void TearDown() override {
    unitcloseall();
    fs::current_path(old_);
    scratch_.remove();
    resetformc();
    file.StructureName = std::string(80, ' ');
    file.StructureNameLen = 0;
    SgTest::TearDown();
  }
  std::string dir_;
  scratchtest::ScratchFolder scratch_;
  fs::path old_;
};

TEST_F(EqvFile, KeptRecordsAndGroups) {
  writem95({
      {1, 1, 2, 3, 0, 5000.f, 50.f, 1},     // group A
      {2, -1, -2, -3, 0, 5100.f, 50.f, 2},  // its Friedel opposite, another geometry
      {3, 1, 2, 3, 0, 5050.f, 50.f, 1},     // the geometry of record 1 again: not written
      {4, 1, 2, 3, 1, 5000.f, 50.f, 3},     // a satellite
      {5, 0, 1, 1, 0, 3000.f, 50.f, 1},     // group C: one member below 50 sig
      {6, 0, -1, -1, 0, 200.f, 10.f, 2},
      {7, 1, 1, 0, 0, 9500.f, 50.f, 1},     // group D: one member above 80 % of I(max)
      {8, -1, -1, 0, 0, 5000.f, 50.f, 2},
      {9, 0, 0, 2, 0, 4000.f, 40.f, 1},     // group E: the others disabled or standard
      {10, 0, 0, 2, 0, 4000.f, 40.f, 2, -1},
      {-1, 0, 0, -2, 0, 4000.f, 40.f, 3},
      {11, 3, 0, 0, 0, 2000.f, 20.f, 3},    // group F: both in one geometry
      {12, -3, 0, 0, 0, 2100.f, 20.f, 3},
      {13, 0, 3, 0, 0, 2000.f, 20.f, 0},    // no direction cosines
      {14, 0, -3, 0, 0, 2000.f, 20.f, 1},
      {15, 4, 4, 4, 0, 10000.f, 90.f, 1},   // I(max), alone
      {16, 2, 1, 1, 0, 3333.34f, 33.34f, 3},  // group G: rounded to 0.1
      {17, -2, -1, -1, 0, 3000.f, 30.f, 1},
  });
  draverage(1);
  EXPECT_EQ(units.ErrFlag, 0);
  const std::vector<std::string> expect = {record(1, 2, 3, 5000.f, 50.f, 1), record(1, 2, 3, 5100.f, 50.f, 2),
                                           record(2, 1, 1, 3333.3f, 33.3f, 3), record(2, 1, 1, 3000.f, 30.f, 1)};
  EXPECT_EQ(eqvlines(), expect);
  for (const std::string& l : eqvlines()) EXPECT_EQ(l.size(), 80u);
  const std::string out = consolecapturestop();
  consolecapturestart();
  EXPECT_NE(out.find("\"eqv\" file contains :"), std::string::npos) << out;
  EXPECT_NE(out.find("    4 reflections,    2 unique ones"), std::string::npos) << out;
}

TEST_F(EqvFile, LargestGroupsWithinTheLimitAndScaledIntensities) {
  // Groups of 2, 3, 2 and 3 records; the limit 3 keeps both of 3 and the first of 2. I(max)
  // 199998 scales everything by one half.
  std::vector<Rec> recs;
  int no = 0;
  // (h,1,0) and (-h,-1,0) in two geometries, and with n = 3 (h,1,0) in a third.
  auto group = [&](int h, int n, float ri) {
    recs.push_back({++no, h, 1, 0, 0, ri, ri / 100.f, 1});
    recs.push_back({++no, -h, -1, 0, 0, ri, ri / 100.f, 2});
    if (n == 3) recs.push_back({++no, h, 1, 0, 0, ri, ri / 100.f, 3});
  };
  group(1, 2, 10000.f);
  group(2, 3, 12000.f);
  group(3, 2, 14000.f);
  group(4, 3, 16000.f);
  recs.push_back({++no, 5, 5, 5, 0, 199998.f, 1000.f, 1});
  writem95(recs);
  xshapecriteria.MaxUnique = 3;
  xshapecriteria.IPercentMax = 10.f;
  draverage(1);
  ASSERT_EQ(units.ErrFlag, 0);
  const std::vector<std::string> lines = eqvlines();
  ASSERT_EQ(lines.size(), 8u);
  std::vector<int> firsth;
  for (const std::string& l : lines) firsth.push_back(std::stoi(l.substr(0, 4)));
  EXPECT_EQ(firsth, (std::vector<int>{1, 1, 2, 2, 2, 4, 4, 4}));
  EXPECT_EQ(lines[0], record(1, 1, 0, 5000.f, 50.f, 1));
  EXPECT_EQ(lines[2].substr(12, 16), " 6000.00   60.00");
  EXPECT_EQ(lines[7], record(4, 1, 0, 8000.f, 80.f, 3));
}

TEST_F(EqvFile, HugeIndicesStopBeforeTheFile) {
  // 1801^3 does not fit 32 bits (a first index above 900 would end the records).
  writem95({{1, 900, 900, 900, 0, 5000.f, 50.f, 1}, {2, 899, 900, 900, 0, 5000.f, 50.f, 2}});
  ASSERT_EQ(units.ErrFlag, 0);
  draverage(1);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_FALSE(fs::exists("s.eqv"));
  EXPECT_NE(consolecapturestop().find("diffraction indices are too large to be averaged"), std::string::npos);
  consolecapturestart();
  EXPECT_FALSE(unitopened(95));
}
