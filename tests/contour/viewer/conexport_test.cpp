// Map exports of the viewer (ASCII, stf, Dragon, JMAP3D) and the movie over sections, on maps
// made here whose values are known.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "contour/viewer/conexport.h"
#include "contour/viewer/conmovie.h"
#include "contour/viewer/conrightbuttons.h"
#include "contour/contour.h"
#include "contour/drawing/kreslimapu.h"
#include "fourier/m81file.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/infow.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/blocks/title.h"
#include "toolkit/draw/commhc.h"
#include "contour/viewer_scratch.h"

namespace fs = std::filesystem;
using namespace viewertest;

namespace {

// Writes maps with known values to a scratch directory, runs the viewer's exports and movie on
// them, and compares the files and messages with what the map holds. The export tests pass a type
// code to exported(), to which 100 is added for all sections, and check the lines it returns
// against records read back through unit 81. The movie tests script key presses first and then let
// conmovie run until its passes or an Escape end it. Both fixtures work on the viewer's global
// blocks, so a map must be shown before an export or a movie starts.
class Export : public Viewer {
 protected:
  // Ends on section 2, so that a one-section export which took the first section by mistake would
  // differ from record(2).
  void SetUp() override {
    Viewer::SetUp();
    structure("contour/pm1", "pm1");
    map({65, 65, 3});
    showm81();
    // The second section: the ramp.
    ASSERT_TRUE(vorn::conaction(vorn::ConPlus));
    ASSERT_EQ(vorn::mapy.CurSection, 2);
  }
  // Reads section s, counted from 1, straight from the map on unit 81. The buffer takes
  // NPointsSection values, here 65*65 = 4225, so the map must already be shown and the unit open.
  std::vector<float> record(int s) {
    std::vector<float> v(vorn::mapy.NPointsSection);
    EXPECT_TRUE(vorn::m81readsection(81, s, v.data(), static_cast<int>(v.size())));
    return v;
  }
  // The file name travels through the global HcFileName, a blank-padded field of 256 characters,
  // and must be set before conexport is called. A type below 100 exports the current section, and
  // 100 + type all of them.
  std::vector<std::string> exported(int type, const std::string& name) {
    vorn::commhc.HcFileName = vorn::tofield(name, 256);
    vorn::conexport(type);
    return linesof(slurp(dir_ / name));
  }
  std::string info(int i) { return std::string(vorn::usedpart(vorn::infow.TextInfo(i))); }
};

// Collects the numbers of lines from up to but not including to. strtof leaves end at p when
// nothing more converts, which ends a line at its first text that is not a number, or at once when
// it is empty.
std::vector<float> numbers(const std::vector<std::string>& lines, std::size_t from, std::size_t to) {
  std::vector<float> v;
  for (std::size_t i = from; i < to; ++i) {
    const char* p = lines[i].c_str();
    char* end = nullptr;
    for (float x = std::strtof(p, &end); end != p; x = std::strtof(p, &end)) {
      v.push_back(x);
      p = end;
    }
  }
  return v;
}

// The tolerance is relative for values above 1 and an absolute 1e-6 below that, so values near
// zero do not demand more digits than were written. A failed size check returns from this helper
// before the loop can index past the shorter vector.
void expectvalues(const std::vector<float>& got, const std::vector<float>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i)
    EXPECT_NEAR(got[i], want[i], 1e-6 * std::max(1.f, std::abs(want[i]))) << i;
}

TEST_F(Export, AsciiSectionHoldsTheRecord) {
  const std::vector<std::string> l = exported(vorn::ConOutAscii, "one.asc");
  ASSERT_EQ(l.size(), 529u + 1u);
  EXPECT_EQ(l.front().size(), 120u);
  expectvalues(numbers(l, 0, 529), record(2));
  EXPECT_EQ(l.back(), "   65   65    1");
  EXPECT_EQ(info(1), "All 65x65x1=4225 points were copied");
  EXPECT_EQ(info(2), "to the ASCII file : one.asc");
  // The cell of P-1 is not cubic.
  EXPECT_NE(console().find("non-orthogonal system!!!"), std::string::npos);
  // After the export no section counts as drawn.
  EXPECT_EQ(vorn::mapy.DrawnSection, -1);
}

TEST_F(Export, StfOfAllSections) {
  // The title becomes the NAME line, so it must be set before the export.
  vorn::title.BlockTitle = vorn::tofield("densities near Fe1", 80);
  const std::vector<std::string> l = exported(100 + vorn::ConOutStf, "all.stf");
  ASSERT_EQ(l.size(), 7u + 3u * 529u + 1u);
  const std::vector<std::string> head(l.begin(), l.begin() + 7);
  // The bounds run to the last grid point, not to the end of the period: 64/65 = 0.9846 along the
  // first two axes and 2/3 = 0.6667 along the third.
  EXPECT_EQ(head, (std::vector<std::string>{"NAME densities near Fe1", "RANK 3", "DIMENSIONS 65 65 3",
                                            "BOUNDS 0 0.9846 0 0.9846 0 0.6667", "SCALAR", "ORDER COLUMN", "DATA"}));
  EXPECT_EQ(l.back(), "END");
  // Each section starts on a new line after the 7 header lines, so section 2 takes the lines from
  // 536 up to 1065.
  for (int s = 1; s <= 3; ++s) expectvalues(numbers(l, 7 + (s - 1) * 529, 7 + s * 529), record(s));
  EXPECT_EQ(info(1), "All 65x65x3=12675 points were copied");
  EXPECT_EQ(info(2), "to the file : all.stf");
  // One section: no END.
  const std::vector<std::string> one = exported(vorn::ConOutStf, "one.stf");
  ASSERT_EQ(one.size(), 7u + 529u);
  EXPECT_EQ(one[2], "DIMENSIONS 65 65 1");
  // With a single section both limits of the third axis are the position of section 2, 1/3.
  EXPECT_EQ(one[3], "BOUNDS 0 0.9846 0 0.9846 0.3333 0.3333");
}

TEST_F(Export, JmapIndexLines) {
  for (int all = 0; all <= 1; ++all) {
    // The second round writes over the same file name, so the line count below also shows that
    // nothing of the first export is left.
    const std::vector<std::string> l = exported(all * 100 + vorn::ConOutJmap, "m.3d");
    const int sections = all ? 3 : 1;
    ASSERT_EQ(l.size(), 2u + 4225u * sections);
    // Steps along a, b and c of P-1 (5.1, 6.2, 7.3 A) and the angles.
    EXPECT_EQ(l[0], "0.0785 0.0954 2.4333 81 95 102");
    EXPECT_EQ(l[1], all ? "  65,  65,   3" : "  65,  65,   1");
    // Indices count from 0 and take five characters each with their comma, so the value begins at
    // character 15.
    EXPECT_EQ(l[2].substr(0, 15), "   0,   0,   0,");
    EXPECT_EQ(l[2].size(), 35u);
    EXPECT_EQ(l[3].substr(0, 15), "   1,   0,   0,");
    // The first index runs fastest: after 65 points it returns to 0 and the second becomes 1.
    EXPECT_EQ(l[2 + 65].substr(0, 15), "   0,   1,   0,");
    // A single exported section has third index 0 in the file, though its values are those of
    // section 2.
    const std::vector<float> want = record(all ? 3 : 2);
    const std::string last = l.back();
    EXPECT_EQ(last.substr(0, 15), all ? "  64,  64,   2," : "  64,  64,   0,");
    EXPECT_NEAR(std::strtof(last.c_str() + 15, nullptr), want.back(), 1e-6f * std::abs(want.back()));
  }
}

TEST_F(Export, DragonSectionWithTheListedAtoms) {
  // Two listed atoms, of which the second has weight 0 and must not appear in the file.
  vorn::pdf.NItems = 2;
  const float x[2][3] = {{0.1f, 0.2f, 0.3f}, {0.5f, 0.5f, 0.5f}};
  for (int i = 1; i <= 2; ++i) {
    for (int k = 1; k <= 3; ++k) vorn::pdf.ItemX(k, i) = x[i - 1][k - 1];
    vorn::pdf.ItemAtom(i) = i;
    // The part of the label from # on is added to the atom's name, giving Fe1#s2. The coordinates
    // are written as ItemX holds them, without applying the operation in the label to them.
    vorn::pdf.ItemLabel(i) = vorn::tofield(i == 1 ? "-x,-y,-z#s2" : "x,y,z", 80);
  }
  vorn::pdf.ItemWeight(1) = 2.f;
  vorn::pdf.ItemWeight(2) = 0.f;
  const std::vector<std::string> l = exported(vorn::ConOutDragon, "one.drg");
  const std::vector<std::string> head(l.begin(), l.begin() + 7);
  EXPECT_EQ(head, (std::vector<std::string>{"VORN2000 to DRAGON interface", "cell 5.1 6.2 7.3 81 95 102",
                                            "atom Fe1#s2 Fe 0.1 0.2 0.3", "trsym yes", "orien xyz",
                                            "bounds 0 0.9846 0 0.9846 0.3333 0.3333", "grid 65 65 1"}));
  ASSERT_EQ(l.size(), 7u + 529u);
  expectvalues(numbers(l, 7, 7 + 529), record(2));
}

TEST_F(Export, DragonOfAllSectionsWithoutAtomsAfterACancel) {
  vorn::pdf.NItems = 1;
  vorn::pdf.ItemAtom(1) = 1;
  vorn::pdf.ItemWeight(1) = 1.f;
  // Esc in the choice of atoms.
  key(vorn::KeyEsc);
  const std::vector<std::string> l = exported(100 + vorn::ConOutDragon, "all.drg");
  ASSERT_GE(l.size(), 6u);
  // Cancelling the choice empties the list but does not stop the export: the file is complete,
  // with 6 header lines because the atom line is absent.
  EXPECT_EQ(vorn::pdf.NItems, 0);
  for (const std::string& line : l) EXPECT_NE(line.substr(0, 5), "atom ") << line;
  EXPECT_EQ(l[1], "cell 5.1 6.2 7.3 81 95 102");
  EXPECT_EQ(l[2], "trsym yes");
  EXPECT_EQ(l[4], "bounds 0 0.9846 0 0.9846 0 0.6667");
  EXPECT_EQ(l[5], "grid 65 65 3");
  EXPECT_EQ(l.size(), 6u + 3u * 529u);
}

TEST_F(Export, ReadErrorOrCancelLeavesNoFile) {
  // The map cut after its first section.
  vorn::unitclose(81);
  // A record is 4225 values of 4 bytes, so two records keep the header and section 1. The unit is
  // closed before the cut and opened again after it, and the export of all sections then fails at
  // section 2.
  fs::resize_file(dir_ / "v.m81", 2 * 4225 * 4);
  int nrec = 0;
  vorn::openmaps(81, "v.m81", nrec, 0);
  exported(100 + vorn::ConOutAscii, "cut.asc");
  EXPECT_FALSE(fs::exists(dir_ / "cut.asc"));
  EXPECT_EQ(info(1), "No output file created");
  EXPECT_NE(console().find("v.m81"), std::string::npos);
  // Escape at the progress window.
  key(vorn::KeyEsc);
  exported(100 + vorn::ConOutStf, "esc.stf");
  EXPECT_FALSE(fs::exists(dir_ / "esc.stf"));
}

TEST(ExportCount, RunTimeFormat) {
  const int n[4] = {65, 65, 1, 1};
  // Three of the four sizes are asked for, so the last 1 is not printed. The text ends in a blank,
  // which usedpart removes where the tests above read it from TextInfo.
  EXPECT_EQ(vorn::conexportcount(n, 3, 4225), "All 65x65x1=4225 points were copied ");
}

class Movie : public Viewer {
 protected:
  // The third axis has 3 sections and the fourth 2, so one pass over the full ranges shows 6
  // frames.
  void SetUp() override {
    Viewer::SetUp();
    structure("dist/mod31", "mod31");
    map({9, 9, 3, 2});
    showm81();
    vorn::movie.First(1) = vorn::movie.First(2) = 1;
    vorn::movie.Last(1) = 3;
    vorn::movie.Last(2) = 2;
    vorn::movie.Delay = 0.f;
  }
  // The section text of indices i3, i4 as the picture shows it.
  std::string text(int i3, int i4) {
    vorn::mapy.XSec(1) = vorn::mapy.XMin(3) + vorn::mapy.Dx(3) * (i3 - 1);
    vorn::mapy.XSec(2) = vorn::mapy.XMin(4) + vorn::mapy.Dx(4) * (i4 - 1);
    return vorn::consectiontext();
  }
  std::string info(int i) { return std::string(vorn::usedpart(vorn::infow.TextInfo(i))); }
};

TEST_F(Movie, FramesOfTheFirstPassInOdometerOrder) {
  struct Case {
    int format;
    const char* ext;
  } cases[] = {{5, ".eps"}, {1, ".hgl"}};
  for (const Case& c : cases) {
    vorn::movie.FrameFile = vorn::tofield("mv", 80);
    // Two passes show 12 frames, but files are written in the first pass alone, so numbering stops
    // at 0006.
    vorn::movie.Repetitions = 2;
    key(vorn::KeyEnter);
    vorn::conmovie(c.format);
    EXPECT_EQ(vorn::movie.Running, 0);
    EXPECT_EQ(vorn::commhc.HardCopy, 0);
    EXPECT_EQ(info(1), std::string("The movie maps were recorded to files: mv_####") + c.ext);
    for (int f = 1; f <= 6; ++f) {
      char name[32];
      std::snprintf(name, sizeof name, "mv_%04d%s", f, c.ext);
      ASSERT_TRUE(fs::exists(dir_ / name)) << name;
      if (c.format == 1) {
        // Axis 3 fastest.
        const std::string content = slurp(dir_ / name);
        // Frame 5 gives 4 % 3 + 1 = 2 and 4 / 3 + 1 = 2, the second section on both axes. LB is
        // the label instruction of HP-GL, which leaves the text readable in the file.
        EXPECT_NE(content.find("LB" + text((f - 1) % 3 + 1, (f - 1) / 3 + 1)), std::string::npos) << name;
      }
    }
    EXPECT_FALSE(fs::exists(dir_ / (std::string("mv_0007") + c.ext)));
  }
}

TEST_F(Movie, EndlessUntilEscapeIsConfirmed) {
  // Zero repetitions means no limit, so the test ends only if the scripted Escape is confirmed.
  vorn::movie.Repetitions = 0;
  vorn::movie.Delay = 0.1f;
  // Escape answered No goes on at once; eight of them carry it into the second pass.
  for (int i = 0; i < 8; ++i) {
    key(vorn::KeyEsc);
    key(vorn::KeyTab);
    key(vorn::KeyEnter);
  }
  // Without the Tab, Enter takes the preselected answer, which ends the movie.
  key(vorn::KeyEsc);
  key(vorn::KeyEnter);
  vorn::conmovie(0);
  EXPECT_EQ(vorn::movie.Running, 0);
  // Frame 9: the third section of the second pass.
  EXPECT_EQ(vorn::mapy.SecIndexDrawn(1), 3);
  EXPECT_EQ(vorn::mapy.SecIndexDrawn(2), 1);
}

}  // namespace
