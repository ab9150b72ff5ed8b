// The drives that can be chosen in the file manager.
#pragma once
#include <string>

namespace vorn {

constexpr int MaxDrives = 26;

// names[0..n-1] (room for MaxDrives) receive the drives in letter order, each as its letter
// and ":"; a file system with one root and no drive letters gives the root "/" alone.
void getactivedrives(std::string* names, int& n);

}  // namespace vorn
