// The R-factors overview read back from prepared cycle records: the window of the last six
// cycles, the appended solution records, paired group tables, and the deletion of .l79.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/commands/keywordtables.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"
#include "refine/commands/nactirefine.h"
#include "refine/listing/pisrfac.h"
#include "refine/pass/rfact.h"
#include "refine/model_scratch.h"
#include "scratchfolder.h"

using namespace vorn;

namespace {

// Feeds pisrfac with handmade cycle records and checks the text it prints. A test writes the
// records to s.l79 and opens them on unit 79, sets the number of cycles, calls pisrfac and reads
// the listing of unit 60 back line by line. The record helper fixes the columns, so the expected
// lines can be written out or cut from the same records.
class PisrfacTest : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  scratchtest::ScratchFolder scratch_;

  // The listing unit is set after resetunits, which would otherwise undo it.
  void SetUp() override {
    modeltest::resetall();
    defaultrefine();
    resetrfact();
    resetunits();
    dir = scratch_.make("pisr");
    unitopen(60, (dir / "s.ref").string(), UnitForm::Formatted, "unknown");
    units.ListingUnit = 60;
  }
  // Units are closed before the folder is removed, so that no file in it is still open.
  void TearDown() override {
    unitcloseall();
    scratch_.remove();
    resetunits();
  }

  void write79(const std::vector<std::string>& recs) {
    {
      // The inner block closes the stream, which puts all records on disk before unit 79 opens the
      // file.
      std::ofstream f(dir / "s.l79");
      for (const auto& r : recs) f << r << "\n";
    }
    unitopen(79, (dir / "s.l79").string(), UnitForm::Formatted, "old");
  }

  std::vector<std::string> listing() {
    // The listing is still open on unit 60, so buffered lines must be flushed before a second
    // stream can see them.
    unitflushall();
    std::vector<std::string> out;
    std::ifstream f(dir / "s.ref");
    for (std::string l; std::getline(f, l);) out.push_back(l);
    return out;
  }

  // An eight-letter key, the class number and the colon fill columns 1 to 11. The cycle number
  // follows, right-aligned in columns 12 to 15, so substr(11) gives the part that appears in the
  // listing. The four R values are r, r + 1, r + 2 and r + 3, and the record is 60 characters
  // long.
  static std::string classrecord(const char* key, int n, int cycle, float r) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%s%2d: %3d %8.2f%8.2f%8.2f%8.2f%6d%6d", key, n, cycle, r, r + 1, r + 2, r + 3, 90, 100);
    return buf;
  }
};

TEST_F(PisrfacTest, LastSixCyclesWithTheirSolutions) {
  std::vector<std::string> recs;
  for (int c = 0; c <= 12; ++c) {
    recs.push_back(classrecord("rfactors", 1, c, 10.f - 0.5f * c) + "   12    8.33     0");
    recs.push_back(classrecord("rfactors", 2, c, 9.f));
    // Cycle 12 gets no solution records, which gives the last row its short form.
    if (c < 12) {
      char gof[64], av[96];
      std::snprintf(gof, sizeof gof, "gof: %7.4f%7.2f%7.2f", 1.f, 1.5f, 1.25f);
      // These values depend on the cycle, so a row shows whether it got its own solution: cycle 7
      // gives 0.7000 and -1.4000.
      std::snprintf(av, sizeof av, "average : %9.4f%11.4f for x[C1]", 0.1f * c, -0.2f * c);
      recs.push_back(gof);
      recs.push_back(av);
    }
  }
  write79(recs);
  cmdref.IntValue(RefCycles) = 12;
  pisrfac();
  const auto l = listing();
  std::vector<std::string> rows;
  // A table row starts with a cycle number four wide, so two blanks and a digit in the fourth
  // place pick out both "   7" and "  12". The cast is needed because isdigit is undefined for
  // negative char values.
  for (const auto& line : l)
    if (line.size() > 4 && line.substr(0, 2) == "  " && std::isdigit(static_cast<unsigned char>(line[3]))) rows.push_back(line);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0].substr(0, 4), "   7");
  EXPECT_EQ(rows[5].substr(0, 4), "  12");
  // A solved cycle: the record from column 12, then the solution's records.
  EXPECT_EQ(rows[0], "   7     6.50    7.50    8.50    9.50    90   100   12    8.33     0 1.0000   1.50   1.25      0.7000    -1.4000 for x[C1]");
  // The last cycle has no solution: the line ends after the skipped count.
  EXPECT_EQ(rows[5], "  12     4.00    5.00    6.00    7.00    90   100   12    8.33     0");
  bool header = false;
  for (const auto& line : l)
    header = header || line == "Cycle    Robs   Rwobs    Rall   Rwall  nobs  nall   np nall/np nskip  damp  gofall gofobs av ch/su       max ch/su";
  EXPECT_TRUE(header);
  EXPECT_FALSE(std::filesystem::exists(dir / "s.l79"));
}

TEST_F(PisrfacTest, CompositeGroupsSideBySide) {
  modeltest::setdim(4);
  rfact.MaxClass = 3;
  std::vector<std::string> recs;
  for (int c = 0; c <= 3; ++c) {
    recs.push_back(classrecord("rfactors", 1, c, 5.f) + "   12    8.33     0");
    recs.push_back(classrecord("rfactors", 2, c, 4.f));
    recs.push_back(classrecord("rfactors", 3, c, 7.f));
    recs.push_back(classrecord("pfactors", 1, c, 3.f));
    recs.push_back(classrecord("pfactors", 2, c, 6.f));
    // Each of the six groups has its own first R value, the same in every cycle, so a value in the
    // listing tells which group it came from.
    recs.push_back(classrecord("pfactors", 4, c, 8.f));
  }
  write79(recs);
  cmdref.IntValue(RefCycles) = 3;
  pisrfac();
  const auto l = listing();
  auto has = [&](const std::string& want) {
    for (const auto& line : l)
      if (line == want) return true;
    return false;
  };
  // Each half is 65 columns wide and its title starts after 11 blanks. The first title has 24
  // characters, so 41 blanks fill its half and the second's indent: 11 + 24 + 41 = 76 = 65 + 11.
  const std::string t12 = std::string(11, ' ') + "        composite part#1" + std::string(41, ' ') + "        composite part#2";
  EXPECT_TRUE(has(t12));
  EXPECT_TRUE(has(std::string(11, ' ') + "      common part#1 and #2"));
  EXPECT_TRUE(has(std::string(11, ' ') + "        main reflections" + std::string(41, ' ') + "     satellites of order  1"));
  // A paired line: the first group's columns 12 .. 76, the second's from column 12.
  const std::string one = classrecord("pfactors", 1, 2, 3.f).substr(11);
  const std::string two = classrecord("pfactors", 2, 2, 6.f).substr(11);
  EXPECT_TRUE(has(one + std::string(65 - one.size(), ' ') + two));
  // Only group 1 of pfactors contains 3.00, and the leading "   1" selects cycle 1. A count of one
  // therefore means that its paired line is printed once and not repeated.
  int paired = 0;
  for (const auto& line : l)
    if (line.size() > 66 && line.substr(0, 4) == "   1" && line.find("3.00") != std::string::npos) ++paired;
  EXPECT_EQ(paired, 1);
}

}  // namespace
