// Means of map sections over leading map axes: the dialog "Summation" and the summed map.
#pragma once

namespace vorn {

// The dialog, the summation into .l83 (unit 82) and the switch between the summed map and
// the map on unit 81; ErrFlag after a failure that leaves the summation off.
void defsum();
// The mean of the map on unit 81 over the from..to indices of the summed axes (mapy.SumAxes,
// SumFrom, SumTo) into unit 82, open as a new map file; axisorder goes into its header.
// The header fields of mapy become those of the summed map. ErrFlag on failure or Cancel
// (unit 82 then closed and deleted).
void sumap(const int* axisorder);

}  // namespace vorn
