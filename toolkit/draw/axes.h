// Axes, curves and markers in the graph windows: tick steps and labels, curves clipped to
// the plotted band, point markers and the colour table look-up.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

void fesetlabelstep(float vmin, float vmax, float& step, int& exponent);
// The ticks femakeaxislabels draws: values, their label texts (blank on even ticks) and the
// 1-based tick that carries the title (0 when every tick is labelled).
struct AxisTicks {
  std::vector<float> values;
  std::vector<std::string> labels;
  int titletick = 0;
};
AxisTicks feaxisticks(float vmin, float vmax);
void femakeaxislabels(int axis, float vmin, float vmax, float vfix, float vfix2,
                      std::string_view title);

// The pieces of a curve inside the band ymin <= y <= ymax, in user coordinates, each as
// x and y interleaved.
std::vector<std::vector<float>> clipcurvetoband(const float* x, const float* y, int n, float ymin,
                                                float ymax);
void fexyplot(const float* x, const float* y, int n, int linetype, int mode, int colour);

void femarker(float x, float y, float size, int type, int colour);
void fetriangl(float x, float y, float size, int colour);
void fesquare(float x, float y, float size, int colour);
int colororder(std::string_view name);

}  // namespace vorn
