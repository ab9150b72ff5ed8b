// Le Bail decomposition of noise-free NaCl patterns made with cctbx structure factors
// (tools/ref/lebail_pattern.py): F^2 ratios, the doublet rule, excluded regions, the cache,
// the refinement's calling codes and the result files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/cm4.h"
#include "crystal/model/scal.h"
#include "datred/reflfile/reflrecord.h"
#include "files/m40/iom40.h"
#include "files/commands/keywordtables.h"
#include "files/m50_scratch.h"
#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdm92.h"
#include "files/reflfiles/pwdp.h"
#include "files/m50/setbasic.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/konst.h"
#include "platform/kit/clock.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "powder/pwdlebail.h"
#include "refine/commands/nactirefine.h"
#include "refine/refine.h"
#include "powder/gaussprofile_scratch.h"

using namespace vorn;
using m50test::readbytes;
using m50test::writebytes;

namespace {

std::string data(const std::string& name) { return std::string(VORN_TEST_DATA) + "/powder/lebail/" + name; }

using Key = std::array<int, 3>;  // |h|, |k|, |l| sorted: the cubic form of a reflection

// The order is ascending, so constants compared with a key must be ascending too: (2,0,0) gives
// {0,0,2} and (1,-5,1) gives {1,1,5}.
Key key(const int* ih) {
  Key k = {std::abs(ih[0]), std::abs(ih[1]), std::abs(ih[2])};
  std::sort(k.begin(), k.end());
  return k;
}

struct Ref {
  int mult;
  float tth, f2;
};

// Each line holds three indices, the multiplicity, 2theta and F^2. Reading stops at the first line
// that does not fit, and lines with the same key overwrite each other.
std::map<Key, Ref> reference() {
  std::ifstream in(data("nacl_ref.txt"));
  std::map<Key, Ref> out;
  int ih[3], m;
  float t, f;
  while (in >> ih[0] >> ih[1] >> ih[2] >> m >> t >> f) out[key(ih)] = {m, t, f};
  return out;
}

struct Written {
  int ih[6];
  float f2, second;
  int phase;
};

// The records of a reflection file up to its end record.
std::vector<Written> records(const std::string& name) {
  // A first index above 900 marks the end record. An unreadable line ends the list just as
  // quietly, so the tests also check how many reflections they got or that a certain one was seen.
  std::vector<Written> out;
  std::ifstream in(name);
  std::string line;
  while (std::getline(in, line)) {
    Written w{};
    int one = 0, zero = 0;
    if (recread("(6i4,2f9.1,3i2)", line, {recarrin(w.ih, 6), w.f2, w.second, one, zero, w.phase}) != RecOk ||
        w.ih[0] > 900)
      break;
    out.push_back(w);
  }
  return out;
}

class LeBail : public m50test::M50Test {
 protected:
  // The blocks reset here are global; without the resets a test would start from the pattern, fit
  // results or excluded regions of the one before.
  void SetUp() override {
    M50Test::SetUp();
    resetpwdp();
    resetlbfit();
    resetklicer();
    pwdlebailcachelimit(LeBailCacheSize);
    // The space-group table of the source tree.
    worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
    clocktest(true);  // the closing pause of the menu codes
  }
  void TearDown() override {
    // CacheOffGivesTheSameFiles lowers this limit, which is global, so it is put back even when
    // that test stops early.
    pwdlebailcachelimit(LeBailCacheSize);
    resetworksp();
    clocktest(false);
    M50Test::TearDown();
  }
  // The structure "s": NaCl basic data, no atoms, a Gaussian of W = 18 and a flat background
  // of 50, and the pattern.
  void structure(const std::string& m50, const std::string& m92) {
    // The basic data come first, then the profile parameters in memory, and iom40 runs last, when
    // both are set.
    use(readbytes(data(m50)));
    ASSERT_EQ(read(), "");
    pwdtest::gaussprofile();
    std::filesystem::copy_file(data(m92), "s.m92");
    units.ExistM(5) = 1;
    units.ErrFlag = 0;
    iom40(1, 0);
    ASSERT_EQ(units.ErrFlag, 0);
    messages();
  }
  // A P-1 structure of cell a (cubic metric) without atoms on a flat pattern from 5 degrees to last.
  void flatp1(float a, float last) {
    // Everything from the cell record up to unitsnumb is replaced by the new cell and the P-1
    // symmetry; the rest of the NaCl file is kept.
    std::string m50 = readbytes(data("nacl_ka1.m50"));
    const std::size_t from = m50.find("cell "), to = m50.find("unitsnumb");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    std::string cell;
    recwrite("(a,3f8.3,a)", {"cell ", a, a, a, " 90 90 90"}, cell);
    m50 = m50.substr(0, from) + cell + "\nesdcell 0 0 0 0 0 0\nspgroup P-1 2 1\ncentro\nlattice P\n" +
          "symmetry x y z\n" + m50.substr(to);
    std::string flat;
    // The margin of 0.001 is small against the step of 0.02 and keeps the end point despite float
    // rounding: for last = 40, i runs from 0 to 1750.
    for (int i = 0; 5.f + 0.02f * float(i) <= last + 1e-3f; ++i) {
      std::string line;
      // 150 counts over the background of 50 set below leave 100 everywhere, so there is intensity
      // to share out at any angle.
      recwrite("(f8.3,f14.3,f10.3)", {5.f + 0.02f * float(i), 150.f, 12.f}, line);
      flat += line + "\n";
    }
    use(m50);
    ASSERT_EQ(read(), "");
    // The defaults have to come before the single values below, which replace parts of them.
    setbasicm40(1);
    setbasicm41();
    baskeys.PowderData = 1;
    pwdc.BckgNum = 1;
    pwdc.BckgPar(1) = 50.f;
    pwdc.ProfFun = 1;
    pwdc.GaussPar(3, 1) = 18.f;
    writebytes("s.m92", flat + "     999\n");
    iom40(1, 0);
    messages();
  }
  // Each resolved reflection of the file against cctbx.
  void expectratios(const std::vector<Written>& got, float tol) {
    const auto ref = reference();
    int compared = 0;
    float top = 0.f;
    // Taken over all records, before the overlapping pair is skipped, because the strongest
    // reflection of the file sets the scale.
    for (const Written& w : got) {
      top = std::max(top, w.f2);
      // Both have h^2+k^2+l^2 = 27, and in a cubic cell equal sums mean equal angles.
      const Key k = key(w.ih);
      // 333 and 511 fall on one position; the decomposition cannot part them.
      if (k == Key{3, 3, 3} || k == Key{1, 1, 5}) continue;
      ASSERT_TRUE(ref.count(k)) << k[0] << k[1] << k[2];
      SCOPED_TRACE(std::to_string(k[0]) + std::to_string(k[1]) + std::to_string(k[2]));
      EXPECT_NEAR(w.f2, ref.at(k).f2, tol * ref.at(k).f2);
      ++compared;
    }
    // Without a minimum, an empty or shortened file would pass, since the loop would compare
    // nothing.
    EXPECT_GE(compared, 9);
    // The F^2 values are scaled so that the largest is 10000; the reference must be on the same
    // scale for the comparison above.
    EXPECT_FLOAT_EQ(top, 10000.f);
  }
};

TEST_F(LeBail, SingleLineAgreesWithCctbx) {
  structure("nacl_ka1.m50", "nacl_ka1.m92");
  pwdlebail(0);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_LT(lbfit.RpLB, 0.01f);
  const auto got = records("s.m91");
  expectratios(got, 0.02f);
  for (const Written& w : got) EXPECT_EQ(w.second, 1.f);
  // The scale of the atom-less model, written to .m40; the work list is gone.
  EXPECT_FLOAT_EQ(scal.Scale(1), pwdc.LeBailScale);
  EXPECT_GT(pwdc.LeBailScale, 0.f);
  // Code 0 is a complete run: the work list s.l91 is deleted and its unit closed, unlike with code
  // 2 below.
  EXPECT_FALSE(existfile("s.l91"));
  EXPECT_FALSE(unitopened(91));
}

TEST_F(LeBail, DoubletKeepsTheRatioOfTheLines) {
  structure("nacl_doublet.m50", "nacl_doublet.m92");
  pwdlebail(0);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_LT(lbfit.RpLB, 0.01f);
  // Peaks are stored in pairs, the first line at odd k and the second at k + 1, so the total must
  // be even.
  ASSERT_EQ(lbfit.NLB % 2, 0);
  for (int k = 1; k < lbfit.NLB; k += 2) {
    EXPECT_EQ(lbfit.IhLB(1, k), lbfit.IhLB(1, k + 1));
    EXPECT_GT(lbfit.ThLB(k + 1), lbfit.ThLB(k));
    // The second line has half the intensity of the first. The pair is tied together and not
    // fitted as two free peaks, hence the tight relative tolerance.
    EXPECT_NEAR(lbfit.ILB(k + 1), 0.5f * lbfit.ILB(k), 1e-6f * lbfit.ILB(k)) << k;
  }
  expectratios(records("s.m91"), 0.02f);
}

TEST_F(LeBail, ReflectionInAnExcludedRegionGetsNothing) {
  structure("nacl_ka1.m50", "nacl_ka1.m92");
  // The region is set in memory only after structure() has run; pwdlebail takes it from pwdc.
  pwdc.NSkip = 1;
  pwdc.SkipLow(1) = 31.2f;  // 200 at 31.70
  pwdc.SkipHigh(1) = 32.2f;
  pwdlebail(0);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  const auto ref = reference();
  bool seen = false;
  float top = 0.f;
  for (const Written& w : records("s.m91")) {
    top = std::max(top, w.f2);
    // The reflection keeps its record, with F^2 = 0. The flag makes sure that a missing record
    // does not pass as a zero one.
    if (key(w.ih) == Key{0, 0, 2}) {
      seen = true;
      EXPECT_EQ(w.f2, 0.f);
    }
  }
  EXPECT_TRUE(seen);
  // 220 is now the strongest.
  EXPECT_FLOAT_EQ(top, 10000.f);
}

TEST_F(LeBail, CacheOffGivesTheSameFiles) {
  structure("nacl_doublet.m50", "nacl_doublet.m92");
  pwdlebail(0);
  ASSERT_EQ(units.ErrFlag, 0);
  // The run with the default cache limit gives the reference bytes; the cache may change the speed
  // but not a single digit.
  const std::string m91 = readbytes("s.m91"), prf = readbytes("s.prf");
  ASSERT_FALSE(m91.empty());
  ASSERT_FALSE(prf.empty());
  // No cache, and a cache that runs out in the middle of the list.
  for (long limit : {0L, 3000L}) {
    SCOPED_TRACE(limit);
    pwdlebailcachelimit(limit);
    // With the old files gone, a run that wrote nothing could not pass on the results of the
    // previous one.
    std::filesystem::remove("s.m91");
    std::filesystem::remove("s.prf");
    pwdlebail(0);
    ASSERT_EQ(units.ErrFlag, 0);
    // A plain comparison inside EXPECT_TRUE keeps a failure from printing both files in full.
    EXPECT_TRUE(readbytes("s.m91") == m91);
    EXPECT_TRUE(readbytes("s.prf") == prf);
  }
}

TEST_F(LeBail, ProfileFileLayout) {
  structure("nacl_doublet.m50", "nacl_doublet.m92");
  pwdlebail(0);
  ASSERT_EQ(units.ErrFlag, 0);
  std::ifstream in("s.prf");
  std::string line;
  std::getline(in, line);
  int one = 0, second = 0;
  ASSERT_EQ(recread("(2i5)", line, {one, second}), RecOk);
  EXPECT_EQ(one, 1);
  EXPECT_EQ(second, 1);
  int nrefl = 0;
  // The reflection part ends with a line that is exactly " 999"; the point part below ends with a
  // record whose 2theta reads as 999.
  while (std::getline(in, line) && line != " 999") {
    int ih[3], phase = 0;
    float mult = 0.f, t1 = 0, s1 = 0, i1 = 0, t2 = 0, s2 = 0, i2 = 0;
    ASSERT_EQ(recread("(3i4,f5.0,i4,2(2f10.4,e15.6))", line, {recarrin(ih, 3), mult, phase, t1, s1, i1, t2, s2, i2}),
              RecOk)
        << line;
    EXPECT_EQ(phase, 1);
    EXPECT_GT(t2, t1);
    if (nrefl == 0) {
      EXPECT_NEAR(t1, 27.3665f, 0.001f);  // 111
    }
    ++nrefl;
  }
  // One record carries both lines of the doublet, so there are half as many records as peaks.
  EXPECT_EQ(nrefl, lbfit.NLB / 2);
  int npoints = 0;
  while (std::getline(in, line)) {
    float t = 0, yo = 0, yc = 0;
    // The end record has to be readable with the format of the points, since it is recognised only
    // after reading.
    ASSERT_EQ(recread("(f10.4,2e15.6)", line, {t, yo, yc}), RecOk);
    if (t == 999.f) break;
    ++npoints;
    EXPECT_FLOAT_EQ(t, pwdp.DegPwd(npoints));
  }
  EXPECT_EQ(npoints, pwdp.NPnts);
  EXPECT_FALSE(std::getline(in, line));
}

TEST_F(LeBail, RefinementCodesKeepTheWorkList) {
  structure("nacl_ka1.m50", "nacl_ka1.m92");
  defaultrefine();
  // The pattern is read into memory here before code 2 is called; with code 0 the tests only
  // provide s.m92 and leave the reading to pwdlebail.
  pwdm92nacti();
  const auto ref = reference();
  pwdlebail(2);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  // Code 2 opens the sequence and code 3 repeats the decomposition, as successive refinement
  // cycles would. Each call must leave unit 91 open and standing at the first record.
  for (int call = 1; call <= 3; ++call) {
    SCOPED_TRACE(call);
    if (call > 1) pwdlebail(3);
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    ASSERT_TRUE(unitopened(91));
    EXPECT_LT(lbfit.RpLB, 0.01f);
    int n = 0;
    ReflRecord r;
    while (readreflrecord6(91, r) == ReflRead) {
      ASSERT_TRUE(ref.count(key(r.ih)));
      // The work list carries the multiplicity in rs, so it can be compared exactly with the
      // integer of the reference.
      EXPECT_EQ(r.rs, float(ref.at(key(r.ih)).mult));
      EXPECT_EQ(r.phase, 1);
      EXPECT_GT(r.sinthl, 0.f);
      ++n;
    }
    EXPECT_GE(n, 10);
    // The loop above read the list to its end; it is put back to the start before the next call
    // uses it.
    unitrewind(91);
  }
  expectratios(records("s.m91"), 0.02f);
}

TEST_F(LeBail, SimulationGeneratesButDoesNotDecompose) {
  structure("nacl_ka1.m50", "nacl_ka1.m92");
  defaultrefine();
  // With simulation on, the reflection list is still generated, but no peaks are set up (NLB stays
  // 0) and no s.m91 is written.
  cmdref.IntValue(RefSimul) = 1;
  pwdm92nacti();
  pwdlebail(2);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  ASSERT_TRUE(unitopened(91));
  int n = 0;
  ReflRecord r;
  while (readreflrecord6(91, r) == ReflRead) ++n;
  EXPECT_GE(n, 10);
  EXPECT_EQ(lbfit.NLB, 0);
  EXPECT_FALSE(existfile("s.m91"));
}

TEST_F(LeBail, AtomsLeaveTheRefinementCodesAlone) {
  structure("nacl_ka1.m50", "nacl_ka1.m92");
  defaultrefine();
  pwdm92nacti();
  // Only the counts are raised and no atoms are defined; the counts alone switch the decomposition
  // off.
  cm4.NAtAll = cm4.NAtInd = 2;
  pwdlebail(2);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_TRUE(unitopened(91));
  EXPECT_EQ(lbfit.NLB, 0);
  pwdlebail(3);
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(lbfit.NLB, 0);
  EXPECT_FALSE(existfile("s.m91"));
}

TEST_F(LeBail, FlatProfileFailsWithTheMessage) {
  structure("nacl_ka1.m50", "nacl_ka1.m92");
  // Nothing above the background: every intensity ends at 0.
  std::string flat;
  // 4001 points from 20 to 100 degrees, each equal to the flat background of 50 that structure()
  // sets up. They replace the pattern it copied.
  for (int i = 0; i <= 4000; ++i) {
    std::string line;
    recwrite("(f8.3,f14.3,f10.3)", {20.f + 0.02f * float(i), 50.f, 7.f}, line);
    flat += line + "\n";
  }
  writebytes("s.m92", flat + "     999\n");
  pwdlebail(0);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(messages().find("Le Bail decomposition wasn't successful"), std::string::npos);
  EXPECT_FALSE(existfile("s.m91"));
}

TEST_F(LeBail, StructureSolutionListHoldsAtMost1000MainReflections) {
  // About 1500 reflections up to 40 degrees.
  flatp1(20.f, 40.f);
  pwdlebail(1);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  // Shows that the limit is really reached: s.m91 holds more reflections than the 1000 allowed in
  // s.rfl.
  EXPECT_GT(records("s.m91").size(), 1000u);
  std::ifstream in("s.rfl");
  std::string line;
  int n = 0;
  float last = 0.f;
  while (std::getline(in, line)) {
    int ih[3];
    float tth = 0.f, f2 = -1.f;
    ASSERT_EQ(recread("(3i4,2f15.4)", line, {recarrin(ih, 3), tth, f2}), RecOk) << line;
    // Three indices of 4 columns and two numbers of 15 make 42.
    EXPECT_EQ(line.size(), 42u);
    // The list is sorted by 2theta. Equal angles are allowed, because the cubic metric puts many
    // reflections of P-1 at the same place.
    EXPECT_GE(tth, last);
    EXPECT_GT(tth, 4.f);
    EXPECT_LT(tth, 41.f);
    EXPECT_GE(f2, 0.f);
    last = tth;
    ++n;
  }
  EXPECT_EQ(n, 1000);
}

TEST_F(LeBail, PeaksBeyondTheLimitAreLeftOutWithAWarning) {
  // About 36000 reflections up to 60 degrees.
  flatp1(40.f, 60.f);
  pwdlebail(0);
  const std::string shown = messages();
  ASSERT_EQ(units.ErrFlag, 0) << shown;
  EXPECT_LE(lbfit.NLB, MaxLeBail);
  // Together with the check above, only MaxLeBail and MaxLeBail - 1 are accepted: the list is
  // filled up, not cut far below the limit.
  EXPECT_GT(lbfit.NLB, MaxLeBail - 2);
  std::string at;
  // The warning names the position of the last peak kept. ThLB is in radians, hence the
  // conversion, and the f8.3 field brings its own leading blanks, so the expected text has none
  // after the equals sign.
  recwrite("(f8.3)", {float(lbfit.ThLB(lbfit.NLB) * 180. / kPi)}, at);
  EXPECT_NE(shown.find("more than 30000 peaks, the reflections beyond 2theta =" + at), std::string::npos) << shown;
}

TEST_F(LeBail, AnIncompleteWorkListIsRemoved) {
  // More reflections up to 60 degrees than the generator holds; its question whether to go
  // on with the incomplete set is answered No (the preselection without a window).
  flatp1(110.f, 60.f);
  // Both codes must clean up after the refused list: the unit is closed and neither s.l91 nor
  // s.m91 remains.
  for (int icall : {0, 1}) {
    SCOPED_TRACE(icall);
    pwdlebail(icall);
    const std::string shown = messages();
    EXPECT_EQ(units.ErrFlag, 1);
    EXPECT_NE(shown.find("of reflection reached before end"), std::string::npos) << shown;
    EXPECT_FALSE(unitopened(91));
    EXPECT_FALSE(std::filesystem::exists("s.l91"));  // existfile would delete an empty one
    EXPECT_FALSE(existfile("s.m91"));
  }
}

}  // namespace
