// A command file rewritten whole, as the readers of the older block layouts convert it.
#pragma once
#include <string>
#include <vector>

namespace vorn {

// Writes lines to copy, beside target, and renames it over target, so that a failure leaves
// the old file whole. False when no unit is free or copy cannot be opened, and after a report
// (ErrFlag 1, the copy removed) when writing or renaming fails.
bool rewritecommandfile(const std::string& target, const std::string& copy, const std::vector<std::string>& lines);

}  // namespace vorn
