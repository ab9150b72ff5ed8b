/*
 * Keeps the view of the crystal and draws it as a wire model with hidden edges dashed. The view
 * matrix is changed by mordelejrotmat or set by mornatochkl, morrotujkrystal derives the rotated
 * coordinates from it, and morprumety projects these to the screen. morfaceat then searches the
 * projected edges, so its answers fit the last picture drawn. All of this passes through morf, and
 * the steps must run in that order.
 */
#include "datred/corrections/morprumety.h"

#include <cmath>
#include <string>

#include "datred/corrections/morf.h"
#include "files/reflfiles/plochy.h"
#include "platform/blocks/colors.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/blocks/grc.h"
#include "platform/blocks/konst.h"
#include "platform/strings/records.h"
#include "platform/blocks/worksp.h"
#include "toolkit/widgets/fedrtx.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/draw/graphwindow.h"

namespace vorn {

namespace {

constexpr int Solid = 1, Dashed = 2;

// Multiplies by the view matrix. in and out must not overlap, since out is written while in is
// still being read.
void turn(const float* in, float* out) {
  for (int i = 1; i <= 3; i++) {
    float s = 0.f;
    for (int j = 1; j <= 3; j++) s += morf.ViewMatrix(i, j) * in[j - 1];
    out[i - 1] = s;
  }
}

// Every edge of the faces raised to its hidden state, then lowered again for the faces that
// look towards the viewer or lie edge-on.
void hiddenedges() {
  const int nf = std::min(plochy.NFaces, MorfMaxFaces);
  for (int f = 1; f <= nf; f++)
    for (int k = 1; k <= MorfMaxFaceEdges && morf.FaceEdgeFrom(f, k) > 0; k++) {
      // States 1 and 2 are visible plain and highlighted edges, 3 and 4 the same ones hidden. An
      // edge is listed under more than one face, so the test stops a second raise. A state 1
      // becomes 3, and one face turned to the viewer brings it back to 1.
      int& s = morf.EdgeState(morf.FaceEdgeFrom(f, k), morf.FaceEdgeTo(f, k));
      if (s < 3) s += 2;
    }
  for (int f = 1; f <= nf; f++) {
    if (morf.FacePlaneRot(3, f) < -0.0001f) continue;
    for (int k = 1; k <= MorfMaxFaceEdges && morf.FaceEdgeFrom(f, k) > 0; k++) {
      int& s = morf.EdgeState(morf.FaceEdgeFrom(f, k), morf.FaceEdgeTo(f, k));
      if (s > 2) s -= 2;
    }
  }
}

}  // namespace

// Builds the rotation by angle degrees about axis and multiplies it onto the view from the left,
// so it acts in screen coordinates. axis is not normalised here and must have unit length. For 90
// degrees about z, x goes to y.
void mordelejrotmat(float angle, const float* axis) {
  const double t0 = angle * konst.ToRad;
  const double c = std::cos(t0), s = std::sin(t0), t = 1. - c;
  const double u1 = axis[0], u2 = axis[1], u3 = axis[2];
  const double m[3][3] = {{c + t * u1 * u1, t * u1 * u2 - s * u3, t * u1 * u3 + s * u2},
                          {t * u1 * u2 + s * u3, c + t * u2 * u2, t * u2 * u3 - s * u1},
                          {t * u1 * u3 - s * u2, t * u2 * u3 + s * u1, c + t * u3 * u3}};
  // The product needs the whole old matrix, so it is collected here before replacing it.
  Arr2<float, 3, 3> work;
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) {
      double sum = 0.;
      for (int k = 1; k <= 3; k++) sum += m[i - 1][k - 1] * morf.ViewMatrix(k, j);
      work(i, j) = static_cast<float>(sum);
    }
  morf.ViewMatrix = work;
}

// Starts from the unrotated coordinates each time, so rounding does not build up in the rotated
// ones from turn to turn.
void morrotujkrystal() {
  for (int v = 1; v <= morf.NVertex; v++) turn(&morf.VertexXyz(1, v), &morf.VertexXyzRot(1, v));
  const int nf = std::min(plochy.NFaces, MorfMaxFaces);
  for (int f = 1; f <= nf; f++) turn(&morf.FacePlane(1, f), &morf.FacePlaneRot(1, f));
  for (int i = 1; i <= 3; i++) turn(&morf.CrystalAxisXyz(1, i), &morf.CrystalAxisXyzRot(1, i));
}

// Makes v the third row of the view matrix, so that it points at the viewer; w is horizontal and t
// completes a right-handed set. v = (0, 0, 1) gives w = (1, 0, 0), t = (0, 1, 0) and thus the
// identity. v must not be null.
void mornatochkl(const float* v) {
  const double len = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
  double u[3] = {v[0], v[1], v[2]};
  if (len > 0.)
    for (double& x : u) x /= len;
  double w[3] = {1., 0., 0.};
  if (std::fabs(u[1]) >= 0.99) {
    // x itself is the horizontal axis only for a view straight along y; otherwise its part
    // perpendicular to u, so that the matrix stays a rotation.
    for (int i = 0; i < 3; i++) w[i] -= u[0] * u[i];
    const double l = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    for (double& x : w) x /= l;
  } else {
    w[0] = u[2];
    w[2] = -u[0];
    const double l = std::sqrt(w[0] * w[0] + w[2] * w[2]);
    if (l > 0.) w[0] /= l, w[2] /= l;
  }
  const double t[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
  for (int j = 1; j <= 3; j++) {
    morf.ViewMatrix(1, j) = static_cast<float>(w[j - 1]);
    morf.ViewMatrix(2, j) = static_cast<float>(t[j - 1]);
    morf.ViewMatrix(3, j) = static_cast<float>(u[j - 1]);
  }
  morrotujkrystal();
}

void morprumety() {
  hiddenedges();
  const Worksp& w = worksp;
  const float xc = w.XCenAcWin, yc = w.YCenAcWin, half = 0.5f * w.XLenAcWin;
  // The largest distance from the origin does not change under rotation, so the picture keeps its
  // size while turning.
  float rmax = 0.f;
  for (int v = 1; v <= morf.NVertex; v++) {
    const float* p = &morf.VertexXyzRot(1, v);
    rmax = std::fmax(rmax, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]));
  }
  // At scale 1 the farthest vertex stays 10 inside the half width. The loop then lowers ViewScale
  // itself until the crystal fits: with half = 110 the limit is about 1.1, and further enlarging
  // has no lasting effect.
  const float fit = rmax > 0.f ? (half - 10.f) / rmax : 0.f;
  while (rmax > 0.f && half < fit * morf.ViewScale * rmax) morf.ViewScale -= 0.005f;
  const float k = fit * morf.ViewScale;
  for (int v = 1; v <= morf.NVertex; v++) {
    morf.VertexScreenX(v) = xc + k * morf.VertexXyzRot(1, v);
    morf.VertexScreenY(v) = yc + k * morf.VertexXyzRot(2, v);
  }
  fecleargrwin();
  // Indexed by edge state.
  const int colour[5] = {0, colors.ColorWhite, colors.ColorGreen, colors.ColorLightGray, colors.ColorGreen};
  for (int i = 1; i <= morf.NVertex - 1; i++)
    for (int j = i + 1; j <= morf.NVertex; j++) {
      const int s = morf.EdgeState(i, j);
      if (s <= 0 || s > 4) continue;
      felinetype(s >= 3 ? Dashed : Solid);
      const float xs[2] = {morf.VertexScreenX(i), morf.VertexScreenX(j)};
      const float ys[2] = {morf.VertexScreenY(i), morf.VertexScreenY(j)};
      fepolyline(2, xs, ys, colour[s]);
    }
  if (morf.ShowAxesCheck > 0 && crwlogicquest(morf.ShowAxesCheck)) {
    const char* const names[3] = {"a", "b", "c"};
    for (int i = 1; i <= 3; i++) morshowvect(&morf.CrystalAxisXyzRot(1, i), names[i - 1], colors.ColorYellow);
  }
  felinetype(Solid);
}

void morshowvect(const float* v, std::string_view label, int colour) {
  const Worksp& w = worksp;
  const float xc = w.XCenAcWin, yc = w.YCenAcWin;
  const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  felinetype(Dashed);
  if (len > 0.f) {
    // A vector lying in the screen plane reaches half of the half width less 7; a tilted one looks
    // shorter, because only its x and y are drawn.
    const float l = 0.5f * (0.5f * w.XLenAcWin - 7.f) / len;
    const float xs[2] = {xc, xc + l * v[0]}, ys[2] = {yc, yc + l * v[1]};
    fepolyline(2, xs, ys, colour);
    if (label.find_first_not_of(' ') != std::string_view::npos)
      feoutst(0, xc + 1.05f * l * v[0], yc + 1.05f * l * v[1], label, "C", colour);
  }
  felinetype(Solid);
}

// Finds the face towards the viewer that contains the point. A horizontal line through a convex
// face crosses two edges: one on each side of x brings c back to 0, both on one side give 2 or -2.
// For a square from 0 to 10, x = 5 is inside and x = 15 is not.
int morfaceat(float x, float y) {
  const int nf = std::min(plochy.NFaces, MorfMaxFaces);
  for (int f = 1; f <= nf; f++) {
    if (morf.FacePlaneRot(3, f) < 0.0001f) continue;
    int c = 0;
    for (int k = 1; k <= MorfMaxFaceEdges && morf.FaceEdgeFrom(f, k) > 0; k++) {
      const int a = morf.FaceEdgeFrom(f, k), b = morf.FaceEdgeTo(f, k);
      const float x1 = morf.VertexScreenX(a), y1 = morf.VertexScreenY(a);
      const float x2 = morf.VertexScreenX(b), y2 = morf.VertexScreenY(b);
      // The strict comparison also skips level edges, so the division below is never by zero.
      if (!(std::fmin(y1, y2) < y && y < std::fmax(y1, y2))) continue;
      const float xx = (y * (x2 - x1) + x1 * y2 - y1 * x2) / (y2 - y1);
      if (xx > x) c++;
      else if (xx < x) c--;
      if (c == 0) return f;
    }
  }
  return 0;
}

void morshowfaceind(int display) {
  const int f = morfaceat(event.XPos, event.YPos);
  // Nothing is rewritten while the pointer stays on the same face.
  if (f == morf.FaceUnderCursor) return;
  std::string text(256, ' ');
  if (f > 0) {
    std::string s;
    recwrite("(3i3)",
             {int(std::lround(plochy.FaceRec(1, f))), int(std::lround(plochy.FaceRec(2, f))),
              int(std::lround(plochy.FaceRec(3, f)))},
             s);
    text.replace(0, s.size(), s);
  }
  if (display > 0) feredrtx(edw.EdwFr + display - 1, 1, 0, text);
  // Deferred output is released for a moment so that the new indices appear at once.
  if (grc.OutputDeferred) {
    fereleaseoutput();
    fedeferoutput();
  }
  morf.FaceUnderCursor = f;
}

}  // namespace vorn
