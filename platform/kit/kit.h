// The graphics kit: the main window, drawing targets and bitmaps, text, pixel read-back, images,
// hard copy to PostScript, the pointer and a few system services.
//
// The window is an SDL2 window, or an off-screen canvas when there is no display or when a test
// asks for one. The window and every bitmap are Cairo image surfaces; what is drawn on the window
// reaches the screen at wbitmapput and kitpresent. Positions are reals in user units (igrunits)
// over the drawing area (igrarea); pixel columns count from the left, pixel rows of
// igrunitstopixels from the bottom, and the pixel rectangles of the bitmap copies from the top.
// Colours are numbers of a 256-entry palette. Drawing is without antialiasing, so pixels are
// exact and exclusive-or drawing done twice restores the picture.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;

namespace vorn {

// Start of the kit and of drawing on the window.
void winitialise();
void igrinit();
// 1 screen width, 2 screen height, 3 colour count; 4 to 7 the x, y, width and height of the
// area a window's client area can take on the screen (the desktop's usable area less a frame).
int winfoscreen(int item);

// The one main window. The size is that of the client area; it is cut to the screen.
struct KitWindowRecord {
  int flags = 0;
  int x = 0, y = 0;
  int width = 0, height = 0;
  std::string title;
};
void windowopen1(const KitWindowRecord& record, int ncolours);
// 1 client width, 2 client height, 5 screen x, 6 screen y.
int winfowindow(int item);
void windowclose();
void windowtitle(std::string_view title);

// Drawing area as fractions of the target (x from the left, y from the bottom) and its units.
void igrarea(float x1, float y1, float x2, float y2);
void igrunits(float x0, float y0, float x1, float y1);
void igrunitstopixels(float x, float y, int& col, int& row);
void igrunitsfrompixels(int col, int row, float& x, float& y);
// 11 x min, 13 x max, 12 y min, 14 y max of the units.
float infographics(int item);

// Bitmaps (handles from 1); new bitmaps are white.
void wbitmapcreate(int& handle, int width, int height);
void wbitmapdestroy(int& handle);
// Drawing target: 1 the window, 2 the bitmap given.
void igrselect(int target, int bitmap = 0);
// Copies bitmap HANDLE to the target DEST (0 the window) with its top-left corner at pixel
// (col1, row1); all four zero puts the whole bitmap at (0, 0). Mode is unused.
void wbitmapput(int handle, int mode, int col1 = 0, int row1 = 0, int col2 = 0, int row2 = 0,
                int dest = 0);
// Copies the pixel rectangle col1..col2, row1..row2 (inclusive; all zero: everything) of SOURCE
// (0 the window) into bitmap HANDLE at (0, 0); handle 0 creates a bitmap of the rectangle's size.
void wbitmapget(int& handle, int mode, int col1 = 0, int row1 = 0, int col2 = 0, int row2 = 0,
                int source = 0);

// Colour number and plot mode "N" (normal) or "E" (exclusive-or of the pixels).
void igrcolourn(int colour);
void igrplotmode1(std::string_view mode);
void igrmoveto(float x, float y);
void igrlineto(float x, float y);
void igrpoint(float x, float y);
// Circle outline; the radius is in x units.
void igrcircle(float x, float y, float r);
// Style 0 outline, any other style a solid fill; density and angle are kept only.
void igrfillpattern(int style, int density, int angle);
void igrpolygoncomplex(const float* x, const float* y, int n);

// Text in a monospace font: character set and font are accepted, the size scales the cell.
void igrcharset(std::string_view set);
void igrcharfont(int font);
void igrcharsize(float xscale, float yscale);
// "L", "C" or "R"; y is the middle of the character cell.
void igrcharjustify(std::string_view just);
void igrcharout(float x, float y, std::string_view text);

// Colour of the pixel under (x, y) of the target; 0, 0, 0 outside.
void igrgetpixelrgb(float x, float y, int& red, int& green, int& blue);
// Paints the drawing area of the target white.
void igrareaclear();
// The drawing area of the target saved to, or drawn from, an image file (always PNG).
void igrsaveimage(std::string_view file);
void igrloadimage(std::string_view file);

// Hard copy: device 2 is a PostScript file (option 22 = 1 makes it encapsulated); everything
// drawn between igrhardcopy("S", file) and the next igrhardcopy("S") goes into FILE as well.
// Other devices are not available: the start sets the kit error.
void igrhardcopyselect(int what, int device);
void igrhardcopyoptions(int option, int value);
void igrhardcopy(std::string_view action, std::string_view file = {});

// Pointer: 0 arrow, 1 busy, 3 cross hair, 5 help; position in user units.
void wcursorshape(int shape);
void wcursorxyg(float x, float y);

// Starts a program with these arguments (no shell); flags 2 waits for its end.
void ioscommand(const std::vector<std::string>& args, int flags);
// Pause in hundredths of a second (the test clock advances instead of sleeping).
void ioswait(int hundredths);
void iosdirchange(std::string_view dir);
void iosdirname(std::string& dir);
void iosvariable(std::string_view name, std::string& value);
void ioscopyfile(std::string_view from, std::string_view to);
// The last error of a kit operation (0 none), cleared by the call.
int infoerror(int item);

// Hooks for the platform layer and for tests.
void kitsetoffscreen(bool offscreen);  // before winitialise: no SDL window
bool kitoffscreen();
// A screen to open a window on; an off-screen kit with a set screen size stands for one, so
// that tests start the program's graphics off-screen.
bool kitdisplayavailable();
void kitsetscreensize(int width, int height);  // 0, 0: the real screen (1280 x 1024 off-screen)
SDL_Window* kitsdlwindow();                      // null off-screen
void kitsetwindowposition(int x, int y);         // screen position of the window
// The size (screen pixels) the user gave the open window, 0 x 0 while it has the size it
// opened with; false without a window or while it is maximised.
bool kitusersize(int& width, int& height);
// The next window of a canvas of CANVASW x CANVASH opens WIDTH x HEIGHT screen pixels large (a
// size remembered from an earlier run); false, and nothing kept, where the usable screen does
// not hold that size or it is under a quarter of the canvas at the scale setting.
bool kitrememberview(int canvasw, int canvash, int width, int height);
// A pixel of the window on the screen to the canvas pixel shown there (the window may have
// another size than its canvas: the scale setting VORN_SCALE, a resize or maximise).
void kitviewtocanvas(int& col, int& row);
// The window's picture on the screen: kitpresent when due while the program computes (at most
// 20 times a second), kitpresentframe at most at the screen's rate, kitpresentall at once
// (before the program waits for the user). What is not shown yet waits for the next one due.
void kitpresent();
void kitpresentframe();
void kitpresentall();
long kitpresentations();  // presentations so far
void kitpresentwhole();   // the whole picture at once, as after the window was uncovered
// True at most once a frame of the screen: a look for events that need not wait asks the
// window system no more often.
bool kitpollwindowdue();
void kithardcopymute(bool mute);                 // mirrored drawing stays out of the hard copy
bool kithardcopyactive();
int kitcursorshape();
std::uint32_t kitpalette(int colour);           // 0xRRGGBB
// Pixels (0xRRGGBB, rows from the top) of bitmap HANDLE, or of the window for 0.
std::vector<std::uint32_t> kitsnapshot(int handle, int& width, int& height);
// Closes the window, destroys every bitmap and forgets all state.
void kitreset();
// Copies the same pixel rectangle (inclusive, rows from the top) from one surface to another
// (0 the window).
void kitcopyrect(int from, int to, int col1, int row1, int col2, int row2);

}  // namespace vorn
