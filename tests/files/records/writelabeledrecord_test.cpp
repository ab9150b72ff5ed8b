// Labelled records with compact numbers, and the skipping of comment records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/records/skipcomments.h"
#include "files/records/writelabeledrecord.h"
#include "files/m50_scratch.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"

using namespace vorn;
using m50test::M50Test;

namespace {

// Words are joined by single blanks, whatever stood between them. A number loses its trailing
// zeros and a bare point, so "100." gives 100 and ".000" gives 0, but one with an exponent stays
// as it is, and so does a word that is no number.
TEST(Writelabeledrecord, NumbersLoseTrailingZeros) {
  struct Case {
    const char* label;
    const char* text;
    const char* record;
  };
  const std::vector<Case> cases = {
      {"cell", "  5.4320  90.0000 -0.0000   0.5000", "cell 5.432 90 -0 0.5"},
      {"x", "0.0000 .000 12 1.0e-05 100.", "x 0 0 12 1.0e-05 100"},
      {"spgroup", "P-1 2 1", "spgroup P-1 2 1"},
      {"symmetry", "x\ty  1/2+z", "symmetry x y 1/2+z"},
      {"title", "", "title"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int pos = 0;
    EXPECT_EQ(labeledrecord(c.label, c.text, pos), c.record);
    // pos is moved to the end of the text, so a caller can tell that nothing is left.
    EXPECT_EQ(pos, static_cast<int>(std::string(c.text).size()));
  }
  int pos = 4;  // the words after position 4
  EXPECT_EQ(labeledrecord("k", "abc def 2.50", pos), "k def 2.5");
  pos = 0;
  // A single word of 300 characters is cut to 80.
  EXPECT_EQ(labeledrecord("k", std::string(300, 'y'), pos), "k " + std::string(80, 'y'));
}

class Files : public M50Test {};

TEST_F(Files, SkipcommentsStopsBeforeData) {
  // The last "#" has no line end and must still count as a comment record.
  m50test::writebytes("c.txt", "# one\n* two\ndata\n#");
  ASSERT_EQ(unitopen(20, "c.txt", UnitForm::Formatted, "old"), UnitOk);
  units.ErrFlag = 0;
  skipcomments(20);
  EXPECT_EQ(units.ErrFlag, 0);
  std::string rec;
  // The data record must not have been used up by the skipping: the next read has to return it.
  unitreadrecord(20, rec);
  EXPECT_EQ(rec, "data");
  skipcomments(20);
  EXPECT_EQ(units.ErrFlag, 2);  // only comments left
  unitclose(20);
}

TEST_F(Files, WritelabeledrecordWritesOneRecord) {
  ASSERT_EQ(unitopen(20, "w.txt", UnitForm::Formatted, "replace"), UnitOk);
  int pos = 0;
  writelabeledrecord(20, "lambda", "   1.54180 radtype 1", pos);
  unitclose(20);
  EXPECT_EQ(m50test::readbytes("w.txt"), "lambda 1.5418 radtype 1\n");
}

}  // namespace
