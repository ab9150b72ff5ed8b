// Names of temporary files: TmpDir, a prefix of the caller, four digits and ".tmp" or ".bmp".
#pragma once
#include <string>

namespace vorn {

// name holds the prefix on entry and the first free name on return (numbers from 0000 up;
// an existing file, even an empty one, is taken); len is its used length. bmp != 0 gives
// ".bmp". The file is not created.
void createtmpfile(std::string& name, int& len, int bmp);
// Appends the decimal digits of n (0 to 9999, no leading zeros) to name without its blanks.
void createtmpfilename(std::string& name, int n);

}  // namespace vorn
