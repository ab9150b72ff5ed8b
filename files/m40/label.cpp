/*
 * Fills the shared parameter labels from one table, and lets the ADP kind of the current phase set
 * the first letter of one of them through a hook.
 */
#include "files/m40/label.h"

#include "crystal/model/phaseswitch.h"
#include "platform/strings/fieldtext.h"

namespace vorn {

namespace {
const char* const labels[NParLabels] = {
    "ai",    "x",     "y",    "z",    "phi",   "chi",   "psi",  "Uiso", "rho iso", "g iso",
    "phason", "o",    "kappa", "kappa'", "a",   "b",     "c",    "alpha", "beta",  "gamma",
    "GU",    "GV",    "GW",   "GP",   "LX",    "LXe",   "LY",   "LYe",  "Dzeta",   "pref",
    "bckg",  "St",    "asym", "shift", "sycos", "sysin", "S/L", "H/L",  "rough"};
}  // namespace

Label::Label() {
  // ParLabel counts from 1 and the table from 0, so "Uiso", labels[7], lands in slot 8, the one
  // setadplabel edits.
  for (int i = 1; i <= NParLabels; ++i) ParLabel(i) = tofield(labels[i - 1], 12);
}

Label label;

// The letter set by the hook is lost here; slot 8 reads "Uiso" until setadplabel runs again.
void resetlabel() { label = Label{}; }

void setadplabel(char letter) { label.ParLabel(8)[0] = letter; }

// Installed at program load, so every restorephase sets "Uiso" or "Biso".
static const bool labelHooked = (phaseswitchhooks.adplabel = setadplabel, true);

}  // namespace vorn
