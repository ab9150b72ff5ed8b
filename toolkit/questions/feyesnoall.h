// Four-button questions: "Yes", "No" and two answers that hold for the rest of a run.
// Without graphics the question goes to the console, the program waits for Enter and the
// preselected answer is returned.
#pragma once
#include <string_view>

namespace vorn {

// answer 1 "Yes", 2 "No", 3 "Yes to all", 4 "No to all"; defaultanswer 1 to 4 is preselected.
void feyesnoall(float x, float y, std::string_view question, int defaultanswer, int& answer);
// answer 1 "Yes", 2 "No", 3 "Yes+start", 4 "No+start".
void feyesnostart(float x, float y, std::string_view question, int defaultanswer, int& answer);

}  // namespace vorn
