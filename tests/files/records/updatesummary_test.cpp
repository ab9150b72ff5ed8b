// Sections of the summary file .smr.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/records/updatesummary.h"
#include "files/m50_scratch.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"

using namespace vorn;
using m50test::readbytes;
using m50test::writebytes;

namespace {

// A section runs from its label line to its "end" line. The three are joined in different orders
// and numbers below.
const std::string datred = "datred\nRave: 0.031\nend\n";
const std::string refine = "refine\ngof: 1.20\nrfactors1: 0.051\nend\n";
const std::string dist = "dist\ndistance: Fe1 O1 1.98\nend\n";

// Only the name of the structure is needed, so it is set here without use, which would also write
// an s.m50.
class Summary : public m50test::M50Test {
 protected:
  void SetUp() override {
    M50Test::SetUp();
    file.StructureName = "s" + std::string(79, ' ');
    file.StructureNameLen = 1;
  }
};

bool exists(const std::string& name) { return std::ifstream(name).good(); }

// updatesummary puts the section from s_refine.tmp into s.smr, in the place of the old one or at
// the end if there is none. Afterwards neither the fragment nor the work file s.tmp may remain.
TEST_F(Summary, Merging) {
  const std::string fresh = "refine\ngof: 0.99\nend\n";
  struct Case {
    const char* name;
    std::string smr;       // "-": no summary
    std::string fragment;  // "-": no fragment
    const char* label;
    std::string want;
  };
  // refine stands in the middle, so the sections on both sides of it must come through unchanged.
  const std::string three = datred + refine + dist;
  const Case cases[] = {
      {"in place", three, fresh, "refine", datred + fresh + dist},
      {"label in upper case", datred + "REFINE\nold: 1\nend\n" + dist, fresh, "refine", datred + fresh + dist},
      {"appended", datred + dist, fresh, "refine", datred + dist + fresh},
      {"summary ends inside the section", datred + "refine\ngof: 2\n", fresh, "refine", datred + fresh},
      {"fragment to its end line only", datred, fresh + "stray\n", "refine", datred + fresh},
      {"no summary", "-", fresh, "refine", fresh},
      {"no fragment", three, "-", "refine", three},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // What the case before left is removed, so that "-" really means that there is no such file.
    std::remove("s.smr");
    std::remove("s_refine.tmp");
    if (c.smr != "-") writebytes("s.smr", c.smr);
    if (c.fragment != "-") writebytes("s_refine.tmp", c.fragment);
    units.ErrFlag = 0;
    updatesummary(c.label);
    EXPECT_EQ(readbytes("s.smr"), c.want);
    EXPECT_FALSE(exists("s_refine.tmp"));
    EXPECT_FALSE(exists("s.tmp"));
    EXPECT_EQ(units.ErrFlag, 0);
  }
}

// Until it is merged, the fragment holds the only copy of the new results. It may therefore go
// only once the summary has been replaced, and the old summary must stay as it was.
TEST_F(Summary, AFailedMergeKeepsTheFragment) {
  writebytes("s.smr", datred);
  writebytes("s_refine.tmp", refine);
  // The work file cannot be made: a directory stands in its place.
  std::filesystem::create_directory("s.tmp");
  updatesummary("refine");
  EXPECT_EQ(readbytes("s.smr"), datred);
  EXPECT_EQ(readbytes("s_refine.tmp"), refine);
  EXPECT_NE(messages(), "");
}

TEST_F(Summary, SectionBackIntoItsFragment) {
  writebytes("s.smr", datred + "REFINE\nold: 1\nend\n" + refine + dist);
  units.ExistM(8) = 1;
  // The label must match exactly here, although updatesummary takes "REFINE" for "refine". For the
  // same reason "Dist" finds nothing below, and then no empty fragment is made.
  getfromsummary("refine");
  EXPECT_EQ(readbytes("s_refine.tmp"), refine);  // the upper-case label is not it
  getfromsummary("Dist");
  EXPECT_FALSE(exists("s_Dist.tmp"));
  // s.smr is still on disk; the flag alone decides that there is no summary to take from. The
  // earlier fragment is deleted so that it cannot be mistaken for a new one.
  units.ExistM(8) = 0;
  std::remove("s_refine.tmp");
  getfromsummary("refine");
  EXPECT_FALSE(exists("s_refine.tmp"));
}

TEST_F(Summary, KeyedLines) {
  writebytes("s.smr", refine + dist);
  // linefromsummary reads from a unit that the caller has opened and must close, and the place
  // reached is kept between calls.
  ASSERT_EQ(unitopen(SummaryUnit, "s.smr", UnitForm::Formatted, "old"), UnitOk);
  std::string line(256, ' '), word;
  int k = -1;
  linefromsummary("rfactors1:", line, k, word, 1, 1);
  EXPECT_EQ(std::string(usedpart(line)), "rfactors1: 0.051");
  EXPECT_EQ(line.size(), 256u);
  EXPECT_EQ(word, tofield("rfactors1:", 15));
  // The key has 10 characters and a blank follows, so k = 11 stands just before the value, where
  // reading of the next word can go on.
  EXPECT_EQ(k, 11);
  // Reading goes on from there: a key above it is found only after a rewind.
  linefromsummary("gof:", line, k, word, 1, 0);
  EXPECT_EQ(word, tofield("?", 15));
  EXPECT_EQ(k, 0);
  EXPECT_EQ(line, std::string(256, ' '));
  linefromsummary("gof:", line, k, word, 1, 1);
  EXPECT_EQ(std::string(usedpart(line)), "gof: 1.20");
  // Capitals count: the file has "distance:".
  linefromsummary("Distance:", line, k, word, 1, 1);
  EXPECT_EQ(word, tofield("?", 15));
  // The key is now spelt as in the file and the search starts from the top; the miss comes from
  // the 0 given as fifth argument.
  linefromsummary("distance:", line, k, word, 0, 1);
  EXPECT_EQ(word, tofield("?", 15));
  EXPECT_EQ(k, 0);
  unitclose(SummaryUnit);
}

}  // namespace
