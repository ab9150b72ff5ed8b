// The reduced-reflection file .m95: records with 4 and 6 indices, scan profiles, the import
// header, the conversion of the earlier layout, against files written by gfortran.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "crystal/const.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/prfr.h"
#include "files/m50_scratch.h"

using namespace vorn;
using m50test::readbytes;
using m50test::writebytes;

namespace {

std::string m95fixture(const std::string& name) {
  return readbytes(std::string(VORN_TEST_DATA) + "/m41/" + name);
}

std::string m95format(int n) {
  return "(i6," + std::to_string(n) + "i4,4f7.2,2e15.6,f10.3,2i2/2e15.6,8f8.4)";
}

class Iom95Test : public m50test::M50Test {
 protected:
  void SetUp() override {
    M50Test::SetUp();
    resetm95refl();
    resetprfr();
  }
  // s.m95 with this text open on unit 95; prvnim95's ich.
  int open(const std::string& text) {
    writebytes("s.m95", text);
    EXPECT_EQ(unitopen(95, "s.m95", UnitForm::Formatted, "old"), UnitOk);
    int ich = -1;
    prvnim95(ich);
    return ich;
  }
};

TEST_F(Iom95Test, RecordsAndProfilesRoundTrip) {
  struct Case {
    const char* name;
    int ndim;
    int header;  // lines of the import header
  };
  for (const Case c : {Case{"ndim4.m95", 4, 4}, Case{"ndim6.m95", 6, 0}}) {
    SCOPED_TRACE(c.name);
    formc.FormatM95 = m95format(c.ndim);
    const std::string in = m95fixture(c.name);
    ASSERT_EQ(open(in), 0);
    ASSERT_EQ(unitopen(96, "w.m95", UnitForm::Formatted, "replace"), UnitOk);
    std::size_t p = 0;
    for (int i = 0; i < c.header; i++) {
      const std::size_t e = in.find('\n', p);
      unitwriterecord(96, in.substr(p, e - p));
      p = e + 1;
    }
    int n = 0;
    for (;;) {
      int iend = 0, ierr = 0;
      drgetreflectionfromm95(95, iend, ierr);
      ASSERT_EQ(ierr, 0);
      if (iend == 1) break;
      n++;
      if (c.ndim == 4 && n == 2) {
        EXPECT_EQ(m95refl.Ih95(1), -1);
        EXPECT_EQ(m95refl.Ih95(4), 1);
        EXPECT_EQ(m95refl.Flag95(1), -1);
        EXPECT_FLOAT_EQ(m95refl.Ri95, 0.125f);
        EXPECT_FLOAT_EQ(m95refl.CorrAbs95, 0.875f);
        EXPECT_EQ(prfr.NPrf, 35);
        EXPECT_EQ(prfr.NPrfRows, 1);
        EXPECT_EQ(prfr.PrfCounts(35), 105);
        EXPECT_EQ(prfr.PrfCountsEd(35), 105);  // one row fills both
        EXPECT_FLOAT_EQ(prfr.PrfLimB(2), 9.75f);
      }
      if (c.ndim == 4 && n == 3) {
        EXPECT_EQ(m95refl.RefNo95, -3);
        EXPECT_EQ(prfr.NPrfRows, 2);
        EXPECT_EQ(prfr.PrfCountsEd(12), 1193);
      }
      if (c.ndim == 6 && n == 1) {
        EXPECT_EQ(m95refl.Ih95(6), 2);
      }
      drputreflectiontom95(96);
    }
    EXPECT_EQ(n, c.ndim == 4 ? 3 : 2);
    unitclose(95);
    unitclose(96);
    EXPECT_EQ(readbytes("w.m95"), in);
  }
}

TEST_F(Iom95Test, WriterSetsRowsAndRecomputesIntensity) {
  formc.FormatM95 = m95format(4);
  ASSERT_EQ(open(m95fixture("ndim4.m95")), 0);
  int iend = 0, ierr = 0;
  for (int i = 0; i < 3; i++) drgetreflectionfromm95(95, iend, ierr);
  ASSERT_EQ(prfr.NPrf, 12);
  // 100 i - 7 counts, 2 background points at each end, scale 2: B = 2572, P = 5144, r = 2.
  m95refl.IntFromPrf95 = 1;
  ASSERT_EQ(unitopen(96, "w.m95", UnitForm::Formatted, "replace"), UnitOk);
  drputreflectiontom95(96);
  EXPECT_FLOAT_EQ(m95refl.Ri95, 0.f);
  EXPECT_FLOAT_EQ(m95refl.Rs95, 2.f * std::sqrt(5144.f + 4.f * 2572.f));
  for (int i = 1; i <= 12; i++) prfr.PrfCountsEd(i) = prfr.PrfCounts(i);  // edits undone
  drputreflectiontom95(96);
  EXPECT_EQ(prfr.NPrfRows, 1);
  EXPECT_FLOAT_EQ(m95refl.Ri95, 2.f * (5200.f - 2.f * 2600.f));
  unitclose(96);
  const std::string w = readbytes("w.m95");
  EXPECT_EQ(w.find("  prof2"), w.rfind("  prof2"));  // the second record has one row
  EXPECT_NE(w.rfind("   12    2    1\n  prof1   100"), std::string::npos) << w;
}

TEST_F(Iom95Test, HeadersAndPositions) {
  std::string line;
  // A header without its end line.
  EXPECT_EQ(open("import_report_begin\nsome text\n"), 1);
  EXPECT_NE(messages().find("M95 has incorrect import header"), std::string::npos);
  unitclose(95);
  // A header and no reflection: the file stays after its header.
  EXPECT_EQ(open("import_report_begin\nsome text\nimport_report_end\n"), 0);
  EXPECT_EQ(unitreadrecord(95, line), UnitEnd);
  unitclose(95);
  // No header: positioned at the first record.
  formc.FormatM95 = m95format(6);
  EXPECT_EQ(open(m95fixture("ndim6.m95")), 0);
  int iend = 0, ierr = 0;
  drgetreflectionfromm95(95, iend, ierr);
  EXPECT_EQ(m95refl.RefNo95, 1);
  EXPECT_EQ(iend + ierr, 0);
  unitclose(95);
  EXPECT_EQ(open(""), 0);
  unitclose(95);
}

TEST_F(Iom95Test, EarlierLayoutConverts) {
  // In batch the question takes its default No: the backup copy goes at the end.
  ASSERT_EQ(open(m95fixture("old.m95")), 0);
  int iend = 0, ierr = 0;
  drgetreflectionfromm95(95, iend, ierr);
  EXPECT_EQ(m95refl.RefNo95, 1);
  EXPECT_FLOAT_EQ(m95refl.Ri95, 1000.5f);
  unitclose(95);
  EXPECT_EQ(readbytes("s.m95"), m95fixture("old_converted.m95"));
  EXPECT_FALSE(std::filesystem::exists("s.r95"));
  EXPECT_FALSE(std::filesystem::exists("s.m95.tmp"));
  const std::string m = messages();
  EXPECT_NE(m.find("Vorn98 format for this m95 file"), std::string::npos) << m;
  EXPECT_NE(m.find("Do you want to save the old file?"), std::string::npos) << m;
  // A second look finds the current layout and asks nothing.
  ASSERT_EQ(open(readbytes("s.m95")), 0);
  EXPECT_EQ(messages().find("Do you want"), std::string::npos);
  unitclose(95);
}

TEST_F(Iom95Test, ReadErrorInTheConversionKeepsTheFile) {
  std::string old = m95fixture("old.m95");
  const std::size_t p = old.find("2001.0");
  old.replace(p, 6, "2x01.0");
  EXPECT_EQ(open(old), 1);
  EXPECT_NE(messages().find("READING ERROR"), std::string::npos);
  unitclose(95);
  EXPECT_EQ(readbytes("s.m95"), old);
  EXPECT_FALSE(std::filesystem::exists("s.r95"));
  EXPECT_FALSE(std::filesystem::exists("s.m95.tmp"));
}

}  // namespace
