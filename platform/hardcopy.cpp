/*
 * Maps a hard-copy type to a device and its options, then starts the file; closing acts only while
 * a hard copy is active.
 */
#include "platform/hardcopy.h"

#include "platform/kit/kit.h"
#include "platform/units.h"

namespace vorn {

namespace {
bool printerConfigured = false;
}

void feopenhc(int type, std::string_view name) {
  units.ErrFlag = 0;
  int device = 0;
  switch (type) {
    case 1: device = 12; break;
    case 2: device = 2; break;
    case 3: device = 6; break;
    case 4: device = 11; break;
    case 5: device = 2; break;
    // An unmapped type, 10 for instance, leaves here with ErrFlag cleared and nothing selected.
    default: return;
  }
  igrhardcopyselect(1, device);
  if (type == 2 || type == 5) igrhardcopyoptions(7, 0);
  if (type == 5) igrhardcopyoptions(22, 1);
  printerConfigured = false;
  igrhardcopy("S", name);
  infoerror(1);
}

void feclosehc() {
  if (kithardcopyactive()) igrhardcopy("S");
}

}  // namespace vorn
