// Push buttons of the current dialog, by dialog-local number.
#pragma once
#include <string_view>

namespace vorn {

// A button W x H with its left edge at X, centred on LINE of dialog ID; closed.
void fequestbuttonmake(int id, float x, int line, float w, float h, std::string_view label);
// The same with Y the lower edge relative to the dialog.
void fequestabsbuttonmake(int id, float x, float y, float w, float h, std::string_view label);
void fequestbuttonopen(int i, int state);
void fequestbuttonon(int i);
void fequestbuttonoff(int i);
void fequestbuttondisable(int i);
// Nothing for i <= 0.
void fequestbuttonclose(int i);
void fequestbuttonselect(int i);
void fequestbuttondeselect(int i);
void fequestbuttonremove(int i);
// A closed button only stores the label; an open one is drawn again with it.
void fequestbuttonlabelchange(int i, std::string_view label);
int buttonstatequest(int i);
float buttonxminquest(int i);
float buttonxmaxquest(int i);
float buttonyminquest(int i);
float buttonymaxquest(int i);

}  // namespace vorn
