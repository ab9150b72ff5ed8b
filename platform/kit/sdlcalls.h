// The window library's calls, loaded with the first window that needs them: a run without a
// display never loads the library and the many it brings with it. Before it is loaded, and
// where it cannot be, each call fails as the library does without a display.
#pragma once
#include <SDL.h>

namespace vorn::sdl {

// Loads the library on the first call; false when it cannot be loaded (said once on stderr).
bool load();

int InitSubSystem(Uint32 flags);
const char* GetCurrentVideoDriver();
SDL_bool SetHint(const char* name, const char* value);
int GetDesktopDisplayMode(int display, SDL_DisplayMode* mode);
int GetDisplayUsableBounds(int display, SDL_Rect* rect);
SDL_Window* CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags);
void DestroyWindow(SDL_Window* window);
void GetWindowSize(SDL_Window* window, int* w, int* h);
void GetWindowPosition(SDL_Window* window, int* x, int* y);
void SetWindowPosition(SDL_Window* window, int x, int y);
void SetWindowSize(SDL_Window* window, int w, int h);
void SetWindowTitle(SDL_Window* window, const char* title);
Uint32 GetWindowFlags(SDL_Window* window);
SDL_Surface* GetWindowSurface(SDL_Window* window);
int UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int n);
SDL_Surface* CreateRGBSurfaceWithFormatFrom(void* pixels, int w, int h, int depth, int pitch, Uint32 format);
int BlitSurface(SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect);
void FreeSurface(SDL_Surface* surface);
SDL_Cursor* CreateSystemCursor(SDL_SystemCursor id);
void SetCursor(SDL_Cursor* cursor);
void WarpMouseInWindow(SDL_Window* window, int x, int y);
SDL_Keymod GetModState();
SDL_bool IsTextInputActive();
void StartTextInput();
int WaitEvent(SDL_Event* event);
int PollEvent(SDL_Event* event);

}  // namespace vorn::sdl
