// The kit's window, bitmaps, drawing area and units, palette and pointer.
#include "platform/kit/kit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/kit/kitstate.h"
#include "platform/kit/sdlcalls.h"

namespace vorn {
namespace kit {

// The one state shared by all functions here; none of them takes a lock.
State state;

// A white surface that the caller owns. Sizes below 1 become 1, so the width and height of a new
// surface can be divided by.
cairo_surface_t* newsurface(int w, int h) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(w, 1), std::max(h, 1));
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  // Only the drawing context goes; the surface keeps its own reference and is returned.
  cairo_destroy(cr);
  return s;
}

// Adds a rectangle to the part of the window still to be shown. c1 and r1 are one past the last
// column and row; the rectangle is clipped to the canvas and dropped when nothing is left.
void damage(int c0, int r0, int c1, int r1) {
  if (!state.window) return;
  c0 = std::max(c0, 0);
  r0 = std::max(r0, 0);
  c1 = std::min(c1, cairo_image_surface_get_width(state.window));
  r1 = std::min(r1, cairo_image_surface_get_height(state.window));
  if (c1 <= c0 || r1 <= r0) return;
  State::Damage& d = state.damage;
  if (!d.any()) {
    d = {c0, r0, c1, r1};
    return;
  }
  // One enclosing box is kept, not a list: 0,0 to 10,10 joined with 20,20 to 30,30 becomes 0,0 to
  // 30,30.
  d = {std::min(d.c0, c0), std::min(d.r0, r0), std::max(d.c1, c1), std::max(d.r1, r1)};
}

void damageall() { damage(0, 0, INT_MAX, INT_MAX); }

// Handle 0 means the window, whose surface is null while it is closed; an unknown handle gives
// null too. The surface stays the state's, so callers do not destroy it.
cairo_surface_t* surfaceof(int handle) {
  if (handle == 0) return state.window;
  auto it = state.bitmaps.find(handle);
  return it == state.bitmaps.end() ? nullptr : it->second;
}

cairo_surface_t* targetsurface() { return surfaceof(state.target); }

// The size in screen pixels at which the canvas is shown. Without an SDL window it is the canvas
// size itself, or 0 by 0 when no canvas exists.
void viewsize(int& w, int& h) {
  w = state.window ? cairo_image_surface_get_width(state.window) : 0;
  h = state.window ? cairo_image_surface_get_height(state.window) : 0;
  if (state.sdlWindow) sdl::GetWindowSize(state.sdlWindow, &w, &h);
}

// The area is kept as fractions measured from the bottom left, while rows count from the top, so
// the lower edge ay0 gives the larger row r1. With h 200, ay0 0.25 and ay1 0.75 the result is r0
// 50 and r1 150.
void areapixels(int w, int h, int& c0, int& c1, int& r0, int& r1) {
  c0 = static_cast<int>(std::lround(state.ax0 * w));
  c1 = static_cast<int>(std::lround(state.ax1 * w));
  r1 = h - static_cast<int>(std::lround(state.ay0 * h));
  r0 = h - static_cast<int>(std::lround(state.ay1 * h));
  // An empty or reversed area still gets one pixel, so the scales derived from it are not zero.
  if (c1 <= c0) c1 = c0 + 1;
  if (r1 <= r0) r1 = r0 + 1;
}

void pixelsperunit(int w, int h, double& px, double& py) {
  int c0, c1, r0, r1;
  areapixels(w, h, c0, c1, r0, r1);
  double ux = state.ux1 - state.ux0, uy = state.uy1 - state.uy0;
  // A unit range of zero length would divide by zero and counts as one pixel per unit. A reversed
  // range gives a negative scale, which mirrors the drawing.
  px = ux != 0 ? (c1 - c0) / ux : 1.0;
  py = uy != 0 ? (r1 - r0) / uy : 1.0;
}

// The drawing area holds (c1 - c0) pixels across the unit range, so a unit position that is a
// whole number of pixels falls on a pixel centre.
void todevice(int w, int h, float x, float y, double& dx, double& dy) {
  int c0, c1, r0, r1;
  areapixels(w, h, c0, c1, r0, r1);
  double px, py;
  pixelsperunit(w, h, px, py);
  dx = c0 + (x - state.ux0) * px + 0.5;
  // Rows run downwards and y upwards, so the lower end of the range sits on the last row. With h
  // 200, the whole area and units 0 to 200, y 0 gives 199.5 and y 199 gives 0.5.
  dy = (r1 - 1) - (y - state.uy0) * py + 0.5;
}

}  // namespace kit

using kit::state;

namespace {

// Starts SDL video once. An empty display variable counts as unset; without a display, or when the
// start fails, sdlVideo stays false and winitialise goes off the screen.
void sdlstart() {
  if (state.sdlVideo || state.wantOffscreen) return;
  const char* x11 = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  if ((x11 == nullptr || *x11 == 0) && (wl == nullptr || *wl == 0)) return;
  if (sdl::InitSubSystem(SDL_INIT_VIDEO) != 0) return;
  state.sdlVideo = true;
  // On X the window's own surface goes to the server as an image (shared memory where it can);
  // the library's default there, a texture drawn through OpenGL, costs about fifteen times as
  // much for each picture shown under a software renderer. Other systems keep the default.
  const char* driver = sdl::GetCurrentVideoDriver();
  if (driver != nullptr && std::strcmp(driver, "x11") == 0) sdl::SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The close box asks its question; only a signal means the end of the session.
  sdl::SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
}

void sdlscreen(int& w, int& h) {
  SDL_DisplayMode mode;
  if (state.sdlVideo && sdl::GetDesktopDisplayMode(0, &mode) == 0) {
    w = mode.w;
    h = mode.h;
  } else {
    // Without SDL video, or when SDL cannot tell the desktop size, this size stands in for the
    // screen.
    w = 1280;
    h = 1024;
  }
}

// The two pointers never hold the same window: opening takes the kept one out and closing moves
// the current one in. So no window is destroyed twice.
void killsdlwindow() {
  if (state.sdlWindow) sdl::DestroyWindow(state.sdlWindow);
  if (state.keptWindow) sdl::DestroyWindow(state.keptWindow);
  state.sdlWindow = state.keptWindow = nullptr;
}

// Made at the first use of a shape and kept for later uses; kitreset leaves them alone.
SDL_Cursor* cursors[6] = {};

// What a window manager adds around the client area at most: borders, title bar.
constexpr int FrameWidth = 16, FrameHeight = 48;

// VORN_SCALE: screen pixels of one canvas pixel when the window opens (1 when unset, 0.5 to 4).
double scalesetting() {
  const char* text = std::getenv("VORN_SCALE");
  if (text == nullptr || *text == 0) return 1.;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || !std::isfinite(v) || v <= 0.) return 1.;
  // Text that is not a positive finite number has already given 1; here 0.25 becomes 0.5 and 9
  // becomes 4.
  return std::clamp(v, 0.5, 4.);
}

bool realscreen() { return !state.offscreen && state.fakeScreenWidth <= 0; }

// Screen pixels to canvas pixels and back.
int tocanvas(int px) { return static_cast<int>(std::lround(px / state.scale)); }
int toscreen(int c) { return static_cast<int>(std::lround(c * state.scale)); }

}  // namespace

// SDL is started at the first call only; later calls just settle off-screen mode and scale again.
// The order matters, as realscreen reads the off-screen flag set one line earlier.
void winitialise() {
  if (!state.started) {
    state.started = true;
    sdlstart();
  }
  state.offscreen = state.wantOffscreen || !state.sdlVideo;
  state.scale = realscreen() ? scalesetting() : 1.;
}

// Drawing goes to the window again, over its whole area; the units are left as they were.
void igrinit() {
  state.target = 0;
  state.ax0 = state.ay0 = 0.f;
  state.ax1 = state.ay1 = 1.f;
}

int winfoscreen(int item) {
  int w, h;
  if (state.fakeScreenWidth > 0) {
    w = state.fakeScreenWidth;
    h = state.fakeScreenHeight;
  } else {
    sdlscreen(w, h);
  }
  if (item == 1) return tocanvas(w);
  if (item == 2) return tocanvas(h);
  if (item == 3) return 16777216;
  if (item < 4 || item > 7) return 0;
  // The room for the client area: the desktop's usable area (without its panels) less the
  // title bar and borders that a window manager may add; an off-screen screen has neither.
  SDL_Rect usable{0, 0, w, h};
  if (!state.offscreen && state.fakeScreenWidth <= 0) {
    SDL_Rect r;
    if (sdl::GetDisplayUsableBounds(0, &r) == 0 && r.w > 0 && r.h > 0) usable = r;
    // A usable area of 1920 by 1040 leaves 1904 by 992, which at scale 2 is returned as 952 by
    // 496. At least one pixel remains.
    usable.w = std::max(1, usable.w - FrameWidth);
    usable.h = std::max(1, usable.h - FrameHeight);
  }
  switch (item) {
    case 4: return tocanvas(usable.x);
    case 5: return tocanvas(usable.y);
    case 6: return tocanvas(usable.w);
    default: return tocanvas(usable.h);
  }
}

// Limits the canvas to the screen, works out the window's size and place in screen pixels, reuses
// the kept SDL window or creates one, and makes a canvas to match what was really given.
void windowopen1(const KitWindowRecord& record, int /*ncolours*/) {
  // Closing comes first: it stores the size and place the user gave the old window and hands its
  // SDL window over for reuse.
  windowclose();
  int sw = winfoscreen(1), sh = winfoscreen(2);
  int w = std::clamp(record.width, 1, std::max(sw, 1));
  int h = std::clamp(record.height, 1, std::max(sh, 1));
  if (realscreen()) {
    SDL_Rect usable;
    if (sdl::GetDisplayUsableBounds(0, &usable) == 0) {
      w = std::min(w, tocanvas(usable.w));
      h = std::min(h, tocanvas(usable.h));
    }
  }
  // The window's pixels: the canvas at the scale setting, or the size the user last gave a
  // window of this canvas; its place in screen pixels (the last one exactly where the
  // program asks for the place it was told).
  int vw = toscreen(w), vh = toscreen(h);
  // Rounding there and back can move a window. At scale 2, screen position 101 is told to the
  // program as 51, and 51 would come back as 102; comparing in canvas pixels finds the exact 101.
  int px = record.x == tocanvas(state.windowX) ? state.windowX : toscreen(record.x);
  int py = record.y == tocanvas(state.windowY) ? state.windowY : toscreen(record.y);
  bool usersize = false;
  // The views are looked up by the canvas size after the limits above, the same size that
  // windowclose files them under, unless the canvas is changed further down.
  if (auto it = state.userViews.find({w, h}); it != state.userViews.end()) {
    const kit::State::UserView& u = it->second;
    if (u.sized) {
      vw = u.width;
      vh = u.height;
      usersize = true;
    }
    // The place the user moved the window to is taken only if the program asks for the same place
    // as it did then; a new request wins.
    if (u.askedX == record.x && u.askedY == record.y) {
      px = u.x;
      py = u.y;
    }
  }
  state.windowX = px;
  state.windowY = py;
  state.title = record.title;
  int gw = vw, gh = vh;
  if (!state.offscreen && state.keptWindow) {
    state.sdlWindow = state.keptWindow;
    state.keptWindow = nullptr;
    sdl::SetWindowTitle(state.sdlWindow, record.title.c_str());
    // A maximised window stays so; the new canvas is shown across it.
    if (!(sdl::GetWindowFlags(state.sdlWindow) & SDL_WINDOW_MAXIMIZED)) {
      sdl::SetWindowSize(state.sdlWindow, vw, vh);
      sdl::SetWindowPosition(state.sdlWindow, px, py);
    } else {
      // The maximised size is not the size asked for, and marking it as the user's keeps the
      // canvas from being changed to fit it.
      usersize = true;
    }
    // The window manager may not grant the request, so the real size and place are read back.
    sdl::GetWindowSize(state.sdlWindow, &gw, &gh);
    sdl::GetWindowPosition(state.sdlWindow, &state.windowX, &state.windowY);
  } else if (!state.offscreen) {
    state.sdlWindow = sdl::CreateWindow(record.title.c_str(), px, py, vw, vh, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (state.sdlWindow) {
      sdl::GetWindowSize(state.sdlWindow, &gw, &gh);
      sdl::GetWindowPosition(state.sdlWindow, &state.windowX, &state.windowY);
    } else {
      // With no window to be had the run goes on off the screen; gw and gh still equal the
      // request, so the canvas keeps its size.
      state.offscreen = true;
    }
  }
  // A window given less than it asked for has a canvas of its size.
  if (!usersize && (gw != vw || gh != vh)) {
    // At scale 2, a window that asked for 1600 by 1200 and got 1500 by 1000 has a canvas of 750 by
    // 500.
    w = std::max(1, tocanvas(gw));
    h = std::max(1, tocanvas(gh));
  }
  state.window = kit::newsurface(w, h);
  state.askedX = record.x;
  state.askedY = record.y;
  state.target = 0;
  // The old rectangle belonged to the former canvas; it is dropped before the whole new one is
  // marked and shown.
  state.damage = {};
  kit::damageall();
  kitpresent();
}

int winfowindow(int item) {
  // The user may have moved the window since the last call, so the stored place is refreshed
  // before it is reported.
  if (state.sdlWindow) sdl::GetWindowPosition(state.sdlWindow, &state.windowX, &state.windowY);
  if (!state.window) return 0;
  switch (item) {
    case 1: return cairo_image_surface_get_width(state.window);
    case 2: return cairo_image_surface_get_height(state.window);
    case 5: return tocanvas(state.windowX);
    case 6: return tocanvas(state.windowY);
    default: return 0;
  }
}

// Ends the canvas but keeps the SDL window for the next windowopen1; only killsdlwindow destroys
// it. Calling it with nothing open does nothing.
void windowclose() {
  if (state.sdlWindow && state.window) {
    // A size the user gave the window is kept for the next window of the same canvas.
    const std::pair<int, int> canvas{cairo_image_surface_get_width(state.window),
                                     cairo_image_surface_get_height(state.window)};
    kit::State::UserView& u = state.userViews[canvas];
    // A maximised size is not stored, so an earlier size noted for this canvas stays.
    if (!(sdl::GetWindowFlags(state.sdlWindow) & SDL_WINDOW_MAXIMIZED)) {
      kit::viewsize(u.width, u.height);
      // Only a size that differs from the canvas at the current scale counts as the user's. At
      // scale 2 a 640 by 480 canvas shown at 1280 by 960 does not.
      u.sized = u.width != toscreen(canvas.first) || u.height != toscreen(canvas.second);
      sdl::GetWindowPosition(state.sdlWindow, &u.x, &u.y);
      u.askedX = state.askedX;
      u.askedY = state.askedY;
    }
  }
  if (state.sdlWindow) state.keptWindow = state.sdlWindow;
  state.sdlWindow = nullptr;
  // The canvas goes last, because its size was the key for the view stored earlier.
  if (state.window) cairo_surface_destroy(state.window);
  state.window = nullptr;
}

void windowtitle(std::string_view title) {
  state.title = std::string(title);
  if (state.sdlWindow) sdl::SetWindowTitle(state.sdlWindow, state.title.c_str());
}

void igrarea(float x1, float y1, float x2, float y2) {
  state.ax0 = x1;
  state.ay0 = y1;
  state.ax1 = x2;
  state.ay1 = y2;
}

void igrunits(float x0, float y0, float x1, float y1) {
  state.ux0 = x0;
  state.uy0 = y0;
  state.ux1 = x1;
  state.uy1 = y1;
}

namespace {
// A missing target falls back to the window, and a missing window to 1 by 1, so conversions work
// before anything is open.
void targetsize(int& w, int& h) {
  cairo_surface_t* s = kit::targetsurface();
  if (!s) s = state.window;
  w = s ? cairo_image_surface_get_width(s) : 1;
  h = s ? cairo_image_surface_get_height(s) : 1;
}
}  // namespace

void igrunitstopixels(float x, float y, int& col, int& row) {
  int w, h;
  targetsize(w, h);
  int c0, c1, r0, r1;
  kit::areapixels(w, h, c0, c1, r0, r1);
  double px, py;
  kit::pixelsperunit(w, h, px, py);
  col = c0 + static_cast<int>(std::floor((x - state.ux0) * px + 0.5));
  // Unlike in todevice, rows here count from the bottom: h - r1 is the number of rows below the
  // area. With h 200 and r1 150 the lower end of the units is row 50.
  row = (h - r1) + static_cast<int>(std::floor((y - state.uy0) * py + 0.5));
}

void igrunitsfrompixels(int col, int row, float& x, float& y) {
  int w, h;
  targetsize(w, h);
  int c0, c1, r0, r1;
  kit::areapixels(w, h, c0, c1, r0, r1);
  double px, py;
  kit::pixelsperunit(w, h, px, py);
  // The inverse of igrunitstopixels, with rows again counted from the bottom. No half pixel is
  // added, so column c0 gives exactly ux0.
  x = static_cast<float>(state.ux0 + (col - c0) / px);
  y = static_cast<float>(state.uy0 + (row - (h - r1)) / py);
}

float infographics(int item) {
  switch (item) {
    case 11: return state.ux0;
    case 13: return state.ux1;
    case 12: return state.uy0;
    case 14: return state.uy1;
    default: return 0.f;
  }
}

void wbitmapcreate(int& handle, int width, int height) {
  // Numbers are not used again before kitreset, so an old handle does not come to mean a newer
  // bitmap. The former value of handle is overwritten, not released.
  handle = state.nextHandle++;
  state.bitmaps[handle] = kit::newsurface(width, height);
}

void wbitmapdestroy(int& handle) {
  auto it = state.bitmaps.find(handle);
  if (it != state.bitmaps.end()) {
    cairo_surface_destroy(it->second);
    state.bitmaps.erase(it);
  }
  // Drawing must not go on into a destroyed bitmap, so the window becomes the target again.
  if (state.target == handle) state.target = 0;
  handle = 0;
}

void igrselect(int target, int bitmap) {
  // A bitmap that does not exist selects the window instead, as does any target other than 2.
  state.target = (target == 2 && kit::surfaceof(bitmap)) ? bitmap : 0;
}

namespace {
void copypixels(cairo_surface_t* from, int sc, int sr, int w, int h, cairo_surface_t* to, int dc, int dr) {
  if (!from || !to || w <= 0 || h <= 0) return;
  cairo_t* cr = cairo_create(to);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  // The source is shifted so that its pixel sc, sr lands on dc, dr: copying column 10 to column 4
  // places the source's origin at -6. The filter is set after this line because it belongs to the
  // source chosen here.
  cairo_set_source_surface(cr, from, dc - sc, dr - sr);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, dc, dr, w, h);
  cairo_fill(cr);
  cairo_destroy(cr);
}
}  // namespace

void wbitmapput(int handle, int /*mode*/, int col1, int row1, int col2, int row2, int dest) {
  cairo_surface_t* from = kit::surfaceof(handle);
  cairo_surface_t* to = kit::surfaceof(dest);
  if (!from || !to || handle == dest) return;
  cairo_surface_flush(from);
  int w = cairo_image_surface_get_width(from), h = cairo_image_surface_get_height(from);
  // Four zeros mean the whole bitmap at the top left corner. Otherwise the corners, both included,
  // limit the copy but do not stretch it: a bitmap 50 wide put into columns 10 to 29 shows its
  // first 20.
  if (col1 != 0 || row1 != 0 || col2 != 0 || row2 != 0) {
    w = std::min(w, col2 - col1 + 1);
    h = std::min(h, row2 - row1 + 1);
  }
  copypixels(from, 0, 0, w, h, to, col1, row1);
  // Only the window is shown on the screen, so a copy into another bitmap marks nothing.
  if (dest == 0) {
    kit::damage(col1, row1, col1 + w, row1 + h);
    kitpresent();
  }
}

void wbitmapget(int& handle, int /*mode*/, int col1, int row1, int col2, int row2, int source) {
  cairo_surface_t* from = kit::surfaceof(source);
  if (!from) return;
  cairo_surface_flush(from);
  if (col1 == 0 && row1 == 0 && col2 == 0 && row2 == 0) {
    col2 = cairo_image_surface_get_width(from) - 1;
    row2 = cairo_image_surface_get_height(from) - 1;
  }
  if (col2 < col1) std::swap(col1, col2);
  if (row2 < row1) std::swap(row1, row2);
  int w = col2 - col1 + 1, h = row2 - row1 + 1;
  // Handle 0 is tested on its own, as surfaceof would take it for the window. A bitmap that exists
  // is reused at its own size, and what does not fit is cut off.
  if (handle == 0 || !kit::surfaceof(handle)) wbitmapcreate(handle, w, h);
  copypixels(from, col1, row1, w, h, kit::surfaceof(handle), 0, 0);
}

void wcursorshape(int shape) {
  state.cursorShape = shape;
  if (!state.sdlVideo) return;
  // Numbers outside 0 to 5 show the arrow, as do 0, 2 and 4, but kitcursorshape still returns the
  // number that was asked for.
  int k = (shape >= 0 && shape < 6) ? shape : 0;
  if (!cursors[k]) {
    SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
    if (k == 1) id = SDL_SYSTEM_CURSOR_WAIT;
    if (k == 3) id = SDL_SYSTEM_CURSOR_CROSSHAIR;
    if (k == 5) id = SDL_SYSTEM_CURSOR_HAND;
    cursors[k] = sdl::CreateSystemCursor(id);
  }
  if (cursors[k]) sdl::SetCursor(cursors[k]);
}

void wcursorxyg(float x, float y) {
  state.cursorX = x;
  state.cursorY = y;
  if (!state.sdlWindow || !state.window) return;
  int w = cairo_image_surface_get_width(state.window), h = cairo_image_surface_get_height(state.window);
  double dx, dy;
  kit::todevice(w, h, x, y, dx, dy);
  int vw, vh;
  kit::viewsize(vw, vh);
  // SDL wants window pixels: on a canvas 400 wide shown 800 wide, 100.5 becomes 201.
  sdl::WarpMouseInWindow(state.sdlWindow, static_cast<int>(dx * vw / w), static_cast<int>(dy * vh / h));
}

void kitsetoffscreen(bool offscreen) {
  state.wantOffscreen = offscreen;
  // Switching on takes effect at once; switching off waits for the next winitialise, which decides
  // from wantOffscreen.
  if (offscreen) state.offscreen = true;
}

bool kitoffscreen() { return state.offscreen; }

bool kitdisplayavailable() {
  // Off the screen a display counts as available only when a test has set a screen size.
  if (state.wantOffscreen) return state.fakeScreenWidth > 0;
  sdlstart();
  return state.sdlVideo;
}

// The scale is settled in winitialise, so a size set after it does not change the scale until the
// next call. A width of 0 or less turns the set size off.
void kitsetscreensize(int width, int height) {
  state.fakeScreenWidth = width;
  state.fakeScreenHeight = height;
}

SDL_Window* kitsdlwindow() { return state.sdlWindow; }

void kitsetwindowposition(int x, int y) {
  state.windowX = toscreen(x);
  state.windowY = toscreen(y);
  if (state.sdlWindow) sdl::SetWindowPosition(state.sdlWindow, state.windowX, state.windowY);
}

bool kitusersize(int& width, int& height) {
  width = height = 0;
  if (!state.sdlWindow || !state.window || (sdl::GetWindowFlags(state.sdlWindow) & SDL_WINDOW_MAXIMIZED)) return false;
  kit::viewsize(width, height);
  // True with 0 by 0 says that the window has just the size of its canvas at this scale; false
  // says that there is no size to report.
  if (width == toscreen(cairo_image_surface_get_width(state.window)) &&
      height == toscreen(cairo_image_surface_get_height(state.window)))
    width = height = 0;
  return true;
}

bool kitrememberview(int canvasw, int canvash, int width, int height) {
  // A size under half the canvas on either side is refused: at scale 1 a 640 by 480 canvas needs
  // at least 320 by 240.
  if (!realscreen() || width < toscreen(canvasw) / 2 || height < toscreen(canvash) / 2) return false;
  SDL_Rect usable;
  if (sdl::GetDisplayUsableBounds(0, &usable) != 0 || width > usable.w || height > usable.h) return false;
  kit::State::UserView& u = state.userViews[{canvasw, canvash}];
  u.width = width;
  u.height = height;
  u.sized = true;
  // No asked place matches: the window opens where the program asks.
  u.askedX = u.askedY = INT_MIN;
  return true;
}

void kitviewtocanvas(int& col, int& row) {
  if (!state.sdlWindow || !state.window) return;
  int vw, vh;
  kit::viewsize(vw, vh);
  const int w = cairo_image_surface_get_width(state.window), h = cairo_image_surface_get_height(state.window);
  if (vw <= 0 || vh <= 0 || (vw == w && vh == h)) return;
  // The middle of the window pixel is mapped, then cut to a column. In an 800 wide view of a 400
  // wide canvas, column 301 gives 150.75 and so 150.
  col = static_cast<int>(std::floor((col + 0.5) * w / vw));
  row = static_cast<int>(std::floor((row + 0.5) * h / vh));
}

int kitcursorshape() { return state.cursorShape; }

// The palette: seven hue ramps of 32 shades from white to full colour (red, yellow, green,
// cyan, blue, magenta, grey to black), then 32 greys from mid grey upwards; the colours the
// toolkit names by number are set exactly.
std::uint32_t kitpalette(int colour) {
  switch (colour) {
    case 0: return 0xFFFFFF;    // white
    case 7: return 0xE6E6E6;    // white-grey
    case 31: return 0xFF0000;   // red
    case 63: return 0xFFFF00;   // yellow
    case 70: return 0xF0E68C;   // khaki
    case 95: return 0x00FF00;   // green
    case 127: return 0x00FFFF;  // cyan
    case 160: return 0x0000FF;  // blue
    case 190: return 0x800080;  // purple
    case 223: return 0x000000;  // black
    case 224: return 0x808080;  // grey
    case 240: return 0xC0C0C0;  // light grey
    default: break;
  }
  // Numbers outside the palette take its nearest end: 300 is treated as 255, which gives the grey
  // 252.
  int n = std::clamp(colour, 0, 255);
  if (n >= 224) {
    int g = 128 + (n - 224) * 4;
    return (g << 16) | (g << 8) | g;
  }
  static const int hue[7][3] = {{255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255},
                                {0, 0, 255}, {255, 0, 255}, {0, 0, 0}};
  const int* full = hue[n / 32];
  // The first shade of a ramp has t 0 and is white, the last has t 1 and the full colour. Colour
  // 16 has t 16/31 on the red ramp and gives 255, 123, 123.
  double t = (n % 32) / 31.0;
  int c[3];
  for (int i = 0; i < 3; ++i) c[i] = static_cast<int>(std::lround(255 + (full[i] - 255) * t));
  return (c[0] << 16) | (c[1] << 8) | c[2];
}

// Copies a surface into rows from the top without gaps, so pixel r, c is at r * width + c. A
// missing surface gives an empty vector and a size of 0 by 0.
std::vector<std::uint32_t> kitsnapshot(int handle, int& width, int& height) {
  std::vector<std::uint32_t> pixels;
  cairo_surface_t* s = kit::surfaceof(handle);
  width = height = 0;
  if (!s) return pixels;
  cairo_surface_flush(s);
  width = cairo_image_surface_get_width(s);
  height = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  pixels.resize(static_cast<size_t>(width) * height);
  for (int r = 0; r < height; ++r) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(r) * stride);
    // The top byte of an RGB24 pixel is not defined, so it is masked off; otherwise equal pictures
    // could compare as different.
    for (int c = 0; c < width; ++c) pixels[static_cast<size_t>(r) * width + c] = row[c] & 0xFFFFFF;
  }
  return pixels;
}

void kitcopyrect(int from, int to, int col1, int row1, int col2, int row2) {
  cairo_surface_t* a = kit::surfaceof(from);
  cairo_surface_t* b = kit::surfaceof(to);
  if (!a || !b || from == to) return;
  cairo_surface_flush(a);
  if (col2 < col1) std::swap(col1, col2);
  if (row2 < row1) std::swap(row1, row2);
  copypixels(a, col1, row1, col2 - col1 + 1, row2 - row1 + 1, b, col1, row1);
  // The corners are included in the copy while damage wants one past the end. The window is only
  // marked here, not shown as wbitmapput does.
  if (to == 0) kit::damage(col1, row1, col2 + 1, row2 + 1);
}

void kitreset() {
  kit::endhardcopy(false);
  // windowclose moves the SDL window into keptWindow, and the next line destroys it there.
  windowclose();
  killsdlwindow();
  for (auto& [h, s] : state.bitmaps) cairo_surface_destroy(s);
  state.bitmaps.clear();
  if (state.mask) cairo_surface_destroy(state.mask);
  if (state.view) cairo_surface_destroy(state.view);
  bool started = state.started, video = state.sdlVideo;
  // The surfaces had to be released before this, as their only pointers are overwritten here.
  state = kit::State{};
  // SDL is still running, so these two survive; without them the next winitialise would start it a
  // second time.
  state.started = started;
  state.sdlVideo = video;
}

}  // namespace vorn

// Fontconfig, and the D-Bus and X libraries under SDL, keep what they set up for the life of
// the process; the leak checker of sanitizer builds is told so.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libX11.so\n";
}
