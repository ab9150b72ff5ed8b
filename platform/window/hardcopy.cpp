/*
 * Starts a hard copy on a device chosen by type and completes it later, with the drawing done in
 * between. Once the copy is running, feopenhc keeps its type and name in file-level variables,
 * which feclosehc reads only to word its error message. A failed start shows no message here and
 * is seen only in ErrFlag.
 */
#include "platform/window/hardcopy.h"

#include <string>

#include "platform/kit/kit.h"
#include "platform/messages/messages.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"

namespace vorn {

namespace {
int openType = 0;
std::string openName;
HardCopyPrinterDialog printerdialog = nullptr;
}  // namespace

void fesethcprinterdialog(HardCopyPrinterDialog dialog) { printerdialog = dialog; }

void feopenhc(int type, std::string_view name) {
  units.ErrFlag = 0;
  int device = 0;
  switch (type) {
    case 1: device = 12; break;
    case 2: device = 2; break;
    case 3: device = 6; break;
    case 4: device = 11; break;
    case 5: device = 2; break;
    case 10: device = 10; break;
    default: return;
  }
  if (type == 10) {
    if (!worksp.PrinterChosen) igrhardcopyselect(1, device);
    int ich = 1;
    if (printerdialog) printerdialog(ich);
    // A cancelled dialog starts no copy, and the caller then draws nothing for it.
    if (ich != 0) {
      units.ErrFlag = 1;
      return;
    }
  } else {
    igrhardcopyselect(1, device);
    if (type == 2 || type == 5) igrhardcopyoptions(7, 0);
    if (type == 5) igrhardcopyoptions(22, 1);
    // A file device is now selected, so the next type 10 copy must select device 10 again.
    worksp.PrinterChosen = false;
  }
  // Result dropped: an error left by earlier calls must not be taken for one of igrhardcopy.
  infoerror(1);
  igrhardcopy("S", name);
  if (infoerror(1) != 0 || !kithardcopyactive()) {
    units.ErrFlag = 1;
    return;
  }
  openType = type;
  openName = std::string(name);
}

void feclosehc() {
  if (!kithardcopyactive()) return;
  infoerror(1);
  igrhardcopy("S");
  int error = infoerror(1);
  if (error == 0) return;
  if (openType == 10) fechybne(-1.f, -1.f, "printing error no.: " + std::to_string(error), "", 0, 2);
  else fechybne(-1.f, -1.f, "the picture couldn't be written to the file:", openName, 0, 2);
}

}  // namespace vorn
