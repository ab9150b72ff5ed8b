#include "platform/window/inic.h"

#include <filesystem>
#include <string>

#include "platform/window/drawing.h"
#include "platform/blocks/edwa.h"
#include "platform/fepc.h"
#include "platform/blocks/ikonc.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/kit/kit.h"
#include "platform/messages/systemmessage.h"
#include "platform/session/feosvariable.h"
#include "platform/session/userfolders.h"
#include "platform/session/vornini.h"
#include "platform/session/windowdefaults.h"

namespace vorn {

namespace {

constexpr int TraceUnit = 44;
constexpr float CanvasWidth = 279.4f;

void trace(const std::string& line) {
  if (baskeys.DebugTrace && unitopened(TraceUnit)) unitwriterecord(TraceUnit, line);
}

std::string settingsfile() { return vorninifile(); }

void colourtable() {
  const char* names[13] = {"Black", "White", "Gray", "LightGray", "Red", "Green", "Yellow",
                           "LightYellow", "WhiteGray", "Blue", "Cyan", "Purple", "Khaki"};
  const int numbers[13] = {colors.ColorBlack, colors.ColorWhite, colors.ColorGray, colors.ColorLightGray,
                           colors.ColorRed, colors.ColorGreen, colors.ColorYellow, colors.ColorLightYellow,
                           colors.ColorWhiteGray, colors.ColorBlue, colors.ColorCyan, colors.ColorPurple,
                           colors.ColorKhaki};
  for (int i = 1; i <= 13; ++i) {
    colors.ColorNames(i) = tofield(names[i - 1], 15);
    colors.ColorNumbers(i) = numbers[i - 1];
  }
  colors.NColorNames = 13;
}

void openwindow(int width, int height) {
  KitWindowRecord rec;
  rec.flags = 67;
  rec.x = w95.WindowX;
  rec.y = w95.WindowY;
  rec.width = width;
  rec.height = height;
  rec.title = "Vorn2000";
  windowopen1(rec, colors.WindowColors);
}

// Opens the window so that its client height is WindowHeight; a screen too small for it gives
// a 4:3 window of the largest height divisible by 3, and the settings remember that size.
void fitwindow() {
  for (int attempt = 0; attempt < 20; ++attempt) {
    int ow = w95.WindowWidth, oh = w95.WindowHeight;
    openwindow(ow, oh);
    int w = winfowindow(1), h = winfowindow(2);
    for (int grow = 0; h > w95.WindowHeight && grow < 20; ++grow) {
      ow = ow + w95.WindowWidth - w;
      oh = 2 * w95.WindowHeight - h;
      openwindow(ow, oh);
      w = winfowindow(1);
      h = winfowindow(2);
    }
    if (h >= w95.WindowHeight) return;
    windowclose();
    w95.WindowHeight = h - h % 3;
    w95.WindowWidth = 4 * w95.WindowHeight / 3;
    fevornini(1, settingsfile());
  }
}

}  // namespace

// Canvas units over the whole drawing area, WIDTH across and the same unit upwards, read back
// into the graph-area record with the size of one pixel.
void setcanvasunits(float width) {
  int far_x = winfowindow(1) - 1, far_y = winfowindow(2) - 1;
  igrunits(0.f, 0.f, width, width * (far_y + 1) / (far_x + 1));
  worksp.XMinBasWin = infographics(11);
  worksp.XMaxBasWin = infographics(13);
  worksp.YMinBasWin = infographics(12);
  worksp.YMaxBasWin = infographics(14);
  worksp.XCenBasWin = (worksp.XMinBasWin + worksp.XMaxBasWin) / 2;
  worksp.YCenBasWin = (worksp.YMinBasWin + worksp.YMaxBasWin) / 2;
  worksp.XLenBasWin = worksp.XMaxBasWin - worksp.XMinBasWin;
  worksp.YLenBasWin = worksp.YMaxBasWin - worksp.YMinBasWin;
  worksp.PixelWidth = worksp.XMaxBasWin / (far_x + 1);
  worksp.PixelHeight = worksp.YMaxBasWin / (far_y + 1);
}

void inic() {
  if (baskeys.DebugTrace) unitopen(TraceUnit, "vorn2000.log", UnitForm::Formatted, "replace");
  trace("inic - start");
  if (usedpart(worksp.InstallDir).empty()) {
    std::string dir;
    feosvariable("VORNDIR", dir);
    worksp.InstallDir = tofield(dir, 256);
  }
  std::string dir(usedpart(worksp.InstallDir));
  if (dir.empty())
    fesystemmessagestop("The environment variable VORNDIR is not defined.",
                        "Please define VORNDIR as the installation folder of Vorn2000 (a copy of "
                        "source/ and bmp/, as the README's Installation says).");
  while (!dir.empty() && dir.back() == '/') dir.pop_back();
  worksp.InstallDir = tofield(dir + "/", 256);
  // The history is the user's; the installation's only where the user has no home.
  std::string state = userstatefolder();
  std::error_code made;
  if (!state.empty() && !std::filesystem::is_directory(state, made) &&
      !std::filesystem::create_directories(state, made))
    state.clear();
  worksp.HomeDir = tofield(state.empty() ? dir + "/" : state, 256);
  trace("inic - installation directory \"" + dir + "/\"");
  if (baskeys.BatchMode) {
    baskeys.GraphicsOn = false;
    fevornini(0, settingsfile());
    trace("inic - end, batch mode");
    return;
  }
  winitialise();
  w95.DisplayWidth = winfoscreen(1);
  w95.DisplayHeight = winfoscreen(2);
  w95.DisplayColors = winfoscreen(3);
  w95.UsableX = winfoscreen(4);
  w95.UsableY = winfoscreen(5);
  w95.UsableWidth = winfoscreen(6);
  w95.UsableHeight = winfoscreen(7);
  fevornini(0, settingsfile());
  colourtable();
  if (w95.WindowXClosed >= 0 && w95.WindowYClosed >= 0) {
    w95.WindowX = w95.WindowXClosed;
    w95.WindowY = w95.WindowYClosed;
  }
  // A size written for another screen (or for none, by a run without a display) that is smaller
  // than this screen's default gives way to the default.
  int writtenw = 0, writtenh = 0;
  if (vorniniwrittenfor(writtenw, writtenh) && (writtenw != w95.DisplayWidth || writtenh != w95.DisplayHeight)) {
    const int width = w95.WindowWidth, height = w95.WindowHeight, x = w95.WindowX, y = w95.WindowY,
              type = w95.WindowSizeType;
    windowdefaults();
    if (width >= w95.WindowWidth && height >= w95.WindowHeight) {
      w95.WindowWidth = width;
      w95.WindowHeight = height;
      w95.WindowX = x;
      w95.WindowY = y;
      w95.WindowSizeType = type;
    } else {
      fevornini(1, settingsfile());
    }
  }
  // A size too large for this screen becomes the largest default that fits, and is kept.
  if (fitwindowtoscreen()) fevornini(1, settingsfile());
  // The size the user gave the window when it last closed, where this screen holds it.
  if (w95.WindowViewWidth > 0 && w95.WindowViewHeight > 0)
    kitrememberview(w95.WindowWidth, w95.WindowHeight, w95.WindowViewWidth, w95.WindowViewHeight);
  fitwindow();
  // The canvas bitmap must match the window it copies, also when only the width was cut.
  if (winfowindow(1) > 0) w95.WindowWidth = winfowindow(1);
  w95.WindowX = winfowindow(5);
  w95.WindowY = winfowindow(6);
  // Canvas units: 279.4 across, the same unit upwards; one pixel is PixelWidth both ways.
  igrinit();
  for (int i = 1; i <= 4; ++i) worksp.AreaFractions(i) = i <= 2 ? 0.f : 1.f;
  igrarea(0.f, 0.f, 1.f, 1.f);
  setcanvasunits(CanvasWidth);
  igrcharset("H");
  igrcharfont(1);
  worksp.ViewerMode = false;
  fecharsize(0);
  wbitmapcreate(w95.CanvasBitmap, w95.WindowWidth, w95.WindowHeight);
  w95.BitmapName(1) = tofield("Screen1", 256);
  for (int i = 2; i <= 20; ++i) w95.BitmapName(i) = std::string(256, ' ');
  if (w95.BasicFontWidth <= 0) {
    derivesmallfontsize(w95.BasicFontWidth, w95.BasicFontHeight, w95.BasicFontHeightCorr);
    fevornini(1, settingsfile());
  }
  baskeys.GraphicsOn = true;
  grc.CharWidth = w95.BasicFontWidth;
  grc.CharHeight = w95.BasicFontHeight;
  grc.CharHeightCorr = w95.BasicFontHeightCorr;
  edwa.ClickPos = -1;
  edwa.CaretColour = colors.ColorWhite;
  // Toolbar icons are 50 x 50 pixels.
  ikonc.IkonWidth = fexpixround(50 * worksp.PixelWidth);
  ikonc.IkonHeight = feypixround(50 * worksp.PixelHeight);
  grc.OutputDeferred = false;
  fedeferoutput();
  trace("inic - end");
}

void fegrquit() {
  if (!worksp.ViewerMode && winfowindow(1) > 0) {
    w95.WindowXClosed = winfowindow(5);
    w95.WindowYClosed = winfowindow(6);
  }
  windowclose();
  if (w95.CanvasBitmap != 0) wbitmapdestroy(w95.CanvasBitmap);
  baskeys.GraphicsOn = false;
}

void feviewclose() { fegrquit(); }

void feremembersize() {
  if (!baskeys.GraphicsOn || worksp.ViewerMode) return;
  int w = 0, h = 0;
  if (!kitusersize(w, h) || (w == w95.WindowViewWidth && h == w95.WindowViewHeight)) return;
  w95.WindowViewWidth = w;
  w95.WindowViewHeight = h;
  fevornini(1, settingsfile());
}

// The cell is measured from the drawn pixels: the advance from the starts of a row of strokes,
// the height from a band of characters drawn over every position of the canvas.
void derivesmallfontsize(float& width, float& height, float& corr) {
  float xmin = worksp.XMinBasWin, xmax = worksp.XMaxBasWin;
  float ymin = worksp.YMinBasWin, ymax = worksp.YMaxBasWin;
  float cx = worksp.XCenBasWin, cy = worksp.YCenBasWin;
  igrcolourn(colors.ColorBlack);
  igrcharjustify("L");
  igrcharout(xmin + 5.f, cy + 20.f, "The program is updating the font size, please wait");
  igrcharout(0.f, cy - 5.f, std::string(200, '|'));
  float yscan = cy - 5.f, yband = cy + 5.f;
  float step = (xmax - xmin) / 50000.f;
  int starts = 0;
  float first = 0.f, last = 0.f;
  bool wasblack = false;
  int lastcol = -1, row = 0;
  const int columns = winfowindow(1);
  for (int i = 0; i <= 50000; ++i) {
    float x = xmin + i * step;
    int col;
    igrunitstopixels(x, yband, col, row);
    int r, g, b;
    igrgetpixelrgb(x, yscan, r, g, b);
    // The last point lies on the far edge, outside the canvas, where the kit reads black.
    bool black = col < columns && r == 0 && g == 0 && b == 0;
    if (black && !wasblack) {
      if (starts == 0) first = x;
      last = x;
      ++starts;
    }
    wasblack = black;
    // Drawing again at the same pixel changes nothing, so only a new column is drawn.
    if (col != lastcol) {
      igrcharout(x, yband, "pq/\\_");
      lastcol = col;
    }
  }
  width = starts > 1 ? (last - first) / (starts - 1) : 0.f;
  float ystep = (ymax - ymin) / 100000.f;
  auto isblack = [&](float y) {
    int r, g, b;
    igrgetpixelrgb(cx, y, r, g, b);
    return r == 0 && g == 0 && b == 0;
  };
  float top = yband;
  while (top < ymax && isblack(top)) top += ystep;
  float bottom = yband;
  while (bottom > ymin && isblack(bottom)) bottom -= ystep;
  height = top - bottom;
  corr = yband - (top + bottom) / 2;
  igrareaclear();
}

void fewindowtitle(std::string_view text) { windowtitle(usedpart(text)); }

void fecharsize(int mode) {
  if (mode != 0) igrcharsize(1.f, 1.f);
  else if (worksp.ViewerMode) igrcharsize(w95.ViewerFontXScale, w95.ViewerFontYScale);
  else igrcharsize(w95.BasicFontXScale, w95.BasicFontYScale);
}

void fegrcharfont(int n) { igrcharfont(n); }

}  // namespace vorn
