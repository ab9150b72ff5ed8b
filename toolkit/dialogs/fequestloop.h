// The modal loop of a dialog whose check points a callback handles, and the steps of an Ok
// press that is a check point (a dialog made with check 1).
#pragma once
#include <functional>

namespace vorn {

// Runs dialog id until it ends and returns how (0 Ok, 1 Esc). At each check point on the way
// check(type, number) gets event.CheckType and event.CheckNumber; it handles the check point
// (clearing the event words when the loop must not take the event again) or calls
// nebylosetren().
int fequestloop(int& id, const std::function<void(int type, int number)>& check);

// The check point is the press of the dialog's Ok.
bool fequestokpressed(int type, int number);
// The Ok press accepted: the dialog ends at the loop's next pass.
void fequestokaccept(int id);
// The Ok press refused: the button released and the event taken; the dialog goes on.
void fequestokrefuse(int number);

}  // namespace vorn
