// Selection windows of the current dialog, by dialog-local number.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// A line W x H with its left edge at X, centred on LINE of dialog ID, showing TEXT; CHECK
// non-zero makes a click a check point; GROUP 0 list behaviour, else one selected per group.
// Lines made on line 1 are counted in QuestSelwGroup. Closed.
void fequestselwmake(int id, float x, int line, std::string_view text, float w, float h, int check, int group);
// The same with Y the lower edge relative to the dialog, not counted.
void fequestabsselwmake(int id, float x, float y, std::string_view text, float w, float h, int check,
                        int group);
void fequestselwopen(int i, bool on);
void fequestselwon(int i);
void fequestselwoff(int i);
void fequestselwchange(int i);
// New text, drawn open with the selection it had.
void fequestselwchangetext(int i, std::string_view text);
// I <= 0 does nothing.
void fequestselwclose(int i);
void fequestselwremove(int i);
bool selwlogicquest(int i);
std::string selwtextquest(int i);

}  // namespace vorn
