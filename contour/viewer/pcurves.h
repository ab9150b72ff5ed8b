// The pointer loop over a displayed map, and the curves through it.
#pragma once

namespace vorn {

// mode 1: the wait of a map window while a map is shown (locator, point information,
// distance, new section); mode 0: a curve through the map, its points typed or clicked, and
// its plots. Leaves the event that ended it in event (CheckType, CheckNumber): a button of
// the column, a right click, or 0 when no event can come.
void pcurves(int mode);

// The window that owns the button column rebuilds its map's picture transformation when the
// loop ends: settr for the Contour window (zaklc.CurveButtons 1), else grtsettr, which the
// window of the modulation graphs installs. Empty: the stand-in error.
struct PcurvesHooks {
  void (*grtsettr)() = nullptr;
};
extern PcurvesHooks pcurveshooks;

}  // namespace vorn
