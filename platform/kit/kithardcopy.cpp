// The kit's hard copy: drawing is repeated into a PostScript or encapsulated PostScript file
// (device 2), a PCX picture of the window's size (device 6), a metafile (device 11), an HPGL
// plot (device 12) or a PostScript page sent to the printer (device 10).
#include <cairo-ps.h>
#include <cairo.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/dll/dllprinters.h"
#include "platform/kit/kit.h"
#include "platform/kit/kitstate.h"

namespace vorn {
namespace kit {

namespace {

bool vectordevice(int device) { return device == 11 || device == 12; }

// A file device checks at the start that its file can be written, so a bad name fails at
// once; a file that was not there before is not left behind empty.
bool canwrite(const std::string& name) {
  std::error_code ec;
  bool existed = std::filesystem::exists(name, ec);
  FILE* f = std::fopen(name.c_str(), "ab");
  if (!f) return false;
  std::fclose(f);
  if (!existed) std::filesystem::remove(name, ec);
  return true;
}

// The printer's page is made in a file of the system's temporary directory.
std::string printerfile() {
  std::error_code ec;
  std::string dir = std::filesystem::temp_directory_path(ec).string();
  if (ec || dir.empty()) dir = "/tmp";
  std::string name = dir + "/vornprintXXXXXX";
  int fd = mkstemp(name.data());
  if (fd < 0) return "";
  close(fd);
  return name;
}

void dropcairo() {
  if (state.hcCairo) cairo_destroy(state.hcCairo);
  state.hcCairo = nullptr;
  if (state.hcSurface) cairo_surface_destroy(state.hcSurface);
  state.hcSurface = nullptr;
}

}  // namespace

bool hcrecording() { return state.hcOpen && !state.hcMute && vectordevice(state.hcOpenDevice); }

void hcrecord(HcPrimitive p) { state.hcPrimitives.push_back(std::move(p)); }

void endhardcopy(bool print) {
  if (!state.hcOpen) return;
  state.hcOpen = false;
  const int device = state.hcOpenDevice;
  bool ok = true;
  if (device == 2 || device == 10) {
    cairo_show_page(state.hcCairo);
    cairo_destroy(state.hcCairo);
    state.hcCairo = nullptr;
    cairo_surface_finish(state.hcSurface);
    ok = cairo_surface_status(state.hcSurface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(state.hcSurface);
    state.hcSurface = nullptr;
  } else if (device == 6) {
    cairo_destroy(state.hcCairo);
    state.hcCairo = nullptr;
    ok = writepcx(state.hcFile, state.hcSurface);
    cairo_surface_destroy(state.hcSurface);
    state.hcSurface = nullptr;
  } else if (device == 11) {
    ok = writewmf(state.hcFile, state.hcWidth, state.hcHeight, state.hcPrimitives);
  } else if (device == 12) {
    ok = writehpgl(state.hcFile, state.hcWidth, state.hcHeight, state.hcPrimitives);
  }
  state.hcPrimitives.clear();
  if (!ok) state.lastError = 1;
  if (device == 10) {
    if (ok && print) {
      int rc = DllPrintFile(state.hcFile, state.hcPrinter);
      if (rc != 0) state.lastError = rc;
    }
    std::error_code ec;
    std::filesystem::remove(state.hcFile, ec);
  }
  state.hcFile.clear();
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
  if (state.hcOpen) {
    kit::endhardcopy();
    return;
  }
  const int device = state.hcDevice;
  if (device != 2 && device != 6 && device != 10 && device != 11 && device != 12) {
    state.lastError = 1;
    return;
  }
  // One pixel of the window is one point of the page.
  int w = state.window ? cairo_image_surface_get_width(state.window) : 800;
  int h = state.window ? cairo_image_surface_get_height(state.window) : 600;
  std::string name = device == 10 ? kit::printerfile() : std::string(file);
  if (name.empty()) {
    state.lastError = 1;
    return;
  }
  if (device == 2 || device == 10) {
    state.hcSurface = cairo_ps_surface_create(name.c_str(), w, h);
    if (cairo_surface_status(state.hcSurface) != CAIRO_STATUS_SUCCESS) {
      kit::dropcairo();
      if (device == 10) std::remove(name.c_str());
      state.lastError = 1;
      return;
    }
    if (device == 2 && state.hcOption22 == 1) cairo_ps_surface_set_eps(state.hcSurface, 1);
    state.hcCairo = cairo_create(state.hcSurface);
  } else {
    if (!kit::canwrite(name)) {
      state.lastError = 1;
      return;
    }
    if (device == 6) {
      state.hcSurface = kit::newsurface(w, h);
      state.hcCairo = cairo_create(state.hcSurface);
    }
  }
  state.hcOpen = true;
  state.hcOpenDevice = device;
  state.hcWidth = w;
  state.hcHeight = h;
  state.hcFile = name;
  state.hcPrimitives.clear();
  state.hcMute = false;
}

void kithardcopymute(bool mute) { state.hcMute = mute; }

bool kithardcopyactive() { return state.hcOpen; }

}  // namespace vorn
