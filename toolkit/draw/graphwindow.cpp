// The nested windows of a graph and its user-to-canvas transformation.
#include "toolkit/draw/graphwindow.h"

#include <algorithm>

#include "platform/blocks/baskeys.h"
#include "platform/blocks/colors.h"
#include "platform/window/drawing.h"
#include "platform/maths/products.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/febottominfo.h"

namespace vorn {

namespace {
void solid(float x1, float x2, float y1, float y2, int colour) {
  fefillrectangle(x1, x2, y1, y2, 4, 0, 0, colour);
}
}  // namespace

// Insets the graph window into the canvas by the four margins. The whole canvas is painted gray
// first and the graph window black on top of it, so the margins stay gray.
void femakegrwin(float dleft, float dright, float dbottom, float dtop) {
  if (!baskeys.GraphicsOn) return;
  Worksp& w = worksp;
  solid(w.XMinBasWin, w.XMaxBasWin, w.YMinBasWin, w.YMaxBasWin, colors.ColorLightGray);
  w.XMinGrWin = fexpixround(w.XMinBasWin + dleft);
  w.XMaxGrWin = fexpixround(w.XMaxBasWin - dright);
  w.YMinGrWin = feypixround(w.YMinBasWin + dbottom);
  w.YMaxGrWin = feypixround(w.YMaxBasWin - dtop);
  // Centre and length come from the edges already rounded, so they agree with the rectangle that
  // is painted.
  w.XCenGrWin = fexpixround((w.XMinGrWin + w.XMaxGrWin) * .5f);
  w.YCenGrWin = feypixround((w.YMinGrWin + w.YMaxGrWin) * .5f);
  w.XLenGrWin = fexpixround(w.XMaxGrWin - w.XMinGrWin);
  w.YLenGrWin = feypixround(w.YMaxGrWin - w.YMinGrWin);
  w.YBottomText = 6.f;
  fecleargrwin();
  // The canvas was painted over: both lines are gone, the status line gets its default.
  resetinfolines();
  febottominfo(" ");
}

void fecleargrwin() {
  const Worksp& w = worksp;
  solid(w.XMinGrWin, w.XMaxGrWin, w.YMinGrWin, w.YMaxGrWin, colors.ColorBlack);
}

// Measures its margins from the graph window, so femakegrwin has to run first, and this again
// whenever the graph window changes.
void femakeacwin(float dleft, float dright, float dbottom, float dtop) {
  Worksp& w = worksp;
  w.XMinAcWin = fexpixround(w.XMinGrWin + dleft);
  w.XMaxAcWin = fexpixround(w.XMaxGrWin - dright);
  w.YMinAcWin = feypixround(w.YMinGrWin + dbottom);
  w.YMaxAcWin = feypixround(w.YMaxGrWin - dtop);
  w.XCenAcWin = fexpixround((w.XMinAcWin + w.XMaxAcWin) * .5f);
  w.YCenAcWin = feypixround((w.YMinAcWin + w.YMaxAcWin) * .5f);
  w.XLenAcWin = fexpixround(w.XMaxAcWin - w.XMinAcWin);
  w.YLenAcWin = feypixround(w.YMaxAcWin - w.YMinAcWin);
}

// Sends the four user corners through PlotMatrix, takes the box around the results and fits it
// into the active window. The window must be set by femakeacwin before, and the transformed box
// needs a width and height other than zero, since the scales divide by them.
void fesettransxo2x(float xomin, float xomax, float yomin, float yomax, int iso) {
  Worksp& w = worksp;
  // Corners lower-left, upper-left, upper-right, lower-right.
  const float corner[4][3] = {{xomin, yomin, 0.f}, {xomin, yomax, 0.f}, {xomax, yomax, 0.f},
                              {xomax, yomin, 0.f}};
  float t[4][3];
  for (int i = 0; i < 4; ++i) multm(w.PlotMatrix.data(), corner[i], t[i], 3, 3, 1);
  w.XoMin = w.XoMax = t[0][0];
  w.YoMin = w.YoMax = t[0][1];
  for (int i = 1; i < 4; ++i) {
    w.XoMin = std::min(w.XoMin, t[i][0]);
    w.XoMax = std::max(w.XoMax, t[i][0]);
    w.YoMin = std::min(w.YoMin, t[i][1]);
    w.YoMax = std::max(w.YoMax, t[i][1]);
  }
  w.XoCen = (w.XoMin + w.XoMax) * .5f;
  w.YoCen = (w.YoMin + w.YoMax) * .5f;
  w.XoLen = w.XoMax - w.XoMin;
  w.YoLen = w.YoMax - w.YoMin;
  w.ScaleX = w.XLenAcWin / w.XoLen;
  w.ScaleY = w.YLenAcWin / w.YoLen;
  // One scale for both axes keeps shapes true. An active window of 400 by 300 and a box of 10 by
  // 10 give scales 40 and 30; both become 30, and centring leaves 50 free at the left and right.
  if (iso != 0) w.ScaleX = w.ScaleY = std::min(w.ScaleX, w.ScaleY);
  w.XPix0 = w.XCenAcWin - w.ScaleX * w.XoLen * .5f;
  w.YPix0 = w.YCenAcWin - w.ScaleY * w.YoLen * .5f;
  // The frame corners can be converted just now, because fexo2x and feyo2y read the scales and
  // origins set above.
  for (int i = 0; i < 4; ++i) {
    w.XFrame(i + 1) = fexo2x(t[i][0]);
    w.YFrame(i + 1) = feyo2y(t[i][1]);
  }
  // The fifth point repeats the first to close the outline.
  w.XFrame(5) = w.XFrame(1);
  w.YFrame(5) = w.YFrame(1);
}

// These four work on coordinates that have already passed PlotMatrix. With XPix0 = 50, ScaleX = 30
// and XoMin = 0, the value 2 goes to 110, and fex2xo brings 110 back to 2.
float fexo2x(float xo) { return worksp.XPix0 + worksp.ScaleX * (xo - worksp.XoMin); }
float feyo2y(float yo) { return worksp.YPix0 + worksp.ScaleY * (yo - worksp.YoMin); }
float fex2xo(float x) { return worksp.XoMin + (x - worksp.XPix0) / worksp.ScaleX; }
float fey2yo(float y) { return worksp.YoMin + (y - worksp.YPix0) / worksp.ScaleY; }

// Takes untransformed user coordinates, so PlotMatrix is applied here first; the third component
// of the product is dropped.
void fexf2x(const float* xf, float* x) {
  float v[3];
  multm(worksp.PlotMatrix.data(), xf, v, 3, 3, 1);
  x[0] = fexo2x(v[0]);
  x[1] = feyo2y(v[1]);
  x[2] = 0.f;
}

void femakeacframe() {
  float x[5], y[5];
  for (int i = 0; i < 5; ++i) {
    x[i] = worksp.XFrame(i + 1);
    y[i] = worksp.YFrame(i + 1);
  }
  fepolyline(5, x, y, colors.ColorWhite);
  // Outward signs of the corners lower-left, upper-left, upper-right, lower-right.
  const float sx[4] = {-1.f, -1.f, 1.f, 1.f}, sy[4] = {-1.f, 1.f, 1.f, -1.f};
  // Thickens the line outwards: ten more outlines, each .05 further out, move the corners by .5 in
  // x and in y, leaving the inside of the frame uncovered.
  for (int k = 0; k < 10; ++k) {
    for (int i = 0; i < 4; ++i) {
      x[i] += .05f * sx[i];
      y[i] += .05f * sy[i];
    }
    x[4] = x[0];
    y[4] = y[0];
    fepolyline(5, x, y, colors.ColorWhite);
  }
}

}  // namespace vorn
