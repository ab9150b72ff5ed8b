// Writing the "contour" block of the command file from the planes, curves and drawatom
// commands of the displayed map, and the questions asked when it was changed.
#pragma once
#include <string>

namespace vorn {

void conwritekeys();
// kind 0 a changed plane without a name, 1 a changed named plane, 2 changed drawatom
// commands. name: blank to discard, "##normal##" to save the drawatom commands, else the
// name to save the plane under.
void conwritekeyssaveas(int kind, std::string& name);
// conwritekeyssaveas(1) and the plane it names made current.
void conwritekeyssaveaswithrepeat(std::string& name);
// The save questions of dopiskeys for the block (writekeyscalls.contoursave).
int conwritekeyssave(int mode);

}  // namespace vorn
