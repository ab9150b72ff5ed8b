// Showing the window's picture on the screen. Drawing marks the picture changed; the change is
// shown when due: at most every ComputeInterval while the program computes (a progress bar or
// a cycle count drawn for every block of work costs no more than its drawing), at most at the
// screen's rate while events are queued, and at once before the program waits for the user.
#include <chrono>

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

// The picture into the window's own surface and that surface onto the screen.
void show() {
  state.dirty = false;
  lastshown = Clock::now();
  SDL_Surface* screen = sdl::GetWindowSurface(state.sdlWindow);
  if (!screen) return;
  cairo_surface_flush(state.window);
  SDL_Surface* picture = sdl::CreateRGBSurfaceWithFormatFrom(
      cairo_image_surface_get_data(state.window), cairo_image_surface_get_width(state.window),
      cairo_image_surface_get_height(state.window), 32, cairo_image_surface_get_stride(state.window),
      SDL_PIXELFORMAT_RGB888);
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
