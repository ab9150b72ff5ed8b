// The picture shown in the window, under the window library's dummy video driver (its window
// surface lives in memory): each present shows only what was drawn since the last one, and the
// window then holds exactly what a present of the whole picture gives.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/kit/kit.h"
#include "platform/kit/sdlcalls.h"

using namespace vorn;

namespace {

constexpr std::uint32_t Magic = 0x123456;

class KitPresent : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("DISPLAY", ":vorn-dummy", 1);
    unsetenv("VORN_SCALE");
    kitreset();
    kitsetoffscreen(false);
    kitsetscreensize(0, 0);
    if (!kitdisplayavailable()) GTEST_SKIP() << "no dummy video driver of the window library";
    winitialise();
    KitWindowRecord rec;
    rec.width = 240;
    rec.height = 160;
    rec.title = "present";
    windowopen1(rec, 128);
    if (kitsdlwindow() == nullptr) GTEST_SKIP() << "no window under the dummy video driver";
    igrinit();
    igrunits(0.f, 0.f, 240.f, 160.f);
  }
  void TearDown() override {
    kitreset();
    kitsetoffscreen(true);
  }
  // The window shown W x H pixels large, the whole picture presented.
  void viewsize(int w, int h) {
    sdl::SetWindowSize(kitsdlwindow(), w, h);
    kitpresentwhole();
  }
  SDL_Surface* screen() { return sdl::GetWindowSurface(kitsdlwindow()); }
  std::vector<std::uint32_t> shown() {
    SDL_Surface* s = screen();
    std::vector<std::uint32_t> px;
    for (int r = 0; r < s->h; ++r) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(s->pixels) + r * s->pitch);
      for (int c = 0; c < s->w; ++c) px.push_back(row[c] & 0xFFFFFF);
    }
    return px;
  }
  void paintscreen(std::uint32_t rgb) {
    SDL_Surface* s = screen();
    for (int r = 0; r < s->h; ++r) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<char*>(s->pixels) + r * s->pitch);
      for (int c = 0; c < s->w; ++c) row[c] = rgb;
    }
  }
};

// Drawings of every kind, each presented on its own.
const std::vector<std::pair<const char*, std::function<void()>>>& steps() {
  static const std::vector<std::pair<const char*, std::function<void()>>> all = {
      {"line", [] {
         igrcolourn(31);
         igrmoveto(10.f, 10.f);
         igrlineto(70.f, 40.f);
       }},
      {"text", [] {
         igrcolourn(223);
         igrcharsize(1.f, 1.f);
         igrcharjustify("L");
         igrcharout(100.f, 120.f, "R(obs) = 0.0312");
       }},
      {"filled polygon", [] {
         const float x[] = {150.f, 200.f, 190.f}, y[] = {20.f, 30.f, 70.f};
         igrcolourn(160);
         igrfillpattern(4, 0, 0);
         igrpolygoncomplex(x, y, 3);
         igrfillpattern(0, 0, 0);
       }},
      {"circle", [] {
         igrcolourn(95);
         igrcircle(60.f, 100.f, 17.3f);
       }},
      {"point", [] {
         igrcolourn(190);
         igrpoint(230.f, 150.f);
       }},
      {"exclusive-or line", [] {
         igrplotmode1("E");
         igrcolourn(63);
         igrmoveto(5.f, 150.f);
         igrlineto(120.f, 80.f);
         igrplotmode1("N");
       }},
      {"area cleared", [] {
         igrarea(.5f, .5f, .75f, .75f);
         igrareaclear();
         igrarea(0.f, 0.f, 1.f, 1.f);
       }},
      {"bitmap put", [] {
         int bmp = 0;
         wbitmapget(bmp, 0, 0, 0, 40, 30);
         wbitmapput(bmp, 0, 180, 100, 220, 130);
         wbitmapdestroy(bmp);
       }},
      {"text again, erased by exclusive-or", [] {
         igrplotmode1("E");
         igrcolourn(223);
         igrcharout(20.f, 60.f, "Fourier peaks");
         igrcharout(20.f, 60.f, "Fourier peaks");
         igrplotmode1("N");
       }},
  };
  return all;
}

}  // namespace

TEST_F(KitPresent, PartialPresentsEqualAWholeOne) {
  // Window pixels of the 240 x 160 canvas: its own size, whole-number and fractional scales up
  // and down.
  const struct {
    int w, h;
  } views[] = {{240, 160}, {480, 320}, {360, 240}, {180, 120}, {397, 211}};
  for (const auto& v : views) {
    SetUp();
    viewsize(v.w, v.h);
    ASSERT_EQ(screen()->w, v.w);
    for (const auto& [name, draw] : steps()) {
      draw();
      kitpresentall();
      const std::vector<std::uint32_t> partial = shown();
      kitpresentwhole();
      const std::vector<std::uint32_t> whole = shown();
      size_t differ = 0;
      for (size_t i = 0; i < whole.size(); ++i) differ += whole[i] != partial[i];
      EXPECT_EQ(differ, 0u) << "pixels of " << v.w << " x " << v.h << " after " << name;
    }
    if (v.w == 240) {
      int w, h;
      EXPECT_TRUE(kitsnapshot(0, w, h) == shown()) << "the canvas itself at its own size";
    }
  }
}

TEST_F(KitPresent, APresentShowsOnlyWhatChanged) {
  const struct {
    int w, h;
  } views[] = {{240, 160}, {360, 240}};
  for (const auto& v : views) {
    SetUp();
    viewsize(v.w, v.h);
    // The screen's pixels marked: a present that brings more than the short line drawn in the
    // canvas's left bottom corner overwrites the mark elsewhere.
    paintscreen(Magic);
    igrcolourn(223);
    igrmoveto(5.f, 5.f);
    igrlineto(25.f, 5.f);
    const long before = kitpresentations();
    kitpresentall();
    EXPECT_EQ(kitpresentations(), before + 1);
    const std::vector<std::uint32_t> px = shown();
    const double s = v.w / 240.;
    const int lineRow = static_cast<int>((160 - 1 - 5 + .5) * s);
    EXPECT_EQ(px[static_cast<size_t>(lineRow) * v.w + static_cast<int>(15 * s)], 0x000000u) << v.w;
    int marked = 0;
    for (std::uint32_t p : px) marked += p == Magic;
    EXPECT_GT(marked, v.w * v.h * 9 / 10) << v.w;
    // Nothing drawn: nothing shown.
    kitpresentall();
    EXPECT_EQ(kitpresentations(), before + 1);
    // The whole picture brings the canvas back over the mark.
    kitpresentwhole();
    marked = 0;
    for (std::uint32_t p : shown()) marked += p == Magic;
    EXPECT_EQ(marked, 0) << v.w;
  }
}

// A black line down canvas column 10 on white, at each scale: the window pixels wholly over it
// black, those over half of it and half of the white beside it mid grey, at 3/4 a pixel that
// covers a quarter of it three quarters white (191 of 255).
TEST_F(KitPresent, ScaledPicturesTakeTheCanvasPixelsTheyCover) {
  const struct {
    int w, h;
    std::vector<std::pair<int, std::uint32_t>> columns;
  } cases[] = {
      {240, 160, {{9, 0xFFFFFF}, {10, 0x000000}, {11, 0xFFFFFF}}},
      {480, 320, {{19, 0xFFFFFF}, {20, 0x000000}, {21, 0x000000}, {22, 0xFFFFFF}}},
      {360, 240, {{14, 0xFFFFFF}, {15, 0x000000}, {16, 0x808080}, {17, 0xFFFFFF}}},
      {180, 120, {{6, 0xFFFFFF}, {7, 0x808080}, {8, 0xBFBFBF}, {9, 0xFFFFFF}}},
  };
  for (const auto& c : cases) {
    SetUp();
    viewsize(c.w, c.h);
    igrcolourn(223);
    igrmoveto(10.f, 0.f);
    igrlineto(10.f, 159.f);
    kitpresentall();
    const std::vector<std::uint32_t> px = shown();
    for (const auto& [column, rgb] : c.columns)
      EXPECT_EQ(px[static_cast<size_t>(c.h / 2) * c.w + column], rgb) << c.w << " x " << c.h << ", column " << column;
  }
}
