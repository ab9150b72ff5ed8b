// The import manager: the import report read and written back, new files, deletion and the
// merge into .m95, the clean-up of its temporary files, and the kind of twinning.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "crystal/model/scal.h"
#include "crystal/model/twin.h"
#include "datred/reflfile/editm9.h"
#include "datred/import/em9importfile.h"
#include "datred/import/importreflections.h"
#include "datred/datred_scratch.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/m94info.h"
#include "platform/files/fileunits.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"

using namespace vorn;
using namespace datredtest;
namespace fs = std::filesystem;

namespace {

// A report of a Datred file (with its associated file) and of a SHELX file.
const char* const Report =
    "import_report_begin\n"
    "old.m95\n"
    "old.m94\n"
    "    5    3    1    1    4    F    1    1    1   0.010   0.010   0.010   1.00000\n"
    "  1.000000  0.000000  0.000000\n"
    "  0.000000  1.000000  0.000000\n"
    "  0.000000  0.000000  1.000000\n"
    "(i6,3i4,4f7.2,2e15.6,f10.3,2i2/2e15.6,8f8.4)\n"
    "         2\n"
    "data.hkl\n"
    "    3    3    2    1    4    T    1    1    1   0.001   0.001   0.001   0.50000\n"
    "  0.000000  0.000000  1.000000\n"
    "  0.000000 -1.000000  0.000000\n"
    "  1.000000  0.000000  0.000000\n"
    "(3i4,2f8.2)\n"
    "         1\n"
    "import_report_end\n";

// Reads text into list and returns what the writer makes of that list, so a caller can compare the
// two texts. Unit 40 serves both files in turn and has to be closed between them.
std::string reportof(const std::string& text, ImportList& list) {
  writebytes("r.txt", text);
  EXPECT_EQ(unitopen(40, "r.txt", UnitForm::Formatted, "old"), UnitOk);
  std::string first;
  // The begin line is taken off first: em9readimportreport is called with the unit standing on the
  // line after it.
  unitreadrecord(40, first);
  const bool read = em9readimportreport(40, list);
  unitclose(40);
  EXPECT_TRUE(read);
  EXPECT_EQ(unitopen(40, "w.txt", UnitForm::Formatted, "unknown"), UnitOk);
  EXPECT_TRUE(em9writeimportreport(40, list));
  unitclose(40);
  return readbytes("w.txt");
}

// Temporary files of the import left in the scratch directory (units 10 to 39).
int temporaryfiles() {
  int n = 0;
  // Units from 10 on have two digits, so to_string gives the same ending as the (i2.2) format used
  // further down.
  for (int u = 10; u <= 39; ++u) n += fs::exists("s.l" + std::to_string(u)) ? 1 : 0;
  return n;
}

class ImportManagerTest : public DatredTest {
 protected:
  void SetUp() override {
    DatredTest::SetUp();
    readm50(P21cM50);
    // With both flags at 0 start() takes the structure as fresh. A test that goes on from an
    // existing s.m95 must set them to 1 itself.
    units.ExistM(6) = units.ExistM(7) = 0;
    em9basic.TwinKind = 0;
    scal.NScales = 0;
  }
};

TEST_F(ImportManagerTest, ReportReadsAndWritesBackByteForByte) {
  ImportList list;
  EXPECT_EQ(reportof(Report, list), Report);
  ASSERT_EQ(list.nFiles, 2);
  EXPECT_EQ(list.at(1).ImpAssoc, "old.m94");
  // The report gives no second name for data.hkl; the list then holds one blank, not an empty
  // string.
  EXPECT_EQ(list.at(2).ImpAssoc, " ");
  EXPECT_TRUE(list.at(2).ImpTransform);
  // The matrix lines are rows: the first line of data.hkl, 0 0 1, puts its 1 into mat(1, 3).
  EXPECT_FLOAT_EQ(list.at(2).mat(1, 3), 1.f);
  EXPECT_FLOAT_EQ(list.at(2).mat(2, 2), -1.f);
  EXPECT_EQ(list.at(1).ImpFirst, 1);
  EXPECT_EQ(list.at(1).ImpLast, 2);
  // The ranges run on through the files. With 2 and 1 reflections the first file covers 1 to 2 and
  // the second 3 to 3.
  EXPECT_EQ(list.at(2).ImpFirst, 3);
  EXPECT_EQ(list.at(2).ImpLast, 3);
}

TEST_F(ImportManagerTest, ReportMendsZeroAccuracyAndFactorAndRenewsTheDatredFormat) {
  std::string text = Report;
  // find() stops at the first match, so just the entry of old.m95 is changed. Old and new text
  // have the same 34 characters, which keeps the columns of the line.
  text.replace(text.find("   0.010   0.010   0.010   1.00000"), 34, "   0.000   0.000   0.000   0.00000");
  text.replace(text.find("(i6,3i4,4f7.2,2e15.6,f10.3,2i2/2e15.6,8f8.4)"), 44, "(i6,3i4,4f7.2,2f9.1,f10.3,2i2/2e15.6,7f8.4)");
  // A name line followed by a line that is not numeric gives the associated file for any kind.
  text.replace(text.find("data.hkl\n"), 9, "data.hkl\nnotes.txt\n");
  ImportList list;
  const std::string back = reportof(text, list);
  ASSERT_EQ(list.nFiles, 2);
  EXPECT_FLOAT_EQ(list.at(1).ImpAccuracy[0], 0.01f);
  EXPECT_FLOAT_EQ(list.at(1).ImpAccuracy[2], 0.01f);
  EXPECT_FLOAT_EQ(list.at(1).ImpFactor, 1.f);
  EXPECT_EQ(list.at(1).ImpFormat, "(i6,3i4,4f7.2,2e15.6,f10.3,2i2/2e15.6,8f8.4)");
  EXPECT_EQ(list.at(2).ImpAssoc, "notes.txt");
  // The list holds notes.txt, yet the text written equals Report, which has no such line: the
  // writer leaves the associated name out for the second file. The mended accuracy, factor and
  // format also come out as Report has them.
  EXPECT_EQ(back, Report);
}

TEST_F(ImportManagerTest, DamagedReportIsAReadErrorNamingTheFile) {
  std::string text = Report;
  // This is the count of the last file, the last value before the end line. The reader has by then
  // taken in a whole first file and must still return false.
  text.replace(text.find("         1\n"), 11, "       one\n");
  writebytes("r.txt", text);
  ASSERT_EQ(unitopen(40, "r.txt", UnitForm::Formatted, "old"), UnitOk);
  std::string first;
  unitreadrecord(40, first);
  ImportList list;
  messages();
  EXPECT_FALSE(em9readimportreport(40, list));
  unitclose(40);
  EXPECT_NE(messages().find("r.txt"), std::string::npos);
}

// The reader of the tests: a SHELX file on I through the batch dialog.
std::string nextname;
// Takes the place of the file dialog that the manager calls through its reader member. The name
// comes from nextname, which has to be set before newfile() or reimport() is called.
void shelxreader(int unit, ImpFile& f, int& nrefl, int& ich) {
  f.ImpKind = ImpShelxI;
  f.ImpName = nextname;
  em9importfile(unit, f, nrefl, ich);
}

// A fresh structure with the one-reflection file a.hkl imported into m.
bool onefile(ImportManager& m) {
  writebytes("a.hkl", "   1   0   0   10.00    1.00\n");
  m.reader = shelxreader;
  bool fresh = false;
  nextname = "a.hkl";
  // Needs the existence flags at 0, as SetUp leaves them; otherwise fresh is false and the test
  // stops at its first assertion.
  return m.start(fresh) && fresh && m.newfile();
}

TEST_F(ImportManagerTest, TwoNewFilesMergeIntoM95AndDeletingOneLeavesOne) {
  // The 0 0 0 line ends the list and isn't counted, so a.hkl gives 2 reflections. b.hkl has no
  // such line and ends with the file.
  writebytes("a.hkl", "   1   0   0   10.00    1.00\n   0   1   0   20.00    2.00\n   0   0   0    0.00    0.00\n");
  writebytes("b.hkl", "   0   0   1   30.00    3.00\n");
  ImportManager m;
  m.reader = shelxreader;
  bool fresh = false;
  ASSERT_TRUE(m.start(fresh));
  EXPECT_TRUE(fresh);
  nextname = "a.hkl";
  ASSERT_TRUE(m.newfile());
  nextname = "b.hkl";
  ASSERT_TRUE(m.newfile());
  ASSERT_EQ(m.list.nFiles, 2);
  EXPECT_EQ(m.list.at(2).ImpScale, 2);  // NScales + 1 after the first file
  EXPECT_EQ(m.list.at(2).ImpFirst, 3);
  EXPECT_EQ(m.list.at(2).ImpLast, 3);
  // The unit is noted before finish(), because it names the temporary file whose removal is
  // checked afterwards.
  const int unit2 = m.list.at(2).ImpUnit;
  std::string number;
  ASSERT_EQ(recwrite("(i2.2)", {unit2}, number), RecOk);
  EXPECT_TRUE(fs::exists("s.l" + number));
  m.finish(true);
  EXPECT_FALSE(fs::exists("s.l" + number));
  EXPECT_EQ(m94info.nref95, 3);
  const std::vector<std::string> l = lines(readbytes("s.m95"));
  ASSERT_GE(l.size(), 2u);
  EXPECT_EQ(l[0], "import_report_begin");
  ImportList back;
  // The merged file is read through a copy. Unit 40 stays open after the report, so the loop below
  // starts at the first reflection record.
  writebytes("r.txt", readbytes("s.m95"));
  ASSERT_EQ(unitopen(40, "r.txt", UnitForm::Formatted, "old"), UnitOk);
  std::string first;
  unitreadrecord(40, first);
  ASSERT_TRUE(em9readimportreport(40, back));
  ASSERT_EQ(back.nFiles, 2);
  EXPECT_EQ(back.at(1).ImpName, "a.hkl");
  EXPECT_EQ(back.at(1).ImpNRefl, 2);
  EXPECT_EQ(back.at(2).ImpNRefl, 1);
  // The records follow the report: two lines each, running numbers per file.
  int iend = 0, ierr = 0, n = 0;
  int numbers[3] = {};
  for (;;) {
    drgetreflectionfromm95(40, iend, ierr);
    if (iend != 0 || ierr != 0) break;
    // Stops a surplus record before it is written past the end of numbers.
    ASSERT_LT(n, 3);
    numbers[n++] = m95refl.RefNo95;
  }
  unitclose(40);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(numbers[0], 1);
  EXPECT_EQ(numbers[1], 2);
  EXPECT_EQ(numbers[2], 1);

  // A second run reads the report back, deletes the first file and keeps the second.
  ImportManager again;
  units.ExistM(6) = units.ExistM(7) = 1;
  ASSERT_TRUE(again.start(fresh));
  EXPECT_FALSE(fresh);
  ASSERT_EQ(again.list.nFiles, 2);
  // The second file moves up to place 1 and its range is renumbered: 3 to 3 becomes 1 to 1.
  again.remove(1);
  ASSERT_EQ(again.list.nFiles, 1);
  EXPECT_EQ(again.list.at(1).ImpName, "b.hkl");
  EXPECT_EQ(again.list.at(1).ImpFirst, 1);
  again.finish(true);
  EXPECT_EQ(m94info.nref95, 1);
  EXPECT_EQ(temporaryfiles(), 0);
}

TEST_F(ImportManagerTest, RefusedReimportKeepsTheFileAndItsReflections) {
  ImportManager m;
  ASSERT_TRUE(onefile(m));
  const int unit = m.list.at(1).ImpUnit;
  // The file is damaged now: the reading fails after its first record.
  writebytes("a.hkl", "   1   0   0   10.00    1.00\n   x\n");
  // nextname is still a.hkl from onefile(), so the same name is read again. The old temporary file
  // may be given up only after the new reading has succeeded.
  m.reimport(1);
  EXPECT_EQ(m.list.at(1).ImpUnit, unit);
  EXPECT_EQ(m.list.at(1).ImpNRefl, 1);
  // The temporary file is still open on its unit, at a place left by earlier work, so it is
  // rewound before its first record is read.
  unitrewind(unit);
  int iend = 0, ierr = 0;
  drgetreflectionfromm95(unit, iend, ierr);
  EXPECT_EQ(iend, 0);
  EXPECT_EQ(m95refl.Ih95(1), 1);
  m.cleanup();
}

TEST_F(ImportManagerTest, DeletingTheOnlyFileDeletesM95) {
  ImportManager m;
  ASSERT_TRUE(onefile(m));
  m.finish(true);
  ASSERT_TRUE(fs::exists("s.m95"));
  ImportManager again;
  units.ExistM(6) = units.ExistM(7) = 1;
  bool fresh = false;
  ASSERT_TRUE(again.start(fresh));
  again.remove(1);
  // With an empty list finish(true) removes s.m95 instead of writing one without reflections, and
  // the count goes to 0.
  again.finish(true);
  EXPECT_FALSE(fs::exists("s.m95"));
  EXPECT_EQ(m94info.nref95, 0);
}

TEST_F(ImportManagerTest, M95WithoutReportIsKeptUnlessReplacingIsConfirmed) {
  ASSERT_TRUE(writem95({{1, 2, 3, 100.f, 5.f}}));
  const std::string before = readbytes("s.m95");
  writebytes("a.hkl", "   1   0   0   10.00    1.00\n");
  ImportManager m;
  m.reader = shelxreader;
  units.ExistM(6) = units.ExistM(7) = 1;
  iom94(1);
  bool fresh = true;
  ASSERT_TRUE(m.start(fresh));
  EXPECT_FALSE(fresh);
  // An s.m95 with reflections but no report is neither fresh nor a list of files. plainm95 marks
  // this third state, in which finish() asks before it replaces the file.
  EXPECT_TRUE(m.plainm95);
  EXPECT_EQ(m.list.nFiles, 0);
  nextname = "a.hkl";
  ASSERT_TRUE(m.newfile());
  // The question of the replacement is answered with its default, No.
  m.finish(true);
  EXPECT_EQ(readbytes("s.m95"), before);
}

TEST_F(ImportManagerTest, ShortM95AfterItsReportLeavesNoTemporaryFile) {
  std::string text = Report;
  // The report promises 2 + 1 reflections, but a single line follows, half of one two-line record.
  // start() fails while it is sharing out the records, when temporary files may already be open.
  writebytes("s.m95", text + "     1   1   0   0   0.00   0.00   1.00   1.00   0.100000E+02   0.100000E+01     0.100 1 1\n");
  const std::string before = readbytes("s.m95");
  units.ExistM(6) = units.ExistM(7) = 1;
  iom94(1);
  ImportManager m;
  bool fresh = false;
  messages();
  EXPECT_FALSE(m.start(fresh));
  EXPECT_EQ(readbytes("s.m95"), before);
  EXPECT_EQ(temporaryfiles(), 0);
}

TEST_F(ImportManagerTest, TwinKindFollowsTheTwinMatrices) {
  struct Case {
    float m12;        // element (1, 2) of the second domain's matrix
    bool modulated;   // a vector that the twin operation moves
    int kind;
  };
  // Whole-number elements give kind 1, the fraction 1/3 gives kind 2, and 0.4142136, no simple
  // fraction, gives kind 3. In the last case the matrix is whole but the modulation vector isn't
  // kept, which also gives 3.
  const Case cases[] = {{1.f, false, 1}, {1.f / 3.f, false, 2}, {0.4142136f, false, 3}, {0.f, true, 3}};
  for (const Case& c : cases) {
    resettwin();
    twin.NTwin = 2;
    for (int i = 1; i <= 3; ++i) twin.RTw(i, i, 2) = 1.f;
    twin.RTw(1, 2, 2) = c.m12;
    // The value 0 marks the mirror case. It is a literal from the table, so the exact comparison
    // holds.
    if (c.m12 == 0.f) {
      // A mirror x <-> y: q = (0.3, 0, 0) goes to (0, 0.3, 0).
      twin.RTw(1, 1, 2) = twin.RTw(2, 2, 2) = 0.f;
      twin.RTw(1, 2, 2) = twin.RTw(2, 1, 2) = 1.f;
    }
    modul.NDimI = c.modulated ? 1 : 0;
    modul.NDim = 3 + modul.NDimI;
    modul.QVec(1, 1, 1, 1) = 0.3f;
    em9settwinkind();
    EXPECT_EQ(em9basic.TwinKind, c.kind) << c.m12;
  }
  // twin and modul are shared by all tests of the program, so they are put back for the next one.
  resettwin();
  modul.NDimI = 0;
  modul.NDim = 3;
}

}  // namespace
