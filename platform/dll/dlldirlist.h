// Directory listings: the subdirectories ("D") or the files ("F") of a directory.
// "." and ".." are not listed; names come in ascending order of their bytes, each cut to 128
// characters.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// The number of entries of that kind ("." is the current directory); 0 when it cannot be read.
int DllDirCount(std::string_view dir, char kind);
// Fills names[0..count-1] with at most count entries; the number filled.
int DllDirList(std::string_view dir, char kind, std::string* names, int count);
// Every name of the directory but "." and ".." ("" is the current one), of any kind, in the
// order the system gives them, read once; none when it cannot be read.
std::vector<std::string> dirnames(std::string_view dir);

}  // namespace vorn
