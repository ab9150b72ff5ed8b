// The data-reduction set-up and the look at an import's output file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crystal/model/cabs.h"
#include "crystal/model/comp.h"
#include "datred/import/codaldr.h"
#include "datred/import/nastavm95.h"
#include "datred/import/prelimdatred.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/iom95.h"
#include "files/m50/setbasic.h"
#include "datred/import_scratch.h"
#include "platform/dll/dllmessages.h"
#include "platform/blocks/cross.h"
#include "platform/files/fileunits.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;
using importtest::ImportTest;
namespace fs = std::filesystem;

namespace {

// Records 1..n with times t; record 2 carries a measured profile (lines "prof0" and "prof1").
void writerecords(const std::string& name, const std::vector<float>& times, const std::string& head = "") {
  // The head goes in before the unit is opened, so the "unknown" open finds a file that already
  // has its text; an empty head gives an empty file.
  datredtest::writebytes(name, head);
  ASSERT_EQ(unitopen(95, name, UnitForm::Formatted, "unknown"), UnitOk);
  std::string line;
  // Reading to the end of the file puts the unit behind the head, so the records written below
  // follow it instead of replacing it. With an empty head the loop ends at once.
  while (unitreadrecord(95, line) == UnitOk) {
  }
  for (std::size_t i = 0; i < times.size(); i++) {
    // Both blocks are cleared for each record; otherwise the profile set for record 2 would still
    // be there when record 3 is written.
    resetm95refl();
    resetprfr();
    m95refl.RefNo95 = static_cast<int>(i) + 1;
    m95refl.Ih95(1) = static_cast<int>(i) + 1;
    m95refl.Ri95 = 100.f;
    m95refl.Rs95 = 10.f;
    m95refl.Time95 = times[i];
    m95refl.Flag95(1) = m95refl.Flag95(2) = 1;
    // Index 1 is record 2, the one with the profile: 12 points with counts 10, 20 .. 120, in both
    // the measured and the edited array. A call with a single time therefore writes no profile.
    if (i == 1) {
      prfr.NPrf = 12;
      for (int j = 1; j <= 12; j++) prfr.PrfCounts(j) = prfr.PrfCountsEd(j) = 10 * j;
    }
    drputreflectiontom95(95);
  }
  unitclose(95);
}

int answer = 0;  // 0 Append, 1 Rewrite, 2 Esc
bool asked = false;
std::string asktitle;

// Runs while the question is open. The title is copied before a key is pressed, since the test
// compares it after the question has gone.
void answerquestion() {
  asked = true;
  asktitle = std::string(usedpart(quest.QuestTitle(quest.QuestLast)));
  // Esc ends the question by itself, so the function returns before the Enter at its end is
  // queued.
  if (answer == 2) {
    key(KeyEsc);
    return;
  }
  // Only Rewrite needs a click. For Append the Enter alone is enough, as that choice is already
  // set when the question opens.
  if (answer == 1) {
    const int i = findbox("%Rewrite");
    click(cross.CrwXMin(i), cross.CrwXMax(i), cross.CrwYMin(i), cross.CrwYMax(i));
  }
  dllscriptcall([] { key(KeyEnter); });
}

class Nastav : public ImportTest {};

TEST_F(Nastav, CountsRecordsProfileLinesAndTheLastTime) {
  struct Case {
    const char* what;
    std::vector<float> times;
    const char* head;
    int answer;
    // nref is the count expected after the question, lines the count from countm95 before it. Of
    // ich only zero or non-zero is compared.
    int nref, lines, ich;
    bool asked;
  };
  // A record takes two lines and the profile of record 2 two more: three records give 3*2+2 = 8,
  // two give 6, and a single one gives 2. The three lines of an import head are not in the count,
  // so the second case also expects 6.
  const Case cases[] = {
      {"three, append", {1.5f, 2.5f, 3.25f}, "", 0, 3, 8, 0, true},
      {"after an import head", {1.f, 2.f}, "import_report_begin\na.hkl\nimport_report_end\n", 0, 2, 6, 0, true},
      {"rewrite", {1.f, 2.f, 4.f}, "", 1, 0, 8, 0, true},
      {"esc", {1.f}, "", 2, 1, 2, 1, true},
      {"empty", {}, "", 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writerecords("s.m95", c.times, c.head);
    const std::string before = datredtest::readbytes("s.m95");
    ASSERT_EQ(unitopen(95, "s.m95", UnitForm::Formatted, "unknown"), UnitOk);
    // The start value -1 is not an expected result, so an output that countm95 leaves unset shows
    // up, also in the empty case where zeros are expected.
    int nref = -1, l = -1, ich = -1;
    countm95(nref, l, ich);
    EXPECT_EQ(nref, static_cast<int>(c.times.size()));
    EXPECT_EQ(l, c.lines);
    if (!c.times.empty()) { EXPECT_FLOAT_EQ(zakladd.TimeLast, c.times.back()); }
    // The count has read through the unit, so it is put back to the start before nastavm95 gets
    // it.
    unitrewind(95);
    dllscriptreset();
    answer = c.answer;
    asked = false;
    // The answer has to be queued before the call, because nastavm95 does not return until the
    // question is closed. For the empty file no question opens and asked stays false.
    dllscriptcall(answerquestion);
    // nref goes in as the count and comes back as the number of records kept: 3 stays 3 after
    // Append and becomes 0 after Rewrite. Esc leaves it at 1 and is reported through ich.
    nastavm95("Data reduction file", nref, ich);
    EXPECT_EQ(asked, c.asked);
    if (c.asked) {
      EXPECT_EQ(asktitle, "Data reduction file already contains " + std::to_string(c.times.size()) + " reflections");
    }
    EXPECT_EQ(nref, c.nref);
    EXPECT_EQ(ich != 0, c.ich != 0);
    if (ich == 0) {
      // A line written now follows the kept records, or starts the file anew.
      unitwriterecord(95, "next");
      unitclose(95);
      const std::string after = datredtest::readbytes("s.m95");
      EXPECT_EQ(after, (c.answer == 1 ? std::string() : before) + "next\n");
    }
    // After Esc the block above is skipped and unit 95 has not been closed here; the next case
    // opens it again in writerecords.
    unitcloseall();
  }
}

class Prelim : public ImportTest {};

TEST_F(Prelim, CodaldrQuitsOnlyOnYes) {
  for (const char* answer : {"No", "Yes"}) {
    // The scripted lambdas capture nothing, so the button text is kept in a static string that
    // they can reach.
    static std::string a;
    a = answer;
    dllscriptreset();
    // The message first, then the question.
    dllscriptcall([] {
      // Enter closes the message. The button press sits in a nested call because the question
      // opens only after that.
      key(KeyEnter);
      dllscriptcall([] { pressbutton(a); });
    });
    units.ErrFlag = 0;
    codaldr();
    EXPECT_EQ(units.ErrFlag, a == "Yes" ? 1 : 0) << answer;
  }
}

TEST_F(Prelim, M95WithoutM94IsRefused) {
  writerecords("s.m95", {1.f});
  // Only the flag of .m95 is set here; the flag of .m94 is ExistM(6), which the tests below set
  // together with it.
  units.ExistM(7) = 1;
  prelimdatred();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(console().find("the file M95 exist but the M94 doesn't"), std::string::npos);
}

TEST_F(Prelim, CountsRecordsFormulaOfM50WinsAndWritesTheSummaryFragment) {
  // The four characters of "end\n" are replaced by the two new lines and a new "end", so the
  // formula stands inside the block and not behind its end.
  usem50(std::string(datredtest::P21cM50).replace(std::string(datredtest::P21cM50).find("end\n"), 4,
                                                  "chemform C6 H6\nunitsnumb 4\nend\n"));
  ASSERT_EQ(units.ErrFlag, 0);
  setbasicm94();
  ASSERT_EQ(units.ErrFlag, 0);
  // .m94 with another formula and no count.
  std::string m94 = datredtest::readbytes("s.m94");
  const std::size_t f = m94.find("formula");
  ASSERT_NE(f, std::string::npos);
  // Only the text up to the line end is replaced, so the newline and the lines after it stay. The
  // file now says C7 H8 while .m50 says C6 H6, which shows below whose formula is kept.
  m94.replace(f, m94.find('\n', f) - f, "formula C7 H8");
  datredtest::writebytes("s.m94", m94);
  writerecords("s.m95", {1.f, 2.f, 3.f});
  units.ExistM(6) = units.ExistM(7) = 1;
  prelimdatred();
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(m94info.nref95, 3);
  // Record 2 has a profile and still 0 is expected: the first record decides, as the next test
  // shows from the other side.
  EXPECT_EQ(zakladd.ProfPresent, 0);
  for (int i = 1; i <= 3; i++) EXPECT_EQ(gauss.NGrid(i), 10);
  // The count and the formula are wiped in memory before .m94 is read again, so the values checked
  // below can only come from what prelimdatred wrote to disk.
  resetm94info();
  cabs.Formula = std::string(80, ' ');
  iom94(0);
  EXPECT_EQ(m94info.nref95, 3);
  EXPECT_EQ(std::string(usedpart(cabs.Formula)), "C6 H6");
  EXPECT_EQ(datredtest::readbytes("s_datred.tmp"), "datred\nstandards: ?\nstandards:\nabsorption: ?\nend\n");
}

TEST_F(Prelim, FirstRecordWithAProfileSetsProfPresent) {
  usem50(datredtest::P21cM50);
  setbasicm94();
  writerecords("s.m95", {1.f, 2.f});
  // The record with the profile first.
  std::string text = datredtest::readbytes("s.m95");
  const std::vector<std::string> l = datredtest::lines(text);
  ASSERT_EQ(l.size(), 6u);
  datredtest::writebytes("s.m95", l[2] + "\n" + l[3] + "\n" + l[4] + "\n" + l[5] + "\n" + l[0] + "\n" + l[1] + "\n");
  units.ExistM(6) = units.ExistM(7) = 1;
  prelimdatred();
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(zakladd.ProfPresent, 1);
}

TEST_F(Prelim, OnlyM50WritesM94AndACancelledFirstImportDeletesItAgain) {
  usem50(datredtest::P21cM50);
  units.M50Lack = 0;
  units.ExistM(6) = units.ExistM(7) = 0;
  dllscriptreset();
  dllscriptcall([] {
    // The form of the first import is open and .m94 is on disk.
    EXPECT_TRUE(fs::exists("s.m94"));
    // Esc cancels the form after .m94 has been seen on disk, so its absence after the call means
    // that it was deleted and not that it was never written.
    key(KeyEsc);
  });
  prelimdatred();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_FALSE(fs::exists("s.m94"));
  EXPECT_FALSE(fs::exists("s.m95"));
  EXPECT_EQ(datredtest::readbytes("s.m50"), datredtest::P21cM50);
}

}  // namespace
