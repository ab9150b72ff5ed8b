// The modal loop that runs a dialog until Ok, Esc or a check point, and its state.
#pragma once
#include <string>

namespace vorn {

using QuestCheckArg = void (*)();
using QuestCheckHook = void (*)(QuestCheckArg);
using QuestKartUpdate = void (*)(int old);

// Runs dialog ID; FLAG 0 on the first call, non-zero when resuming after a check point. With
// CheckType 0 on return the dialog has ended: ich 0 Ok, 1 Esc. At a check point ich is 1 when
// the focused edit window had just failed its validation, else 0.
void fequestevent(int& id, int flag, int& ich);
// No event can come any more: graphics off, or a script that has run dry.
bool fenomoreevents();
// The batch log line of dialog ID (how 0 Ok, else cancelled), for a dialog whose caller ends
// it at a check point; nothing with graphics.
void fequestbatchlog(int id, int how);
// The same, calling CHECK(ARG) on every pass while QuestCheckRequest is positive.
void fequesteventwithcheck(int& id, int flag, int& ich, QuestCheckHook check, QuestCheckArg arg);
// The same, calling UPDATE with the page left after each page switch of the tab card.
void fequesteventwithkartupdate(int& id, int flag, int& ich, QuestKartUpdate update);

// Loop state kept between passes and calls; one set, shared by nested loops.
struct QuestLoop {
  int FirstPass = 0;      // hand the focused edit window its caret before waiting
  int CountdownMode = 0;  // feevent mode: 0 plain, -1 start a timed wait, -2 go on with it
  bool CountdownPaused = false;
  std::string CountdownText;   // 43 characters, the digits over ".."
  std::string CountdownShown;  // as drawn, blank when nothing is shown
  int SelwClicked = 0;  // selection window clicked last, for double clicks
  int SbwClicked = 0;   // scroll window clicked last
  int SbwClickTime = 0;  // clock reading of that click, milliseconds
  int FreeArrows = 0;   // up-down arrows of the dialog without an edit window
  QuestCheckHook Check = nullptr;
  QuestCheckArg CheckArg = nullptr;
  QuestKartUpdate Update = nullptr;
  QuestLoop();
};
extern QuestLoop questloop;
void resetquestloop();

}  // namespace vorn
