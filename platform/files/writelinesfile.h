// A whole text file written from lines, through a copy renamed into place.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// Writes each line followed by LF into name + ".tmp" and renames it over name, so a failure
// leaves the old file. False when the file could not be written (the copy is removed).
bool writelinesfile(std::string_view name, const std::vector<std::string>& lines);

}  // namespace vorn
