/*
 * Checks toolbar icons by drawing them on a test canvas and reading pixels back. Tests write
 * one-colour pictures under install_, open icons with feikonopen and change their state, then
 * compare the ikonc fields with the colour found on the canvas. Pictures within a test differ in
 * colour, so a single pixel from an icon's middle tells which file was drawn. The last test needs
 * no icon: it draws a tab shape with fedrawswitch and samples its edges and corners.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/messages/console.h"
#include "toolkit/widgets/feikon.h"
#include "toolkit/widgets_scratch.h"

using namespace vorn;
using widgettest::Black;
using widgettest::Canvas;
using widgettest::Gray;
using widgettest::LightGray;
using widgettest::snap;
using widgettest::White;

namespace {

class Feikon : public widgettest::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // A Black ground lets a White label be counted under an icon, and is the colour expected after
    // removal and outside the tab shape.
    fefillrectangle(0.f, 279.4f, 0.f, 209.f, 4, 0, 0, colors.ColorBlack);
    // picture() writes into this directory and cairo does not create it, so it has to exist before
    // the first picture is saved.
    std::filesystem::create_directories(install_ + "bmp");
  }
  // A picture of one colour, in PNG whatever the extension.
  void picture(const std::string& name, std::uint32_t rgb) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 50, 50);
    cairo_t* cr = cairo_create(s);
    // Cairo takes channels from 0 to 1, so 0xFF0000 is split into 255, 0, 0 and becomes 1.0, 0.0,
    // 0.0.
    cairo_set_source_rgb(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
    cairo_paint(cr);
    // The surface has a reference of its own, so it outlives the context and can still be written
    // out.
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, (install_ + "bmp/" + name).c_str());
    cairo_surface_destroy(s);
  }
  std::uint32_t middle(int i) const {
    return snap().at((ikonc.IkonXMin(i) + ikonc.IkonXMax(i)) / 2, (ikonc.IkonYMin(i) + ikonc.IkonYMax(i)) / 2);
  }
  // Pixels of colour RGB in the band of the label under icon I.
  int label(int i, std::uint32_t rgb) const {
    float y = ikonc.IkonYMin(i) - 5.f;
    return snap().count(ikonc.IkonXMin(i) - 10.f, ikonc.IkonXMax(i) + 10.f, y - grc.CharHeight, y + grc.CharHeight, rgb);
  }
};

}  // namespace

TEST_F(Feikon, PicturesByHotKeyAndState) {
  picture("aoff.bmp", 0xFF0000);
  picture("aon.bmp", 0x00FF00);
  picture("adisable.bmp", 0x0000FF);
  // The character after "%" is the hot key wherever it stands in the label; here "a" selects
  // aoff.bmp, aon.bmp and adisable.bmp.
  feikonopen(1, 30.f, 100.f, ikonc.IkonWidth, ikonc.IkonHeight, "D%atRed");
  EXPECT_EQ(ikonc.IkonHotKey(1), "a");
  // The stored text keeps the "%" and is padded with blanks to 30 characters: 7 + 23.
  EXPECT_EQ(ikonc.IkonText(1), "D%atRed" + std::string(23, ' '));
  EXPECT_EQ(ikonc.IkonState(1), 1);
  EXPECT_FLOAT_EQ(ikonc.IkonXMax(1) - ikonc.IkonXMin(1), 50 * p);
  EXPECT_EQ(middle(1), 0xFF0000u);
  EXPECT_GT(label(1, White), 10);
  feikonon(1);
  EXPECT_EQ(ikonc.IkonState(1), 2);
  EXPECT_EQ(middle(1), 0x00FF00u);
  feikondisable(1);
  EXPECT_EQ(ikonc.IkonState(1), 3);
  EXPECT_EQ(middle(1), 0x0000FFu);
  feikonoff(1);
  EXPECT_EQ(middle(1), 0xFF0000u);
}

TEST_F(Feikon, HotKeyCShowsConnWhenOn) {
  picture("coff.bmp", 0xFF0000);
  // The yellow con.bmp exists as a decoy: if it were chosen for the "on" state, the middle would
  // be yellow instead of green.
  picture("con.bmp", 0xFFFF00);
  picture("conn.bmp", 0x00FF00);
  feikonopen(2, 100.f, 100.f, ikonc.IkonWidth, ikonc.IkonHeight, "%Contour");
  // The label has a capital "C", but the hot key is stored in lower case.
  EXPECT_EQ(ikonc.IkonHotKey(2), "c");
  feikonon(2);
  EXPECT_EQ(middle(2), 0x00FF00u);
}

TEST_F(Feikon, MissingPictureDrawsAFramedFaceWithTheLabel) {
  picture("foff.bmp", 0xFF0000);
  // The capture has to span both openings and the change to "on", because the console text is
  // compared as a whole further down.
  consolecapturestart();
  feikonopen(1, 30.f, 100.f, ikonc.IkonWidth, ikonc.IkonHeight, "%Refine");
  feikonopen(3, 100.f, 100.f, ikonc.IkonWidth, ikonc.IkonHeight, "%Fourier");
  feikonon(3);
  const std::string console = consolecapturestop();
  EXPECT_EQ(ikonc.IkonState(1), 1);
  // A missing picture is not counted as an error: the icon still opens in state 1.
  EXPECT_EQ(units.ErrFlag, 0);
  Canvas c = snap();
  const float x1 = ikonc.IkonXMin(1), x2 = ikonc.IkonXMax(1), y1 = ikonc.IkonYMin(1), y2 = ikonc.IkonYMax(1);
  EXPECT_EQ(c.at(x1 + 2 * p, y1 + 2 * q), LightGray);
  EXPECT_EQ(c.at(x2 - 2 * p, y2 - 2 * q), LightGray);
  for (float x : {x1, x2}) EXPECT_EQ(c.at(x, (y1 + y2) / 2), Gray);
  for (float y : {y1, y2}) EXPECT_EQ(c.at(x1 + 3 * p, y), Gray);
  // The label without its hot-key mark, in Black on the face.
  const float ym = (y1 + y2) / 2;
  EXPECT_GT(c.count(x1 + p, x2 - p, ym - grc.CharHeight, ym + grc.CharHeight, Black), 10);
  // Only the first missing picture of the run is named: "fon.bmp" of icon 3 is not.
  EXPECT_EQ(console, " The picture \"" + install_ + "bmp/roff.bmp\" of a toolbar icon is missing.\n");
  // Icon 3 had its "off" picture; for the missing "on" picture it shows the stand-in face.
  EXPECT_EQ(c.at(ikonc.IkonXMin(3) + 2 * p, ikonc.IkonYMin(3) + 2 * q), LightGray);
}

TEST_F(Feikon, RemovePaintsIconAndLabelBlack) {
  picture("foff.bmp", 0xFF0000);
  feikonopen(3, 30.f, 100.f, ikonc.IkonWidth, ikonc.IkonHeight, "%Fourier");
  // Without a label drawn beforehand, the later count of 0 White pixels would prove nothing.
  ASSERT_GT(label(3, White), 10);
  feikonremove(3);
  EXPECT_EQ(ikonc.IkonState(3), 0);
  EXPECT_EQ(ikonc.IkonHotKey(3), " ");
  EXPECT_EQ(middle(3), Black);
  EXPECT_EQ(label(3, White), 0);
  Canvas c = snap();
  // Every pixel of the icon must be Black, so the count equals columns times rows, both ends
  // included. Rows grow downwards while y grows upwards, hence the row of IkonYMin is the larger
  // one.
  EXPECT_EQ(c.count(ikonc.IkonXMin(3), ikonc.IkonXMax(3), ikonc.IkonYMin(3), ikonc.IkonYMax(3), Black),
            (c.col(ikonc.IkonXMax(3)) - c.col(ikonc.IkonXMin(3)) + 1) * (c.row(ikonc.IkonYMin(3)) - c.row(ikonc.IkonYMax(3)) + 1));
}

TEST_F(Feikon, TabShapeWithATwoPixelBevel) {
  float x1 = 100 * p, x2 = 160 * p, y1 = 100 * q, y2 = 130 * q;
  fedrawswitch(x1, x2, y1, y2, 2);
  Canvas c = snap();
  float ym = (y1 + y2) / 2, xm = (x1 + x2) / 2;
  struct Pixel {
    const char* where;
    float x, y;
    std::uint32_t rgb;
  };
  // The corners are cut along a slope from 4 pixels down to 4 pixels across. A point 2 across and
  // 1 down (2 + 1 < 4) is therefore still outside and Black, while both ends of the slope carry
  // the bevel colour.
  const Pixel pixels[] = {
      {"left bevel", x1, ym, White},        {"left bevel, inner", x1 + p, ym, White},
      {"face", x1 + 2 * p, ym, LightGray},  {"right bevel", x2, ym, Gray},
      {"right bevel, inner", x2 - p, ym, Gray}, {"face on the right", x2 - 2 * p, ym, LightGray},
      {"top", xm, y2, White},               {"top, inner", xm, y2 - q, White},
      {"face below the top", xm, y2 - 2 * q, LightGray}, {"open at the bottom", xm, y1, LightGray},
      {"outside left", x1 - p, ym, Black},  {"above", xm, y2 + q, Black},
      {"cut corner", x1, y2, Black},        {"cut corner, inside", x1 + 2 * p, y2 - q, Black},
      {"cut ends 4 down", x1, y2 - 4 * q, White}, {"cut ends 4 across", x1 + 4 * p, y2, White},
      {"right corner cut", x2, y2, Black},  {"right cut ends 4 down", x2, y2 - 4 * q, Gray},
  };
  for (const Pixel& px : pixels) {
    SCOPED_TRACE(px.where);
    EXPECT_EQ(c.at(px.x, px.y), px.rgb);
  }
}
