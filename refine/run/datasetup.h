// The data-set set-up of a refinement run: twin and overlap options (single crystal) or the
// reflection-record format (powder), the listing formats, the extinction normalisation and
// the source of the reflections.
#pragma once

#include <string>

namespace vorn {

// Options, formats and extinction. ErrFlag 1 after a reported error.
void refdatasetoptions();
// The reflection-record format back as it was before a powder run changed it.
void refrestoreformat();
// The extinction parameters of every radiation brought to "iext" and "itypex".
void refextinctionnorm();
// The reflections of the run on unit 91, or the powder pattern. ErrFlag 1 after a failure or
// a cancel.
void refreflectionsource();
// The measured single-crystal reflection file that refreflectionsource opens, or empty for a
// powder or simulated run.
std::string refmeasuredfile();

// Limits of a simulated powder pattern, kept for the session.
struct TwoThetaLimits {
  float min = 3.f, max = 150.f, step = 0.01f;
};
extern TwoThetaLimits twothetalimits;
// Points of a simulated pattern from the limits; -1 when they give more than the profile holds.
int simulatedpoints(const TwoThetaLimits& l);
// The dialog "Define 2theta limits"; false after Esc.
bool twothetadialog();

}  // namespace vorn
