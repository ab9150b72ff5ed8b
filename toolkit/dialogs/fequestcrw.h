// Check and radio boxes of the current dialog, by dialog-local number.
#pragma once
#include <string_view>

namespace vorn {

// A box XD x YD with its left edge at XB, centred on LINEB, the label at XL on LINEL; GROUP 0
// makes a check box, any other number a radio box of that group; a label "##c" makes a symbol
// box showing c. Closed.
void fequestcrwmake(int id, float xl, int linel, float xb, int lineb, std::string_view label,
                    std::string_view just, float xd, float yd, int check, int group);
// The same with the label's y and the box's lower edge given relative to the dialog.
void fequestabscrwmake(int id, float xl, float yl, float xb, float yb, std::string_view label,
                       std::string_view just, float xd, float yd, int check, int group);
// Draws the label with its hot key, then the box, checked when ON.
void fequestcrwopen(int i, bool on);
void fequestcrwon(int i);
void fequestcrwoff(int i);
// Nothing for i <= 0; the label of an open box is erased once.
void fequestcrwclose(int i);
void fequestcrwlabelchange(int id, int i, std::string_view label);
bool crwlogicquest(int i);
int crwstatequest(int i);
float crwxminquest(int i);
float crwxmaxquest(int i);
float crwyminquest(int i);
float crwymaxquest(int i);

}  // namespace vorn
