/*
 * Drives the kit without a visible window: pictures are drawn offscreen and read back as pixels
 * through kitsnapshot. Drawing calls count rows from the bottom while snapshots and bitmap
 * rectangles count them from the top, so expected positions are converted between the two. The
 * last test covers commands, file copies, environment variables and folders. Errors are collected
 * with infoerror(1), which clears the error as it is read.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/kit/kit.h"
#include "platform/window_scratch.h"

using namespace vorn;
using windowtest::readtext;

namespace {

class Kit : public windowtest::WindowTest {};

}  // namespace

TEST_F(Kit, PaletteGivesTheNamedColours) {
  struct Case {
    int number;
    std::uint32_t rgb;
  } cases[] = {{0, 0xFFFFFF},   {223, 0x000000}, {224, 0x808080}, {240, 0xC0C0C0}, {31, 0xFF0000},
               {63, 0xFFFF00},  {95, 0x00FF00},  {127, 0x00FFFF}, {160, 0x0000FF}, {190, 0x800080},
               {70, 0xF0E68C}};
  for (const auto& c : cases) EXPECT_EQ(kitpalette(c.number), c.rgb) << c.number;
  // White-grey lies between light grey and white.
  std::uint32_t wg = kitpalette(7);
  // Equal red and blue parts are needed for a grey; the next two checks place its brightness
  // strictly between C0 and FF.
  EXPECT_EQ((wg >> 16) & 255, wg & 255);
  EXPECT_GT(wg & 255, 0xC0u);
  EXPECT_LT(wg & 255, 0xFFu);
}

TEST_F(Kit, UnitsPixelsAndBitmapCopies) {
  winitialise();
  KitWindowRecord rec;
  rec.width = 200;
  rec.height = 100;
  windowopen1(rec, 128);
  EXPECT_TRUE(kitoffscreen());
  EXPECT_EQ(kitsdlwindow(), nullptr);
  igrinit();
  igrunits(0.f, 0.f, 20.f, 10.f);  // ten pixels per unit
  int col, row;
  // Positions go to the nearest pixel: 30.4 becomes 30 and 29.6 also becomes 30, so plain
  // truncation would fail on the row.
  igrunitstopixels(3.04f, 2.96f, col, row);
  EXPECT_EQ(col, 30);
  EXPECT_EQ(row, 30);
  float x, y;
  igrunitsfrompixels(199, 99, x, y);
  EXPECT_FLOAT_EQ(x, 19.9f);
  EXPECT_FLOAT_EQ(y, 9.9f);
  EXPECT_FLOAT_EQ(infographics(13), 20.f);
  EXPECT_FLOAT_EQ(infographics(14), 10.f);
  // A red pixel at column 30, row 30 from the bottom, i.e. row 69 from the top.
  igrcolourn(31);
  igrpoint(3.f, 3.f);
  int w, h;
  auto shot = kitsnapshot(0, w, h);
  ASSERT_EQ(w, 200);
  // Row 30 from the bottom of 100 rows is 100 - 1 - 30 = 69 from the top; the snapshot stores rows
  // of 200 pixels one after another.
  EXPECT_EQ(shot[69 * 200 + 30], 0xFF0000u);
  int r, g, b;
  igrgetpixelrgb(3.f, 3.f, r, g, b);
  EXPECT_EQ(r * 65536 + g * 256 + b, 0xFF0000);
  // The rectangle copied out and put back elsewhere.
  int bmp = 0;
  // Both corners belong to the rectangle: columns 25 to 34 and rows 65 to 74 give 10 by 10 pixels.
  // The red pixel at (30, 69) lands at column 5, row 4 of the copy.
  wbitmapget(bmp, 0, 25, 65, 34, 74);
  auto part = kitsnapshot(bmp, w, h);
  EXPECT_EQ(w, 10);
  EXPECT_EQ(h, 10);
  EXPECT_EQ(part[4 * 10 + 5], 0xFF0000u);
  wbitmapput(bmp, 0, 100, 10, 109, 19);
  shot = kitsnapshot(0, w, h);
  // The copy's corner is put at (100, 10), so the red pixel comes to column 105, row 14.
  EXPECT_EQ(shot[14 * 200 + 105], 0xFF0000u);
  wbitmapdestroy(bmp);
  EXPECT_EQ(bmp, 0);
}

TEST_F(Kit, ImagesArePngWhateverTheirName) {
  winitialise();
  KitWindowRecord rec;
  rec.width = 64;
  rec.height = 48;
  windowopen1(rec, 128);
  igrunits(0.f, 0.f, 64.f, 48.f);
  igrcolourn(160);
  igrfillpattern(4, 0, 0);
  float x[4] = {5.f, 40.f, 40.f, 5.f}, y[4] = {5.f, 5.f, 30.f, 30.f};
  igrpolygoncomplex(x, y, 4);
  igrsaveimage("area.bmp");
  ASSERT_EQ(readtext("area.bmp").substr(0, 8), "\x89PNG\r\n\x1a\n");
  int w, h;
  auto drawn = kitsnapshot(0, w, h);
  igrareaclear();
  // Makes sure the clearing changed the picture; otherwise the match after loading would prove
  // nothing.
  EXPECT_NE(kitsnapshot(0, w, h), drawn);
  igrloadimage("area.bmp");
  EXPECT_EQ(kitsnapshot(0, w, h), drawn);
  EXPECT_EQ(infoerror(1), 0);
  igrloadimage("no such picture.bmp");
  EXPECT_EQ(infoerror(1), 1);
  EXPECT_EQ(infoerror(1), 0);
}

TEST_F(Kit, SystemServices) {
  // An argument with blanks and a semicolon reaches the program as one argument.
  ioscommand({"touch", "a b; c"}, 2);
  EXPECT_TRUE(std::filesystem::exists("a b; c"));
  EXPECT_FALSE(std::filesystem::exists("c"));
  ioscopyfile("a b; c", "copy");
  EXPECT_TRUE(std::filesystem::exists("copy"));
  EXPECT_EQ(infoerror(1), 0);
  ioscopyfile("missing", "copy2");
  EXPECT_EQ(infoerror(1), 1);
  std::string value;
  setenv("VORN_KIT_TEST", "value 1", 1);
  iosvariable("VORN_KIT_TEST", value);
  EXPECT_EQ(value, "value 1");
  unsetenv("VORN_KIT_TEST");
  iosvariable("VORN_KIT_TEST", value);
  // An unset variable has to empty the string, which still holds the earlier value.
  EXPECT_EQ(value, "");
  iosdirchange(dir_);
  std::string cwd;
  iosdirname(cwd);
  EXPECT_EQ(cwd, dir_);
  iosdirchange(dir_ + "/nowhere");
  EXPECT_EQ(infoerror(1), 1);
}
