// Rotation matrices of molecular positions and the atoms they generate.
// Position code J = 20 (Im - 1) + Ip.
#pragma once

namespace vorn {

// RotMol(J) and RotMolInv(J) from the angles, the sign and the frame factors of position J.
void crlsetrotmat(int J);
// Every matrix of block molecd for position J (angle derivatives per degree, AdpRot and its
// derivatives, rotation-wave matrices), then the atoms of the position from the model atoms
// FirstAt..LastAt for composite part Part; they go to the slots after NAtAll.
void setpos(int Im, int Ip, int J, int FirstAt, int LastAt, int Part);

}  // namespace vorn
