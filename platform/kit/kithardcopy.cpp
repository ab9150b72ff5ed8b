// The kit's hard copy: drawing is repeated into a PostScript or encapsulated PostScript file.
#include <cairo-ps.h>
#include <cairo.h>

#include <string>

#include "platform/kit/kit.h"
#include "platform/kit/kitstate.h"

namespace vorn {
namespace kit {

void endhardcopy() {
  if (!state.hcCairo) return;
  cairo_show_page(state.hcCairo);
  cairo_destroy(state.hcCairo);
  state.hcCairo = nullptr;
  cairo_surface_finish(state.hcSurface);
  if (cairo_surface_status(state.hcSurface) != CAIRO_STATUS_SUCCESS) state.lastError = 1;
  cairo_surface_destroy(state.hcSurface);
  state.hcSurface = nullptr;
}

}  // namespace kit

using kit::state;

void igrhardcopyselect(int /*what*/, int device) {
  state.hcDevice = device;
  state.hcOption7 = 0;
  state.hcOption22 = 0;
}

void igrhardcopyoptions(int option, int value) {
  if (option == 7) state.hcOption7 = value;
  if (option == 22) state.hcOption22 = value;
}

void igrhardcopy(std::string_view action, std::string_view file) {
  if (action.empty() || (action[0] != 'S' && action[0] != 's')) return;
  if (state.hcCairo) {
    kit::endhardcopy();
    return;
  }
  if (state.hcDevice != 2) {
    state.lastError = 1;
    return;
  }
  // One pixel of the window is one point of the page.
  int w = state.window ? cairo_image_surface_get_width(state.window) : 800;
  int h = state.window ? cairo_image_surface_get_height(state.window) : 600;
  std::string name(file);
  state.hcSurface = cairo_ps_surface_create(name.c_str(), w, h);
  if (cairo_surface_status(state.hcSurface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(state.hcSurface);
    state.hcSurface = nullptr;
    state.lastError = 1;
    return;
  }
  if (state.hcOption22 == 1) cairo_ps_surface_set_eps(state.hcSurface, 1);
  state.hcCairo = cairo_create(state.hcSurface);
  state.hcMute = false;
}

void kithardcopymute(bool mute) { state.hcMute = mute; }

bool kithardcopyactive() { return state.hcCairo != nullptr; }

}  // namespace vorn
