// Switching the current phase: the per-phase copies of the scalar quantities of the model.
#pragma once

namespace vorn {

// Stores the current values into the copies of phase KPhase (nothing when KPhase < 1).
void savephase();
// Loads the copies of phase iphase, also when it is already current, and makes it current.
void restorephase(int iphase);
// savephase, then the loading of restorephase only when iphase differs from KPhase.
void switchphase(int iphase);

// The per-phase quantities of components above the library (the powder profile settings)
// and the first letter of the label "Uiso" (U or B after the phase's AdpInB) are kept by
// their owners; they install these hooks. Null hooks do nothing.
struct PhaseSwitchHooks {
  void (*save)(int iphase) = nullptr;
  void (*load)(int iphase) = nullptr;
  void (*adplabel)(char letter) = nullptr;
};
extern PhaseSwitchHooks phaseswitchhooks;
void resetphaseswitchhooks();

}  // namespace vorn
