// Showing the window's picture on the screen. Drawing marks the picture changed; the change is
// shown when due: at most every ComputeInterval while the program computes (a progress bar or
// a cycle count drawn for every block of work costs no more than its drawing), at most at the
// screen's rate while events are queued, and at once before the program waits for the user.
#include <chrono>
#include <cmath>

#include "platform/kit/kit.h"
#include "platform/kit/kitstate.h"
#include "platform/kit/sdlcalls.h"

namespace vorn {

using kit::state;

namespace {

using Clock = std::chrono::steady_clock;
constexpr Clock::duration ComputeInterval = std::chrono::milliseconds(50);

Clock::time_point lastshown{};
long shown = 0;

// The screen's frame time, from its refresh rate (60 a second when it gives none).
Clock::duration frametime() {
  static const Clock::duration frame = [] {
    SDL_DisplayMode mode;
    const int rate = sdl::GetDesktopDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / rate;
  }();
  return frame;
}

// The canvas scaled to the window's W x H pixels: each pixel repeated at a whole-number scale
// (edges stay sharp), filtered between pixels at another one.
cairo_surface_t* scaled(int w, int h) {
  if (!state.view || cairo_image_surface_get_width(state.view) != w || cairo_image_surface_get_height(state.view) != h) {
    if (state.view) cairo_surface_destroy(state.view);
    state.view = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  }
  const double sx = static_cast<double>(w) / cairo_image_surface_get_width(state.window);
  const double sy = static_cast<double>(h) / cairo_image_surface_get_height(state.window);
  const bool whole = sx == std::floor(sx) && sy == std::floor(sy);
  cairo_t* cr = cairo_create(state.view);
  cairo_scale(cr, sx, sy);
  cairo_set_source_surface(cr, state.window, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), whole ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(state.view);
  return state.view;
}

// The picture into the window's own surface and that surface onto the screen.
void show() {
  state.dirty = false;
  lastshown = Clock::now();
  SDL_Surface* screen = sdl::GetWindowSurface(state.sdlWindow);
  if (!screen) return;
  cairo_surface_flush(state.window);
  cairo_surface_t* from = state.window;
  if (screen->w != cairo_image_surface_get_width(from) || screen->h != cairo_image_surface_get_height(from))
    from = scaled(screen->w, screen->h);
  SDL_Surface* picture = sdl::CreateRGBSurfaceWithFormatFrom(
      cairo_image_surface_get_data(from), cairo_image_surface_get_width(from), cairo_image_surface_get_height(from),
      32, cairo_image_surface_get_stride(from), SDL_PIXELFORMAT_RGB888);
  if (!picture) return;
  sdl::BlitSurface(picture, nullptr, screen, nullptr);
  sdl::FreeSurface(picture);
  sdl::UpdateWindowSurface(state.sdlWindow);
  ++shown;
}

bool pending() { return state.sdlWindow && state.window && state.dirty; }

bool due(Clock::duration interval) { return Clock::now() - lastshown >= interval; }

}  // namespace

void kitpresent() {
  if (pending() && due(ComputeInterval)) show();
}

void kitpresentframe() {
  if (pending() && due(frametime())) show();
}

void kitpresentall() {
  if (pending()) show();
}

long kitpresentations() { return shown; }

bool kitpollwindowdue() {
  static Clock::time_point last{};
  const Clock::time_point now = Clock::now();
  if (now - last < frametime()) return false;
  last = now;
  return true;
}

}  // namespace vorn
