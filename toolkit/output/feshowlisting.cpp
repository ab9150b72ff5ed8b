#include "toolkit/output/feshowlisting.h"

#include <algorithm>
#include <string>

#include "platform/fepc.h"
#include "platform/session/fesystem.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/blocks/infow.h"
#include "platform/files/unitnumbers.h"
#include "toolkit/messages/femsgshow.h"
#include "toolkit/output/felistview.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

void feshowlisting(float x, float y, std::string_view name, std::string_view ext, int timeout) {
  std::string line = "Regular end of " + std::string(usedpart(name).substr(0, 65));
  if (timeout > 0) {
    // Centred over the 45 columns of the countdown.
    int start = std::max(1, (45 - static_cast<int>(usedpart(line).size())) / 2 + 1);
    line = std::string(start - 1, ' ') + line;
  }
  infow.NInfo = 1;
  infow.TextInfo(1) = tofield(line, 75);
  grc.EventTimeOut = timeout;
  // A centred question does not cover the values of the run's message window: it stands below
  // them, or above them where there is no room below.
  float mx0, mx1, my0, my1;
  if (x < 0.f && y < 0.f && femsgshown(1, mx0, mx1, my0, my1)) {
    const float h = 25.f + 16.f + (timeout > 0 ? 3.f : 0.f), gap = 3.f;
    if (my0 - gap - h >= worksp.YMinGrWin) y = my0 - gap - h;
    else if (my1 + gap + h <= worksp.YMaxGrWin) y = my1 + gap;
  }
  bool yes = feyesnoheader(x, y, "Open the listing?", 0);
  grc.EventTimeOut = 0;
  if (!yes) return;
  closeifopened(units.ListingUnit);
  std::string listing = std::string(usedpart(file.StructureName).substr(0, 80)) + "." + std::string(usedpart(ext));
  if (grc.UseViewer) felistview(listing);
  else feedit(listing, false);
}

}  // namespace vorn
