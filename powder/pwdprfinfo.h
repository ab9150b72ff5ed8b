// The value labels of the profile viewer's info cursor: drawn beside the cursor line with the
// screen under them saved, and removed by putting that screen back.
#pragma once

namespace vorn {

// twotheta, calc, obs, diff: the values at the cursor; braggpos the written position of the
// Bragg line under it (0 none); x the cursor line.
void pwdprfinfo(float twotheta, float calc, float obs, float diff, float braggpos, float x);
// Removes the labels of the last pwdprfinfo.
void pwdprfinfoobnova();

}  // namespace vorn
