// Reading a command block into the keyword table `nactic`, and the line rules it shares with
// the keyword files of list commands.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// Opens the command file l51 on CommandUnit and finds the block of keyword in it. False when the
// file cannot be opened (ErrFlag set) or holds no such block (the unit closed again).
bool opencommandblock(const std::string& l51, std::string_view keyword);
// Reads from unit (after the block's title line). ich 0: "end" read or reading failed;
// otherwise the slot of a list command whose whole text is in KeyCommand. Called again until
// ich is 0.
void nacticommon(int unit, int& ich);

// Drops a remark: text from a "!" after the first non-blank character to the end.
void cutremark(std::string& line);
// Joins line to command when it continues it (leading "&", or command ending with "+" or "-"),
// with the sign rules; the command is kept to 256 characters. False when it does not continue.
bool continuecommand(std::string& command, const std::string& line);

}  // namespace vorn
