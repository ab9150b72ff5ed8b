// A structure of tests/data in a scratch directory, read as before a command, on the exact
// off-screen canvas with scripted events; helpers that set up and compute modulation graphs
// and read their curve listing back.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "contour/contour.h"
#include "dist/dist.h"
#include "platform/blocks/colors.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "rivavo/rivavo.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/draw/graphwindow.h"
#include "toolkit/quest.h"
#include "runprogram.h"
#include "scratchstructure.h"

namespace rivavotest {

namespace fs = std::filesystem;

// Steps run inside a dialog's or viewer's loop, in the order they were queued among the events.
inline std::vector<std::function<void()>> steps;
inline void runstep() {
  if (steps.empty()) return;
  std::function<void()> f = steps.front();
  steps.erase(steps.begin());
  f();
}
inline void later(std::function<void()> f) {
  steps.push_back(std::move(f));
  vorn::dllscriptcall(runstep);
}

using scratchtest::readtext;

using testrun::lines;

// One curve of a listing: its header lines and its pieces of (t, value) points.
struct ListedCurve {
  std::vector<std::string> headers;
  std::vector<std::vector<std::pair<double, double>>> pieces;
  int skips = 0;
};

inline std::vector<ListedCurve> listedcurves(const std::string& text) {
  std::vector<ListedCurve> out;
  ListedCurve c;
  c.pieces.emplace_back();
  for (const std::string& l : lines(text)) {
    if (l == "# end of curve") {
      if (!c.pieces.empty() && c.pieces.back().empty()) c.pieces.pop_back();
      out.push_back(c);
      c = ListedCurve{};
      c.pieces.emplace_back();
    } else if (l == "# skip") {
      ++c.skips;
      c.pieces.emplace_back();
    } else if (!l.empty() && l[0] == '#') {
      c.headers.push_back(l);
    } else {
      std::istringstream in(l);
      double t, v;
      if (in >> t >> v) c.pieces.back().push_back({t, v});
    }
  }
  return out;
}

class RivavoTest : public scratchtest::ScratchStructure<dialogtest::DialogTest> {
 protected:
  // Tall enough for the item dialog of three internal coordinates.
  RivavoTest() : ScratchStructure(2000) {}
  void SetUp() override {
    ScratchStructure::SetUp();
    vorn::resetgrtcommon();
    vorn::resetgraphmapa();
    vorn::resetcontour();
    vorn::commhc.HardCopy = 0;
  }
  void TearDown() override {
    while (vorn::quest.QuestLast > 0) vorn::fequestremove(vorn::quest.QuestLast);
    vorn::commhc.HardCopy = 0;
    ScratchStructure::TearDown();
  }
  // The fixture tests/data/folder/name as name, read as the main program reads it.
  void structure(const std::string& folder, const std::string& name, const std::string& distblock = "") {
    scratchtest::copystructure(fs::path(VORN_TEST_DATA) / folder, dir_, name, distblock);
    readstructure(name);
    vorn::metrics.KPhase = 1;
    const char* names[13] = {"Black", "White", "Gray", "LightGray", "Red", "Green", "Yellow",
                             "LightYellow", "WhiteGray", "Blue", "Cyan", "Purple", "Khaki"};
    const int numbers[13] = {223, 0, 224, 240, 31, 95, 63, 63, 7, 160, 127, 190, 70};
    for (int i = 1; i <= 13; ++i) {
      vorn::colors.ColorNames(i) = vorn::tofield(names[i - 1], 15);
      vorn::colors.ColorNumbers(i) = numbers[i - 1];
    }
    vorn::colors.NColorNames = 13;
    for (int i = 1; i <= vorn::MaxAtAll; ++i) vorn::kliced.NeighbourFlag(i) = 1;
    console();
  }
  // Curves over t = tmin..tmax by step, drawn on the screen (and so listed to .l66).
  int curves(const std::vector<std::pair<int, std::string>>& items, float pmin, float pmax, float tmin = 0.f,
             float tmax = 1.f, float step = 0.01f, const std::vector<int>& colours = {}) {
    vorn::Grtcommon& g = vorn::grtcommon;
    g.MapMode = 0;
    g.NPlotAxes = 1;
    g.NItem = static_cast<int>(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      g.ItemType(int(i) + 1) = items[i].first;
      g.ItemAtom(1, int(i) + 1) = vorn::tofield(items[i].second, 80);
      g.ItemColor(int(i) + 1) = i < colours.size() ? colours[i] : 2;
    }
    g.TLimits(1, 1) = tmin;
    g.TLimits(2, 1) = tmax;
    g.TLimits(3, 1) = step;
    const int n = static_cast<int>(std::lround((tmax - tmin) / step)) + 1;
    for (int j = 1; j <= 3; ++j) {
      g.NTGrid(j) = 1;
      g.DTGrid(j) = 0.f;
    }
    g.NTGrid(1) = n;
    g.DTGrid(1) = step;
    g.NPoint = n;
    g.NGraph = 1;
    g.IGraph = 1;
    g.CurveBox(1) = tmin;
    g.CurveBox(2) = tmax;
    g.CurveBox(3) = g.ParMin = pmin;
    g.CurveBox(4) = g.ParMax = pmax;
    vorn::femakegrwin(0.f, 40.f, 14.f, 14.f);
    vorn::femakeacwin(20.f, 10.f, 10.f, 10.f);
    int drawn = 0;
    vorn::grtdrawcurveormap(0, 1, drawn);
    return drawn;
  }
  std::string listing() { return file(".l66"); }
};

// The reference functions of tools/ref/rivavo_waves.py: per reference, per t point
// t occ x y z dx dy dz U11 U22 U33 Ueq.
inline std::vector<std::vector<double>> wavereference(const std::string& name) {
  std::vector<std::vector<double>> out;
  bool in = false;
  for (const std::string& l : lines(readtext(fs::path(VORN_TEST_DATA) / "ref" / "rivavo_waves.txt"))) {
    if (l.rfind("reference ", 0) == 0) {
      in = l.substr(10) == name;
      continue;
    }
    if (!in || l.empty() || l[0] == '#') continue;
    std::istringstream s(l);
    std::vector<double> row(12);
    for (double& v : row) s >> v;
    out.push_back(row);
  }
  return out;
}

}  // namespace rivavotest
