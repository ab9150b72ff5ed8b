// Point-group images of the model atoms of a molecule.
#pragma once

namespace vorn {

// Slot i becomes the image of model atom a of molecule j under operator m of its point
// group (about the reference point): everything but the name and the parameter numbers.
void molpgimage(int j, int m, int a, int i);

// The images of the model atoms first..first+NMolAt(j)-1 of molecule j made anew in the slots
// that follow them, one block per kept operator, as the reading of the model laid them out.
void molpgimages(int j, int first);

}  // namespace vorn
