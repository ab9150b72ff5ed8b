/*
 * Forwards SDL calls through a table of function pointers filled from the shared library at run
 * time. One macro list produces both the table and the lookups that fill it. InitSubSystem loads
 * the library itself; the other wrappers only test ready, and without it return a failure value or
 * do nothing. Control therefore has to pass through load() or InitSubSystem before another wrapper
 * has any effect.
 */
#include "platform/kit/sdlcalls.h"

#include "platform/kit/libraryload.h"

namespace vorn::sdl {

namespace {

constexpr const char* Library = "libSDL2-2.0.so.0";

// The calls taken from the library: the name here and the library's own.
#define VORN_SDL_CALLS(X) \
  X(InitSubSystem, SDL_InitSubSystem) \
  X(GetCurrentVideoDriver, SDL_GetCurrentVideoDriver) \
  X(SetHint, SDL_SetHint) \
  X(GetDesktopDisplayMode, SDL_GetDesktopDisplayMode) \
  X(GetDisplayUsableBounds, SDL_GetDisplayUsableBounds) \
  X(CreateWindow, SDL_CreateWindow) \
  X(DestroyWindow, SDL_DestroyWindow) \
  X(GetWindowSize, SDL_GetWindowSize) \
  X(GetWindowPosition, SDL_GetWindowPosition) \
  X(SetWindowPosition, SDL_SetWindowPosition) \
  X(SetWindowSize, SDL_SetWindowSize) \
  X(SetWindowTitle, SDL_SetWindowTitle) \
  X(GetWindowFlags, SDL_GetWindowFlags) \
  X(GetWindowSurface, SDL_GetWindowSurface) \
  X(UpdateWindowSurfaceRects, SDL_UpdateWindowSurfaceRects) \
  X(CreateRGBSurfaceWithFormatFrom, SDL_CreateRGBSurfaceWithFormatFrom) \
  X(BlitSurface, SDL_UpperBlit) \
  X(FreeSurface, SDL_FreeSurface) \
  X(CreateSystemCursor, SDL_CreateSystemCursor) \
  X(SetCursor, SDL_SetCursor) \
  X(WarpMouseInWindow, SDL_WarpMouseInWindow) \
  X(GetModState, SDL_GetModState) \
  X(IsTextInputActive, SDL_IsTextInputActive) \
  X(StartTextInput, SDL_StartTextInput) \
  X(WaitEvent, SDL_WaitEvent) \
  X(PollEvent, SDL_PollEvent)

struct Calls {
// decltype takes the pointer type from the prototype in SDL.h without using the function, so no
// link-time reference to the library arises. BlitSurface is listed as SDL_UpperBlit because
// SDL_BlitSurface is a macro and has no symbol to look up.
#define VORN_SDL_MEMBER(name, symbol) decltype(&symbol) name;
  VORN_SDL_CALLS(VORN_SDL_MEMBER)
#undef VORN_SDL_MEMBER
};

// After a failed load some entries may be filled and point into a closed library; ready, set from
// the result of the whole load, keeps them from being called.
Calls calls;
bool ready = false;

// The whole table or nothing: a library without one of the calls is not used.
bool loadcalls() {
  // LibraryLoad has no destructor, so a successful load leaves the library open when lib goes out
  // of scope, and the pointers in calls stay valid.
  LibraryLoad lib(Library);
#define VORN_SDL_TAKE(name, symbol) lib.take(calls.name, #symbol);
  VORN_SDL_CALLS(VORN_SDL_TAKE)
#undef VORN_SDL_TAKE
  return lib.finish("window");
}

}  // namespace

bool load() {
  // The static is set once, so a failed load is remembered and neither tried nor reported again.
  static const bool loaded = loadcalls();
  ready = loaded;
  return loaded;
}

int InitSubSystem(Uint32 flags) { return load() ? calls.InitSubSystem(flags) : -1; }
const char* GetCurrentVideoDriver() { return ready ? calls.GetCurrentVideoDriver() : nullptr; }
// A hint given before the library is loaded is not kept: call load() first when it has to be in
// place for InitSubSystem.
SDL_bool SetHint(const char* name, const char* value) { return ready ? calls.SetHint(name, value) : SDL_FALSE; }
int GetDesktopDisplayMode(int display, SDL_DisplayMode* mode) {
  return ready ? calls.GetDesktopDisplayMode(display, mode) : -1;
}
int GetDisplayUsableBounds(int display, SDL_Rect* rect) {
  return ready ? calls.GetDisplayUsableBounds(display, rect) : -1;
}
SDL_Window* CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
  return ready ? calls.CreateWindow(title, x, y, w, h, flags) : nullptr;
}
void DestroyWindow(SDL_Window* window) {
  if (ready) calls.DestroyWindow(window);
}
// Without the library w and h keep the caller's values, so set them beforehand; GetWindowPosition
// treats x and y the same way.
void GetWindowSize(SDL_Window* window, int* w, int* h) {
  if (ready) calls.GetWindowSize(window, w, h);
}
void GetWindowPosition(SDL_Window* window, int* x, int* y) {
  if (ready) calls.GetWindowPosition(window, x, y);
}
void SetWindowPosition(SDL_Window* window, int x, int y) {
  if (ready) calls.SetWindowPosition(window, x, y);
}
void SetWindowSize(SDL_Window* window, int w, int h) {
  if (ready) calls.SetWindowSize(window, w, h);
}
void SetWindowTitle(SDL_Window* window, const char* title) {
  if (ready) calls.SetWindowTitle(window, title);
}
Uint32 GetWindowFlags(SDL_Window* window) { return ready ? calls.GetWindowFlags(window) : 0; }
// The surface belongs to the window and must not be passed to FreeSurface.
SDL_Surface* GetWindowSurface(SDL_Window* window) { return ready ? calls.GetWindowSurface(window) : nullptr; }
int UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int n) {
  return ready ? calls.UpdateWindowSurfaceRects(window, rects, n) : -1;
}
// The surface uses pixels in place, so the buffer must outlive it.
SDL_Surface* CreateRGBSurfaceWithFormatFrom(void* pixels, int w, int h, int depth, int pitch, Uint32 format) {
  return ready ? calls.CreateRGBSurfaceWithFormatFrom(pixels, w, h, depth, pitch, format) : nullptr;
}
int BlitSurface(SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect) {
  return ready ? calls.BlitSurface(src, srcrect, dst, dstrect) : -1;
}
void FreeSurface(SDL_Surface* surface) {
  if (ready) calls.FreeSurface(surface);
}
SDL_Cursor* CreateSystemCursor(SDL_SystemCursor id) { return ready ? calls.CreateSystemCursor(id) : nullptr; }
void SetCursor(SDL_Cursor* cursor) {
  if (ready) calls.SetCursor(cursor);
}
void WarpMouseInWindow(SDL_Window* window, int x, int y) {
  if (ready) calls.WarpMouseInWindow(window, x, y);
}
SDL_Keymod GetModState() { return ready ? calls.GetModState() : KMOD_NONE; }
SDL_bool IsTextInputActive() { return ready ? calls.IsTextInputActive() : SDL_FALSE; }
void StartTextInput() {
  if (ready) calls.StartTextInput();
}
// Without the library this returns 0 at once instead of blocking, so a loop that ignores the
// result would spin.
int WaitEvent(SDL_Event* event) { return ready ? calls.WaitEvent(event) : 0; }
int PollEvent(SDL_Event* event) { return ready ? calls.PollEvent(event) : 0; }

}  // namespace vorn::sdl
