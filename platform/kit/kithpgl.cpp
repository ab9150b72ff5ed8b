// HPGL plot of the hard copy: pen moves (PU, PD), circles, filled polygons and labels, one pen
// per colour used. One pixel of the window is one point: 1016 / 72 plotter units.
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/kit/kitstate.h"

namespace vorn::kit {

namespace {

constexpr double PlotterUnitsPerPixel = 1016.0 / 72.0;
constexpr double CmPerPixel = 2.54 / 72.0;

struct Plotter {
  int height = 0;
  std::string out;
  // Each position is rounded on its own, so errors do not add up along a path: pixel 10 is 141.1
  // units and becomes 141, pixel 72 becomes exactly 1016.
  long px(double x) const { return std::lround(x * PlotterUnitsPerPixel); }
  // Plotter y grows upwards.
  long py(double y) const { return std::lround((height - y) * PlotterUnitsPerPixel); }
  void point(double x, double y) { out += std::to_string(px(x)) + "," + std::to_string(py(y)); }
  void penup(double x, double y) {
    out += "PU";
    point(x, y);
    out += ";";
  }
  // FROM is 1 when a PU has already put the pen on the first point; CLOSE appends that point again
  // to end the outline where it began.
  void pendown(const std::vector<double>& x, const std::vector<double>& y, std::size_t from, bool close) {
    out += "PD";
    for (std::size_t i = from; i < x.size(); ++i) {
      if (i > from) out += ",";
      point(x[i], y[i]);
    }
    if (close) {
      out += ",";
      point(x[0], y[0]);
    }
    out += ";";
  }
};

std::string fixed(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

}  // namespace

bool writehpgl(const std::string& file, int /*width*/, int height, const std::vector<HcPrimitive>& prims) {
  Plotter p;
  p.height = height;
  std::map<std::uint32_t, int> pens;
  for (const HcPrimitive& q : prims)
    if (!pens.count(q.rgb)) {
      // Pens count from 1 in order of first use, as SP0 means no pen. The size is read before the
      // insertion, which would raise it.
      int n = static_cast<int>(pens.size()) + 1;
      pens[q.rgb] = n;
    }
  p.out = "IN;\n";
  if (!pens.empty()) {
    p.out += "NP" + std::to_string(pens.size()) + ";\n";
    // The map runs in colour order, not pen order: red used first and black second give PC2,0,0,0
    // and then PC1,255,0,0.
    for (const auto& [rgb, pen] : pens)
      p.out += "PC" + std::to_string(pen) + "," + std::to_string((rgb >> 16) & 255) + "," +
               std::to_string((rgb >> 8) & 255) + "," + std::to_string(rgb & 255) + ";\n";
  }
  p.out += "FT1;\n";
  int pen = 0;
  for (const HcPrimitive& q : prims) {
    if (q.x.empty()) continue;
    // Starts at 0, which no colour has, so the first primitive drawn selects its pen.
    if (pens[q.rgb] != pen) {
      pen = pens[q.rgb];
      p.out += "SP" + std::to_string(pen) + ";\n";
    }
    switch (q.kind) {
      case HcPrimitive::Line:
      case HcPrimitive::Point:
        p.penup(q.x[0], q.y[0]);
        // A line draws on to its second end; a point puts the pen down where it already is, which
        // leaves a dot.
        p.pendown(q.x, q.y, q.kind == HcPrimitive::Line ? 1 : 0, false);
        break;
      case HcPrimitive::Circle:
        p.penup(q.x[0], q.y[0]);
        p.out += "CI" + std::to_string(std::lround(q.radius * PlotterUnitsPerPixel)) + ";";
        break;
      case HcPrimitive::Polygon:
        p.penup(q.x[0], q.y[0]);
        if (q.filled) {
          // PM0 opens the polygon buffer with the pen's position as first corner and PM2 closes
          // it; FP then fills it and EP draws its edge.
          p.out += "PM0;";
          p.pendown(q.x, q.y, 1, true);
          p.out += "PM2;FP;EP;";
        } else {
          p.pendown(q.x, q.y, 1, true);
        }
        break;
      case HcPrimitive::Text: {
        // The label ends at the terminator; control characters are left out.
        std::string text;
        for (unsigned char c : q.text)
          if (c >= 32) text += static_cast<char>(c);
        if (text.empty()) continue;
        // SI takes centimetres: a width of 60 pixels over 10 characters is a cell of 6, written as
        // 0.212.
        double cell = q.width / static_cast<double>(q.text.size());
        p.penup(q.x[0], q.y[0]);
        p.out += "SI" + fixed(cell * CmPerPixel) + "," + fixed(0.7 * q.em * CmPerPixel) + ";LB" + text + "\x03;";
        break;
      }
    }
    p.out += "\n";
  }
  p.out += "PU;SP0;\n";
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f << p.out;
  // Closing flushes the buffer, so a failed last write still shows in the state returned.
  f.close();
  return static_cast<bool>(f);
}

}  // namespace vorn::kit
