// The dialog "Define parameters for movie".
#pragma once
#include <string>

namespace vorn {

// The section range, pause, repeats and the recording of the frames into movie and
// commhc.HardCopy; ich 0 after Ok, 1 after Esc.
void condefmovie(int& ich);
// The radix of a chosen frame file: the extension and a trailing "_" with digits removed.
std::string movieradix(const std::string& name);

}  // namespace vorn
