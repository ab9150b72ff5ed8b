// The making of .m91 from a two-set .m95 against tools/ref/exportm91_ref.py (common scale,
// averaging, limits and the summary lines), the paths that make nothing, and the program run
// from a batch command file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/scal.h"
#include "datred/reflfile/em9average.h"
#include "datred/reflfile/em9makescales.h"
#include "datred/reflfile/exportm91.h"
#include "datred/datred_scratch.h"
#include "files/reflfiles/iom94.h"
#include "platform/blocks/file.h"
#include "files/m50/meze.h"
#include "platform/files/fileunits.h"
#include "runprogram.h"

using namespace vorn;
using datredtest::DatredTest;
namespace fs = std::filesystem;

namespace {

// Holds the reference output in two forms: numbers looked up by the first word of their line, and
// the .m91 records as text, because they are compared by column.
struct Reference {
  std::map<std::string, std::vector<double>> values;
  std::vector<std::string> m91;
};

Reference reference() {
  Reference r;
  std::istringstream in(datredtest::fixture("datred/export.txt"));
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("m91 ", 0) == 0) {
      // Only the four characters of the prefix are cut. The blanks after them belong to the
      // fixed-width h field and must stay, or every later column would shift.
      r.m91.push_back(l.substr(4));
      continue;
    }
    std::istringstream w(l);
    std::string key;
    w >> key;
    // Reading stops at the first word that is not a number. A key that occurs on several lines
    // collects the numbers of all of them in order.
    for (double x; w >> x;) r.values[key].push_back(x);
  }
  return r;
}

// The words after key in text (the first line that starts with it).
std::vector<double> numbers(const std::string& text, const std::string& key) {
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    std::istringstream w(l);
    std::string first;
    w >> first;
    // The whole first word has to match, colon included, so "Rave:" is found but "Rave" would not
    // be.
    if (first != key) continue;
    std::vector<double> v;
    for (double x; w >> x;) v.push_back(x);
    return v;
  }
  // An absent key gives an empty vector, which is why callers check the size before they index the
  // result.
  return {};
}

// The .m95 fixture with the data-set field of every record replaced by set(n), n from 0.
std::string withsets(int (*set)(int)) {
  std::vector<std::string> l = datredtest::lines(datredtest::fixture("datred/export.m95"));
  std::string out;
  for (std::size_t i = 0; i < l.size(); ++i) {
    if (i % 2 == 0) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%2d", set(static_cast<int>(i / 2)));
      // The set number fills two columns that start four characters before the line end. The width
      // of 2 in the format keeps the line length for numbers up to 99.
      l[i].replace(l[i].size() - 4, 2, buf);
    }
    out += l[i] + "\n";
  }
  return out;
}

class ExportTest : public DatredTest {
 protected:
  void SetUp() override {
    DatredTest::SetUp();
    resetem9avepar();
    ScaleLevel = 10.f;
    // The number of scales is shared state that exportm91 changes: the tests expect 1 after a
    // common scale and 0 without one, so each has to start from 0.
    scal.NScales = 0;
  }
  void TearDown() override {
    // Closes what a test left open when a failed assertion ended it early.
    unitcloseall();
    DatredTest::TearDown();
  }
  // s.m50 of P 1 21/c 1, s.m95 and s.m94 with the unit transformation.
  void prepare(const std::string& m95, int corrlp = 1, const float* trmat = nullptr) {
    ASSERT_EQ(readm50(datredtest::fixture("datred/p21c.m50")), "");
    datredtest::writebytes("s.m95", m95);
    m94info.corrlp = corrlp;
    m94info.difcode = 99;
    m94info.nref95 = 162;
    // Without a matrix of the caller's, elements 1, 5 and 9 are the diagonal of a 3 x 3 unit
    // matrix. The matrix is stored by columns.
    for (int i = 1; i <= 9; ++i) m94info.trmat(i) = trmat ? trmat[i - 1] : (i == 1 || i == 5 || i == 9) ? 1.f : 0.f;
    // Writes s.m94 from m94info, so every field above must be set before this call.
    iom94(1);
    ASSERT_EQ(units.ErrFlag, 0);
  }
  static bool exists(const std::string& name) { return fs::exists(name); }
  // Checks the clean-up that holds for successful and refused runs alike: no intermediate file is
  // left and units 89, 90, 91 and 95 are closed.
  static void noworkfiles() {
    EXPECT_FALSE(exists("s.l90"));
    EXPECT_FALSE(exists("s.l91"));
    EXPECT_FALSE(exists("s_makem91.tmp"));
    for (int u : {89, 90, 91, 95}) EXPECT_FALSE(unitopened(u)) << u;
  }
};

}  // namespace

TEST_F(ExportTest, TwoSetsGiveTheReferenceFileLimitsAndSummary) {
  const Reference ref = reference();
  prepare(datredtest::fixture("datred/export.m95"));
  exportm91();
  const std::string shown = messages();
  ASSERT_EQ(units.ErrFlag, 0) << shown;
  EXPECT_NEAR(em9ave.SetScale(2), ref.values.at("scale")[0], 1e-4);
  EXPECT_EQ(scal.NScales, 1);
  // Records: indices exact, I and sig(I) within the last printed digit.
  const std::vector<std::string> m91 = datredtest::lines(datredtest::readbytes("s.m91"));
  // The file has one line more than the reference, the closing 999.
  ASSERT_EQ(m91.size(), ref.m91.size() + 1) << shown;
  EXPECT_EQ(m91.back(), " 999");
  for (std::size_t i = 0; i < ref.m91.size(); ++i) {
    EXPECT_EQ(m91[i].substr(0, 12), ref.m91[i].substr(0, 12)) << i;
    // One unit in the last printed digit is 0.1, and the extra 0.01 absorbs the error of the
    // subtraction.
    EXPECT_NEAR(std::stod(m91[i].substr(12, 9)), std::stod(ref.m91[i].substr(12, 9)), 0.11) << i;
    EXPECT_NEAR(std::stod(m91[i].substr(21, 9)), std::stod(ref.m91[i].substr(21, 9)), 0.11) << i;
    EXPECT_EQ(m91[i].substr(30), ref.m91[i].substr(30)) << i;
  }
  // The basic data: the number of reflections and the limits of the averaged file.
  const std::string m50 = datredtest::readbytes("s.m50");
  EXPECT_EQ(numbers(m50, "noofref"), std::vector<double>{ref.values.at("noofref")[0]}) << m50;
  const std::vector<double> sl = numbers(m50, "slimits"), fl = numbers(m50, "flimits");
  ASSERT_EQ(sl.size(), 8u);
  ASSERT_EQ(fl.size(), 8u);
  for (int j = 0; j < 8; ++j) {
    EXPECT_NEAR(sl[j], ref.values.at("slimits")[j], 2e-6) << j;
    EXPECT_NEAR(fl[j], ref.values.at("flimits")[j], 0.06) << j;
  }
  // The summary section: the pass, Rint and sum sig(I) / sum I, the coverage line.
  const std::string smr = datredtest::readbytes("s.smr");
  EXPECT_EQ(numbers(smr, "number90:"), std::vector<double>{ref.values.at("number90")[0]}) << smr;
  const std::vector<double> rave = numbers(smr, "Rave:");
  ASSERT_EQ(rave.size(), 2u) << smr;
  EXPECT_NEAR(rave[0], ref.values.at("rint")[0], 1e-4);
  EXPECT_NEAR(rave[1], ref.values.at("sigratio")[0], 1e-4);
  // 40 independent reflections cover far less than 95 % of any shell up to 25 degrees.
  EXPECT_EQ(em9basic.CovFull, 111.f);
  EXPECT_NE(smr.find("\nthfull: ?\nend\n"), std::string::npos) << smr;
  EXPECT_NE(smr.find("makem91\nsiglevp: 3\n"), std::string::npos) << smr;
  const std::string rre = datredtest::readbytes("s.rre");
  EXPECT_NE(rre.find("Summary of reflections after averaging"), std::string::npos);
  EXPECT_NE(rre.find("Summary from transformation to the common scale"), std::string::npos);
  EXPECT_NE(rre.find("2 reflections rejected as systematically extint"), std::string::npos) << rre;
  noworkfiles();
}

TEST_F(ExportTest, TooFewCommonReflectionsAverageEachSetUnderItsHeading) {
  // The filtering fixture: 44 reflections in two sets, hardly any of them common, some not
  // integral in the structure's setting.
  const float trmat[9] = {0.f, 0.5f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, -1.f};
  prepare(datredtest::fixture("datred/p21c.m95"), 1, trmat);
  exportm91();
  const std::string shown = messages();
  ASSERT_EQ(units.ErrFlag, 0) << shown;
  EXPECT_NE(shown.find("the number of common reflections less than 5"), std::string::npos) << shown;
  // The failed scaling is not an error of the whole run: ErrFlag stays 0, no common scale is
  // recorded and the sets are averaged apart.
  EXPECT_EQ(scal.NScales, 0);
  const std::string rre = datredtest::readbytes("s.rre");
  for (const char* text : {"The following transformation will be applied to the indices from the data collection",
                           "   0.0000  1.0000  0.0000", "Averaging date with scale # 1", "Averaging date with scale # 2",
                           " 2/6 reflections could not be transformed"})
    EXPECT_NE(rre.find(text), std::string::npos) << text << "\n" << rre;
  // Counts records by set number. Both numbers must survive in the output, since only a common
  // scale turns them all into 1.
  std::map<int, int> sets;
  const std::vector<std::string> m91 = datredtest::lines(datredtest::readbytes("s.m91"));
  for (std::size_t i = 0; i + 1 < m91.size(); ++i) ++sets[std::stoi(m91[i].substr(30, 2))];
  EXPECT_EQ(sets.size(), 2u);
  noworkfiles();
}

TEST_F(ExportTest, SatelliteClassesAndTwinDomainsInTheListing) {
  // (3+1) data in P1: a main reflection measured 100 and 110, a single one 80 and a first-order
  // satellite measured 50 twice, every sig(I) 2. By hand: Rint of the mains 10/210, of the
  // satellites 0; sig of a pair sqrt(8)/2 = 1.414, so sum sig / sum I is 3.414/185 and 1.414/50.
  ASSERT_EQ(readm50("title modulated\nlambda 1.0 radtype 1 lpfactor 1 monangle 0\ncell 10 10 10 90 90 90\n"
                    "ndim 4 ncomp 1\nqi 0.1 0.2 0.3\nqr 0 0 0\nspgroup P1(abg) 1 1\nlattice P\n"
                    "symmetry x1 x2 x3 x4\nend\n"),
            "");
  ASSERT_TRUE(datredtest::writem95({{1, 0, 0, 100.f, 2.f}, {1, 0, 0, 50.f, 2.f, 1, 1, 0.f, 1, 1},
                                    {1, 0, 0, 110.f, 2.f}, {0, 1, 0, 80.f, 2.f},
                                    {1, 0, 0, 50.f, 2.f, 1, 1, 0.f, 1, 1}}));
  m94info.corrlp = 1;
  // Elements 1, 6, 11 and 16 are the diagonal of a 4 x 4 matrix, as the structure has four
  // dimensions here.
  for (int i = 1; i <= 16; ++i) m94info.trmat(i) = (i - 1) % 5 == 0 ? 1.f : 0.f;
  iom94(1);
  exportm91();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  std::vector<std::string> rre = datredtest::lines(datredtest::readbytes("s.rre"));
  std::size_t at = 0;
  while (at < rre.size() && rre[at] != "Rint and other characteritics as a function of satellite index") ++at;
  // The block compared below starts two lines after the title and is eleven lines long, so its
  // last line is at + 12.
  ASSERT_LT(at + 13, rre.size());
  // Values are in percent. The mains average to 105 and 80, so Resd is 3.414/185 = 1.85 and Rint
  // 10/210 = 4.76; the single reflection counts in Number but not in Rint. Obs and All agree
  // because even the weakest ratio, 80/2 = 40, is far above the observed level.
  const std::vector<std::string> expected = {
      "Satelite index              (0)      +-(1)",
      "",
      "Obs  Resd                  1.85       2.83",
      "     Rint                  4.76       0.00",
      "     Number                   2          1",
      "     Averaged from            3          2",
      "",
      "All  Resd                  1.85       2.83",
      "     Rint                  4.76       0.00",
      "     Number                   2          1",
      "     Averaged from            3          2",
  };
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(rre[at + 2 + i], expected[i]) << i;

  // P 21 21 2 twinned by the exchange of a and b: domain 1 with one data set, domain 2 with
  // two; too few common reflections, so each is averaged under its own heading.
  ASSERT_EQ(readm50("title twinned\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\ncell 5 5 7 90 90 90\n"
                    "spgroup P21212 18 3\nlattice P\nsymmetry x y z\nsymmetry -x -y z\n"
                    "symmetry -x+1/2 y+1/2 -z\nsymmetry x+1/2 -y+1/2 -z\ntwin 2\n0 1 0\n1 0 0\n0 0 -1\nend\n"),
            "");
  // The first two records share indices, set and domain and are the only pair to merge. The third
  // repeats the indices in domain 2 and must stay a record of its own.
  ASSERT_TRUE(datredtest::writem95({{1, 2, 3, 100.f, 2.f, 1, 1}, {1, 2, 3, 104.f, 2.f, 1, 1},
                                    {1, 2, 3, 100.f, 2.f, 1, 2}, {2, 1, 3, 90.f, 2.f, 2, 2}}));
  // The structure is three-dimensional again, so the diagonal moves back to elements 1, 5 and 9
  // and the 4 x 4 matrix from above has to be replaced.
  for (int i = 1; i <= 9; ++i) m94info.trmat(i) = (i == 1 || i == 5 || i == 9) ? 1.f : 0.f;
  iom94(1);
  exportm91();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  const std::string text = datredtest::readbytes("s.rre");
  // A heading names the scale only for the domain that has more than one set.
  for (const char* heading : {"Averaging from  1st domain fraction", "Averaging of  2nd domain fraction, scale # 1",
                              "Averaging of  2nd domain fraction, scale # 2"})
    EXPECT_NE(text.find(heading), std::string::npos) << heading << "\n" << text;
  // The merged pair gives (100 + 104)/2 = 102 with sig(I) = sqrt(4 + 4)/2 = 1.4; the other two
  // records pass through unchanged.
  EXPECT_EQ(datredtest::lines(datredtest::readbytes("s.m91")),
            (std::vector<std::string>{"   1   2   3    102.0      1.4 1 0 1  0.1000",
                                      "   1   2   3    100.0      2.0 1 0 2  0.1000",
                                      "   2   1   3     90.0      2.0 2 0 2  0.1000", " 999"}));
}

TEST_F(ExportTest, SevenSetsAskNothingAndKeepThePassOutput) {
  // Deals the records out in turn to sets 1 to 7, so neighbouring records never share a set.
  prepare(withsets([](int n) { return n % 7 + 1; }));
  exportm91();
  const std::string shown = messages();
  ASSERT_EQ(units.ErrFlag, 0) << shown;
  // Neither question may appear among the messages: with seven sets the run goes on without
  // scaling or averaging.
  EXPECT_EQ(shown.find("common scale"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("average reflections"), std::string::npos) << shown;
  const std::vector<std::string> m91 = datredtest::lines(datredtest::readbytes("s.m91"));
  // 160 reflections and the closing 999, against 40 reflections when the same data are averaged as
  // two sets.
  ASSERT_EQ(m91.size(), 161u);
  std::map<int, int> sets;
  for (std::size_t i = 0; i + 1 < m91.size(); ++i) ++sets[std::stoi(m91[i].substr(30, 2))];
  EXPECT_EQ(sets.size(), 7u);
  EXPECT_EQ(meze.NoOfRef, 160);
  const std::vector<double> rave = numbers(datredtest::readbytes("s.smr"), "Rave:");
  ASSERT_EQ(rave.size(), 2u);
  // Nothing was merged, so there are no differences to sum and Rint is exactly 0.
  EXPECT_EQ(rave[0], 0.);
  noworkfiles();
}

TEST_F(ExportTest, PathsThatMakeNothing) {
  struct Case {
    const char* what;
    int corrlp;
    bool m95;
    const char* message;
  } cases[] = {
      {"no Lp correction", 0, true, "LP correction has not been applied"},
      {"no .m95", 1, false, "s.m95 doesn't exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prepare(datredtest::fixture("datred/export.m95"), c.corrlp);
    // Removed only after prepare, so that s.m94 is in place and the missing .m95 is the one reason
    // to stop.
    if (!c.m95) fs::remove("s.m95");
    // Discards the messages of the preparation, so that the text found below comes from exportm91.
    messages();
    exportm91();
    EXPECT_NE(messages().find(c.message), std::string::npos);
    // Both cases run in the same folder, so a refused run must not leave either file behind for
    // the next one.
    EXPECT_FALSE(exists("s.m91"));
    EXPECT_FALSE(exists("s.smr"));
    noworkfiles();
  }
}

TEST_F(ExportTest, MenuCommandOfABatchFileMakesTheRefinementFile) {
  const testrun::Scratch scratch("vorn_m91batch_");
  const fs::path &top = scratch.top, &inst = scratch.inst, &work = scratch.work;
  // The batch file names the command by its menu path, with the levels joined by arrows.
  std::ofstream(work / "m91.cmd") << "File->Reflection file->Create refinement file m91\n";
  datredtest::writebytes((work / "x.m50").string(), datredtest::fixture("datred/p21c.m50"));
  datredtest::writebytes((work / "x.m95").string(), datredtest::fixture("datred/export.m95"));
  {
    // .m94 written by the library in the work directory.
    prepare(datredtest::fixture("datred/export.m95"));
    // prepare works in the fixture's own folder. The change to the work folder lasts just for the
    // one write, and the old folder is restored before the assertion can leave the test.
    const fs::path here = fs::current_path();
    fs::current_path(work);
    // The name is a field of 80 characters padded with blanks. Changing it from s to x makes the
    // same m94info go to x.m94, beside the copied x.m50 and x.m95.
    file.StructureName = "x" + std::string(79, ' ');
    iom94(1);
    fs::current_path(here);
    ASSERT_TRUE(fs::exists(work / "x.m94"));
  }
  const fs::path log = top / "out.txt";
  const int status = testrun::runprogram(work, inst, {"@m91.cmd", "x"}, log);
  const std::string output = datredtest::readbytes(log.string());
  EXPECT_EQ(status, 0) << output;
  // The separate program must reach the same 40 averaged reflections plus the closing line, with
  // nobody there to answer a question.
  EXPECT_EQ(datredtest::lines(datredtest::readbytes((work / "x.m91").string())).size(), 41u) << output;
  EXPECT_TRUE(fs::exists(work / "x.rre"));
  EXPECT_NE(datredtest::readbytes((work / "x.smr").string()).find("makem91"), std::string::npos);
}
