// The filtering pass of .m95 into .l90: a simulated P 1 21/c 1 data collection against the
// reference of tools/ref/filterpass_p21c.py, the restarts, HKLF 5 groups, wavelengths and
// the ends of the making.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "datred/reflfile/em9filterpass.h"
#include "datred/datred_scratch.h"
#include "files/reflfiles/iom95.h"
#include "platform/blocks/konst.h"

using namespace vorn;
using datredtest::DatredTest;

namespace {

// Drives em9filterpass, which turns the measured records of s.m95 into the work file s.l90, and
// checks the written lines, the statistics in em9pass and the messages. A test reads basic data
// with readm50, sets the index transformation m94info.trmat, writes s.m95 and calls run(), which
// resets the scale factor, opens both files and returns the pass's result code. In this cubic cell
// with edge 10 and wavelength 1, sin(theta) of (h k l) is 0.05 times the length of the index
// vector, which makes angles easy to check by hand.
const char* const P1Cubic =
    "title cubic\nlambda 1.0 radtype 1 lpfactor 1 monangle 0\ncell 10 10 10 90 90 90\n"
    "spgroup P1 1 1\nlattice P\nsymmetry x y z\nend\n";

using datredtest::M95Rec;

class FilterPassTest : public DatredTest {
 protected:
  // Identity for three indices: of the nine elements stored in a row, 1, 5 and 9 are the diagonal.
  // Indices then reach the work file as given in the records.
  void unittrmat() {
    for (int i = 1; i <= 9; i++) m94info.trmat(i) = (i == 1 || i == 5 || i == 9) ? 1.f : 0.f;
  }
  void writem95(const std::vector<M95Rec>& recs, const std::string& report = "") {
    ASSERT_TRUE(datredtest::writem95(recs, report));
  }
  // The pass over s.m95 into s.l90; ich of the pass.
  int run() {
    units.ErrFlag = 0;
    EXPECT_EQ(unitopen(95, "s.m95", UnitForm::Formatted, "old"), UnitOk);
    EXPECT_EQ(unitopen(90, "s.l90", UnitForm::Formatted, "unknown"), UnitOk);
    // The pass changes both values when it rescales and restarts, so they are put back here;
    // otherwise a second run() in the same test would begin with the factor of the first.
    em9pass.Factor = 1.f;
    em9pass.Downscaled = false;
    int ich = -1;
    em9filterpass(ich);
    unitclose(95);
    unitclose(90);
    return ich;
  }
  std::vector<std::string> l90() { return datredtest::lines(datredtest::readbytes("s.l90")); }
  // Fields of a written record: I and sig(I) as printed.
  static float ri(const std::string& l) { return std::stof(l.substr(12, 9)); }
  static float rs(const std::string& l) { return std::stof(l.substr(21, 9)); }
};

TEST_F(FilterPassTest, SimulatedMonoclinicDataGiveTheReferenceWorkFile) {
  std::map<std::string, std::vector<double>> ref;
  {
    // Each line of the statistics is a key followed by any number of values, kept in order; the
    // vectors count from 0, while the program's arrays count from 1.
    std::istringstream in(datredtest::fixture("datred/p21c_stats.txt"));
    for (std::string l; std::getline(in, l);) {
      std::istringstream w(l);
      std::string key;
      w >> key;
      for (double x; w >> x;) ref[key].push_back(x);
    }
  }
  readm50(datredtest::fixture("datred/p21c.m50"));
  ASSERT_EQ(units.ErrFlag, 0);
  ASSERT_EQ(symm.NSymm, 2);
  for (int i = 1; i <= 9; i++) m94info.trmat(i) = static_cast<float>(ref["trmat"][i - 1]);
  datredtest::writebytes("s.m95", datredtest::fixture("datred/p21c.m95"));
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(datredtest::readbytes("s.l90"), datredtest::fixture("datred/p21c.l90"));
  const Em9pass& p = em9pass;
  EXPECT_EQ(m94info.NRef90, ref["nref90"][0]);
  EXPECT_EQ(p.NAllRead, ref["nall"][0]);
  EXPECT_EQ(p.NObsRead, ref["nobs"][0]);
  EXPECT_EQ(p.NObsWritten, ref["nobs90"][0]);
  EXPECT_EQ(p.NotIntegral.NAll, ref["nint_all"][0]);
  EXPECT_EQ(p.NotIntegral.NAbove, ref["nint_above"][0]);
  EXPECT_EQ(p.Absent.NAll, ref["abs_all"][0]);
  EXPECT_EQ(p.Absent.NAbove, ref["abs_above"][0]);
  // Each rejected reflection above the limit is also in the list; the weaker ones are only counted
  // in NAll.
  EXPECT_EQ(p.NotIntegral.NList, p.NotIntegral.NAbove);
  EXPECT_EQ(p.SetMax, ref["setmax"][0]);
  EXPECT_EQ(p.TwinMin, 1);
  EXPECT_EQ(p.TwinMax, 1);
  for (int i = 1; i <= 3; i++) {
    EXPECT_EQ(em9basic.IndMin(i), ref["indmin"][i - 1]);
    EXPECT_EQ(em9basic.IndMax(i), ref["indmax"][i - 1]);
  }
  EXPECT_NEAR(p.ThMin, ref["thmin"][0], 1e-3);
  EXPECT_NEAR(p.ThMax, ref["thmax"][0], 1e-3);
  EXPECT_NEAR(p.SumSigAll, ref["sumsig"][0], 0.01);
  EXPECT_NEAR(p.SumIAll, ref["sumi"][0], 0.05);
  EXPECT_EQ(p.SinThLObs.size(), static_cast<std::size_t>(p.NObsWritten));
  EXPECT_EQ(p.RIObs.size(), static_cast<std::size_t>(p.NObsWritten));
  EXPECT_FLOAT_EQ(p.Factor, 1.f);
  // The non-integral list keeps the indices of the data collection: their k is odd.
  for (int i = 1; i <= p.NotIntegral.NList; i++) EXPECT_NE(p.NotIntegral.IndList(2, i) % 2, 0);
}

TEST_F(FilterPassTest, RestartsGroupsAndWavelengths) {
  readm50(P1Cubic);
  ASSERT_EQ(units.ErrFlag, 0);
  unittrmat();
  // Factor 100 after the first small sigma, then 1000 after 0.0004.
  writem95({{1, 0, 0, 10.f, 1.f}, {0, 1, 0, 1.f, 0.004f}, {0, 0, 1, 0.5f, 0.0004f}});
  ASSERT_EQ(run(), 0);
  EXPECT_FLOAT_EQ(em9pass.Factor, 1000.f);
  // Three records and the end mark: what was written before a restart has been replaced. The final
  // factor applies to all records, also to those read before it was raised, so 10 becomes 10000
  // and the sigma 0.004 becomes 4.
  std::vector<std::string> v = l90();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_FLOAT_EQ(ri(v[0]), 10000.f);
  EXPECT_FLOAT_EQ(rs(v[0]), 1000.f);
  EXPECT_FLOAT_EQ(rs(v[1]), 4.f);
  EXPECT_FLOAT_EQ(rs(v[2]), 0.4f);
  EXPECT_EQ(v[3], " 999");
  EXPECT_EQ(m94info.NRef90, 3);

  // One intensity too large: factor 0.1, and a later small sigma becomes 0.1.
  writem95({{1, 0, 0, 2500000.f, 100.f}, {0, 1, 0, 5.f, 0.001f}, {0, 0, 1, 50.f, 0.f}});
  ASSERT_EQ(run(), 0);
  EXPECT_FLOAT_EQ(em9pass.Factor, 0.1f);
  // After downscaling a small sigma no longer raises the factor. The scaled 0.0001 and the zero
  // are set to 0.1 instead, the smallest value that one decimal can show.
  EXPECT_TRUE(em9pass.Downscaled);
  v = l90();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].substr(12, 18), " 250000.0     10.0");
  EXPECT_EQ(v[1].substr(12, 18), "      0.5      0.1");
  EXPECT_EQ(v[2].substr(12, 18), "      5.0      0.1");
  EXPECT_EQ(em9pass.NAllRead, 3);  // the restart left no trace of the first reading

  // A wavelength of one record holds for the records that follow it.
  writem95({{1, 0, 0, 10.f, 1.f}, {0, 1, 0, 10.f, 1.f, 1, 1, 0.5f}, {0, 0, 1, 10.f, 1.f}});
  ASSERT_EQ(run(), 0);
  // For (1 0 0) sin(theta) is 1 / (2 * 10) = 0.05; with the wavelength 0.5 it is half of that.
  EXPECT_NEAR(em9pass.ThMax, std::asin(0.05) * 180.0 / kPi, 1e-4);
  EXPECT_NEAR(em9pass.ThMin, std::asin(0.025) * 180.0 / kPi, 1e-4);
  v = l90();
  // Only the record that carries a wavelength has it written out; the one after it keeps 0 in its
  // own line.
  EXPECT_EQ(v[1].substr(44, 8), "  0.5000");
  EXPECT_EQ(v[2].substr(44, 8), "  0.0000");
}

// A negative number in the seventh field says that the overlap group goes on, a positive one
// closes it. The closing record supplies intensity, sigma and the field before the number to all
// members, even when it is absent itself. The last member written must end up with a positive
// number, or the group would run on into the next one.
TEST_F(FilterPassTest, Hklf5OverlapGroups) {
  readm50(datredtest::fixture("datred/p21c.m50"));
  ASSERT_EQ(units.ErrFlag, 0);
  unittrmat();
  const std::string report = "import_report_begin\n s.hkl\n10 2 1\nimport_report_end\n";
  // (0 1 0), (1 0 1) and (0 3 0) are absent in P 1 21/c 1.
  writem95({{1, 2, 3, 100.f, 2.f, 1, -1}, {2, 1, 1, 100.f, 2.f, 1, -1}, {0, 1, 0, 300.f, 3.f, 2, 1},
            {1, 0, 1, 100.f, 2.f, 1, -1}, {1, 1, 1, 100.f, 2.f, 1, -1}, {2, 2, 2, 200.f, 4.f, 1, 1},
            {0, 3, 0, 50.f, 5.f, 1, 1}},
           report);
  ASSERT_EQ(run(), 0);
  EXPECT_TRUE(em9pass.Hklf5);
  const std::vector<std::string> v = l90();
  ASSERT_EQ(v.size(), 5u);
  // Closed by an absent record: two members with its values, the second made positive.
  EXPECT_EQ(v[0].substr(0, 36), "   1   2   3    300.0      3.0 2 0-1");
  EXPECT_EQ(v[1].substr(0, 36), "   2   1   1    300.0      3.0 2 0 1");
  // The absent member with a negative number is gone without trace.
  EXPECT_EQ(v[2].substr(0, 36), "   1   1   1    200.0      4.0 1 0-1");
  EXPECT_EQ(v[3].substr(0, 36), "   2   2   2    200.0      4.0 1 0 1");
  EXPECT_EQ(v[4], " 999");
  // The empty group closed by an absent record is rejected.
  EXPECT_EQ(em9pass.Absent.NAll, 1);
  EXPECT_EQ(em9pass.Absent.IndList(2, 1), 3);
  // Groups are counted, not lines: four lines are written for two groups.
  EXPECT_EQ(m94info.NRef90, 2);
}

TEST_F(FilterPassTest, SatellitesAndTwinDomains) {
  // P112(00g)s: (0 0 l m) with m odd is absent.
  readm50("title modulated\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\ncell 5 6 7 90 90 90\n"
          "ndim 4 ncomp 1\nqi 0 0 0.2876\nqr 0 0 0\nspgroup P112(00g)s 3 2\nlattice P\n"
          "symmetry x1 x2 x3 x4\nsymmetry -x1 -x2 x3 x4+1/2\nend\n");
  ASSERT_EQ(units.ErrFlag, 0);
  ASSERT_EQ(modul.NDim, 4);
  // Identity for four indices: the diagonal elements are 1, 6, 11 and 16, each 5 after the one
  // before.
  for (int i = 1; i <= 16; i++) m94info.trmat(i) = (i - 1) % 5 == 0 ? 1.f : 0.f;
  writem95({{1, 0, 0, 100.f, 2.f, 1, 1, 0.f, 1, 2}, {0, 1, 1, 100.f, 2.f, 1, 1, 0.f, 1, -1},
            {0, 0, 2, 100.f, 2.f, 1, 1, 0.f, 1, 1}, {0, 0, 2, 100.f, 2.f, 1, 1, 0.f, 1, 2}});
  ASSERT_EQ(run(), 0);
  std::vector<std::string> v = l90();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].substr(0, 40), "   1   0   0   2    100.0      2.0 1 0 1");
  EXPECT_EQ(v[2].substr(0, 16), "   0   0   2   2");
  EXPECT_EQ(em9pass.SatMax(1), 2);
  EXPECT_EQ(em9pass.Absent.NAll, 1);
  EXPECT_EQ(em9basic.IndMin(4), -1);
  EXPECT_EQ(em9basic.IndMax(4), 2);

  // P 21 21 2 twinned by the exchange of a and b: an axial reflection is absent in both
  // domains, whichever domain it was measured in.
  readm50("title twinned\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\ncell 5 5 7 90 90 90\n"
          "spgroup P21212 18 3\nlattice P\nsymmetry x y z\nsymmetry -x -y z\n"
          "symmetry -x+1/2 y+1/2 -z\nsymmetry x+1/2 -y+1/2 -z\ntwin 2\n0 1 0\n1 0 0\n0 0 -1\nend\n");
  ASSERT_EQ(units.ErrFlag, 0);
  ASSERT_EQ(twin.NTwin, 2);
  unittrmat();
  // The exchange of a and b turns (0 3 0) of domain 2 into (3 0 0), so both odd axial reflections
  // are rejected. The even ones and the general (1 2 3) stay, which with the end mark makes four
  // lines.
  writem95({{3, 0, 0, 100.f, 2.f, 1, 1}, {2, 0, 0, 100.f, 2.f, 1, 1}, {0, 3, 0, 100.f, 2.f, 1, 2},
            {0, 2, 1, 100.f, 2.f, 2, 2}, {1, 2, 3, 100.f, 2.f, 1, 2}});
  ASSERT_EQ(run(), 0);
  v = l90();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].substr(0, 36), "   2   0   0    100.0      2.0 1 0 1");
  EXPECT_EQ(v[1].substr(0, 36), "   0   2   1    100.0      2.0 2 0 2");
  EXPECT_EQ(em9pass.Absent.NAll, 2);
  EXPECT_EQ(em9pass.TwinMax, 2);
  // The maximum is kept for each domain by itself: only the record (0 2 1) of domain 2 has a 2
  // there, so domain 1 stays at 1.
  EXPECT_EQ(em9pass.SetMaxTwin(2), 2);
  EXPECT_EQ(em9pass.SetMaxTwin(1), 1);
}

TEST_F(FilterPassTest, EndsOfTheMaking) {
  readm50(P1Cubic);
  ASSERT_EQ(units.ErrFlag, 0);
  unittrmat();
  struct Case {
    const char* name;
    std::vector<M95Rec> recs;
    std::vector<std::string> texts;
  };
  // The basic data have no twin matrices, so domain 2 does not exist. For (30 0 -2) the index
  // vector is 30.07 long, and 0.05 times that gives sin(theta) of about 1.50.
  const Case cases[] = {
      {"twin domain beyond the basic data",
       {{1, 0, 0, 10.f, 1.f}, {0, 1, 0, 10.f, 1.f, 1, 2}},
       {"disagreement between twin flag and number of twin domains", "for reflection :    0   1   0"}},
      {"sin(theta) above 1",
       {{1, 0, 0, 10.f, 1.f}, {30, 0, -2, 10.f, 1.f}},
       {"The reflection (30,0,-2) has unrealistic indices", "It gives sin(theta)>1 and it will be skipped",
        "Do you want to stop?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writem95(c.recs);
    // The result is dropped on purpose: it clears out earlier messages, so that the texts searched
    // below come from this run.
    messages();
    EXPECT_EQ(run(), 1);
    const std::string m = messages();
    for (const std::string& t : c.texts) EXPECT_NE(m.find(t), std::string::npos) << m;
  }
}

TEST_F(FilterPassTest, DamagedRecordIsReportedWithFileAndRecord) {
  readm50(P1Cubic);
  unittrmat();
  std::vector<M95Rec> recs;
  for (int i = 1; i <= 8; i++) recs.push_back({i, 0, 0, 10.f * i, 1.f});
  writem95(recs);
  std::vector<std::string> ls = datredtest::lines(datredtest::readbytes("s.m95"));
  // Eight records fill sixteen lines, two for each, so the line at position 12, counted from 0, is
  // the first one of record 7. With another layout the damage below would hit a different record.
  ASSERT_EQ(ls.size(), 16u);
  ls[12].replace(10, 4, "  x7");  // the second index of record 7
  std::string text;
  for (const std::string& l : ls) text += l + "\n";
  datredtest::writebytes("s.m95", text);
  messages();
  EXPECT_EQ(run(), 1);
  const std::string m = messages();
  EXPECT_NE(m.find("READING ERROR"), std::string::npos) << m;
  EXPECT_NE(m.find("s.m95"), std::string::npos) << m;
  // The message must quote the damaged line itself, at least its first 30 characters, so that the
  // user can find it in the file.
  EXPECT_NE(m.find(ls[12].substr(0, 30)), std::string::npos) << m;
}

}  // namespace
