// Dialogs ("quests"): slots, creation, line positions, removal and the unhandled check point.
#pragma once
#include <string_view>

namespace vorn {

// The lowest free slot 1..10, 0 when all are taken; the slot is not reserved.
int nextquestid();
// Quest ID sized by NNAR narrow (9 units) and NWID wide (11 units) lines; x or y < 0 centres it
// on the graph window; COLOUR <= 0 draws nothing. ESC, OK: 0 the standard button, k > 0 the
// k-th button made after this call, < 0 none.
void fequestcreate(int id, float x, float y, float width, int nnar, int nwid, std::string_view title,
                   int check, int colour, int esc, int ok);
// The same with the height of the line area in units.
void fequestabscreate(int id, float x, float y, float width, float height, std::string_view title,
                      int check, int colour, int esc, int ok);
// The same two forms for a tab card's frame and pages: the card is neither suspended nor
// recorded, and while the card is being built the dialog takes its page area and ESC, OK > 0
// are global button indices.
void fekartquestcreate(int id, float x, float y, float width, int nnar, int nwid, std::string_view title,
                       int check, int colour, int esc, int ok);
void fekartquestabscreate(int id, float x, float y, float width, float height, std::string_view title,
                          int check, int colour, int esc, int ok);
// Removes quest ID, which must be the one whose context is loaded; puts the screen under it
// back and loads the parent's context.
void fequestremove(int id);
// The second half of fequestremove: standard buttons, screen, focus and slot.
void fequestremovespect(int id);
// y of the centre of LINE in quest ID, relative to its lower edge; line <= 0 is a position in
// tenths of 12 units below a line.
float questyposition(int id, int line);
// "SelwNumber" forgets the current quest's selection windows.
void fequestreset(std::string_view what);
void fequestupravpocty(int nedw, int ncrw, int nbut, int nupdown, int nselw);
// The box for a check point the caller does not handle; clears the event words.
void nebylosetren();

}  // namespace vorn
