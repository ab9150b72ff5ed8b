#include <cstdlib>
#include <string>

#include "platform/blocks/colors.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/window/hardcopy.h"
#include "platform/files/openfile.h"
#include "platform/window/screenareas.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/output/feprinters.h"
#include "toolkit/output/fesavepicture.h"

namespace vorn {

namespace {

constexpr int PointsUnit = 85;

// White and Black exchanged for a copy, so that it is dark on light; undone only once.
bool swapped = false;

void swapwhiteblack() {
  std::swap(colors.ColorWhite, colors.ColorBlack);
  for (int i = 1; i <= colors.NColorNames; ++i) {
    std::string_view name = usedpart(colors.ColorNames(i));
    if (name == "White") colors.ColorNumbers(i) = colors.ColorWhite;
    else if (name == "Black") colors.ColorNumbers(i) = colors.ColorBlack;
  }
  swapped = !swapped;
}

std::string savedscreen() { return std::string(usedpart(worksp.TmpDir)) + "pcxp.bmp"; }

bool kitoutput(int type) { return (type >= 1 && type <= 5) || type == -10; }

}  // namespace

void fehardcopy(int type, std::string_view action, int& ich) {
  ich = 0;
  if (type == 0) return;
  if (action == "open") {
    if (type == 6) {
      openfile(PointsUnit, usedpart(commhc.HcFileName), "formatted", "unknown");
      if (units.ErrFlag != 0) ich = 1;
    } else {
      // A positive 10 is a map format of the map component, never the printer.
      if (type == -10) fesethcprinterdialog(feprinter);
      if (kitoutput(type)) feopenhc(std::abs(type), usedpart(commhc.HcFileName));
      if (units.ErrFlag != 0) ich = 1;
      // A copy that did not start leaves the screen's colours alone.
      if (ich == 0 && kitoutput(type) && !swapped) {
        swapwhiteblack();
        fesaveimage(worksp.XMinGrWin, worksp.XMaxGrWin, worksp.YMinGrWin, worksp.YMaxGrWin, savedscreen());
      }
    }
  } else if (action == "close") {
    if (kitoutput(type)) {
      feclosehc();
      if (swapped) {
        swapwhiteblack();
        feloadimage(worksp.XMinGrWin, worksp.XMaxGrWin, worksp.YMinGrWin, worksp.YMaxGrWin, savedscreen(), 0);
      }
    } else if (type >= 6 && type <= 9) {
      unitclose(PointsUnit);
    }
  }
  units.ErrFlag = 0;
}

}  // namespace vorn
