// The event wait: the one place where the program waits for the user.
#pragma once

namespace vorn {

// Mode 0 waits for an event; a positive mode takes queued messages until one gives an event
// and returns EventType 0 when the queue is empty; -1 records the start of a timed wait and
// polls; -2 polls like -1 without recording the start and without releasing deferred drawing.
void feevent(int mode);

// The open control of the current dialog whose hot key is the character C (either case): the
// event record names it as a press of it would; false (the record untouched) when none has it.
bool fehotkey(int c);

// What the close box and Alt+F4 do outside the listing viewer. The main program sets the
// slot: true gives the waiting loop an Esc key (a dialog or an editor leaves as by its Esc);
// false means the request was dealt with (asked and answered No) and the wait goes on. Without
// a slot the program ends at once.
using CloseRequestSlot = bool (*)();
void setcloserequestslot(CloseRequestSlot slot);
// What the end of the session (SIGTERM) does: the main program ends as its Exit does, without a
// question. Without a slot the program ends at once.
using EndSessionSlot = void (*)();
void setendsessionslot(EndSessionSlot slot);
// True when the last event taken was such a request given as Esc, so that an editor can ask
// before the Esc drops its edits.
bool feeventcloseasesc();

// Forgets the last reported pointer move, the double-click place and the window position
// (tests, and a new window).
void resetfeevent();

}  // namespace vorn
