#include "contour/installcontour.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "contour/maps/conprelim.h"
#include "contour/viewer/conrightbuttons.h"
#include "contour/contour.h"
#include "contour/viewer/conwritekeys.h"
#include "contour/viewer/em40newhlocate.h"
#include "contour/topology/tpcriticalpoints.h"
#include "contour/topology/tpintegration.h"
#include "crystal/modulation/trortho.h"
#include "editm40/hydrogens/em40newath.h"
#include "files/commands/writekeys.h"
#include "main/componentslots.h"
#include "platform/blocks/baskeys.h"
#include "platform/messages/batchrecords.h"
#include "platform/messages/console.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"

namespace vorn {

namespace {

// The files of the working folder with the times they were last written; the console's own
// file, when the output goes to one there, is left out.
std::map<std::string, std::filesystem::file_time_type> workingfiles() {
  struct stat out1{}, out2{};
  const bool has1 = fstat(1, &out1) == 0, has2 = fstat(2, &out2) == 0;
  std::map<std::string, std::filesystem::file_time_type> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(".", ec)) {
    struct stat st{};
    if (!e.is_regular_file(ec) || stat(e.path().c_str(), &st) != 0) continue;
    const auto same = [&](const struct stat& o) { return o.st_dev == st.st_dev && o.st_ino == st.st_ino; };
    if ((has1 && same(out1)) || (has2 && same(out2))) continue;
    out[e.path().filename().string()] = e.last_write_time(ec);
  }
  return out;
}

}  // namespace

void contour() {
  const bool batch = baskeys.BatchMode;
  const auto before = batch ? workingfiles() : decltype(workingfiles()){};
  conprelim();
  const int failed = units.ErrFlag;
  if (failed == 0) {
    conrightbuttons();
    if (modul.NDim > 3) trortho(1);
  }
  if (zmcmltscaled()) zmcmlt(1);
  mapy.CurSection = 0;
  deletefile(usedpart(mapy.PictureFile));
  // A failed start stays failed; the viewer's own errors were reported where they arose.
  units.ErrFlag = failed;
  // Without the window the viewer draws nothing; a run that wrote no file made nothing.
  if (batch && workingfiles() == before) {
    consolewrite(" Warning - \"Run->Contour\" made no map and wrote no file in batch mode");
    consolewrite("           the contour maps are drawn and saved in the window (see examples/contour)");
    ++batchrecords.Failures;
  }
}

void installcontour() {
  componentslots.contour = contour;
  componentslots.tpcriticalpoints = tpcriticalpoints;
  componentslots.tpintegration = tpintegration;
  writekeyscalls.contoursave = conwritekeyssave;
  newhhooks.locate = em40newhlocate;
  newhhooks.cleanup = em40newhcleanup;
}

}  // namespace vorn
