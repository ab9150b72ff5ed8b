// The viewer on structures with two and three modulation vectors (tests/data/rivavo/riv32 and
// riv33, tools/ref/rivavo_maps.py): the maps written to the scratch file, their contours, the
// sections of curves and maps stepped with G+ and Go to, and the files left at Quit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/blocks/but.h"
#include "platform/blocks/edw.h"
#include "platform/kit/kit.h"
#include "platform/blocks/w95.h"
#include "rivavo_scratch.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"

using namespace rivavotest;
using namespace dialogtest;

namespace {

// F after N further polls of the event queue, each ended by a press and release below the
// graph window: the contouring polls the queue between its levels (a poll takes every step
// queued up to the next real event), so a step meant for the viewer's wait is put off until
// the picture is done.
void after(int n, std::function<void()> f) {
  if (n == 0) {
    f();
    return;
  }
  vorn::dllscriptpress(1.f, 1.f);
  vorn::dllscriptrelease(1.f, 1.f);
  later([n, f] { after(n - 1, f); });
}
void settled(std::function<void()> f) { later([f] { after(400, f); }); }
void pressviewer(int b) {
  const int i = vorn::grtviewerbutton(b);
  click(vorn::buttonxminquest(i), vorn::buttonxmaxquest(i), vorn::buttonyminquest(i), vorn::buttonymaxquest(i));
}
void clickok() {
  const int i = vorn::quest.OkButton;
  click(vorn::but.ButtonXMin(i), vorn::but.ButtonXMax(i), vorn::but.ButtonYMin(i), vorn::but.ButtonYMax(i));
}

// Rows t u v occ dx dy dz of a structure of the reference, v slowest, then u, t fastest.
std::vector<std::vector<double>> mapreference(const std::string& name) {
  std::vector<std::vector<double>> out;
  bool in = false;
  for (const std::string& l : lines(readtext(fs::path(VORN_TEST_DATA) / "ref" / "rivavo_maps.txt"))) {
    if (l.rfind("structure ", 0) == 0) {
      in = l.substr(10) == name;
      continue;
    }
    if (!in || l.empty() || l[0] == '#') continue;
    std::istringstream s(l);
    std::vector<double> row(7);
    for (double& v : row) s >> v;
    out.push_back(row);
  }
  return out;
}
// The reference row of grid indices (0-based) it, iu, iv on the 11 x 11 grid.
const std::vector<double>& gridrow(const std::vector<std::vector<double>>& r, int it, int iu, int iv = 0) {
  return r[static_cast<std::size_t>(iv * 121 + iu * 11 + it)];
}

// The records of a sequential binary file: length, bytes, length.
std::vector<std::vector<float>> records(const fs::path& p) {
  const std::string b = readtext(p);
  std::vector<std::vector<float>> out;
  std::size_t k = 0;
  while (k + 8 <= b.size()) {
    std::uint32_t n = 0;
    std::memcpy(&n, b.data() + k, 4);
    if (k + 8 + n > b.size()) break;
    std::vector<float> v(n / 4);
    std::memcpy(v.data(), b.data() + k + 4, n);
    out.push_back(v);
    k += 8 + n;
  }
  return out;
}

// Pixels of the plotting area (less its frame) that are not of the background.
int drawnpixels() {
  int w = 0, h = 0;
  const std::vector<std::uint32_t> px = vorn::kitsnapshot(vorn::w95.CanvasBitmap, w, h);
  const vorn::Worksp& s = vorn::worksp;
  const float p = s.PixelWidth;
  const int c1 = static_cast<int>((s.XMinAcWin + 1.f) / p), c2 = static_cast<int>((s.XMaxAcWin - 1.f) / p);
  const int r1 = h - 1 - static_cast<int>((s.YMaxAcWin - 1.f) / p), r2 = h - 1 - static_cast<int>((s.YMinAcWin + 1.f) / p);
  const std::uint32_t bg = px[static_cast<std::size_t>((r1 + 2) * w + c1 + 2)];
  int n = 0;
  for (int r = std::max(r1, 0); r <= std::min(r2, h - 1); ++r)
    for (int c = std::max(c1, 0); c <= std::min(c2, w - 1); ++c) n += px[static_cast<std::size_t>(r * w + c)] != bg;
  return n;
}

class Maps : public RivavoTest {
 protected:
  void SetUp() override {
    RivavoTest::SetUp();
    steps.clear();
  }
  // One item of type TYPE for Fe1, t and u over 0..1 by 0.1, v (when present) by VSTEP.
  void item(int type, int mapmode, int first = 1, float vstep = 0.25f) {
    vorn::Grtcommon& g = vorn::grtcommon;
    g.NItem = 1;
    g.ItemType(1) = type;
    g.ItemAtom(1, 1) = vorn::tofield("Fe1", 80);
    g.ItemColor(1) = 5;
    g.MapMode = mapmode;
    for (int j = 1; j <= 3; ++j) {
      g.TLimits(1, j) = 0.f;
      g.TLimits(2, j) = 1.f;
      g.TLimits(3, j) = j == 3 ? vstep : 0.1f;
    }
    g.TAxisOrder(1) = first;
    g.TAxisOrder(2) = 3 - first;
    g.TAxisOrder(3) = 3;
  }
  // New/Edit with OK in the item dialog, then F once the picture is drawn.
  void newedit(std::function<void()> f) {
    later([f] {
      pressviewer(4);
      later([f] {
        clickok();
        settled(f);
      });
    });
  }
};

struct MapCase {
  int type, first, column;
};

TEST_F(Maps, AMapRunWritesItsRecordAndContoursIt) {
  structure("rivavo/riv32", "riv32");
  const std::vector<std::vector<double>> ref = mapreference("riv32");
  ASSERT_EQ(ref.size(), 121u);
  // Occupancy over (t, u), and the displacement along a over (u, t): the record in display
  // order, its first axis fastest.
  const MapCase cases[] = {{11, 1, 3}, {31, 2, 4}};
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.type);
    item(c.type, 1, c.first);
    std::vector<std::vector<float>> rec;
    int pixels = -1, ngraph = 0;
    newedit([&] {
      rec = records(dir_ / "riv32.l80");
      pixels = drawnpixels();
      ngraph = vorn::grtcommon.NGraph;
    });
    vorn::rivavo();
    EXPECT_EQ(ngraph, 1);
    ASSERT_EQ(rec.size(), 1u);
    ASSERT_EQ(rec[0].size(), 121u);
    for (int i1 = 0; i1 < 11; ++i1)
      for (int i2 = 0; i2 < 11; ++i2) {
        const int it = c.first == 1 ? i1 : i2, iu = c.first == 1 ? i2 : i1;
        EXPECT_NEAR(rec[0][static_cast<std::size_t>(i2 * 11 + i1)], gridrow(ref, it, iu)[c.column], 1e-5) << it << " " << iu;
      }
    // The contours are drawn in the plotting area.
    EXPECT_GT(pixels, 500);
    EXPECT_FALSE(fs::exists(dir_ / "riv32.l80"));
  }
}

TEST_F(Maps, CurveSectionsStepWithGPlusAndGoToTakesTheNearest) {
  structure("rivavo/riv32", "riv32");
  const std::vector<std::vector<double>> ref = mapreference("riv32");
  // Displacement along a against t, sections along u.
  item(31, 0, 1);
  vorn::grtcommon.ParMin = -1.f;
  vorn::grtcommon.ParMax = 1.f;
  struct Shown {
    int graph = 0;
    std::string title, listing;
  };
  std::vector<Shown> shown;
  auto keep = [&] {
    shown.push_back({vorn::grtcommon.IGraph, std::string(vorn::usedpart(vorn::grtcommon.RivavOitle)), listing()});
  };
  newedit([&] {
    keep();
    pressviewer(6);  // G+
    later([&] {
      keep();
      pressviewer(7);  // Go to
      later([&] {
        vorn::fequestrealedwopen(vorn::edw.EdwLastMade, 0.33f, false, false);
        clickok();
        later([&] { keep(); });
      });
    });
  });
  vorn::rivavo();
  ASSERT_EQ(shown.size(), 3u);
  const int graphs[3] = {1, 2, 4};
  const char* titles[3] = {"u=0.000", "u=0.100", "u=0.300"};
  for (int s = 0; s < 3; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(shown[s].graph, graphs[s]);
    EXPECT_EQ(shown[s].title, titles[s]);
    const std::vector<ListedCurve> l = listedcurves(shown[s].listing);
    ASSERT_EQ(l.size(), 1u);
    ASSERT_EQ(l[0].pieces.size(), 1u);
    ASSERT_EQ(l[0].pieces[0].size(), 11u);
    for (int it = 0; it < 11; ++it) {
      EXPECT_NEAR(l[0].pieces[0][it].first, 0.1 * it, 1e-6);
      EXPECT_NEAR(l[0].pieces[0][it].second, gridrow(ref, it, graphs[s] - 1)[4], 1e-5) << it;
    }
  }
  // Quit: the listing stays, the scratch map goes.
  EXPECT_TRUE(fs::exists(dir_ / "riv32.l66"));
  EXPECT_FALSE(fs::exists(dir_ / "riv32.l80"));
}

TEST_F(Maps, MapSectionsAreRecordsOfTheScratchFile) {
  structure("rivavo/riv33", "riv33");
  const std::vector<std::vector<double>> ref = mapreference("riv33");
  ASSERT_EQ(ref.size(), 605u);
  item(11, 1, 1, 0.25f);
  std::vector<std::vector<float>> rec;
  std::vector<std::vector<float>> drawn;
  std::vector<std::string> titles;
  std::vector<int> pixels;
  auto keep = [&] {
    drawn.push_back(vorn::conwork.Section);
    titles.push_back(std::string(vorn::usedpart(vorn::grtcommon.RivavOitle)));
    pixels.push_back(drawnpixels());
  };
  newedit([&] {
    rec = records(dir_ / "riv33.l80");
    keep();
    pressviewer(6);  // G+
    settled([&] {
      keep();
      pressviewer(7);  // Go to v = 0.6: the section at 0.5
      later([&] {
        vorn::fequestrealedwopen(vorn::edw.EdwLastMade, 0.6f, false, false);
        clickok();
        settled([&] { keep(); });
      });
    });
  });
  vorn::rivavo();
  ASSERT_EQ(rec.size(), 5u);
  for (int iv = 0; iv < 5; ++iv) {
    ASSERT_EQ(rec[iv].size(), 121u);
    for (int iu = 0; iu < 11; ++iu)
      for (int it = 0; it < 11; ++it)
        EXPECT_NEAR(rec[iv][static_cast<std::size_t>(iu * 11 + it)], gridrow(ref, it, iu, iv)[3], 1e-5) << iv;
  }
  ASSERT_EQ(drawn.size(), 3u);
  const int sections[3] = {0, 1, 2};
  const char* expected[3] = {"v=0.000", "v=0.250", "v=0.500"};
  for (int s = 0; s < 3; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(titles[s], expected[s]);
    ASSERT_GE(drawn[s].size(), 121u);
    for (std::size_t i = 0; i < 121; ++i) EXPECT_FLOAT_EQ(drawn[s][i], rec[sections[s]][i]);
    EXPECT_GT(pixels[s], 500);
  }
  EXPECT_FALSE(fs::exists(dir_ / "riv33.l80"));
}

}  // namespace
