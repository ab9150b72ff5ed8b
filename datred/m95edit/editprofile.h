// The scan-profile editor of the profile browser: loading, analysis and picture of one
// profile, and the picture and editing buttons.
#pragma once
#include <string>

namespace vorn {

// The analysis of the measured counts (row 1) of the loaded profile with the options of
// prfr: sets PrfBkgMean, the scan positions of row 0 and the markers PrfMark (centroid,
// expected position); returns "", "Split!!!", "Broad!!!" or "Deviated!!!".
std::string prfanalysis();
// Loads record irec (ioprofil) and analyses it; the message.
std::string loadprofile(int irec);
// The window title of record irec as loaded: "Ref.#", the number, and the indices.
std::string prftitle(int irec);
// With action >= 0 loads, analyses and draws record irec; then waits for a button of the
// browser's dialog and handles Print, Save, Points, Cut and Reset itself. Returns with the
// number of any other button in action (Quit, 1, when the dialog ends without one). Returns
// at once, action unchanged, when action is Next (4) or Back (5), only suspect profiles are
// to be shown and this one raises no message.
void editprofile(int irec, int& action);
// The record whose profile is on the screen, 0 none; prfforget sets none (a new browser).
int prfdrawn();
void prfforget();

}  // namespace vorn
