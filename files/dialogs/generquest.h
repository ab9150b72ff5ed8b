// The dialog in which the user chooses the reflections to generate for the current structure,
// the generation itself and the thinning of the list by lower limits, half sphere and
// extinctions.
#pragma once

namespace vorn {

// Choices kept from one call to the next for the whole run.
struct GenerQuestSettings {
  bool first = true;            // the limits get their initial values at the first call
  float thmin = 0.f, thmax = 30.f;  // degrees, whatever unit they are shown in
  int unit = 1;                 // 1 theta, 2 d, 3 sin(theta)/lambda
  int region = 4;               // 1 full sphere, 2 half sphere, 3 point group, 4 space group
  bool centring = true;
  bool extinctions = true;
  int satmin[3] = {0, 0, 0}, satmax[3] = {0, 0, 0};
};
extern GenerQuestSettings generquestsettings;
void resetgenerquest();

// mode 1 writes the structure's .l91, any other value its .gen (and is passed on to the
// generation). unit > 0, an open formatted unit, receives the description and the count.
// ErrFlag 1 after Esc or a failure; units 91 and 92 are closed at the end and the symmetry
// in memory is that of .m50 again.
void generquest(int mode, int unit);

}  // namespace vorn
