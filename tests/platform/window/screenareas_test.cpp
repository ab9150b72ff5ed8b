/*
 * Checks that a rectangle of the canvas saved by fesaveimage comes back pixel for pixel through
 * feloadimage. A test starts a 400 x 300 window, takes a snapshot, saves an area, paints over it
 * and restores it. The last argument of feloadimage picks the mode: 0 restores and uses up the
 * copy, 2 restores and keeps it, 1 draws a picture from the installation's bmp/ folder. Copies are
 * tracked in w95.BitmapName and tmpfiles, so both tables are checked along with the pixels.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/window/drawing.h"
#include "platform/strings/fixedstrings.h"
#include "platform/window/screenareas.h"
#include "platform/window_scratch.h"

using namespace vorn;
using windowtest::pixels;
using windowtest::readtext;

namespace {

class ScreenAreas : public windowtest::WindowTest {};

// Adding 1000 keeps the number at four digits: k = 1 gives vqst1001.tmp and k = 20 gives
// vqst1020.tmp. The name has no folder, so the file lands in the fixture's work directory.
std::string popupname(int k) { return "vqst" + std::to_string(1000 + k) + ".tmp"; }

// Counts the entries of the temporary-file table that are not blank; the table is indexed from 1.
int registered() {
  int n = 0;
  for (int i = 1; i <= MaxTmpFiles; ++i) n += idel(tmpfiles.TmpFileName(i)) > 0;
  return n;
}

}  // namespace

TEST_F(ScreenAreas, TwentyNestedPopupsRestoreTheCanvasExactly) {
  start(400, 300);
  fefillrectangle(0.f, 279.4f, 0.f, 209.f, 4, 0, 0, colors.ColorBlack);
  // The text makes the background uneven, so a restore shifted by a pixel would show in the
  // comparison.
  feoutst(0, 10.f, 150.f, "main window", "L", colors.ColorWhite);
  fereleaseoutput();
  const auto original = pixels(w95.CanvasBitmap);
  const int palette[4] = {colors.ColorRed, colors.ColorGreen, colors.ColorBlue, colors.ColorLightGray};
  for (int k = 1; k <= 20; ++k) {
    float x1 = 5.f + 5 * k, x2 = 100.f + 5 * k, y1 = 5.f + 3 * k, y2 = 80.f + 3 * k;
    fesaveimage(x1, x2, y1, y2, popupname(k));
    // Neighbouring pop-ups differ in colour, so a layer left behind by a restore cannot pass for
    // the one below it.
    fefillrectangle(x1, x2, y1, y2, 4, 0, 0, palette[k % 4]);
    feoutst(0, x1 + 5.f, y1 + 10.f, "pop-up " + std::to_string(k), "L", colors.ColorBlack);
  }
  // Nineteen slots, each file holding its slot number; the twentieth rectangle is an image file.
  for (int k = 1; k <= 19; ++k) {
    EXPECT_TRUE(eqigcase(w95.BitmapName(k + 1), popupname(k)));
    EXPECT_EQ(std::stoi(readtext(popupname(k))), k + 1);
  }
  EXPECT_EQ(readtext(popupname(20)).substr(0, 4), "\x89PNG");
  EXPECT_EQ(registered(), 20);
  // Restoring must run backwards: the rectangles overlap, so the copy for k holds parts of the
  // pop-ups before it.
  for (int k = 20; k >= 1; --k) {
    float x1 = 5.f + 5 * k, x2 = 100.f + 5 * k, y1 = 5.f + 3 * k, y2 = 80.f + 3 * k;
    feloadimage(x1, x2, y1, y2, popupname(k), 0);
    EXPECT_EQ(pixels(0), pixels(w95.CanvasBitmap)) << "after restore " << k;
    EXPECT_FALSE(std::filesystem::exists(popupname(k)));
  }
  EXPECT_EQ(pixels(w95.CanvasBitmap), original);
  EXPECT_EQ(registered(), 0);
  for (int i = 2; i <= 20; ++i) EXPECT_EQ(idel(w95.BitmapName(i)), 0);
}

TEST_F(ScreenAreas, DrawingDeferredBeforeAPopupIsKept) {
  start(400, 300);
  fereleaseoutput();
  fedeferoutput();
  // Drawn after the last release: on the canvas copy only, not yet on the window.
  fefillrectangle(20.f, 60.f, 20.f, 60.f, 4, 0, 0, colors.ColorRed);
  const auto before = pixels(w95.CanvasBitmap);
  fesaveimage(10.f, 100.f, 10.f, 100.f, popupname(1));
  fefillrectangle(10.f, 100.f, 10.f, 100.f, 4, 0, 0, colors.ColorLightGray);
  feloadimage(10.f, 100.f, 10.f, 100.f, popupname(1), 0);
  EXPECT_EQ(pixels(w95.CanvasBitmap), before);
  // The red square was never released, yet after the restore the window shows it too.
  EXPECT_EQ(pixels(0), before);
}

TEST_F(ScreenAreas, KeptRestoresAndPicturesOfTheInstallation) {
  start(400, 300);
  fereleaseoutput();
  const auto original = pixels(w95.CanvasBitmap);
  fesaveimage(10.f, 50.f, 10.f, 50.f, popupname(1));
  // The second pass shows that the first restore in mode 2 left the file and its slot usable.
  for (int pass = 1; pass <= 2; ++pass) {
    fefillrectangle(10.f, 50.f, 10.f, 50.f, 4, 0, 0, colors.ColorGreen);
    feloadimage(10.f, 50.f, 10.f, 50.f, popupname(1), 2);
    EXPECT_EQ(pixels(w95.CanvasBitmap), original) << pass;
    EXPECT_TRUE(std::filesystem::exists(popupname(1)));
    EXPECT_TRUE(eqigcase(w95.BitmapName(2), popupname(1)));
  }
  // Saving again under the same name reuses its slot and registers nothing more, also for a
  // larger rectangle.
  fesaveimage(10.f, 90.f, 10.f, 90.f, popupname(1));
  EXPECT_EQ(registered(), 1);
  EXPECT_EQ(idel(w95.BitmapName(3)), 0);
  fefillrectangle(10.f, 90.f, 10.f, 90.f, 4, 0, 0, colors.ColorGreen);
  feloadimage(10.f, 90.f, 10.f, 90.f, popupname(1), 2);
  EXPECT_EQ(pixels(w95.CanvasBitmap), original);

  // A picture of the installation's "bmp/" folder: a red square saved by the kit.
  fefillrectangle(100.f, 120.f, 100.f, 120.f, 4, 0, 0, colors.ColorRed);
  std::filesystem::create_directories(install_ + "bmp");
  igrselect(2, w95.CanvasBitmap);
  int c1, r1, c2, r2;
  igrunitstopixels(100.f, 120.f, c1, r1);
  igrunitstopixels(120.f, 100.f, c2, r2);
  // The area is given in fractions of the 400 x 300 canvas; the + 1 takes in the last pixel column
  // and row.
  igrarea(c1 / 400.f, r2 / 300.f, (c2 + 1) / 400.f, (r1 + 1) / 300.f);
  igrsaveimage(install_ + "bmp/red.bmp");
  // The full area and the window are selected again so that later kit calls are not confined to
  // the square or sent to the canvas bitmap.
  igrarea(0.f, 0.f, 1.f, 1.f);
  igrselect(1);
  feloadimage(200.f, 220.f, 150.f, 170.f, "red.bmp", 1);
  int r, g, b;
  igrselect(2, w95.CanvasBitmap);
  igrgetpixelrgb(210.f, 160.f, r, g, b);
  igrselect(1);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g + b, 0);
  EXPECT_TRUE(std::filesystem::exists(install_ + "bmp/red.bmp"));
  EXPECT_EQ(pixels(0), pixels(w95.CanvasBitmap));
}
