// The reading of reflection files of other programs into .m95 records: every layout against
// the values of tools/ref/reflimport_ref.py, the end rules, the rejections and the errors.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/scal.h"
#include "crystal/model/twin.h"
#include "datred/reflfile/editm9.h"
#include "datred/import/em9importfile.h"
#include "datred/import/em9importformats.h"
#include "datred/import/importreflections.h"
#include "datred/goniometer/setrotmataboutaxis.h"
#include "datred/datred_scratch.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m94info.h"
#include "files/m50/setbasic.h"
#include "files/reflfiles/m95refl.h"
#include "platform/blocks/konst.h"
#include "platform/files/fileunits.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"

using namespace vorn;
using namespace datredtest;

namespace {

// A copy of the fields under test. It is needed because m95refl is one shared record that the next
// read overwrites.
struct Read {
  int ih[3];
  float ri, rs, theta;
  int set, twin;
  float path, lambda;
  float dircos[6];
};

std::string data(const std::string& name) { return fixture("reflimport/" + name); }

class ReadImportTest : public DatredTest {
 protected:
  // The structure has to be read before setbasicm94(), which takes the basic data over from it.
  // TwinKind and NScales are then set to 0, so that twinning or scales left by another test have
  // no influence.
  void SetUp() override {
    DatredTest::SetUp();
    readm50(P21cM50);
    // The data-reduction basic data from the structure, as the import manager starts.
    setbasicm94();
    em9basic.TwinKind = 0;
    scal.NScales = 0;
  }
  // Reads file (written into the scratch directory from text) with f; the records written.
  std::vector<Read> run(ImpFile& f, const std::string& name, const std::string& text, int& ich) {
    // Writes the text, imports it into a new temporary unit and reads the result back through the
    // ordinary .m95 reader. The records compared have thus been through the formatted output, with
    // its rounding. ich passes to the caller unjudged, because some tests expect a refusal.
    writebytes(name, text);
    f.ImpName = name;
    int unit = 0;
    em9newimpfile(unit);
    EXPECT_EQ(units.ErrFlag, 0);
    int nrefl = -1;
    em9readimport(unit, f, nrefl, ich);
    std::vector<Read> out;
    unitrewind(unit);
    for (;;) {
      int iend = 0, ierr = 0;
      drgetreflectionfromm95(unit, iend, ierr);
      // A reading error ends the loop just as the end of the file does. The comparison of nrefl
      // with the size of the list below catches records lost that way.
      if (iend != 0 || ierr != 0) break;
      const M95refl& m = m95refl;
      // The order follows the members of Read: theta comes from Ang95(3), the data set from
      // Flag95(1), the twin domain from Flag95(2) and the path from TBar95.
      Read r{{m.Ih95(1), m.Ih95(2), m.Ih95(3)}, m.Ri95, m.Rs95, m.Ang95(3), m.Flag95(1), m.Flag95(2), m.TBar95,
             m.Lambda95, {}};
      for (int i = 0; i < 6; ++i) r.dircos[i] = m.DirCos95.data()[i];
      out.push_back(r);
    }
    EXPECT_EQ(nrefl, static_cast<int>(out.size()));
    unitclose(unit, true);
    return out;
  }
  // Imports the datred file d.m95 with d.m94 into a new temporary file; its unit, left open.
  int readdatred(int& nrefl, int& ich) {
    // The unit is returned even when the import was refused, and the caller has to close it.
    ImpFile f;
    f.ImpKind = ImpDatred;
    f.ImpAssoc = "d.m94";
    f.ImpName = "d.m95";
    int unit = 0;
    em9newimpfile(unit);
    nrefl = 0;
    em9readimport(unit, f, nrefl, ich);
    return unit;
  }
  // Exchanges h and l and turns the sign of k, so (1 2 3) becomes (3 -2 1). The determinant is +1.
  // unitmatrix(3) comes first because only five elements are set afterwards and the others must be
  // 0.
  static ImpFile transformed(int kind) {
    ImpFile f;
    f.ImpKind = kind;
    f.ImpTransform = true;
    f.unitmatrix(3);
    f.mat(1, 1) = f.mat(3, 3) = 0.f;
    f.mat(1, 3) = f.mat(3, 1) = 1.f;
    f.mat(2, 2) = -1.f;
    return f;
  }
};

// Relative agreement at the precision that e15.6 prints, and that squares of single-precision
// amplitudes keep.
void near(float got, double want, const std::string& what) {
  // The absolute part keeps the check usable when the wanted value is 0. For 100 the whole
  // tolerance is about 0.0005.
  EXPECT_NEAR(got, want, 5e-6 * std::fabs(want) + 1e-6) << what;
}

TEST_F(ReadImportTest, EveryLayoutGivesTheReferenceRecords) {
  struct Case {
    int kind;  // 0: free format of kind 7
    const char* file;
    const char* format;
  };
  // A format is given for kinds 6 and 7, whose layout is general. For the others the reader builds
  // its own.
  const Case cases[] = {{1, "kind1.m90", ""},         {2, "kind2.hkl", ""},
                        {3, "kind3.hkl", ""},         {4, "kind4.hkl", ""},
                        {8, "kind8.hkl", ""},         {10, "kind10.hk5", ""},
                        {6, "kind6.hkl", "(3f8.3,2f10.2)"}, {7, "kind7.hkl", "( 3I4 , 2F8.2 )"},
                        {0, "free.hkl", "*"}};
  std::istringstream ref(data("expected.txt"));
  std::vector<std::vector<double>> expected;
  // One row for each expected record: kind, h, k, l, intensity, sigma, theta, data set and twin
  // domain. The rows of all layouts share one file and are picked out by the kind in column 0.
  for (std::string l; std::getline(ref, l);) {
    std::istringstream w(l);
    std::vector<double> v;
    for (double x; w >> x;) v.push_back(x);
    expected.push_back(v);
  }
  for (const Case& c : cases) {
    // Kind 0 exists only in this table and in the reference file. The import itself gets 7, while
    // the rows are still selected with 0.
    ImpFile f = transformed(c.kind == 0 ? 7 : c.kind);
    f.ImpFormat = c.format;
    int ich = -1;
    const std::vector<Read> got = run(f, c.file, data(c.file), ich);
    ASSERT_EQ(ich, 0) << c.file;
    std::vector<std::vector<double>> want;
    for (const auto& e : expected)
      if (static_cast<int>(e[0]) == c.kind) want.push_back(e);
    // Stops here when the numbers differ, since the loop below indexes want with the positions of
    // got.
    ASSERT_EQ(got.size(), want.size()) << c.file;
    for (std::size_t i = 0; i < got.size(); ++i) {
      const std::string at = std::string(c.file) + " record " + std::to_string(i + 1);
      for (int j = 0; j < 3; ++j) EXPECT_EQ(got[i].ih[j], static_cast<int>(want[i][1 + j])) << at;
      near(got[i].ri, want[i][4], at + " I");
      near(got[i].rs, want[i][5], at + " sig(I)");
      // Angles are written with two decimals, so rounding alone can shift theta by 0.005.
      EXPECT_NEAR(got[i].theta, want[i][6], 0.006) << at;
      EXPECT_EQ(got[i].set, static_cast<int>(want[i][7])) << at;
      EXPECT_EQ(got[i].twin, static_cast<int>(want[i][8])) << at;
    }
  }
}

TEST_F(ReadImportTest, GeneralFormatsAreStoredWithoutBlanksAndKnowRealIndices) {
  struct Case {
    const char* format;
    const char* stored;
    bool real;
    bool free;
  };
  // Blanks go and letters become lower case. The indices count as real when their own fields are f
  // or e: the i3 at the end of the third format does not change that, and neither do the f fields
  // for the intensity in the second.
  const Case cases[] = {{"(3f8.3,2f10.2)", "(3f8.3,2f10.2)", true, false},
                        {"( 3I4 , 2F8.2 )", "(3i4,2f8.2)", false, false},
                        {"(3e10.3,2f8.2,i3)", "(3e10.3,2f8.2,i3)", true, false},
                        {"( * )", "(*)", false, true}};
  for (const Case& c : cases) {
    ImpFile f;
    f.ImpKind = ImpGeneralI;
    f.ImpFormat = c.format;
    writebytes("g.hkl", "1 2 3 4.0 1.0\n");
    ASSERT_EQ(unitopen(30, "g.hkl", UnitForm::Formatted, "old"), UnitOk);
    ImpFormatReader reader;
    int ich = -1;
    // Rewrites ImpFormat inside f, so the stored text is checked in f and not in the reader.
    reader.prepare(f, 30, ich);
    unitclose(30);
    EXPECT_EQ(ich, 0) << c.format;
    EXPECT_EQ(f.ImpFormat, c.stored);
    EXPECT_EQ(reader.RealIndices, c.real) << c.format;
    EXPECT_EQ(reader.FreeFormat, c.free) << c.format;
  }
}

TEST_F(ReadImportTest, FreeFormatSeparatesSignsWrittenAgainstTheNumberBefore) {
  ImpFile f;
  f.ImpKind = ImpGeneralI;
  f.ImpFormat = "*";
  int ich = -1;
  // "2-3" has to be split into 2 and -3. Taken as one word, it would leave four values for the
  // five fields.
  const std::vector<Read> got = run(f, "f.hkl", "1 2-3 100.5 2.1\n", ich);
  ASSERT_EQ(ich, 0);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].ih[0], 1);
  EXPECT_EQ(got[0].ih[1], 2);
  EXPECT_EQ(got[0].ih[2], -3);
  EXPECT_FLOAT_EQ(got[0].ri, 100.5f);
  EXPECT_FLOAT_EQ(got[0].rs, 2.1f);
}

TEST_F(ReadImportTest, AmplitudesBecomeIntensitiesOnBothBranches) {
  // F 2, sig 3: sig(F) >= F gives 2 sig^2; F 3, sig 2 gives 2 F sig.
  ImpFile f;
  f.ImpKind = ImpGeneralF;
  f.ImpFormat = "(3i4,2f8.2)";
  // The factor applies to the intensity after squaring and not to the amplitude. F 2 gives 0.5 * 4
  // = 2 and sigma 0.5 * 2 * 9 = 9, while F 3 gives 4.5 and 0.5 * 2 * 3 * 2 = 6.
  f.ImpFactor = 0.5f;
  int ich = -1;
  const std::vector<Read> got = run(f, "a.hkl", "   1   0   0    2.00    3.00\n   0   1   0    3.00    2.00\n", ich);
  ASSERT_EQ(ich, 0);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_FLOAT_EQ(got[0].ri, 0.5f * 4.f);
  EXPECT_FLOAT_EQ(got[0].rs, 0.5f * 18.f);
  EXPECT_FLOAT_EQ(got[1].ri, 0.5f * 9.f);
  EXPECT_FLOAT_EQ(got[1].rs, 0.5f * 12.f);
}

TEST_F(ReadImportTest, IndicesOffIntegersAreRejectedNotRounded) {
  // Real indices 0.02 off under an accuracy of 0.01.
  ImpFile f;
  f.ImpKind = ImpGeneralI;
  f.ImpFormat = "(3f8.3,2f10.2)";
  int ich = -1;
  // 1.020 is 0.02 from an integer and is refused. 0.995 is 0.005 away, within the accuracy, and
  // becomes 1.
  const std::vector<Read> got = run(f, "r.hkl",
                                    "   1.000   0.000   0.000    100.00      1.00\n"
                                    "   1.020   1.000   0.000    200.00      2.00\n"
                                    "   0.000   1.000   0.995     50.00      1.00\n",
                                    ich);
  // A rejected reflection is no error: ich stays 0 and the record is missing from the result.
  ASSERT_EQ(ich, 0);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].ih[0], 1);
  EXPECT_EQ(got[1].ih[2], 1);
  // The rejected one is reported with its ratio in the summary.
  EXPECT_NE(messages().find("Summary of reflections which couldn't be imported"), std::string::npos);
}

TEST_F(ReadImportTest, BadRecordNamesFileAndRecordAndRefuses) {
  ImpFile f;
  f.ImpKind = ImpShelxI;
  // Starts at 0, the value for success, so the check below fails if the import leaves it alone.
  int ich = 0;
  // Called for its effect: messages that are already waiting are taken out, and the later search
  // sees those of this import alone.
  messages();
  run(f, "bad.hkl", "   1   0   0   10.00    1.00\n   1   x   0   10.00    1.00\n", ich);
  EXPECT_NE(ich, 0);
  const std::string m = messages();
  EXPECT_NE(m.find("bad.hkl"), std::string::npos) << m;
  EXPECT_NE(m.find("1   x   0"), std::string::npos) << m;
}

TEST_F(ReadImportTest, ValuesNotFiniteOrTooLargeAreErrorsNamingFileAndRecord) {
  // The damaged file of a hang: inf as an intensity.
  std::ifstream in(std::string(VORN_TEST_DATA) + "/fuzz/hang-em9filterpass-inf/s.hkl", std::ios::binary);
  std::stringstream damaged;
  damaged << in.rdbuf();
  // Makes sure that the stored file still holds the value this test is about. Without it, the
  // first case would test nothing.
  ASSERT_NE(damaged.str().find("inf"), std::string::npos);
  struct Case {
    int kind;
    std::string text, record;
  };
  // Apart from the words inf and nan, 1e308 does not fit into single precision, whereas 1e+30
  // does. The last case therefore shows that the limit lies below the largest float and that sigma
  // is checked as well as the intensity.
  const Case cases[] = {
      {ImpShelxF, damaged.str(), "1  -2   5     inf"},
      {ImpShelxI, "   1   0   0   10.00    1.00\n   1   1   0     nan    1.00\n", "1   1   0     nan"},
      {ImpShelxI, "   1   0   0   10.00    1.00\n   2   1   0   1e308    1.00\n", "2   1   0   1e308"},
      {ImpShelxI, "   1   0   0   10.00    1.00\n   3   1   0   10.00   1e+30\n", "3   1   0   10.00   1e+30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    ImpFile f;
    f.ImpKind = c.kind;
    int ich = 0;
    messages();
    run(f, "bad.hkl", c.text, ich);
    EXPECT_NE(ich, 0);
    const std::string m = messages();
    // The message must name the file and quote the damaged record, so that the user can find the
    // line.
    EXPECT_NE(m.find("bad.hkl"), std::string::npos) << m;
    EXPECT_NE(m.find(c.record), std::string::npos) << m;
  }
}

TEST_F(ReadImportTest, Hklf5RecordsThatDoNotTransformAreRejected) {
  ImpFile f;
  f.ImpKind = ImpHklf5;
  f.ImpTransform = true;
  f.unitmatrix(3);
  // (2 0 0) becomes (1 0 0) and is kept. (1 0 0) would become 0.5 and is rejected with ich still
  // 0. The all-zero record closes the file and yields no reflection.
  f.mat(1, 1) = 0.5f;  // h/2: odd h does not give integral indices
  int ich = -1;
  const std::vector<Read> got =
      run(f, "t.hk5", "   2   0   0   10.00    1.00   1\n   1   0   0   20.00    1.00   2\n   0   0   0    0.00    0.00   0\n",
          ich);
  ASSERT_EQ(ich, 0);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].ih[0], 1);
  EXPECT_EQ(got[0].twin, 1);
}

TEST_F(ReadImportTest, SxdRecordsCarryTheirSetPathWavelengthAndCosines) {
  ImpFile f;
  f.ImpKind = ImpSxd;
  // The first run becomes data set 2 and the following runs count on from there. With three runs
  // the last is set 4, which is the value of NScales checked at the end.
  f.ImpScale = 2;
  int ich = -1;
  const std::vector<Read> got = run(f, "run.int", data("run.int"), ich);
  ASSERT_EQ(ich, 0);
  std::istringstream ref(data("sxd_expected.txt"));
  std::size_t n = 0;
  for (std::string l; std::getline(ref, l); ++n) {
    // Guards the access to got when the reference has more rows than were read. The comparison
    // after the loop covers the opposite case.
    ASSERT_LT(n, got.size());
    std::istringstream w(l);
    int h, k, lidx, set;
    double ri, rs, path, lambda;
    w >> h >> k >> lidx >> ri >> rs >> set >> path >> lambda;
    EXPECT_EQ(got[n].ih[0], h);
    EXPECT_EQ(got[n].ih[2], lidx);
    near(got[n].ri, ri, "I");
    EXPECT_EQ(got[n].set, set);
    EXPECT_NEAR(got[n].path, path, 1e-4);
    EXPECT_NEAR(got[n].lambda, lambda, 1e-4);
    for (int i = 0; i < 6; ++i) {
      double c;
      w >> c;
      // The tolerance is absolute up to a magnitude of 1 and relative above it.
      EXPECT_NEAR(got[n].dircos[i], c, 1e-4 * std::max(1.0, std::fabs(c))) << "record " << n + 1 << " cosine " << i + 1;
    }
  }
  EXPECT_EQ(n, got.size());
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(scal.NScales, 4);
}

TEST_F(ReadImportTest, SxdDataSetAboveTwoDigitsIsRefusedWithRunAndLine) {
  ImpFile f;
  f.ImpKind = ImpSxd;
  // Runs 1 and 2 become sets 98 and 99. Run 3 would be set 100, which no longer fits the two-digit
  // field of the .m95 record.
  f.ImpScale = 98;
  int ich = 0;
  messages();
  run(f, "run.int", data("run.int"), ich);
  EXPECT_NE(ich, 0);
  const std::string m = messages();
  EXPECT_NE(m.find("run 3"), std::string::npos) << m;
  EXPECT_NE(m.find("line 8"), std::string::npos) << m;
}

TEST_F(ReadImportTest, DatredFilesAreTransformedByTheirM94WithStandardsSkipped) {
  // In the free form the matrix follows the word trmat. The old layout has no keyword, and the
  // matrix starts on the fifth line, after four others. Both hold the same matrix, so one set of
  // expected values serves for both.
  const char* freeform = "version 1\ntrmat\n 0 1 0\n 1 0 0\n 0 0 -1\n";
  const char* oldlayout = "a\nb\nc\nd\n    0.000000    1.000000    0.000000\n    1.000000    0.000000    0.000000\n"
                          "    0.000000    0.000000   -1.000000\n";
  for (const char* m94 : {freeform, oldlayout}) {
    writebytes("d.m94", m94);
    // The -1 at the end marks the first record as a standard. It is left out, and two of the three
    // records remain.
    ASSERT_TRUE(writem95({{1, 2, 3, 100.f, 5.f, 1, 1, 0.f, -1}, {1, 2, 3, 100.f, 5.f}, {2, 0, 1, 40.f, 2.f}}));
    // The helper writes s.m95, the name that belongs to the structure itself. The import needs a
    // file of another name.
    std::rename("s.m95", "d.m95");
    // Correction factors of the second record.
    int ich = -1, nrefl = 0;
    writebytes("keep", "");
    const int unit = readdatred(nrefl, ich);
    ASSERT_EQ(ich, 0);
    ASSERT_EQ(nrefl, 2);
    unitrewind(unit);
    int iend = 0, ierr = 0;
    drgetreflectionfromm95(unit, iend, ierr);
    EXPECT_EQ(m95refl.RefNo95, 1);
    // The matrix exchanges h and k and turns the sign of l: (1 2 3) becomes (2 1 -3), and (2 0 1)
    // below becomes (0 2 -1).
    EXPECT_EQ(m95refl.Ih95(1), 2);
    EXPECT_EQ(m95refl.Ih95(2), 1);
    EXPECT_EQ(m95refl.Ih95(3), -3);
    EXPECT_FLOAT_EQ(m95refl.Ri95, 100.f);
    EXPECT_FLOAT_EQ(m95refl.TBar95, 0.1f);
    drgetreflectionfromm95(unit, iend, ierr);
    EXPECT_EQ(m95refl.Ih95(1), 0);
    EXPECT_EQ(m95refl.Ih95(2), 2);
    EXPECT_EQ(m95refl.Ih95(3), -1);
    unitclose(unit, true);
  }
}

// A transformation that leaves indices 0.02 off integers: that record is rejected, not rounded.
TEST_F(ReadImportTest, DatredIndicesOffIntegersAfterTheTransformationAreRejected) {
  // Only l is scaled, so records with l = 0 stay exact while l = 1 becomes 1.02.
  writebytes("d.m94", "version 1\ntrmat\n 1 0 0\n 0 1 0\n 0 0 1.02\n");
  ASSERT_TRUE(writem95({{1, 2, 0, 100.f, 5.f}, {1, 2, 1, 80.f, 4.f}, {2, 1, 0, 60.f, 3.f}}));
  std::rename("s.m95", "d.m95");
  int nrefl = 0, ich = -1;
  const int unit = readdatred(nrefl, ich);
  ASSERT_EQ(ich, 0);
  EXPECT_EQ(nrefl, 2);
  unitrewind(unit);
  int iend = 0, ierr = 0;
  // The record in the middle is the rejected one, so finding h = 1 and then h = 2, both with l =
  // 0, shows that the reading went on after it.
  for (const int h : {1, 2}) {
    drgetreflectionfromm95(unit, iend, ierr);
    EXPECT_EQ(m95refl.Ih95(1), h);
    EXPECT_EQ(m95refl.Ih95(3), 0);
  }
  unitclose(unit, true);
}

TEST_F(ReadImportTest, DatredFileWithAnImportReportIsRefused) {
  writebytes("d.m94", "trmat\n 1 0 0\n 0 1 0\n 0 0 1\n");
  // The report block in the header marks a file that was itself made by an import. Its presence
  // alone causes the refusal, since the matrix and the record are in order.
  ASSERT_TRUE(writem95({{1, 2, 3, 100.f, 5.f}}, "import_report_begin\nx.hkl\nimport_report_end\n"));
  std::rename("s.m95", "d.m95");
  int nrefl = 0, ich = 0;
  messages();
  const int unit = readdatred(nrefl, ich);
  EXPECT_NE(ich, 0);
  EXPECT_NE(messages().find("only m95 prepared by DATRED can be imported"), std::string::npos);
  unitclose(unit, true);
}

TEST(SetRotMatAboutAxis, QuarterTurnsAreExactAndNegativeAxesTurnBack) {
  float r[9];
  // The exact comparisons with 0 and 1 are meant: the cosine of a single-precision quarter turn is
  // about -4e-8, so the function may not simply return what std::cos gives.
  setrotmataboutaxis(90.f, 3, r);
  // (1, 0, 0) goes to column 1.
  EXPECT_EQ(r[0], 0.f);
  // The matrix is stored by columns, so r[1] is row 2 of column 1: a positive quarter turn about z
  // takes x to y, and axis -3 takes x to -y.
  EXPECT_EQ(r[1], 1.f);
  EXPECT_EQ(r[2], 0.f);
  setrotmataboutaxis(90.f, -3, r);
  EXPECT_EQ(r[1], -1.f);
  setrotmataboutaxis(30.f, 1, r);
  EXPECT_FLOAT_EQ(r[4], std::cos(30.f * kPiF / 180.f));
  EXPECT_FLOAT_EQ(r[5], 0.5f);   // (3, 2)
  EXPECT_FLOAT_EQ(r[7], -0.5f);  // (2, 3)
}

}  // namespace

namespace {

TEST_F(ReadImportTest, FixedKindsBuildTheirRecordFormat) {
  struct Case {
    int kind, nindex;
    const char* format;
  };
  // Four indices widen the layout of Stoe and Bruker to six fields, whereas three keep Bruker at
  // 3i4. The .m95 layout has the record number in front and runs over two lines.
  const Case cases[] = {{ImpVorn93, 3, "(3i4,f9.1,f9.4)"}, {ImpShelxF, 3, "(3i4,2f8.2)"},
                        {ImpStoe, 4, "(6i4,2f8.2)"},      {ImpBruker, 4, "(6i4,2f8.2)"},
                        {ImpBruker, 3, "(3i4,2f8.2)"},    {ImpHklf5, 3, "(3i4,2f8.2,i4)"},
                        {ImpDatred, 3, "(i6,3i4,4f7.2,2e15.6,f10.3,2i2/2e15.6,8f8.4)"}};
  for (const Case& c : cases) {
    ImpFile f;
    f.ImpKind = c.kind;
    f.ImpNIndex = c.nindex;
    writebytes("g.hkl", "\n");
    ASSERT_EQ(unitopen(30, "g.hkl", UnitForm::Formatted, "old"), UnitOk);
    ImpFormatReader reader;
    int ich = -1;
    reader.prepare(f, 30, ich);
    unitclose(30);
    EXPECT_EQ(f.ImpFormat, c.format) << c.kind;
    // The expected number of indices is the digit in the format itself, at position 4 for the .m95
    // layout because "(i6," comes before it, and at position 1 for the others.
    EXPECT_EQ(reader.nInd, c.kind == ImpDatred ? c.format[4] - '0' : c.format[1] - '0') << c.kind;
  }
}

TEST_F(ReadImportTest, MoreIndicesThanTheDimensionNeedTwins) {
  ImpFile f;
  f.ImpKind = ImpShelxI;
  f.ImpNIndex = 4;
  // The transformation must have the size of ImpNIndex. The refusal then comes from the missing
  // twinning and not from an unsuitable matrix.
  f.unitmatrix(4);
  int ich = 0;
  messages();
  run(f, "four.hkl", "   1   0   0   1   10.00    1.00\n", ich);
  EXPECT_NE(ich, 0);
  const std::string m = messages();
  EXPECT_NE(m.find("more than 3 indices indicates that"), std::string::npos) << m;
  EXPECT_NE(m.find("the structure has to be twin"), std::string::npos) << m;
}

TEST_F(ReadImportTest, ChecksOfTheChosenFiles) {
  writebytes("d.m95", "x\n");
  writebytes("s.m95", "x\n");
  struct Case {
    const char* name;
    const char* assoc;
    int kind;
    const char* message;  // "" none
  };
  // d.m95 passes as a SHELX file because that kind needs no companion file. As a DATRED file it
  // requires d.m94, which isn't there. For s.m95 the same companion is missing, yet the message
  // concerns s.m95 itself, so that check comes first.
  const Case cases[] = {{"none.hkl", "", ImpShelxI, "the file \"none.hkl\"doesn't exist"},
                        {"d.m95", "", ImpShelxI, ""},
                        {"d.m95", "d.m94", ImpDatred, "the file \"d.m94\"doesn't exist"},
                        {"s.m95", "d.m94", ImpDatred, "the file : s.m95 must be handled"}};
  for (const Case& c : cases) {
    messages();
    int ich = -1;
    em9checkfilein(c.name, c.assoc, c.kind, ich);
    const std::string m = messages();
    // ich is 1 exactly when a message is expected.
    EXPECT_EQ(ich, *c.message ? 1 : 0) << c.name;
    if (*c.message) {
      EXPECT_NE(m.find(c.message), std::string::npos) << m;
    }
  }
  struct Assoc {
    const char* name;
    const char* assoc;
    const char* after;
  };
  // A companion with the same stem as the data file is reduced to its bare extension. Any other
  // name is kept, even run2.m94, which differs by one character.
  const Assoc assocs[] = {{"run1.m95", "run1.m94", ".m94"}, {"run1.m95", "other.m94", "other.m94"},
                          {"run1.m95", "run2.m94", "run2.m94"}};
  for (const Assoc& a : assocs) {
    std::string assoc = a.assoc;
    em9resetassfile(a.name, assoc);
    EXPECT_EQ(assoc, a.after) << a.assoc;
  }
}

}  // namespace

namespace {

TEST_F(ReadImportTest, TwinDomainsAreFoundAndDuplicatesOfLowerDomainsSuppressed) {
  // Domain 2 has c halved: (h, k, l) of domain 2 is (h, k, l/2) of domain 1.
  readm50("title twinned\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\ncell 7.1 9.3 11.2 90 104.5 90\n"
          "spgroup P21/c 14 2\ncentro\nlattice P\nsymmetry x y z\nsymmetry -x y+1/2 -z+1/2\n"
          "twin 2\n1 0 0\n0 1 0\n0 0 2\nend\n");
  // SetUp() has already taken over the data of the untwinned structure, so they must be taken over
  // again after the new one is read.
  setbasicm94();
  ASSERT_EQ(twin.NTwin, 2);
  em9basic.TwinKind = 1;
  ImpFile f;
  f.ImpKind = ImpShelxI;
  // All records of the file are assigned to domain 2.
  f.ImpTwin = 2;
  f.ImpAccuracy[0] = f.ImpAccuracy[1] = f.ImpAccuracy[2] = 0.001f;
  int ich = -1;
  messages();
  // (1 0 1) of domain 2 lies between the reflections of domain 1; (2 0 2) is (2 0 1) of domain 1.
  const std::vector<Read> got =
      run(f, "tw.hkl", "   1   0   1    1.00    0.10\n   2   0   2    2.00    0.10\n   0   3   1    3.00    0.10\n", ich);
  // Of the three, (2 0 2) coincides with a reflection of domain 1 and is suppressed. (1 0 1) and
  // (0 3 1) have an odd l, fall halfway between and stay.
  ASSERT_EQ(ich, 0);
  const std::string m = messages();
  EXPECT_NE(m.find("Do you want to suppress possibly duplicate reflections?"), std::string::npos) << m;
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].twin, 2);
  EXPECT_EQ(got[0].ih[2], 1);
  EXPECT_EQ(got[1].twin, 2);
  EXPECT_EQ(got[1].ih[1], 3);
}

TEST_F(ReadImportTest, FractionHeaderDividesTheIndices) {
  int div[6] = {};
  // The three numbers after the keyword are the divisors for h, k and l, so a file with this
  // header gives h in halves and l in thirds.
  EXPECT_TRUE(em9fractionheader("FRACT 2 1 3", 3, div));
  EXPECT_EQ(div[0], 2);
  EXPECT_EQ(div[1], 1);
  EXPECT_EQ(div[2], 3);
  // An ordinary reflection in the first line must not be taken for a header, because it would then
  // be lost as data.
  EXPECT_FALSE(em9fractionheader("   1   0   0  10.0  1.0", 3, div));
}

}  // namespace
