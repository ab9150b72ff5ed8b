// Free-standing up-down arrows of the current dialog, by dialog-local number.
#pragma once
#include <string_view>

namespace vorn {

// An arrow W x H with its left edge at X, centred on LINE of dialog ID; KIND "up" for an up
// arrow, anything else a down arrow. Closed; a press raises a check point of kind 4.
void fequestupdownmake(int id, float x, int line, float w, float h, std::string_view kind);
// The same with Y the lower edge relative to the dialog.
void fequestabsupdownmake(int id, float x, float y, float w, float h, std::string_view kind);
// STATE 1 released, 2 pressed, 3 disabled, 4 closed, 0 removed.
void fequestupdownopen(int i, int state);
void fequestupdownoff(int i);

}  // namespace vorn
