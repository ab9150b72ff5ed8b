// Finding a component's command block in the command file open on CommandUnit.
#pragma once
#include <string_view>

namespace vorn {

// Reads on from the file's position to the block of keyword that serves the current phase,
// and its title line into BlockTitle. ich 1 found, 0 when the file ended first.
void najdi(std::string_view keyword, int& ich);
// True when the line (80 characters) is the head of that block for the current phase.
bool najdihead(std::string_view line, std::string_view keyword);

}  // namespace vorn
