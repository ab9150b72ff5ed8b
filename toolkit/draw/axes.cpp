// Ticks, labels, clipped curves and markers of the graph windows.
#include "toolkit/draw/axes.h"

#include <cmath>
#include <cstdio>

#include "platform/blocks/colors.h"
#include "platform/blocks/konst.h"
#include "platform/window/drawing.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/draw/graphwindow.h"

namespace vorn {

// Scales a tenth of the range into 1 to 10 while counting powers of ten, then rounds it up to 1,
// 2, 5 or 10. For 0 to 3 the tenth .3 becomes 3 with exponent -1, so the step is .5. The exponent
// is that of the unrounded tenth: a range of 70 gives step 10 with exponent 0.
void fesetlabelstep(float vmin, float vmax, float& step, int& exponent) {
  exponent = 0;
  double s = std::fabs(static_cast<double>(vmax) - vmin) / 10.;
  step = static_cast<float>(s);
  // An empty range leaves step 0, which feaxisticks takes as "no ticks"; without this return the
  // scaling loop below would never end.
  if (s <= 0.) return;
  while (s < 1.) {
    s *= 10.;
    --exponent;
  }
  while (s >= 10.) {
    s /= 10.;
    ++exponent;
  }
  // Ranges outside these powers of ten also come back with step 0, though exponent keeps the value
  // found.
  if (exponent < -11 || exponent > 11) {
    step = 0.f;
    return;
  }
  double nice = 1.;
  if (s > 5.) nice = 10.;
  else if (s > 2.) nice = 5.;
  else if (s > 1.) nice = 2.;
  step = static_cast<float>(nice * std::pow(10., exponent));
}

AxisTicks feaxisticks(float vmin, float vmax) {
  AxisTicks t;
  float step;
  int exponent;
  fesetlabelstep(vmin, vmax, step, exponent);
  if (step <= 0.f) return t;
  // trunc rounds towards zero, so a positive vmin may give a multiple below it, which the next
  // line moves up: with step .5, 1.3 gives 1.0 and then 1.5. For -1.3 it gives -1.0, already
  // inside.
  float first = step * std::trunc(vmin / step);
  if (first < vmin) first += step;
  for (int k = 0;; ++k) {
    // Each tick is computed from the first one, so rounding errors do not add up along the axis.
    const float v = first + static_cast<float>(k) * step;
    // The small allowance keeps a last tick that rounding has put just above vmax.
    if (v > vmax + .001f) break;
    t.values.push_back(v);
  }
  const int n = static_cast<int>(t.values.size());
  for (int i = 1; i <= n; ++i) {
    std::string label;
    // Only odd ticks get a text; even ones keep an empty string, so labels and values stay the
    // same length.
    if (i % 2 == 1) {
      char buf[64];
      const float value = t.values[i - 1];
      // A negative exponent is also the number of decimals: exponent -1 prints 1.5, while
      // exponents from 0 up print whole numbers.
      if (exponent < 0)
        std::snprintf(buf, sizeof buf, "%10.*f", -exponent, value);
      else
        std::snprintf(buf, sizeof buf, "%10ld", std::lround(value));
      label = buf;
      zhusti(label);
      label = std::string(usedpart(label));
    }
    t.labels.push_back(label);
  }
  // The last even tick, whose label is blank, leaves room for the title. Seven ticks give 6; a
  // single tick gives 0, and then femakeaxislabels draws no title.
  t.titletick = n % 2 == 0 ? n : n - 1;
  return t;
}

// Axis 1 runs along the first user coordinate with the second held at vfix; any other value swaps
// the two. Ticks are placed in user coordinates and moved through fexf2x, but tick lengths and
// text offsets are added after that, so they do not change with the scale of the graph.
void femakeaxislabels(int axis, float vmin, float vmax, float vfix, float /*vfix2*/,
                      std::string_view title) {
  const AxisTicks t = feaxisticks(vmin, vmax);
  const int n = static_cast<int>(t.values.size());
  const float ticklen = 1.5f;
  for (int i = 1; i <= n; ++i) {
    const float xf[3] = {axis == 1 ? t.values[i - 1] : vfix, axis == 1 ? vfix : t.values[i - 1], 0.f};
    float p[3];
    fexf2x(xf, p);
    float xs[2] = {p[0], p[0]}, ys[2] = {p[1], p[1]};
    float dirx = 0.f, diry = 0.f;
    // The sign of the diagonal matrix element tells whether the axis is mirrored; the ticks and
    // their texts change sides with it.
    if (axis == 1)
      diry = worksp.PlotMatrix(2, 2) < 0.f ? 1.f : -1.f;
    else
      dirx = worksp.PlotMatrix(1, 1) < 0.f ? 1.f : -1.f;
    xs[1] += dirx * ticklen;
    ys[1] += diry * ticklen;
    fepolyline(2, xs, ys, colors.ColorWhite);
    if (!t.labels[i - 1].empty()) {
      if (axis == 1)
        feoutst(0, xs[1], ys[1] + diry * 5.f, t.labels[i - 1], "C", colors.ColorWhite);
      else
        feoutst(0, xs[1] + dirx * 2.5f, ys[1], t.labels[i - 1], "R", colors.ColorWhite);
    }
    if (i == t.titletick && !usedpart(title).empty()) {
      if (axis == 1)
        feoutst(0, p[0], p[1] + diry * 5.5f, title, "C", colors.ColorWhite);
      else
        feoutst(0, p[0] + dirx * 3.5f, p[1], title, "R", colors.ColorWhite);
    }
  }
}

// Walks the curve segment by segment and cuts it where it leaves the band, adding the interpolated
// edge point to the piece being built. Both edges count as inside. Only a curve of one point can
// give a piece of one point.
std::vector<std::vector<float>> clipcurvetoband(const float* x, const float* y, int n, float ymin,
                                                float ymax) {
  std::vector<std::vector<float>> pieces;
  std::vector<float> piece;
  auto inside = [&](int i) { return y[i] >= ymin && y[i] <= ymax; };
  auto add = [&](float px, float py) {
    piece.push_back(px);
    piece.push_back(py);
  };
  auto crossing = [&](int a, int b, float edge) {
    // The callers pass two points on different sides of the edge, or one on it and one beyond, so
    // the divisor is not zero.
    const float t = (edge - y[a]) / (y[b] - y[a]);
    add(x[a] + t * (x[b] - x[a]), edge);
  };
  auto end = [&]() {
    if (!piece.empty()) pieces.push_back(piece);
    piece.clear();
  };
  if (n <= 0) return pieces;
  if (inside(0)) add(x[0], y[0]);
  for (int i = 1; i < n; ++i) {
    const int a = i - 1;
    const bool ina = inside(a), inb = inside(i);
    if (ina && inb) {
      add(x[i], y[i]);
    } else if (ina) {
      crossing(a, i, y[i] < ymin ? ymin : ymax);
      end();
    } else if (inb) {
      crossing(a, i, y[a] < ymin ? ymin : ymax);
      add(x[i], y[i]);
    } else if ((y[a] < ymin) != (y[i] < ymin)) {
      // Across the whole band in one step: its part inside.
      crossing(a, i, y[a] < ymin ? ymin : ymax);
      crossing(a, i, y[a] < ymin ? ymax : ymin);
      end();
    }
  }
  end();
  return pieces;
}

// Clips to YoMin..YoMax in user coordinates first, then converts each piece to drawing coordinates
// and draws it in runs of at most 1000 points. Plot mode and line type are set back to "N" and 1
// at the end, whatever they were before.
void fexyplot(const float* x, const float* y, int n, int linetype, int mode, int colour) {
  // The points of an ASCII picture: all x, then all y, two to a line.
  if (commhc.HardCopy == 6 && n > 0) unitwrite(85, "(2f15.6)", {recarr(x, n), recarr(y, n)});
  feplotmode(mode == 1 ? "N" : "E");
  felinetype(linetype);
  constexpr int Flush = 1000;
  std::vector<float> xs, ys;
  for (const std::vector<float>& piece : clipcurvetoband(x, y, n, worksp.YoMin, worksp.YoMax)) {
    xs.clear();
    ys.clear();
    for (std::size_t k = 0; k < piece.size(); k += 2) {
      xs.push_back(fexo2x(piece[k]));
      ys.push_back(feyo2y(piece[k + 1]));
      if (static_cast<int>(xs.size()) == Flush) {
        fepolyline(Flush, xs.data(), ys.data(), colour);
        // The last point starts the next run, otherwise a gap would show between two runs. If
        // nothing follows, the single point left is not drawn.
        xs = {xs.back()};
        ys = {ys.back()};
      }
    }
    if (xs.size() > 1) fepolyline(static_cast<int>(xs.size()), xs.data(), ys.data(), colour);
  }
  feplotmode("N");
  felinetype(1);
}

void fetriangl(float x, float y, float size, int colour) {
  const float half = std::sqrt(3.f) / 2.f * size;
  float xs[3] = {fexpixround(x), fexpixround(x - half), fexpixround(x + half)};
  float ys[3] = {feypixround(y + 2.f / 3.f * size), feypixround(y - size / 3.f),
                 feypixround(y - size / 3.f)};
  fefillpolygon(xs, ys, 3, 4, 0, 0, colour);
}

void fesquare(float x, float y, float size, int colour) {
  // Rounding the half side, not the corners, keeps the square even about its centre.
  const float h = fexpixround(size * .5f);
  fefillrectangle(x - h, x + h, y - h, y + h, 4, 0, 0, colour);
}

namespace {
// The kit's circle is an outline; a marker is a filled disc.
void disc(float x, float y, float r, int colour) {
  constexpr int N = 48;
  float xs[N], ys[N];
  for (int i = 0; i < N; ++i) {
    const float a = kTwoPiF * static_cast<float>(i) / N;
    xs[i] = x + r * std::cos(a);
    ys[i] = y + r * std::sin(a);
  }
  fefillpolygon(xs, ys, N, 4, 0, 0, colour);
}
}  // namespace

// The size is the radius for type 1 but the full side for type 2. A negative type draws the same
// shape again in black, smaller by one pixel width; types other than 1 to 3 draw nothing.
void femarker(float x, float y, float size, int type, int colour) {
  auto draw = [&](float s, int c) {
    switch (std::abs(type)) {
      case 1: disc(x, y, s, c); break;
      case 2: fesquare(x, y, s, c); break;
      case 3: fetriangl(x, y, s, c); break;
      default: break;
    }
  };
  draw(size, colour);
  if (type < 0) draw(size - worksp.PixelWidth, colors.ColorBlack);
}

// Gives the 1-based place of the first matching name, looking at no more than 13 entries, and 0
// when none matches.
int colororder(std::string_view name) {
  for (int i = 1; i <= colors.NColorNames && i <= 13; ++i)
    if (eqigcase(usedpart(colors.ColorNames(i)), usedpart(name))) return i;
  return 0;
}

}  // namespace vorn
