// One labelled record of a keyword file, with its numbers in compact form.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// Writes Label and the words of Text after position Pos (blank- or TAB-separated, each cut
// to 80 characters) joined by single blanks, at most 256 characters. A word of digits, signs
// and a "." loses its trailing zeros and then its "." (90.0000 -> 90, -0.0000 -> -0).
// Pos ends at the end of Text. A failed write sets ErrFlag = 1.
void writelabeledrecord(int unit, std::string_view label, std::string_view text, int& pos);
// The record that writelabeledrecord writes, without writing it.
std::string labeledrecord(std::string_view label, std::string_view text, int& pos);

}  // namespace vorn
