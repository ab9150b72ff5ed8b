// Fourier maps against an FFT of the same P1-expanded coefficients (tools/ref/fourier_maps.py).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <cstdio>
#include <string>

#include "files/m40/iom40.h"
#include "fourier/fourcommands.h"
#include "platform/blocks/konst.h"
#include "platform/messages/messages.h"
#include "toolkit/output/listing.h"
#include "fourier/fouprelim.h"
#include "fourier_scratch.h"

using namespace vorn;
using namespace fourtest;

namespace {

// Limits lines of the whole cell on a grid of n divisions per axis.
std::string wholecell(const std::vector<int>& n) {
  static const char* const three[] = {"xlim", "ylim", "zlim"};
  static const char* const super[] = {"x1lim", "x2lim", "x3lim", "x4lim"};
  std::string s;
  for (std::size_t i = 0; i < n.size(); ++i) {
    char line[96];
    // Ten divisions give "xlim 0 0.9 0.1". The point at 1 is left out because it repeats the one
    // at 0, and so the grid matches that of an FFT.
    std::snprintf(line, sizeof line, "%s 0 %.9g %.9g\n", n.size() == 3 ? three[i] : super[i],
                  static_cast<double>(n[i] - 1) / n[i], 1.0 / n[i]);
    s += line;
  }
  return s;
}

// Bound of the table sines and cosines: a thousandth of a cycle rounded three times.
double tablebound() {
  // Rounding to a thousandth of a cycle is off by at most half of that, kPi / 1000 in radians, and
  // a term changes by at most its amplitude times this error. The sum runs over the global
  // coefficients, so call this only after fourier() has filled them.
  double sum = 0;
  for (const FourCoef& c : fourcoefs) sum += std::hypot(c.a, c.b);
  return 3 * kPi / 1000 * sum;
}

class FourierSum : public FourierTest {};

TEST_F(FourierSum, MapsEqualTheFftOfTheExpandedCoefficients) {
  struct Case {
    const char* structure;
    int maptype;
  } cases[] = {{"p212121", 1}, {"p212121", 4}, {"p212121", 5}, {"p212121", 6},
               {"p21c", 1},    {"p21c", 4},    {"p21c", 5},    {"p21c", 6},
               {"c2c", 1},     {"c2c", 4},     {"c2c", 5},     {"c2c", 6},
               {"p1bar4", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.structure) + " maptype " + std::to_string(c.maptype));
    TearDown();
    SetUp();
    const std::vector<double> g = numbers(datafile(std::string(c.structure) + "/grid.txt"));
    std::vector<int> n;
    // The loop stops one short, as the last number of grid.txt isn't taken as a division count.
    // Three counts mean an ordinary structure, four a modulated one.
    for (std::size_t i = 0; i + 1 < g.size(); ++i) n.push_back(static_cast<int>(g[i]));
    // The natural axis order is forced so that the values in the file run in the same order as the
    // reference and can be compared index by index.
    const std::string orient = n.size() == 3 ? "123" : "1234";
    usefixture(c.structure, "maptype " + std::to_string(c.maptype) + " peaks 0 orient " + orient + "\n" +
                                wholecell(n));
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    // Has to follow SetUp, which resets the control block, so it is set again for each case.
    control.FourierFromRefine = 1;
    fourier();
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    const RawMap m = readraw("s.m81");
    ASSERT_TRUE(m.ok);
    const std::vector<double> ref = numbers(datafile(std::string(c.structure) + "/map" + std::to_string(c.maptype) + ".txt"));
    ASSERT_EQ(m.values.size(), ref.size());
    // The table error grows with the coefficients, so the bound is worked out for each map; the
    // constant leaves a little room on top of it.
    const double bound = tablebound() + 1e-4;
    double worst = 0, top = 0, bottom = 0;
    for (std::size_t i = 0; i < ref.size(); ++i) {
      worst = std::max(worst, std::fabs(m.values[i] - ref[i]));
      top = std::max(top, ref[i]);
      bottom = std::min(bottom, ref[i]);
    }
    EXPECT_LT(worst, bound);
    // The extremes record: greatest never below 0, least never above 0.
    EXPECT_NEAR(m.greatest, top, bound);
    EXPECT_NEAR(m.least, bottom, bound);
    // A scratch file lives only during the run.
    EXPECT_FALSE(std::filesystem::exists(usedpart(klicef.ScratchFile)));
  }
}

TEST_F(FourierSum, ThreadsGiveTheSerialMap) {
  const std::string block = "maptype 4 peaks 0 orient 123\n" + wholecell({10, 12, 14});
  // The serial map goes into the first place and the one from five threads into the second.
  std::vector<float> maps[2];
  for (int threads : {1, 5}) {
    TearDown();
    SetUp();
    usefixture("p212121", block);
    setfourierthreads(threads);
    control.FourierFromRefine = 1;
    fourier();
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    maps[threads == 1 ? 0 : 1] = readraw("s.m81").values;
  }
  // The thread count isn't among the things resetall() resets, so it is put back here; otherwise
  // later tests would run with 5.
  setfourierthreads(0);
  // Two empty maps would be equal too, so a run without a readable map has to fail here.
  ASSERT_FALSE(maps[0].empty());
  // Exact equality, with no tolerance: sharing out the work must not change the order in which the
  // floats of a point are added up.
  EXPECT_EQ(maps[0], maps[1]);
}

TEST_F(FourierSum, ScratchSetIsTheP1HalfOfCctbx) {
  usefixture("p21c", "maptype 4 peaks 0 orient 123\n" + wholecell({10, 12, 14}));
  control.FourierFromRefine = 1;
  fourier();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  const std::vector<double> ref = numbers(datafile("p21c/half4.txt"));
  // The reference leaves out F(000).
  std::size_t found = 0;
  // Five numbers make one row: three indices, then the two parts of the coefficient. An incomplete
  // row at the end is passed over.
  for (std::size_t r = 0; r + 4 < ref.size(); r += 5) {
    const int h[3] = {static_cast<int>(ref[r]), static_cast<int>(ref[r + 1]), static_cast<int>(ref[r + 2])};
    const FourCoef* hit = nullptr;
    for (const FourCoef& c : fourcoefs)
      if (c.h[0] == h[0] && c.h[1] == h[1] && c.h[2] == h[2]) hit = &c;
    ASSERT_NE(hit, nullptr) << h[0] << " " << h[1] << " " << h[2];
    // The tolerance follows the amplitude: 50 allows about 5e-4. The floor keeps it above zero for
    // coefficients that vanish.
    const double scale = std::max(1e-6, std::hypot(ref[r + 3], ref[r + 4]));
    EXPECT_NEAR(hit->a, ref[r + 3], 1e-5 * scale + 1e-9);
    EXPECT_NEAR(hit->b, ref[r + 4], 1e-5 * scale + 1e-9);
    ++found;
  }
  // The one extra is F(000). The count also catches what the search can't see, such as a
  // coefficient stored together with its Friedel mate.
  EXPECT_EQ(fourcoefs.size(), found + 1);
}

}  // namespace

namespace {

// Does for a header word already put together what realword() does for bytes of the file.
float asreal(std::int32_t w) {
  float f;
  std::memcpy(&f, &w, 4);
  return f;
}

// The three axes have different divisions, so a mix-up of the order shows in the counts, the
// limits and the listing alike.
TEST_F(FourierSum, HeaderListingAndDifferenceSummary) {
  usefixture("p212121", "maptype 6 peaks 0 orient 312\n" + wholecell({10, 12, 14}));
  control.FourierFromRefine = 1;
  fourier();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  const RawMap m = readraw("s.m81");
  ASSERT_TRUE(m.ok);
  // Orientation 312: z, x, y along the map axes.
  const std::vector<std::int32_t> points = {14, 10, 12, 1, 1, 1};
  // Axes beyond the third count as one point, which keeps products over all six right.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(m.head[i], points[i]);
  // A section spans the first two map axes, 14 * 10 points, and the third axis gives the 12
  // sections.
  EXPECT_EQ(m.head[6], 140);
  EXPECT_EQ(m.head[7], 12);
  const float last[3] = {13.f / 14, 9.f / 10, 11.f / 12};
  for (int i = 0; i < 3; ++i) {
    // First and last coordinate stand in pairs, one pair per map axis, in map order and not in
    // crystal order.
    EXPECT_EQ(asreal(m.head[8 + 2 * i]), 0.f);
    EXPECT_NEAR(asreal(m.head[9 + 2 * i]), last[i], 1e-6);
  }
  // The order of the crystal axes is filled up to six entries, with the unused axes in their
  // natural places.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(m.head[26 + i], (std::vector<int>{3, 1, 2, 4, 5, 6})[i]);
  EXPECT_EQ(m.head[32], 6);   // map type
  EXPECT_EQ(m.head[33], 1);   // phase 1, part 1
  EXPECT_EQ(m.head[34], 0);   // no satellites
  EXPECT_EQ(m.head[35], 1);   // no modulation waves
  float greatest = -1e30f, least = 1e30f;
  for (float v : m.values) {
    greatest = std::max(greatest, v);
    least = std::min(least, v);
  }
  // The extremes are found again from the values and then drawn to 0 if they lie on the wrong side
  // of it. Equality is exact because the record should hold one of these very floats.
  EXPECT_EQ(m.greatest, std::max(greatest, 0.f));
  EXPECT_EQ(m.least, std::min(least, 0.f));
  // The summary fragment of a difference map, f8.2 each.
  char line[64];
  std::snprintf(line, sizeof line, "rhomax/min:%8.2f%8.2f", m.greatest, m.least);
  // The whole file is compared, so an additional line or another spacing fails as well.
  EXPECT_EQ(readbytes("s_fourier.tmp"), "fourier\n" + std::string(line) + "\nend\n");
  const std::string listing = readbytes("s.fou");
  for (const char* text : {"Type of map : F(obs)-F(cal) - difference Fourier", "Weighting of reflection based on chi-square will be applied",
                           "Limits of sin(th)/lambda for acceptance are :   0.000000 10.000000",
                           "x3 from  0.0000 to  0.9286 step 0.0714", "Orientation : 312", "Maximal density : "})
    EXPECT_NE(listing.find(text), std::string::npos) << text << "\n" << listing;
}

TEST_F(FourierSum, OnlyADifferenceMapWritesTheSummary) {
  usefixture("p212121", "maptype 4 peaks 0\n");
  control.FourierFromRefine = 1;
  fourier();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_FALSE(std::filesystem::exists("s_fourier.tmp"));
  // The default box: the independent part with a border.
  const RawMap m = readraw("s.m81");
  ASSERT_TRUE(m.ok);
  EXPECT_EQ(static_cast<std::size_t>(m.head[6]) * m.head[7], m.values.size());
}

TEST_F(FourierSum, NoM80NoMap) {
  struct Case {
    const char* block;
    bool oldmap;
  } cases[] = {{"maptype 4 peaks 0\n", false}, {"maptype 4 peaks 0 calc 0\n", false}};
  // With calc 0 an old map would do, but there is none here, so both cases need the .m80 file and
  // stop in the same way.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    TearDown();
    SetUp();
    usefixture("p212121", c.block, false);
    control.FourierFromRefine = 1;
    // Drops what loading the structure printed, so the texts found below come from fourier().
    messages();
    fourier();
    EXPECT_EQ(units.ErrFlag, 1);
    const std::string out = messages();
    EXPECT_NE(out.find("the M80 file doesn't exist (s.m80 in the"), std::string::npos) << out;
    EXPECT_NE(out.find("run RODIVA to get phases and/or Fcalc"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists("s.m81"));
  }
}

TEST_F(FourierSum, ExistingMapIsReusedWithoutSummation) {
  const std::string block = "maptype 5 peaks 0 orient 123\n" + wholecell({10, 12, 14});
  usefixture("p212121", block);
  control.FourierFromRefine = 1;
  fourier();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  // Kept in memory because TearDown removes the folder with the map in it.
  const std::string before = readbytes("s.m81");
  TearDown();
  SetUp();
  writebytes("s.m81", before);
  // The block asks for map type 4 while the old map is of type 5. The type found afterwards
  // therefore shows whether the header or the block was followed.
  usefixture("p212121", "maptype 4 peaks 0 calc 0\n");
  control.FourierFromRefine = 1;
  fourier();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_EQ(readbytes("s.m81"), before);
  // The header defines the region and the map type.
  EXPECT_EQ(fourint(FourMaptype), 5);
  EXPECT_EQ(limits.MapPoints(1), 10);
  EXPECT_EQ(limits.SectionCount, 14);
}

}  // namespace

namespace {

TEST_F(FourierSum, WithoutSatellitesTheInternalAxisIsOnePoint) {
  // The (3+1) structure with its main reflections only.
  std::string m80;
  std::istringstream in(readbytes(datafile("p1bar4/s.m80")));
  std::string rec;
  // Characters 13 to 16 of a record hold the fourth index, and "   0" marks a main reflection. A
  // line of fewer than 12 characters would make substr throw.
  while (std::getline(in, rec))
    if (rec.substr(12, 4) == "   0") m80 += rec + "\n";
  // Calls use() directly to pass the shortened .m80, so the title line has to be given here.
  use(readbytes(datafile("p1bar4/s.m50")), readbytes(datafile("p1bar4/s.m40")), m80, "title\nmaptype 5 peaks 0\n");
  control.FourierFromRefine = 1;
  fourier();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_FALSE(klicef.SatellitesPresent);
  // With a single point on the fourth axis, the number of sections is that of the third axis
  // alone.
  EXPECT_EQ(limits.MapPoints(4), 1);
  EXPECT_EQ(limits.SectionCount, limits.MapPoints(3));
  const RawMap m = readraw("s.m81");
  ASSERT_TRUE(m.ok);
  EXPECT_EQ(m.head[3], 1);
  EXPECT_EQ(m.head[7], limits.MapPoints(3));
}

// A last limit of 0.99875 with step 0.00125 makes 799 steps and so 800 points; the second axis has
// 700 in the same way. That is 560000 values for a section, and zlim 0 0 1 asks for just one.
TEST_F(FourierSum, TableTooSmallLeavesNoMap) {
  // 800 x 700 values in one section.
  usefixture("p212121", "maptype 4 peaks 0 orient 123\nxlim 0 0.99875 0.00125\nylim 0 0.998571 0.00142857\nzlim 0 0 1\n");
  control.FourierFromRefine = 1;
  // Sends messages to the listing as well, which the last check on s.fou depends on.
  installlistingcopy();
  messages();
  fourier();
  // The hook is global and resetall() doesn't touch it, so it is taken off as soon as the run is
  // over.
  resetmessagehooks();
  EXPECT_EQ(units.ErrFlag, 1);
  const std::string out = messages();
  EXPECT_NE(out.find("size of the array \"table\" isn't sufficient"), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists("s.m81"));
  EXPECT_NE(readbytes("s.fou").find("to perform Fourier summation"), std::string::npos);
}

// The 200 bytes are more than the 144 of a header, so the old file fails by its content and not
// for want of a header's length. In spite of calc 0 the map must then be summed from the
// reflections.
TEST_F(FourierSum, UnreadableOldMapIsMadeAnew) {
  writebytes("s.m81", std::string(200, 'x'));
  usefixture("p212121", "maptype 4 peaks 0 calc 0 orient 123\n" + wholecell({10, 12, 14}));
  control.FourierFromRefine = 1;
  fourier();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  const RawMap m = readraw("s.m81");
  ASSERT_TRUE(m.ok);
  const std::vector<double> ref = numbers(datafile("p212121/map4.txt"));
  ASSERT_EQ(m.values.size(), ref.size());
  // Stops at the first value out of bounds and prints its index, instead of reporting every point
  // of a wrong map.
  for (std::size_t i = 0; i < ref.size(); ++i) ASSERT_NEAR(m.values[i], ref[i], tablebound() + 1e-4) << i;
}

TEST_F(FourierSum, PeakCountDefaults) {
  // p212121: 3 formula atoms (no H), Z = 4, 4 operators: 3 atoms in the asymmetric unit.
  struct Case {
    // The 13 for map type 4 is ten more than the 3 atoms, while type 6 gives 10 and the Patterson
    // type 50. A count given in the block is kept, as the 3 is, but 700 is cut to 500.
    const char* block;
    int positive, negative;
  } cases[] = {{"maptype 4\n", 13, 10}, {"maptype 6\n", 10, 10}, {"maptype 1\n", 50, 10},
               {"maptype 6 positive 700 negative 3\n", 500, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    TearDown();
    SetUp();
    usefixture("p212121", std::string(c.block) + "calc 0\n");
    // The run stops at the missing map after the defaults are set; set them as it does.
    iom40(0, 0);
    // The order matters: the defaults come before the block that overrides them, and the Patterson
    // flag needs the map type just read. peakcountdefaults() comes last, as it depends on all of
    // these.
    defaultfourier();
    nactifourier();
    // Map types 1 to 3 are the Patterson kinds.
    klicef.PattersonRun = fourint(FourMaptype) <= 3;
    peakcountdefaults();
    EXPECT_EQ(fourint(FourPositive), c.positive);
    EXPECT_EQ(fourint(FourNegative), c.negative);
  }
}

}  // namespace
