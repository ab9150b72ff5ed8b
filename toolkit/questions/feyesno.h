// Yes/no questions. Without graphics the lines go to the console, the program waits for
// Enter and the preselected answer is returned.
#pragma once
#include <string_view>

namespace vorn {

// default 1 preselects Yes. nlines 0: the question alone; -n: the first n lines of TextInfo
// above it; +n: below it.
bool feyeno(float x, float y, std::string_view question, int defaultanswer, int nlines);
bool feyesno(float x, float y, std::string_view question, int defaultanswer);
bool feyesnoheader(float x, float y, std::string_view question, int defaultanswer);
bool feyesnolong(float x, float y, std::string_view question, int defaultanswer);
// Sets the centred yes/no box as the question of the platform layer (overwriting on a move).
void installfeyesno();
// The answer a check point's key gives a question: Y (1) or N (0), either case and with Alt
// too; -1 for any other event.
int feyesnoletter(int type, int number);

}  // namespace vorn
