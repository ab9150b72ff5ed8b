/*
 * Lets callers work with push buttons by their number within the current dialog, translating it to
 * an index in the shared button table and passing it to the widget routines. Making a button
 * extends the current dialog's run in that table, which begins at ButtonFr and ends at ButtonMax.
 */
#include "toolkit/dialogs/fequestbutton.h"

#include "platform/blocks/but.h"
#include "platform/strings/fieldtext.h"
#include "toolkit/widgets/febutton.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

// Local numbers start at 1: with ButtonFr 11, button 3 is entry 13.
int global(int i) { return but.ButtonFr + i - 1; }
bool valid(int g) { return g >= 1 && g <= MaxButtons; }

// A full table or a bad ID makes nothing and leaves ButtonLastMade as it was. ID should be the
// dialog whose context is loaded, since ButtonMax belongs to that one while QuestButtonTo is
// written for ID.
void make(int id, float x, float y, float w, float h, std::string_view label) {
  if (id < 1 || id > MaxQuest || but.ButtonMax >= MaxButtons) return;
  ++but.ButtonMax;
  but.ButtonLastMade = but.ButtonMax - but.ButtonFr + 1;
  // Kept in step with ButtonMax because the dialog created in the next slot starts its buttons
  // after this index.
  quest.QuestButtonTo(id) = but.ButtonMax;
  febuttonmake(but.ButtonMax, id, x, y, w, h, label);
}

}  // namespace

void fequestbuttonmake(int id, float x, int line, float w, float h, std::string_view label) {
  make(id, x, questyposition(id, line) - h / 2, w, h, label);
}

void fequestabsbuttonmake(int id, float x, float y, float w, float h, std::string_view label) {
  make(id, x, y, w, h, label);
}

void fequestbuttonopen(int i, int state) { febuttonopen(global(i), state); }
void fequestbuttonon(int i) { febuttonon(global(i)); }
void fequestbuttonoff(int i) { febuttonoff(global(i)); }
void fequestbuttondisable(int i) { febuttondisable(global(i)); }

void fequestbuttonclose(int i) {
  if (i > 0) febuttonclose(global(i));
}

void fequestbuttonselect(int i) { febuttonselect(global(i)); }
void fequestbuttondeselect(int i) { febuttondeselect(global(i)); }
void fequestbuttonremove(int i) { febuttonremove(global(i)); }

void fequestbuttonlabelchange(int i, std::string_view label) {
  int g = global(i);
  if (!valid(g)) return;
  but.ButtonText(g) = tofield(label, 40);
  int state = but.ButtonState(g);
  // For states 4 and 0 the new text is only stored. Otherwise the button is marked 4 and opened
  // again in its former state, which draws the label.
  if (state == 4 || state == 0) return;
  but.ButtonState(g) = 4;
  febuttonopen(g, state);
}

int buttonstatequest(int i) { return valid(global(i)) ? but.ButtonState(global(i)) : 0; }
float buttonxminquest(int i) { return valid(global(i)) ? but.ButtonXMin(global(i)) : 0.f; }
float buttonxmaxquest(int i) { return valid(global(i)) ? but.ButtonXMax(global(i)) : 0.f; }
float buttonyminquest(int i) { return valid(global(i)) ? but.ButtonYMin(global(i)) : 0.f; }
float buttonymaxquest(int i) { return valid(global(i)) ? but.ButtonYMax(global(i)) : 0.f; }

}  // namespace vorn
