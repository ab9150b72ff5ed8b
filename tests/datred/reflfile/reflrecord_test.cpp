// Records of the refinement reflection files against records written by gfortran.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "datred/reflfile/reflrecord.h"
#include "datred/datred_scratch.h"

using namespace vorn;
using datredtest::DatredTest;

namespace {

struct RefCase {
  std::string form;  // full, averaged, phases
  int ndim = 3;
  std::vector<double> values;
  std::string line;
};

std::vector<RefCase> refcases() {
  const std::vector<std::string> ls = datredtest::lines(datredtest::fixture("ref/reflrecord_lines.txt"));
  std::vector<RefCase> v;
  for (std::size_t i = 0; i + 2 < ls.size(); i += 3) {
    RefCase c;
    std::istringstream head(ls[i].substr(2));
    head >> c.form >> c.ndim;
    std::istringstream vals(ls[i + 1]);
    for (double x; vals >> x;) c.values.push_back(x);
    c.line = ls[i + 2];
    v.push_back(c);
  }
  return v;
}

std::string reflformat(int ndim) { return "(" + std::to_string(ndim) + "i4,2f9.1,3i2,8f8.4, e15.6)"; }

class ReflRecordTest : public DatredTest {
 protected:
  // The records of this text, read from s.l90 until the reader stops; the last result in rc.
  std::vector<ReflRecord> readall(const std::string& text, int& rc) {
    datredtest::writebytes("s.l90", text);
    EXPECT_EQ(unitopen(90, "s.l90", UnitForm::Formatted, "old"), UnitOk);
    std::vector<ReflRecord> v;
    ReflRecord r;
    while ((rc = readreflrecord(90, r)) == ReflRead) v.push_back(r);
    unitclose(90);
    return v;
  }
};

TEST_F(ReflRecordTest, GfortranRecordsReadAndWriteBack) {
  const std::vector<RefCase> cases = refcases();
  ASSERT_EQ(cases.size(), 36u);
  for (const RefCase& c : cases) {
    SCOPED_TRACE(c.form + " " + std::to_string(c.ndim) + ": " + c.line);
    formc.FormatRefl = reflformat(c.ndim);
    datredtest::writebytes("r.txt", c.line + "\n");
    ASSERT_EQ(unitopen(90, "r.txt", UnitForm::Formatted, "old"), UnitOk);
    ReflRecord r;
    const bool phases = c.form == "phases";
    ASSERT_EQ(phases ? readreflrecord6(90, r) : readreflrecord(90, r), ReflRead);
    unitclose(90);
    const int n = c.ndim;
    for (int i = 0; i < n; i++) EXPECT_EQ(r.ih[i], std::lround(c.values[i]));
    EXPECT_NEAR(r.ri, c.values[n], 0.05 + 1e-6 * std::fabs(c.values[n]));
    EXPECT_NEAR(r.rs, c.values[n + 1], 0.05);
    EXPECT_EQ(r.iset, std::lround(c.values[n + 2]));
    EXPECT_EQ(r.flag, std::lround(c.values[n + 3]));
    if (phases) {
      EXPECT_EQ(r.phase, std::lround(c.values[n + 4]));
      EXPECT_NEAR(r.sinthl, c.values[n + 5], 5e-7);
    } else {
      EXPECT_EQ(r.itw, std::lround(c.values[n + 4]));
      EXPECT_NEAR(r.path, c.values[n + 5], 5e-5);
      if (c.form == "full") {
        EXPECT_NEAR(r.lambda, c.values[n + 6], 5e-5);
        for (int i = 0; i < 6; i++) EXPECT_NEAR(r.dircos[i], c.values[n + 7 + i], 5e-5);
      } else {
        // A record cut after field 7 reads 0 in the fields that are missing.
        EXPECT_EQ(r.lambda, 0.f);
        for (int i = 0; i < 6; i++) EXPECT_EQ(r.dircos[i], 0.f);
      }
    }
    ASSERT_EQ(unitopen(91, "w.txt", UnitForm::Formatted, "replace"), UnitOk);
    ASSERT_TRUE(phases ? writereflrecord6(91, r)
                       : writereflrecord(91, r, c.form == "full" ? ReflFieldsAll : ReflFieldsAveraged));
    unitclose(91);
    EXPECT_EQ(datredtest::readbytes("w.txt"), c.line + "\n");
  }
}

TEST_F(ReflRecordTest, ReadersStopAtTheEndRecordAndAboveNineHundred) {
  const std::string rec = "   1   2   3    100.0     10.0 1 0 1  0.1000";
  struct Case {
    const char* name;
    std::string text;
    std::size_t records;
    int last;
  };
  const Case cases[] = {
      {"end record", rec + "\n 999\n" + rec + "\n", 1, ReflEnd},
      {"first index 901", rec + "\n" + rec + "\n 901   0   0      1.0      1.0 1 0 1\n" + rec + "\n", 2, ReflEnd},
      {"first index 900 is a record", " 900   0   0      1.0      1.0 1 0 1\n 999\n", 1, ReflEnd},
      {"end of the file", rec + "\n", 1, ReflEnd},
      {"empty file", "", 0, ReflEnd},
      {"damaged record", rec + "\n   1   x   3    100.0     10.0 1 0 1\n", 1, ReflDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int rc = -1;
    EXPECT_EQ(readall(c.text, rc).size(), c.records);
    EXPECT_EQ(rc, c.last);
  }
}

TEST_F(ReflRecordTest, EndRecordIsTheOnlyTerminator) {
  ASSERT_EQ(unitopen(91, "w.txt", UnitForm::Formatted, "replace"), UnitOk);
  ASSERT_TRUE(writereflend(91));
  unitclose(91);
  EXPECT_EQ(datredtest::readbytes("w.txt"), " 999\n");
}

}  // namespace
