// Keyword files of list commands: one command a line, disabled ones with a leading "!",
// comment lines beginning with "#". Named by the structure's base name, "_", the list
// command and ".tmp".
#pragma once
#include <string>
#include <string_view>

namespace vorn {

std::string keywordfilename(std::string_view keyword);
// Writes every command of keyword in block of .l51 into its keyword file.
void makekeywordfile(std::string_view keyword, std::string_view block, int& nenabled, int& ndisabled);
// Writes the keyword file into the block copy on unit 55, long commands as "&" lines, and
// deletes the file.
void mergefiletom50(std::string_view keyword);
// Recounts KeyEnabled(k) and KeyDisabled(k) from the keyword file of KeyName(k).
void updatenumberofcommands(int k);

}  // namespace vorn
