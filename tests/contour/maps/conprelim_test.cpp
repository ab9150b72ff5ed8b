// The preparation of a Contour run and the header reader of the displayed map, on the P-1
// structure of tests/data/contour with maps made here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "contour/maps/conprelim.h"
#include "contour/contour.h"
#include "contour/density/pdfat.h"
#include "contour/contour_scratch.h"
#include "fourier/m81file.h"
#include "platform/maths/anhk.h"
#include "platform/blocks/baskeys.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/blocks/units.h"

namespace fs = std::filesystem;
using namespace contourtest;

namespace {

// A map of n1 x n2 x n3 points with the given type and phase word, values i1 + 10 i2 + 100 i3.
void writemap(const std::string& name, int n1, int n2, int n3, int type = 4, int phasepart = 1) {
  vorn::M81Header h;
  const int n[3] = {n1, n2, n3};
  // An axis of n points runs from 0 in steps of 1/n and stops one step short of 1: 5 points give a
  // step of 0.2 and a last coordinate of 0.8.
  for (int i = 0; i < 3; ++i) {
    h.MapPoints[i] = n[i];
    h.MapStep[i] = 1.f / static_cast<float>(n[i]);
    h.MapLast[i] = h.MapStep[i] * static_cast<float>(n[i] - 1);
  }
  h.SectionPoints = n1 * n2;
  h.SectionCount = n3;
  h.MapType = type;
  h.PhasePart = phasepart;
  const int saved = vorn::units.ErrFlag;
  vorn::m81create(60, name, h);
  ASSERT_EQ(vorn::units.ErrFlag, 0);
  // The flag goes back to its value before the create, so a test that needs it at zero must clear
  // it after calling this helper.
  vorn::units.ErrFlag = saved;
  std::vector<float> v(h.SectionPoints);
  for (int s = 1; s <= n3; ++s) {
    // Points run fastest along the first axis. In a 5 x 4 x 3 map the last point has p = 19 and s
    // = 3, which gives 5 + 40 + 300 = 345.
    for (int p = 0; p < h.SectionPoints; ++p) v[p] = float(p % n1 + 1 + 10 * (p / n1 + 1) + 100 * s);
    ASSERT_TRUE(vorn::m81writesection(60, s, v.data(), h.SectionPoints));
  }
  // The greatest value matches the data, but the least is given as -5 although the smallest value
  // stored is 111. A reader that reports -5 must therefore have taken it from this record and not
  // from the sections.
  ASSERT_TRUE(vorn::m81writeextremes(60, n3, 100.f * n3 + 10.f * n2 + n1, -5.f));
  vorn::unitclose(60);
}

class ConPrelim : public ContourScratch {
 protected:
  void SetUp() override {
    ContourScratch::SetUp();
    use("");
    // Axis lengths are set on the first run only, so without this reset the outcome of a test
    // would depend on the tests run before it.
    vorn::resetconprelim();
    vorn::metrics.KPhase = 1;
  }
  void TearDown() override {
    // A successful conprelim leaves the global multiplicity table scaled; this puts the plain
    // factors back before the next test.
    vorn::zmcmlt(1);
    ContourScratch::TearDown();
  }
};

TEST_F(ConPrelim, UsableMapOffersEveryKind) {
  writemap("pm1.m81", 5, 4, 3);
  vorn::conprelim();
  EXPECT_EQ(vorn::units.ErrFlag, 0) << messages();
  EXPECT_EQ(vorn::zaklc.MapKindMin, 0);
  EXPECT_EQ(vorn::zaklc.MapKindMax, 5);
  EXPECT_EQ(vorn::mapy.MapSubsystem, 1);
  EXPECT_EQ(vorn::mapy.Nx(1), 5);
  EXPECT_EQ(vorn::mapy.Axes123Real, 1);
  // The header values stay in mapy after the run, but the unit itself is closed again.
  EXPECT_FALSE(vorn::unitopened(81));
  EXPECT_EQ(std::string(vorn::usedpart(vorn::mapy.PictureFile)), "pm1_map.bmp");
  EXPECT_EQ(vorn::labelc.SectionFormat, "(1(a2,'=',f6.3,','))");
  EXPECT_EQ(vorn::mapy.AtomsShown, 0);
  EXPECT_EQ(vorn::drawatc.NDrawAtom, 0);
  ASSERT_EQ(vorn::pdf.AtomSelected.size(), 3u);
  EXPECT_EQ(vorn::pdf.AtomSelected[2], 1);
  EXPECT_FLOAT_EQ(vorn::movie.Delay, 0.1f);
  EXPECT_FLOAT_EQ(vorn::pdf.Boltzmann, 0.08617029f);
  EXPECT_TRUE(vorn::zmcmltscaled());
}

TEST_F(ConPrelim, MissingOrForeignMapOffersModelMaps) {
  struct Case {
    const char* what;
    int n1, phasepart;
    bool write;
  } cases[] = {{"no .m81", 5, 1, false}, {"a map of phase 2", 5, 11, true}, {"a damaged .m81", 5, 1, true},
               {"an empty .m81", 5, 1, true}};
  // None of these maps is an error: the run goes on with ErrFlag at 0, and only the lowest kind
  // offered rises from 0 to 2.
  for (const Case& c : cases) {
    fs::remove(dir_ / "pm1.m81");
    // The damaged and empty cases also start as a complete map, which the streams below truncate
    // to five bytes and to none. Phase word 11 belongs to phase 2, while the set-up selects phase
    // 1.
    if (c.write) writemap("pm1.m81", c.n1, 4, 2, 4, c.phasepart);
    if (std::string(c.what) == "a damaged .m81") std::ofstream(dir_ / "pm1.m81", std::ios::binary) << "short";
    if (std::string(c.what) == "an empty .m81") std::ofstream(dir_ / "pm1.m81", std::ios::binary).close();
    vorn::conprelim();
    EXPECT_EQ(vorn::units.ErrFlag, 0) << c.what << messages();
    EXPECT_EQ(vorn::zaklc.MapKindMin, 2) << c.what;
    EXPECT_EQ(vorn::mapy.MapSubsystem, 1) << c.what;
    EXPECT_FALSE(vorn::unitopened(81)) << c.what;
    // The messages() calls streamed above run only when an expectation fails, so this one makes
    // the call on every pass.
    messages();
  }
}

TEST_F(ConPrelim, NarrowMapIsRefused) {
  for (int axis = 1; axis <= 2; ++axis) {
    // The two passes write 2 x 5 and 5 x 2 sections, so two points along either drawn axis are
    // enough for a refusal.
    writemap("pm1.m81", axis == 1 ? 2 : 5, axis == 2 ? 2 : 5, 3);
    vorn::conprelim();
    EXPECT_EQ(vorn::units.ErrFlag, 1);
    const std::string m = messages();
    EXPECT_NE(m.find("the maps are too narrow to be drawn"), std::string::npos) << m;
    EXPECT_NE(m.find("you may have chosen an incorrect orientation"), std::string::npos) << m;
    EXPECT_FALSE(vorn::unitopened(81));
    // Refused before the multiplicity table was scaled.
    EXPECT_FALSE(vorn::zmcmltscaled());
  }
}

TEST_F(ConPrelim, NoMapAndNoAtomsEndsTheRun) {
  // The structure without atoms: the count records of .m40 with no atom records.
  std::ifstream in(fs::path(VORN_TEST_DATA) / "contour" / "pm1" / "pm1.m40");
  std::ofstream out(dir_ / "pm1.m40");
  std::string line;
  std::getline(in, line);
  // The zero counts replace the first line of the original, which was read and dropped. The input
  // comes from the test data folder, so truncating the scratch copy doesn't affect it.
  out << "    0    0    0    0\n";
  for (int i = 0; i < 4 && std::getline(in, line); ++i) out << line << "\n";
  // Closing flushes the text to disk before conprelim reads the file.
  out.close();
  std::vector<float> before;
  // The copy is taken before the run to show that the refusal leaves all 74 factors untouched. The
  // table counts from 1, the vector from 0.
  for (int i = 1; i <= 74; ++i) before.push_back(vorn::pdfanh.CombFactor(i));
  vorn::conprelim();
  EXPECT_EQ(vorn::units.ErrFlag, 1);
  const std::string m = messages();
  EXPECT_NE(m.find("the m81 file doesn't exist and m40 is empty"), std::string::npos) << m;
  EXPECT_NE(m.find("no map to draw (no pm1.m81 in the folder /"), std::string::npos) << m;
  for (int i = 1; i <= 74; ++i) EXPECT_EQ(vorn::pdfanh.CombFactor(i), before[i - 1]) << i;
}

TEST_F(ConPrelim, DamagedBlockGivesTheDefaults) {
  // The value of xtpcurve is not a number, which spoils the block. The run still succeeds and
  // still offers the map.
  use("contour\ntitle\ndrawatom\nxtpcurve notanumber\nend\n");
  writemap("pm1.m81", 5, 4, 3);
  vorn::conprelim();
  EXPECT_EQ(vorn::units.ErrFlag, 0) << messages();
  EXPECT_EQ(vorn::zaklc.MapKindMin, 0);
}

TEST_F(ConPrelim, AxisLengthsAreSetOnTheFirstRunOnly) {
  writemap("pm1.m81", 5, 4, 3);
  vorn::mapy.AxisLength(1) = 7.f;
  vorn::conprelim();
  EXPECT_FLOAT_EQ(vorn::mapy.AxisLength(1), 2.f);
  // A length changed between runs survives the second one; only after resetconprelim does the
  // default of 2 return.
  vorn::mapy.AxisLength(1) = 3.5f;
  vorn::conprelim();
  EXPECT_FLOAT_EQ(vorn::mapy.AxisLength(1), 3.5f);
  vorn::resetconprelim();
  vorn::conprelim();
  EXPECT_FLOAT_EQ(vorn::mapy.AxisLength(1), 2.f);
}

TEST_F(ConPrelim, MultiplicityFactorsScaleAndComeBack) {
  std::vector<int> counts;
  for (int i = 1; i <= 74; ++i) counts.push_back(vorn::anhk.CombCount(i));
  vorn::zmcmlt(0);
  // Rank 3 component 111 has multiplicity 1, 112 has 3; rank 6 component 111111 has 1.
  const int r3 = vorn::anhk.CompOffset(1), r4 = vorn::anhk.CompOffset(2), r6 = vorn::anhk.CompOffset(4);
  // The divisors are the factorial of the rank times the same power of ten: 6000 = 3! x 10^3,
  // 240000 = 4! x 10^4 and 720000000 = 6! x 10^6. The multiplicity stays in the numerator.
  EXPECT_FLOAT_EQ(vorn::pdfanh.CombFactor(r3 + 1), 1.f / 6000.f);
  EXPECT_FLOAT_EQ(vorn::pdfanh.CombFactor(r3 + 2), 3.f / 6000.f);
  EXPECT_FLOAT_EQ(vorn::pdfanh.CombFactor(r4 + 1), 1.f / 240000.f);
  EXPECT_FLOAT_EQ(vorn::pdfanh.CombFactor(r6 + 1), 1.f / 720000000.f);
  vorn::zmcmlt(1);
  for (int i = 1; i <= 74; ++i) {
    EXPECT_EQ(vorn::anhk.CombCount(i), counts[i - 1]);
    // Exact equality is meant here: the restored factor must be the integer count itself, without
    // rounding left over from the scaling.
    EXPECT_EQ(vorn::pdfanh.CombFactor(i), static_cast<float>(counts[i - 1]));
  }
}

class Nactim81 : public ConPrelim {};

TEST_F(Nactim81, SignsFollowTheMapType) {
  // Type 8 appears twice because its sign depends on the multipole model: one-signed without it,
  // two-signed with it.
  struct Case {
    int type, multipole, twosigned;
  } cases[] = {{4, 0, 0}, {6, 0, 1}, {3, 0, 1}, {8, 0, 0}, {8, 1, 1}, {7, 1, 1}, {9, 1, 1}, {60, 0, 1}, {50, 0, 0}};
  for (const Case& c : cases) {
    // nactim81 leaves the map open on unit 81, so the unit is released before the file is written
    // anew.
    vorn::unitclose(81);
    writemap("pm1.m81", 5, 4, 3, c.type);
    vorn::baskeys.MultipoleModel = c.multipole;
    vorn::units.ErrFlag = 0;
    vorn::nactim81();
    ASSERT_EQ(vorn::units.ErrFlag, 0) << messages();
    EXPECT_EQ(vorn::mapy.TwoSigned, c.twosigned) << c.type << " " << c.multipole;
    EXPECT_EQ(vorn::mapy.SignMode, c.twosigned ? 0 : 1) << c.type;
    EXPECT_EQ(vorn::zaklc.DensityKind, c.twosigned ? 2 : 0) << c.type;
  }
  // The model switch is global and would otherwise carry over into later tests.
  vorn::baskeys.MultipoleModel = 0;
}

TEST_F(Nactim81, ReadsHeaderLabelsAndExtremes) {
  writemap("pm1.m81", 5, 4, 3, 4, 12);
  vorn::modul.NDim = 3;
  // The statuses start at 2 so that the zeros checked below can only come from the call.
  vorn::conwork.SectionStatus.assign(3, 2);
  vorn::nactim81();
  ASSERT_EQ(vorn::units.ErrFlag, 0) << messages();
  EXPECT_TRUE(vorn::unitopened(81));
  EXPECT_EQ(vorn::mapy.MapUnit, 81);
  EXPECT_EQ(vorn::mapy.HeaderRead, 1);
  // Phase word 12 yields subsystem 2, its last digit.
  EXPECT_EQ(vorn::mapy.MapSubsystem, 2);
  EXPECT_EQ(vorn::mapy.NSections, 3);
  EXPECT_EQ(vorn::mapy.NPointsSection, 20);
  EXPECT_FLOAT_EQ(vorn::mapy.MapMax, 345.f);
  EXPECT_FLOAT_EQ(vorn::mapy.MapMin, -5.f);
  EXPECT_EQ(vorn::mapy.AxisLabel(1), "x ");
  EXPECT_EQ(vorn::mapy.AxisLabel(3), "z ");
  for (int s = 0; s < 3; ++s) EXPECT_EQ(vorn::conwork.SectionStatus[s], 0);
  EXPECT_GT(vorn::conpar.StepPos, 0.f);
}

TEST_F(Nactim81, ComputedMapOnUnit81IsReplacedByTheFourierMap) {
  writemap("pm1.m81", 5, 4, 3);
  writemap("pm1.l81", 6, 6, 2);
  writemap("pm1.l82", 6, 6, 2);
  int nrec = 0;
  // Unit 81 holds the computed map when nactim81 is called, so the call has to release it before
  // both work maps can go and pm1.m81 can take the unit.
  vorn::openmaps(81, "pm1.l81", nrec, 0);
  ASSERT_EQ(vorn::units.ErrFlag, 0);
  vorn::nactim81();
  ASSERT_EQ(vorn::units.ErrFlag, 0) << messages();
  EXPECT_FALSE(fs::exists(dir_ / "pm1.l81"));
  EXPECT_FALSE(fs::exists(dir_ / "pm1.l82"));
  std::string name, form;
  ASSERT_TRUE(vorn::unitinquire(81, name, form));
  EXPECT_EQ(name, "pm1.m81");
  // The Fourier map has 5 points along the first axis and the computed one 6, so this tells whose
  // header was read.
  EXPECT_EQ(vorn::mapy.Nx(1), 5);
}

TEST_F(Nactim81, ReadErrorsAreReported) {
  // A file cut after its last section: the extremes record is missing.
  writemap("pm1.m81", 5, 4, 3);
  // A record here takes 36 words of 4 bytes, although a section has only 20 points. Four records,
  // the header and three sections, make 576 bytes.
  fs::resize_file(dir_ / "pm1.m81", 36 * 4 * 4);
  vorn::nactim81();
  EXPECT_EQ(vorn::units.ErrFlag, 1);
  const std::string m = messages();
  EXPECT_NE(m.find("pm1.m81"), std::string::npos) << m;
  EXPECT_EQ(vorn::mapy.HeaderRead, 0);
}

TEST_F(ConPrelim, Del8RemovesOnlyTheWorkMaps) {
  // Each temporary stream closes at the end of its statement, so all four files exist before the
  // deletion.
  for (const char* e : {".l81", ".l82", ".m81", ".l83"}) std::ofstream(dir_ / (std::string("pm1") + e)) << "x";
  vorn::del8();
  EXPECT_FALSE(fs::exists(dir_ / "pm1.l81"));
  EXPECT_FALSE(fs::exists(dir_ / "pm1.l82"));
  EXPECT_TRUE(fs::exists(dir_ / "pm1.m81"));
  EXPECT_TRUE(fs::exists(dir_ / "pm1.l83"));
  vorn::del8();  // silent when the files are missing
  EXPECT_EQ(vorn::units.ErrFlag, 0);
}

}  // namespace
