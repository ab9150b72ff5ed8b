// Averaging of equivalent reflections: simulated P 1 21/c 1 and P 21 21 21 data against the
// grouping of tools/ref/average_cctbx.py, culling, repeated measurements, the paging of the
// equivalents table and the statistics of satellite classes.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "datred/reflfile/em9average.h"
#include "datred/reflfile/reflrecord.h"
#include "datred/datred_scratch.h"
#include "platform/files/fileunits.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"
#include "toolkit/output/listing.h"

using namespace vorn;
using datredtest::DatredTest;

namespace {

// Runs em9average over small reflection lists and checks the averaged list, the counters in em9ave
// and the printed table. A test writes s.l90 and calls average(), which goes through mode 0 and
// then mode 1; l91() then reads the averaged list back and listing() the printout. Settings live
// in the global em9avepar, which SetUp resets, so they must be made after SetUp and before
// average(), or in the callback between the two modes. The basic data strings decide the grouping:
// P1 and its modulated form merge identical indices only, P-1 merges Friedel mates too.
const char* const P1 =
    "title P1\nlambda 1.0 radtype 1 lpfactor 1 monangle 0\ncell 10 10 10 90 90 90\n"
    "spgroup P1 1 1\nlattice P\nsymmetry x y z\nend\n";
const char* const PBar1 =
    "title P-1\nlambda 1.0 radtype 1 lpfactor 1 monangle 0\ncell 10 10 10 90 90 90\n"
    "spgroup P-1 2 1\ncentro\nlattice P\nsymmetry x y z\nend\n";
const char* const P1Modulated =
    "title P1(abg)\nlambda 1.0 radtype 1 lpfactor 1 monangle 0\ncell 10 10 10 90 90 90\n"
    "ndim 4 ncomp 1\nqi 0.1 0.2 0.3\nqr 0 0 0\nspgroup P1(abg) 1 1\nlattice P\nsymmetry x1 x2 x3 x4\nend\n";

// One line of s.l90: as many indices as the basic data have dimensions, then intensity and sigma.
// writel90() prints both with one decimal, so finer digits are lost.
struct Meas {
  std::vector<int> ih;
  float ri, rs;
  float path = 0.1f;
};

class AverageTest : public DatredTest {
 protected:
  // Tests with several cases call this again for each case. The listing is therefore closed before
  // it is reopened with "replace"; otherwise text of an earlier case could satisfy a search made
  // for a later one.
  void SetUp() override {
    DatredTest::SetUp();
    resetem9avepar();
    unitclose(units.ListingUnit);
    ASSERT_EQ(unitopen(units.ListingUnit, "s.rre", UnitForm::Formatted, "replace"), UnitOk);
    newpg(1);
    newpg(0);
  }
  void TearDown() override {
    unitclose(90);
    unitclose(91);
    unitclose(units.ListingUnit);
    DatredTest::TearDown();
  }
  void writel90(const std::vector<Meas>& v) {
    std::string s;
    char buf[128];
    for (const Meas& m : v) {
      for (int h : m.ih) {
        std::snprintf(buf, sizeof buf, "%4d", h);
        s += buf;
      }
      std::snprintf(buf, sizeof buf, "%9.1f%9.1f 1 0 1%8.4f\n", m.ri, m.rs, m.path);
      s += buf;
    }
    datredtest::writebytes("s.l90", s + " 999\n");
  }
  // Mode 0, the settings, mode 1 for domain 1 and data set 1; ierr of mode 1.
  int average(void (*settings)() = nullptr) {
    EXPECT_EQ(unitopen(90, "s.l90", UnitForm::Formatted, "old"), UnitOk);
    EXPECT_EQ(unitopen(91, "s.l91", UnitForm::Formatted, "replace"), UnitOk);
    int ierr = 0;
    em9average(0, 0, 0, ierr);
    EXPECT_EQ(ierr, 0);
    // Run after mode 0, so that mode 1 sees these values even where mode 0 has set the same
    // parameter. The callback is a plain function pointer, so a lambda passed here cannot capture.
    if (settings) settings();
    ierr = 0;
    em9average(1, 1, 1, ierr);
    // The end record is written by this helper after mode 1, while unit 91 is still open; l91()
    // reads records until something other than ReflRead comes back.
    writereflend(91);
    unitclose(90);
    unitclose(91);
    return ierr;
  }
  std::vector<ReflRecord> l91() {
    std::vector<ReflRecord> v;
    EXPECT_EQ(unitopen(91, "s.l91", UnitForm::Formatted, "old"), UnitOk);
    ReflRecord r;
    while (readreflrecord(91, r) == ReflRead) v.push_back(r);
    unitclose(91);
    return v;
  }
  // Closing the unit first brings buffered lines into the file before it is read. It stays closed,
  // so a further case has to go through SetUp before anything is printed again.
  std::vector<std::string> listing() {
    unitclose(units.ListingUnit);
    return datredtest::lines(datredtest::readbytes("s.rre"));
  }
};

// Reference values of one class: the number of members, the mean intensity and one sigma for each
// sigma mode, that of mode n at sig[n - 1].
struct RefClass {
  int m;
  double mean, sig[3];
};

struct Reference {
  int classes = 0, measurements = 0;
  double rint = 0.;
  std::map<std::tuple<int, int, int>, RefClass> byrep;
};

// The fixture starts with three pairs of a word and a value; the words are read and dropped. Rows
// of eight numbers follow until an extraction fails, and a repeated h k l would replace the
// earlier row in the map.
Reference readreference(const std::string& name) {
  std::istringstream in(datredtest::fixture("datred/" + name));
  Reference r;
  std::string word;
  in >> word >> r.classes >> word >> r.measurements >> word >> r.rint;
  int h, k, l;
  RefClass c;
  while (in >> h >> k >> l >> c.m >> c.mean >> c.sig[0] >> c.sig[1] >> c.sig[2]) r.byrep[{h, k, l}] = c;
  return r;
}

TEST_F(AverageTest, AgreesWithTheMergingOfEquivalentsForEachSigmaMode) {
  struct Case {
    const char* m50;
    const char* data;
    const char* ref;
    bool centre;  // "Add center of symmetry" ticked
  };
  const Case cases[] = {{datredtest::P21cM50, "ave_p21c.l90", "ave_p21c.txt", false},
                        {datredtest::P212121M50, "ave_p212121.l90", "ave_p212121.txt", false},
                        {datredtest::P212121M50, "ave_p212121.l90", "ave_p212121c.txt", true}};
  for (const Case& c : cases) {
    for (int mode = 1; mode <= 3; ++mode) {
      SCOPED_TRACE(std::string(c.ref) + " sigma mode " + std::to_string(mode));
      SetUp();
      readm50(c.m50);
      ASSERT_EQ(units.ErrFlag, 0);
      datredtest::writebytes("s.l90", datredtest::fixture(std::string("datred/") + c.data));
      em9avepar.AveSigmaMode = mode;
      // Static because the lambda below cannot capture. The value is assigned in a statement of
      // its own, since the initialiser of a static runs only once and would keep the value of the
      // first case.
      static bool centre;
      centre = c.centre;
      ASSERT_EQ(average([] {
                  if (centre) em9avepar.AveCentro = 1;
                }),
                0);
      const Reference ref = readreference(c.ref);
      const std::vector<ReflRecord> out = l91();
      ASSERT_EQ(static_cast<int>(out.size()), ref.classes);
      // Members of classes with at least two measurements: classes of 1, 2 and 4 members would
      // give 6. The lone ones are left out.
      int fromsome = 0;
      for (const auto& [rep, rc] : ref.byrep)
        if (rc.m >= 2) fromsome += rc.m;
      EXPECT_EQ(em9ave.NFromAll(2), fromsome);
      EXPECT_NEAR(em9ave.RintNumAll(1) / em9ave.RintDenAll(1), ref.rint, 1e-4);
      long prev = -1;
      for (const ReflRecord& r : out) {
        const auto it = ref.byrep.find({r.ih[0], r.ih[1], r.ih[2]});
        ASSERT_NE(it, ref.byrep.end()) << r.ih[0] << " " << r.ih[1] << " " << r.ih[2];
        // Written with one decimal.
        EXPECT_NEAR(r.ri, it->second.mean, 0.05 + 1e-3);
        EXPECT_NEAR(r.rs, it->second.sig[mode - 1], 0.05 + 1e-3);
        EXPECT_EQ(r.iset, 1);
        EXPECT_EQ(r.itw, 1);
        // Ordered by l, then k, then h.
        const long key = (r.ih[2] + 100L) * 40000L + (r.ih[1] + 100L) * 200L + r.ih[0] + 100L;
        // The offsets of 100 and the factors 200 and 40000 keep keys distinct and in order for
        // indices from -100 to 99; (1 2 3) gives 4140501. The strict comparison also fails if a
        // class is written twice.
        EXPECT_GT(key, prev);
        prev = key;
      }
    }
  }
}

// The class of (1 2 3) in P-1: five members, or two; with repeats the last member is the
// Friedel mate (-1 -2 -3), so that two contributors remain.
TEST_F(AverageTest, CullingAndRepeatedMeasurements) {
  struct Case {
    std::vector<float> ri;
    float cull;
    int multi;
    int culled;        // NCulled
    float mean;        // as written
    const char* mark;  // found in the table, or ""
  };
  // The means follow from what is left: without 130 the other four average 100, with it 530 / 5 =
  // 106. A pair such as 100 and 300 is not culled however far apart. Of the repeats 100 and 110,
  // mode 2 leaves (100 + 140) / 2 = 120 and mode 3 leaves (110 + 140) / 2 = 125. NCulled is -1
  // when culling is off, not 0.
  const Case cases[] = {
      {{100, 101, 99, 100, 130}, 20.f, 1, 1, 100.0f, "Cull"},
      {{100, 101, 99, 100, 130}, -1.f, 1, -1, 106.0f, ""},
      {{100, 300}, 20.f, 1, 0, 200.0f, ""},
      {{100, 110, 140}, 20.f, 2, 0, 120.0f, "Skip"},  // the first of the repeats kept
      {{100, 110, 140}, 20.f, 3, 0, 125.0f, "Skip"},  // the last kept
      {{100, 110, 140}, -1.f, 1, -1, 116.7f, ""},     // all kept
  };
  for (const Case& c : cases) {
    // Tens give the number of measurements and units the mode for repeats, so 32 is three
    // measurements with mode 2.
    SCOPED_TRACE(c.ri.size() * 10 + c.multi);
    SetUp();
    readm50(PBar1);
    std::vector<Meas> v;
    for (std::size_t i = 0; i < c.ri.size(); ++i) {
      // Only the last member changes sign, and only when repeats are reduced. Were all indices
      // identical, a single contributor would remain and the mean could not show which repeat was
      // kept.
      const int sign = c.multi != 1 && i + 1 == c.ri.size() ? -1 : 1;
      v.push_back({{sign, 2 * sign, 3 * sign}, c.ri[i], 1.f});
    }
    v.push_back({{-1, 0, 0}, 50.f, 2.f});  // a class of one
    writel90(v);
    em9avepar.AveCullLevel = c.cull;
    em9avepar.AveMultiMode = c.multi;
    // A negative level stands for full print, which the searches in the listing below rely on.
    em9avepar.AvePrintLevel = -1.f;
    ASSERT_EQ(average(), 0);
    EXPECT_EQ(em9ave.NCulled, c.culled);
    const std::vector<ReflRecord> out = l91();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_FLOAT_EQ(out[0].ri, 50.f);  // (-1 0 0) first, as (1 0 0): l 0 before l 3
    EXPECT_EQ(out[0].ih[0], 1);
    EXPECT_EQ(out[1].ih[2], 3);
    EXPECT_FLOAT_EQ(out[0].rs, 2.f);
    EXPECT_NEAR(out[1].ri, c.mean, 0.051);
    std::string all;
    for (const std::string& l : listing()) all += l + "\n";
    if (*c.mark) { EXPECT_NE(all.find(c.mark), std::string::npos) << all; }
    // For a mark starting with C both sides are the same search, so this line matters for the
    // other cases: there "Cull" must not occur at all. An empty mark gives the null character and
    // takes that branch too.
    EXPECT_EQ(all.find("Cull"), *c.mark == 'C' ? all.find(c.mark) : std::string::npos);
    // The single class is never listed.
    EXPECT_EQ(all.find("  -1   0   0"), std::string::npos);
    EXPECT_NE(all.find(">>>1   2   3"), std::string::npos);
  }
}

// Full print, cells in columns: the first table page holds 200 cells (NDim 3) or 150.
TEST_F(AverageTest, EquivalentsTableBreaksAfterAFullPage) {
  struct Case {
    const char* m50;
    int ncells, full, columns;
  };
  for (const Case& c : {Case{P1, 230, 200, 4}, Case{P1Modulated, 170, 150, 3}}) {
    SCOPED_TRACE(c.ncells);
    SetUp();
    readm50(c.m50);
    ASSERT_EQ(units.ErrFlag, 0);
    const int nd = modul.NDim;
    // Classes of two members give four cells; one of four members gives six.
    std::vector<Meas> v;
    int cells = 0, h = 1;
    while (cells < c.ncells) {
      // A class takes its members plus two cells. Both totals leave 2 when divided by 4, so the
      // first class gets four members (6 cells) and the rest, 224 or 164 cells, is filled exactly
      // by classes of two.
      const int members = (c.ncells - cells) % 4 == 0 ? 2 : 4;
      std::vector<int> ih(nd, 0);
      ih[0] = h++;
      for (int i = 0; i < members; ++i) v.push_back({ih, 100.f + i, 1.f});
      cells += members + 2;
    }
    ASSERT_EQ(cells, c.ncells);
    writel90(v);
    em9avepar.AvePrintLevel = -1.f;
    // The new page is asked for after mode 0, so that lines printed there do not shorten the first
    // page of the table.
    ASSERT_EQ(average([] { newpg(0); }), 0);
    // Rows of each table: the lines after its header and the empty line below it.
    std::vector<int> rows;
    // A header line starts a new count and expects one blank line; a line with "page =" ends the
    // count. Whatever else stands between the two is taken as a table row.
    int skip = 0;
    bool in = false;
    for (const std::string& l : listing()) {
      if (l.rfind("   h   k   l", 0) == 0) {
        rows.push_back(0);
        in = true;
        skip = 1;
      } else if (l.find("page =") != std::string::npos) {
        in = false;
      } else if (in && skip > 0) {
        EXPECT_EQ(l.find_first_not_of(' '), std::string::npos);
        --skip;
      } else if (in) {
        ++rows.back();
      }
    }
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], c.full / c.columns);
    // The remaining cells are divided by the columns and rounded up: 30 cells in 4 columns need 8
    // rows, 20 cells in 3 columns need 7.
    EXPECT_EQ(rows[1], (c.ncells - c.full - 1) / c.columns + 1);
  }
}

// (3+1) data in P1(abg): classes of the satellite orders 0, 1 and 2.
TEST_F(AverageTest, StatisticsBySatelliteClass) {
  readm50(P1Modulated);
  ASSERT_EQ(modul.NDim, 4);
  // The satellite class goes by the size of the fourth index, not its sign: -2 and 2 both count in
  // element 4, which is order plus 2.
  writel90({{{1, 0, 0, 0}, 100.f, 1.f},
            {{1, 0, 0, 0}, 110.f, 1.f},
            {{0, 1, 0, 0}, 50.f, 1.f},
            {{1, 0, 0, 1}, 20.f, 1.f},
            {{1, 0, 0, 1}, 30.f, 1.f},
            {{1, 0, 0, 1}, 25.f, 1.f},
            {{0, 0, 1, -2}, 0.2f, 1.f},
            {{0, 0, 2, 2}, 8.f, 1.f}});
  ASSERT_EQ(average(), 0);
  // class 2: (1 0 0 0) from two, (0 1 0 0) alone; class 3: one from three; class 4: two alone,
  // one of them unobserved.
  EXPECT_EQ(em9ave.NAvAll(2), 2);
  EXPECT_EQ(em9ave.NAvAll(3), 1);
  EXPECT_EQ(em9ave.NAvAll(4), 2);
  EXPECT_EQ(em9ave.NAvObs(4), 1);
  EXPECT_EQ(em9ave.NFromAll(2), 3);
  EXPECT_EQ(em9ave.NFromAll(3), 3);
  EXPECT_EQ(em9ave.NFromAll(4), 2);
  EXPECT_EQ(em9ave.NFromObs(4), 1);
  // Sums are taken over the class means, not the measurements: 105 + 50 = 155.
  EXPECT_FLOAT_EQ(em9ave.SumIAll(2), 155.f);
  EXPECT_FLOAT_EQ(em9ave.SumIAll(3), 25.f);
  EXPECT_NEAR(em9ave.SumIAll(4), 8.2f, 1e-5);
  EXPECT_FLOAT_EQ(em9ave.SumIObs(4), 8.f);
  EXPECT_EQ(em9ave.NAveClass, 4);
  // Rint of element 1 over the classes of two or more: ((5 + 5) + (5 + 5 + 0)) / (210 + 75).
  EXPECT_NEAR(em9ave.RintNumAll(1) / em9ave.RintDenAll(1), 20.0 / 285.0, 1e-6);
  // First-order satellites alone: 20, 30 and 25 deviate from their mean 25 by 5, 5 and 0, and the
  // denominator is the sum of the measured intensities, 75.
  EXPECT_NEAR(em9ave.RintNumAll(3) / em9ave.RintDenAll(3), 10.0 / 75.0, 1e-6);
  EXPECT_EQ(em9ave.RintFlag, 1);
}

TEST_F(AverageTest, KeysThatWouldOverflowAreRefused) {
  readm50(P1Modulated);
  // The indices span 801, 400, 400 and 400 values, about 5.1e10 combinations, far more than a
  // signed 32-bit integer can number.
  writel90({{{400, 400, 400, 400}, 10.f, 1.f}, {{-400, 1, 1, 1}, 10.f, 1.f}});
  messages();
  EXPECT_EQ(average(), 1);
  const std::string m = messages();
  EXPECT_NE(m.find("diffraction indices are too large to be sorted and averaged"), std::string::npos) << m;
}

}  // namespace
