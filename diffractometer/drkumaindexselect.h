// "Select peaks for indexation": the selection and the marked triplet of the held peaks.
#pragma once
#include <string>

namespace vorn {

// The 72-character row of peak i (indices blank while AfterLast is 0).
std::string drkumapeakrow(int i);

// The selection actions on PeakState.
enum class PeakAction { Indexed, Refresh, SelectAll, Reverse };
void drkumapeakaction(PeakAction a);
// Unselects the peaks whose intensity lies below low or above high.
void drkumapeakfilter(int low, int high);
// Marks the best triplet of the settings' search; false (nothing changed) when none is found.
bool drkumapeakoptimal();
// The first matrix of a KUMA peak table divided by lambda, into ub (3 x 3 by columns).
// 0 read, 1 the file cannot be read (return to the dialog), 2 no count (the tool ends).
int drkumaimportub(const std::string& name, float* ub);

// The dialog: 0 go on to the trials (UBSource and ormat set), 1 the tool ends.
int drkumaindexselect();

}  // namespace vorn
