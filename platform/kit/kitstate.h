// Inner state of the graphics kit, shared by its source files only.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct SDL_Window;

namespace vorn::kit {

// One primitive of a vector hard copy, in pixels of the window (rows from the top).
struct HcPrimitive {
  enum Kind { Line, Point, Circle, Polygon, Text } kind = Line;
  std::uint32_t rgb = 0;
  bool filled = false;
  // Line: its two ends; polygon: its corners; point, circle: the centre; text: the left end
  // of its baseline.
  std::vector<double> x, y;
  double radius = 0.;  // circle
  double em = 0.;      // text: height of the em square
  double width = 0.;   // text: advance of the whole text
  std::string text;    // Latin-1
};

struct State {
  bool started = false;
  bool wantOffscreen = false;
  bool offscreen = true;
  bool sdlVideo = false;
  int fakeScreenWidth = 0, fakeScreenHeight = 0;
  SDL_Window* sdlWindow = nullptr;
  // A closed window stays on the screen until the next open takes it over (a listing, new
  // settings): the same window at its place, never a new one that the desktop places anew.
  SDL_Window* keptWindow = nullptr;
  // The window's picture and geometry.
  cairo_surface_t* window = nullptr;
  int windowX = 0, windowY = 0;
  // Screen pixels of one canvas pixel at the window's opening size (the scale setting).
  double scale = 1.;
  // What the user made of a window, by its canvas size, for the next open of that canvas at the
  // same asked place: its size and place on the screen (in screen pixels) when it closed.
  struct UserView {
    int askedX = 0, askedY = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool sized = false;
  };
  std::map<std::pair<int, int>, UserView> userViews;
  int askedX = 0, askedY = 0;  // the place the open window was asked for
  // The picture scaled to the window's size when that differs from the canvas.
  cairo_surface_t* view = nullptr;
  std::string title;
  // Canvas pixels drawn since the picture was last shown: columns c0 <= c < c1, rows r0 <= r < r1
  // (none when c1 <= c0).
  struct Damage {
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    bool any() const { return c1 > c0 && r1 > r0; }
  } damage;
  // Bitmaps by handle.
  std::map<int, cairo_surface_t*> bitmaps;
  int nextHandle = 1;
  int target = 0;  // 0 the window, else a bitmap handle
  // Drawing area (fractions, y from the bottom) and user units.
  float ax0 = 0.f, ay0 = 0.f, ax1 = 1.f, ay1 = 1.f;
  float ux0 = 0.f, uy0 = 0.f, ux1 = 1.f, uy1 = 1.f;
  // Pen.
  int colour = 0;
  bool exclusiveOr = false;
  float penX = 0.f, penY = 0.f;
  int fillStyle = 0, fillDensity = 0, fillAngle = 0;
  float charXScale = 1.f, charYScale = 1.f;
  char justify = 'L';
  // Hard copy: the device selected, and while a copy is open its file, its Cairo target
  // (PostScript, printer and PCX) or the primitives recorded (HPGL and metafile).
  int hcDevice = 0;
  int hcOption7 = 0, hcOption22 = 0;
  bool hcOpen = false;
  int hcOpenDevice = 0;
  int hcWidth = 0, hcHeight = 0;
  std::string hcFile;
  cairo_surface_t* hcSurface = nullptr;
  cairo_t* hcCairo = nullptr;
  std::vector<HcPrimitive> hcPrimitives;
  bool hcMute = false;
  // Printer of the printer device and the file its options are kept in.
  std::string hcPrinter;
  std::string hcOptionsFile;
  // Pointer and errors.
  int cursorShape = 0;
  float cursorX = 0.f, cursorY = 0.f;
  int lastError = 0;
  // Scratch mask of exclusive-or drawing.
  cairo_surface_t* mask = nullptr;
};
extern State state;

// Target surface of drawing (null when there is none).
cairo_surface_t* targetsurface();
cairo_surface_t* surfaceof(int handle);  // 0 the window
// Pixel extent of the drawing area on a surface of w x h: columns c0 <= c < c1, rows
// (from the top) r0 <= r < r1.
void areapixels(int w, int h, int& c0, int& c1, int& r0, int& r1);
// User units to device coordinates of a surface of w x h (pixel centres at .5).
void todevice(int w, int h, float x, float y, double& dx, double& dy);
// Device pixels per user unit in x and y.
void pixelsperunit(int w, int h, double& px, double& py);
// Runs one drawing operation on the target in the current colour and plot mode, and in the
// hard copy when one is open. OP draws with the source already set.
void drawop(const std::function<void(cairo_t*, int w, int h)>& op);
// Completes an open hard copy; without PRINT a printer's page is dropped unprinted.
void endhardcopy(bool print = true);
// True while drawing is recorded for a vector hard copy; hcrecord keeps one primitive.
bool hcrecording();
void hcrecord(HcPrimitive p);
// The writers of the file devices; false when the file could not be written.
bool writepcx(const std::string& file, cairo_surface_t* image);
bool writehpgl(const std::string& file, int width, int height, const std::vector<HcPrimitive>& prims);
bool writewmf(const std::string& file, int width, int height, const std::vector<HcPrimitive>& prims);
cairo_surface_t* newsurface(int w, int h);
// Marks canvas pixels of the window changed (clipped to the canvas); damageall the whole canvas.
void damage(int c0, int r0, int c1, int r1);
void damageall();
// Stroke and fill of the current path (text: its show) that keep the pixels they ink for the
// damage of the operation drawing them (drawop).
void inkstroke(cairo_t* cr);
void inkfill(cairo_t* cr, bool preserve = false);
void inktext(cairo_t* cr, const char* utf8);
// The canvas FROM scaled into the window's picture TO (another size) inside the window pixels
// x0 <= x < x1, y0 <= y < y1.
void scalecanvas(cairo_surface_t* from, cairo_surface_t* to, int x0, int y0, int x1, int y1);
// The window's client size in screen pixels (the canvas size off-screen).
void viewsize(int& w, int& h);

}  // namespace vorn::kit
