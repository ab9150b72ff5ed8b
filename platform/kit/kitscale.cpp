// The canvas scaled to the window's pixels: each window pixel is the mean of the canvas pixels
// it covers, each weighted by the share of it that it covers. At a whole-number scale every
// canvas pixel is repeated exactly; at another one an edge is blended over one window pixel at
// most (text and lines stay sharp). A window pixel depends on the canvas alone, not on the
// part of the picture scaled with it, so a part scaled anew matches the whole scaled at once.
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/kit/kitstate.h"

namespace vorn::kit {

namespace {

constexpr int One = 256;  // the weights of one window pixel's canvas pixels add up to this

// The canvas pixels that each of the n window pixels along one axis covers, of c canvas pixels:
// window pixel i takes canvas pixels first[i] .. first[i] + count[i] - 1 with the weights that
// start at weight[at[i]].
struct Axis {
  int canvas = 0, window = 0;
  std::vector<int> first, count, at, weight;
};

// Window pixel i spans [i c, (i + 1) c) and canvas pixel k spans [k n, (k + 1) n) in units of
// 1 / (c n) of the picture's width: the overlaps are whole numbers.
Axis axis(int c, int n) {
  Axis a;
  a.canvas = c;
  a.window = n;
  for (int i = 0; i < n; ++i) {
    const std::int64_t lo = std::int64_t(i) * c, hi = lo + c;
    const int k0 = static_cast<int>(lo / n), k1 = std::min(c - 1, static_cast<int>((hi - 1) / n));
    a.first.push_back(k0);
    a.count.push_back(k1 - k0 + 1);
    a.at.push_back(static_cast<int>(a.weight.size()));
    int sum = 0;
    for (int k = k0; k <= k1; ++k) {
      const std::int64_t part = std::min(hi, std::int64_t(k + 1) * n) - std::max(lo, std::int64_t(k) * n);
      const int w = static_cast<int>((part * One + c / 2) / c);
      a.weight.push_back(w);
      sum += w;
    }
    // The rounding's remainder to the largest share, so that a plain colour stays itself.
    int big = a.at.back();
    for (int j = a.at.back(); j < static_cast<int>(a.weight.size()); ++j)
      if (a.weight[j] > a.weight[big]) big = j;
    a.weight[big] += One - sum;
  }
  return a;
}

const Axis& cached(Axis& slot, int c, int n) {
  if (slot.canvas != c || slot.window != n) slot = axis(c, n);
  return slot;
}

}  // namespace

void scalecanvas(cairo_surface_t* from, cairo_surface_t* to, int x0, int y0, int x1, int y1) {
  static Axis across, down;
  const int cw = cairo_image_surface_get_width(from), ch = cairo_image_surface_get_height(from);
  const int w = cairo_image_surface_get_width(to), h = cairo_image_surface_get_height(to);
  const Axis& ax = cached(across, cw, w);
  const Axis& ay = cached(down, ch, h);
  const unsigned char* src = cairo_image_surface_get_data(from);
  unsigned char* dst = cairo_image_surface_get_data(to);
  const int ss = cairo_image_surface_get_stride(from), ds = cairo_image_surface_get_stride(to);
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, w);
  y1 = std::min(y1, h);
  for (int y = y0; y < y1; ++y) {
    auto* out = reinterpret_cast<std::uint32_t*>(dst + static_cast<size_t>(y) * ds);
    for (int x = x0; x < x1; ++x) {
      std::uint32_t r = 0, g = 0, b = 0;
      for (int j = 0; j < ay.count[y]; ++j) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(src + static_cast<size_t>(ay.first[y] + j) * ss);
        const std::uint32_t wy = static_cast<std::uint32_t>(ay.weight[ay.at[y] + j]);
        for (int i = 0; i < ax.count[x]; ++i) {
          const std::uint32_t p = row[ax.first[x] + i];
          const std::uint32_t wt = wy * static_cast<std::uint32_t>(ax.weight[ax.at[x] + i]);
          r += wt * ((p >> 16) & 255);
          g += wt * ((p >> 8) & 255);
          b += wt * (p & 255);
        }
      }
      constexpr std::uint32_t Half = One * One / 2;
      out[x] = (((r + Half) >> 16) << 16) | (((g + Half) >> 16) << 8) | ((b + Half) >> 16);
    }
  }
  cairo_surface_mark_dirty(to);
}

}  // namespace vorn::kit
