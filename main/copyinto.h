// Files of a new structure written through a copy renamed into place.
#pragma once
#include <string>

namespace vorn {

// When ok, tmp is renamed over target; otherwise, or when that fails, tmp is removed, the
// error names target and ErrFlag is 1. True when target holds the new file.
bool renameintoplace(const std::string& tmp, const std::string& target, bool ok);
// source copied to target through target + ".tmp".
bool copyinto(const std::string& source, const std::string& target);

}  // namespace vorn
