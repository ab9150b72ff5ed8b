#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "platform/drawing.h"
#include "platform/hardcopy.h"
#include "window_scratch.h"

using namespace vorn;
using windowtest::readtext;

namespace {

class HardCopy : public windowtest::WindowTest {};

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool found = false;
};

Box findbox(const std::string& text, const std::string& tag) {
  Box b;
  std::smatch m;
  std::regex re("%%" + tag + ": ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+)");
  if (std::regex_search(text, m, re)) {
    b = {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), true};
  }
  return b;
}

// The ink as ghostscript's bounding-box device measures it.
Box inkbox(const std::string& file) {
  std::string cmd = "gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=bbox '" + file + "' 2>&1";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return findbox(out, "HiResBoundingBox");
}

}  // namespace

TEST_F(HardCopy, EncapsulatedPostScriptInkLiesInsideItsBoundingBox) {
  ASSERT_EQ(std::system("gs --version > /dev/null 2>&1"), 0) << "ghostscript is needed";
  start(400, 300);
  std::string eps = dir_ + "/work/picture.eps";
  feopenhc(5, eps);
  EXPECT_EQ(units.ErrFlag, 0);
  // A filled square from 20 to 60 canvas units: pixels 29 to 86 of a 300-pixel-high page,
  // one point per pixel.
  fefillrectangle(20.f, 60.f, 20.f, 60.f, 4, 0, 0, colors.ColorBlack);
  fereleaseoutput();  // drawn directly on the window from here: still one copy in the file
  float x[3] = {30.f, 50.f, 40.f}, y[3] = {30.f, 30.f, 50.f};
  fepolyline(3, x, y, colors.ColorRed);
  feclosehc();
  std::string text = readtext(eps);
  ASSERT_EQ(text.substr(0, 10), "%!PS-Adobe");
  EXPECT_NE(text.find("EPSF"), std::string::npos);
  Box declared = findbox(text, "BoundingBox");
  Box ink = inkbox(eps);
  ASSERT_TRUE(declared.found);
  ASSERT_TRUE(ink.found);
  EXPECT_GE(ink.x0, declared.x0);
  EXPECT_GE(ink.y0, declared.y0);
  EXPECT_LE(ink.x1, declared.x1);
  EXPECT_LE(ink.y1, declared.y1);
  // 20 / 0.6985 = 28.6 pixels, 60 / 0.6985 = 85.9 pixels from the left and from the bottom.
  EXPECT_NEAR(ink.x0, 28.6, 1.5);
  EXPECT_NEAR(ink.x1, 86.4, 1.5);
  EXPECT_NEAR(ink.y0, 28.6, 1.5);
  EXPECT_NEAR(ink.y1, 86.4, 1.5);
}

TEST_F(HardCopy, PostScriptFileAndDevicesNotAvailable) {
  start(400, 300);
  std::string ps = dir_ + "/work/picture.ps";
  feopenhc(2, ps);
  fecircle(100.f, 100.f, 10.f, colors.ColorBlack);
  feclosehc();
  std::string text = readtext(ps);
  ASSERT_EQ(text.substr(0, 10), "%!PS-Adobe");
  EXPECT_EQ(text.find("EPSF"), std::string::npos);
  // Drawing after the end goes to no file.
  size_t size = text.size();
  fecircle(50.f, 50.f, 10.f, colors.ColorBlack);
  EXPECT_EQ(readtext(ps).size(), size);
  for (int type : {1, 3, 4, 7}) {
    std::string name = dir_ + "/work/none" + std::to_string(type);
    feopenhc(type, name);
    fecircle(50.f, 50.f, 10.f, colors.ColorBlack);
    feclosehc();
    EXPECT_FALSE(std::filesystem::exists(name)) << type;
  }
}
