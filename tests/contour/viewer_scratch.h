// The Contour viewer's scratch: a structure of tests/data as "v" in a scratch directory, maps
// made here, on the off-screen canvas with scripted events.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "contour/maps/conprelim.h"
#include "contour/contour.h"
#include "contour/drawing/kreslimapu.h"
#include "contour/maps/settr.h"
#include "contour/sections/trpor.h"
#include "editm50/editm50.h"
#include "files/reset/vornreset.h"
#include "fourier/m81file.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/draw/graphwindow.h"
#include "toolkit/quest.h"
#include "mapops_scratch.h"
#include "scratchstructure.h"

namespace viewertest {

namespace fs = std::filesystem;
using namespace dialogtest;

inline std::string slurp(const fs::path& p) { return contourtest::readtext(p); }
inline std::vector<std::string> linesof(const std::string& text) { return contourtest::lines(text); }

class Viewer : public contourtest::DialogMap {
 protected:
  void SetUp() override {
    DialogMap::SetUp();
    vorn::unitcloseall();
    vorn::installem50services();
    vorn::worksp.InstallDir = vorn::tofield(std::string(VORN_TEST_DATA) + "/install/", 256);
  }
  void TearDown() override {
    vorn::zmcmlt(1);
    vorn::commhc.HardCopy = 0;
    DialogMap::TearDown();
  }
  // The structure of tests/data (folder/name) as "v", read as before a command.
  void structure(const std::string& folder, const std::string& name) {
    const fs::path from = fs::path(VORN_TEST_DATA) / folder;
    fs::copy_file(from / (name + ".m50"), dir_ / "v.m50", fs::copy_options::overwrite_existing);
    fs::copy_file(from / (name + ".m40"), dir_ / "v.m40", fs::copy_options::overwrite_existing);
    scratchtest::readstructure("v");
    vorn::resetcontour();
    vorn::resetconprelim();
    vorn::metrics.KPhase = 1;
    const char* names[5] = {"Black", "White", "Gray", "LightGray", "Red"};
    for (int i = 1; i <= 5; ++i) vorn::colors.ColorNames(i) = vorn::tofield(names[i - 1], 15);
    vorn::colors.NColorNames = 5;
    console();
  }
  // A map v.m81 with n points per axis: section 1 constant (nothing to trace, so its drawing
  // reads no event), the others a ramp over the section with many levels.
  void map(const std::vector<int>& n, const std::string& name = "v.m81") {
    vorn::M81Header h;
    for (std::size_t i = 0; i < n.size(); ++i) {
      h.MapPoints[i] = n[i];
      h.MapStep[i] = 1.f / static_cast<float>(n[i]);
      h.MapLast[i] = h.MapStep[i] * static_cast<float>(n[i] - 1);
    }
    h.SectionPoints = n[0] * n[1];
    h.SectionCount = 1;
    for (std::size_t i = 2; i < n.size(); ++i) h.SectionCount *= n[i];
    h.MapType = 4;
    const int saved = vorn::units.ErrFlag;
    vorn::m81create(60, name, h);
    ASSERT_EQ(vorn::units.ErrFlag, 0);
    vorn::units.ErrFlag = saved;
    std::vector<float> v(h.SectionPoints);
    for (int s = 1; s <= h.SectionCount; ++s) {
      for (int p = 0; p < h.SectionPoints; ++p)
        v[p] = s == 1 ? 0.37f : float(p % n[0] + p / n[0]) * 10.f + 0.01f * float(s);
      ASSERT_TRUE(vorn::m81writesection(60, s, v.data(), h.SectionPoints));
    }
    ASSERT_TRUE(vorn::m81writeextremes(60, h.SectionCount, float(n[0] + n[1] - 2) * 10.f + 1.f, 0.f));
    vorn::unitclose(60);
  }
  // The preparation and a Fourier map shown as New map shows it, without the column.
  void showm81() {
    vorn::conprelim();
    ASSERT_EQ(vorn::units.ErrFlag, 0);
    vorn::femakegrwin(0.f, 40.f, 14.f, 14.f);
    vorn::femakeacwin(20.f, 10.f, 10.f, 10.f);
    vorn::zaklc.MapKind = 0;
    vorn::zaklc.GenSect = vorn::zaklc.ModelMap = 0;
    vorn::nactim81();
    ASSERT_EQ(vorn::units.ErrFlag, 0);
    for (int k = 1; k <= 4; ++k) {
      vorn::mapy.SumFrom(k) = vorn::mapy.SecIndex(k) = 1;
      vorn::mapy.SumTo(k) = vorn::mapy.Nx(k + 2);
    }
    vorn::mapy.CurSection = vorn::mapy.DrawnSection = -1;
    vorn::trpor();
    vorn::settr();
    vorn::kreslimapu(0);
    ASSERT_EQ(vorn::units.ErrFlag, 0);
  }
};

}  // namespace viewertest
