// Showing the window's picture on the screen. Drawing marks the pixels it changed; the part of
// the picture that holds them is shown when due: at most every ComputeInterval while the program computes (a progress bar or
// a cycle count drawn for every block of work costs no more than its drawing), at most at the
// screen's rate while events are queued, and at once before the program waits for the user.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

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

// The window surface last shown on and its size: another one (a new window, a resize) takes
// the whole picture.
SDL_Surface* lastscreen = nullptr;
int lastw = 0, lasth = 0;

// The window's pixels that show canvas pixels D when the canvas of CW x CH fills W x H: those
// that cover any part of them.
SDL_Rect viewrect(const kit::State::Damage& d, int cw, int ch, int w, int h) {
  const int x0 = static_cast<int>(std::int64_t(d.c0) * w / cw), y0 = static_cast<int>(std::int64_t(d.r0) * h / ch);
  const int x1 = static_cast<int>((std::int64_t(d.c1) * w + cw - 1) / cw);
  const int y1 = static_cast<int>((std::int64_t(d.r1) * h + ch - 1) / ch);
  return SDL_Rect{x0, y0, std::min(w, x1) - x0, std::min(h, y1) - y0};
}

// The canvas scaled to the window's W x H pixels inside R; outside R the scaled picture keeps
// what it had.
cairo_surface_t* scaled(int w, int h, const SDL_Rect& r) {
  if (!state.view || cairo_image_surface_get_width(state.view) != w || cairo_image_surface_get_height(state.view) != h) {
    if (state.view) cairo_surface_destroy(state.view);
    state.view = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  }
  cairo_surface_flush(state.view);
  kit::scalecanvas(state.window, state.view, r.x, r.y, r.x + r.w, r.y + r.h);
  cairo_surface_flush(state.view);
  return state.view;
}

// What changed of the picture since it was last shown into the window's own surface, and that
// part of the surface onto the screen.
void show() {
  kit::State::Damage d = state.damage;
  state.damage = {};
  lastshown = Clock::now();
  SDL_Surface* screen = sdl::GetWindowSurface(state.sdlWindow);
  if (!screen) return;
  const int cw = cairo_image_surface_get_width(state.window), ch = cairo_image_surface_get_height(state.window);
  if (screen != lastscreen || screen->w != lastw || screen->h != lasth) d = {0, 0, cw, ch};
  lastscreen = screen;
  lastw = screen->w;
  lasth = screen->h;
  cairo_surface_flush(state.window);
  cairo_surface_t* from = state.window;
  SDL_Rect r{d.c0, d.r0, d.c1 - d.c0, d.r1 - d.r0};
  if (screen->w != cw || screen->h != ch) {
    r = viewrect(d, cw, ch, screen->w, screen->h);
    from = scaled(screen->w, screen->h, r);
  }
  if (r.w <= 0 || r.h <= 0) return;
  SDL_Surface* picture = sdl::CreateRGBSurfaceWithFormatFrom(
      cairo_image_surface_get_data(from), cairo_image_surface_get_width(from), cairo_image_surface_get_height(from),
      32, cairo_image_surface_get_stride(from), SDL_PIXELFORMAT_RGB888);
  if (!picture) return;
  SDL_Rect to = r;
  sdl::BlitSurface(picture, &r, screen, &to);
  sdl::FreeSurface(picture);
  sdl::UpdateWindowSurfaceRects(state.sdlWindow, &r, 1);
  ++shown;
}

bool pending() { return state.sdlWindow && state.window && state.damage.any(); }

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

void kitpresentwhole() {
  if (!state.sdlWindow || !state.window) return;
  kit::damageall();
  show();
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
