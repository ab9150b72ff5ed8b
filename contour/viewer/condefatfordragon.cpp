/*
 * Makes the atom list in pdf in a fixed order: the region gives centre and radius, the first
 * dialog the chosen atoms, the second the ticks, and only accepted ticks reach condefatticks.
 */
#include "contour/viewer/condefatfordragon.h"

#include <vector>

#include "contour/density/condefatfordencalc.h"
#include "contour/contour.h"
#include "crystal/model/modul.h"

namespace vorn {

void condefatfordragon(int kind, int& ich) {
  ich = 0;
  float centre[3], radius = 0.f;
  condefatregion(centre, radius);
  if (modul.NDimI <= 0) pdf.NT = 1;
  std::vector<int> chosen;
  if (!condefatchoose(chosen, ich)) return;
  // A list cleared after a cancel is never kept.
  if (condefatunchanged(chosen, kind) && pdf.NItems > 0) return;
  std::vector<int> ticks = condefatlist(centre, radius, chosen, kind, zaklc.GenSect != 0 ? 2 : 1);
  if (!condefattickdialog("Dragon", ticks)) {
    ich = 1;
    return;
  }
  condefatticks(ticks);
}

}  // namespace vorn
