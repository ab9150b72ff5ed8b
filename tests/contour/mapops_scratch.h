// A scratch directory with a map of tests/data/contour (or one made here) open on unit 81 as
// the displayed map of the structure "pm1", the records of the component reset.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "contour/contour.h"
#include "contour/sections/trpor.h"
#include "contour_scratch.h"
#include "fourier/m81file.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/quest.h"
#include "scratchstructure.h"

namespace contourtest {

// The header of a map into mapy, as the viewer takes it when it opens a map.
inline void headertomapy(const vorn::M81Header& h) {
  using vorn::mapy;
  for (int i = 1; i <= 6; ++i) {
    mapy.Nx(i) = h.MapPoints[i - 1];
    mapy.XMin(i) = h.MapFirst[i - 1];
    mapy.XMax(i) = h.MapLast[i - 1];
    mapy.Dx(i) = h.MapStep[i - 1];
    mapy.AxisOrder(i) = h.MapAxis[i - 1];
  }
  mapy.NPointsSection = h.SectionPoints;
  mapy.NSections = h.SectionCount;
  mapy.MapType = h.MapType;
  mapy.MapSubsystem = h.PhasePart % 10;
  mapy.MapUnit = 81;
  for (int k = 1; k <= 4; ++k) {
    mapy.SumFrom(k) = 1;
    mapy.SumTo(k) = h.MapPoints[k + 1];
    mapy.SecIndex(k) = 1;
  }
  static const char* const labels[6] = {"x ", "y ", "z ", "x4", "x5", "x6"};
  for (int i = 1; i <= 6; ++i) mapy.AxisLabel(i) = labels[h.MapAxis[i - 1] - 1];
  vorn::conwork.reserve(h.SectionPoints, h.SectionCount);
}

// The map blocks reset for the structure pm1 of phase 1.
inline void pm1maps() {
  vorn::resetcontour();
  vorn::resetmodul();
  vorn::metrics.KPhase = 1;
  vorn::file.StructureName = vorn::tofield("pm1", 80);
  vorn::file.StructureNameLen = 3;
  vorn::units.ErrFlag = 0;
}

class MapOps : public ContourScratch {
 protected:
  void SetUp() override {
    ContourScratch::SetUp();
    pm1maps();
  }
  // The fixture map as pm1.m81, opened on unit 81 as the displayed map.
  void openfixture(const std::string& name, int ndim) {
    fs::copy_file(fs::path(VORN_TEST_DATA) / "contour" / name, dir_ / "pm1.m81",
                  fs::copy_options::overwrite_existing);
    openm81(ndim);
  }
  void openm81(int ndim) {
    vorn::modul.NDim = ndim;
    vorn::modul.NDimI = ndim - 3;
    vorn::M81Header h;
    ASSERT_TRUE(vorn::m81open(81, "pm1.m81", h));
    headertomapy(h);
    float greatest = 0.f, least = 0.f;
    ASSERT_TRUE(vorn::m81readextremes(81, h.SectionCount, greatest, least));
    vorn::mapy.MapMax = greatest;
    vorn::mapy.MapMin = least;
    vorn::trpor();
  }
  // A map made here: n points per axis, values f(i1, ..., i6) (1-based), steps 1/n from 0
  // unless first and step say otherwise.
  template <class F>
  void makem81(const std::vector<int>& n, F f, const std::vector<float>& first = {},
               const std::vector<float>& step = {}) {
    vorn::M81Header h;
    for (std::size_t i = 0; i < n.size(); ++i) {
      h.MapPoints[i] = n[i];
      h.MapFirst[i] = i < first.size() ? first[i] : 0.f;
      h.MapStep[i] = i < step.size() ? step[i] : 1.f / static_cast<float>(n[i]);
      h.MapLast[i] = h.MapFirst[i] + static_cast<float>(n[i] - 1) * h.MapStep[i];
    }
    h.SectionPoints = h.MapPoints[0] * h.MapPoints[1];
    h.SectionCount = 1;
    for (int i = 2; i < 6; ++i) h.SectionCount *= h.MapPoints[i];
    vorn::m81create(81, "pm1.m81", h);
    ASSERT_EQ(vorn::units.ErrFlag, 0);
    std::vector<float> v(h.SectionPoints);
    float greatest = -1e30f, least = 1e30f;
    for (int s = 0; s < h.SectionCount; ++s) {
      int idx[6] = {1, 1, 1, 1, 1, 1};
      int rest = s;
      for (int a = 2; a < 6; ++a) {
        idx[a] = rest % h.MapPoints[a] + 1;
        rest /= h.MapPoints[a];
      }
      for (int p = 0; p < h.SectionPoints; ++p) {
        idx[0] = p % h.MapPoints[0] + 1;
        idx[1] = p / h.MapPoints[0] + 1;
        v[p] = f(idx);
        greatest = std::max(greatest, v[p]);
        least = std::min(least, v[p]);
      }
      ASSERT_TRUE(vorn::m81writesection(81, s + 1, v.data(), h.SectionPoints));
    }
    ASSERT_TRUE(vorn::m81writeextremes(81, h.SectionCount, greatest, least));
    vorn::unitclose(81);
    openm81(std::max(3, static_cast<int>(n.size())));
  }
  // Section s (1-based) of the map on unit.
  std::vector<float> section(int unit, int s) {
    std::vector<float> v(vorn::mapy.NPointsSection);
    EXPECT_TRUE(vorn::m81readsection(unit, s, v.data(), static_cast<int>(v.size())));
    return v;
  }
  bool exists(const std::string& ext) { return fs::exists(dir_ / ("pm1" + ext)); }
};

// The same on the off-screen canvas with scripted events, for the dialogs.
class DialogMap : public scratchtest::ScratchDir<dialogtest::DialogTest> {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    vorn::worksp.TmpDir = vorn::tofield(dir_.string() + "/", 256);
    pm1maps();
  }
  void TearDown() override {
    while (vorn::quest.QuestLast > 0) vorn::fequestremove(vorn::quest.QuestLast);
    ScratchDir::TearDown();
  }
  // The fixture map as pm1.m81 on unit 81.
  void use(const std::string& name, int ndim) {
    vorn::modul.NDim = ndim;
    vorn::modul.NDimI = ndim - 3;
    fs::copy_file(fs::path(VORN_TEST_DATA) / "contour" / name, dir_ / "pm1.m81",
                  fs::copy_options::overwrite_existing);
    vorn::M81Header h;
    ASSERT_TRUE(vorn::m81open(81, "pm1.m81", h));
    headertomapy(h);
  }
  std::string openon(int unit) {
    std::string name, form;
    return vorn::unitinquire(unit, name, form) ? name : "";
  }
};

}  // namespace contourtest
