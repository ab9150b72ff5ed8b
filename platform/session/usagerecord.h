// Whether a structure exists, and its usage record (base name + ".usd"): one line holding
// "opened" or "closed" and "unlocked" or "locked".
#pragma once
#include <string_view>

namespace vorn {

// True when one of name + ".m40", ".m50", ".m91" exists (an empty one counts as missing).
bool structureexists(std::string_view name);
// The usage record holds the word "opened" (resp. "locked"), ignoring case.
bool structureopened(std::string_view name);
bool getstructurelocked(std::string_view name);
// Rewrites the usage record. openword "opened" or "closed", lockword "unlocked" or "locked";
// any other word (usually "*") keeps the present state. Writes nothing for a blank name, a
// structure without files, or a record that cannot be read.
void changeusdfile(std::string_view name, std::string_view openword, std::string_view lockword);

}  // namespace vorn
