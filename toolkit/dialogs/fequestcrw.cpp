/*
 * Keeps a dialog's check, radio and symbol boxes in the shared cross arrays and leaves their
 * drawing to the fecrw calls. Callers count from 1 within the dialog; adding CrwFr - 1 gives the
 * array slot. A box is made first, then opened, which draws label and box, and later closed. A
 * label is erased from its stored text and position, so these must not change while it is on
 * screen.
 */
#include "toolkit/dialogs/fequestcrw.h"

#include <string>

#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/window/drawing.h"
#include "platform/strings/fieldtext.h"
#include "toolkit/widgets/fecrw.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/draw/ferewritestring.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

int global(int i) { return cross.CrwFr + i - 1; }
bool valid(int g) { return g >= 1 && g <= MaxCrw; }
bool blank(std::string_view t) { return usedpart(t).empty(); }

void drawlabel(int id, int g) {
  feoutstunder(id, cross.CrwLabelX(g), cross.CrwLabelY(g), usedpart(cross.CrwText(g)), cross.CrwLabelJust(g),
               colors.ColorBlack, colors.ColorBlack, cross.CrwHotKey(g));
}

// What feoutstunder drew: the text without its hot-key marker.
void eraselabel(int id, int g) {
  std::string t = withouthotkey(usedpart(cross.CrwText(g)));
  fetexterase(id, cross.CrwLabelX(g), cross.CrwLabelY(g), t, cross.CrwLabelJust(g), colors.ColorLightGray);
}

void make(int id, float xl, float yl, float xb, float yb, std::string_view label, std::string_view just,
          float xd, float yd, int check, int group) {
  if (id < 1 || id > MaxQuest || cross.CrwMax >= MaxCrw) return;
  int g = ++cross.CrwMax;
  // Back to the dialog's own number: with CrwFr 11, slot 13 gives 3. A refused make leaves the
  // previous number here.
  cross.CrwLastMade = g - cross.CrwFr + 1;
  quest.QuestCrwTo(id) = g;
  cross.CrwCheck(g) = check;
  cross.CrwText(g) = tofield(label, 75);
  cross.CrwLabelJust(g) = tofield(just.empty() ? std::string_view("L") : just.substr(0, 1), 1);
  cross.CrwLabelX(g) = xl;
  cross.CrwLabelY(g) = yl;
  cross.CrwGroup(g) = group;
  // Type 2 keeps its "##c" text from being drawn as a label: opening and closing handle labels for
  // type 1 only.
  cross.CrwType(g) = usedpart(label).size() >= 2 && label.substr(0, 2) == "##" ? 2 : 1;
  cross.CrwHotKey(g) = " ";
  fecrwmake(g, id, xb, yb, xd, yd);
}

}  // namespace

void fequestcrwmake(int id, float xl, int linel, float xb, int lineb, std::string_view label,
                    std::string_view just, float xd, float yd, int check, int group) {
  // The box is placed by its lower edge: a line at y 50 and yd 10 give 45.
  make(id, xl, questyposition(id, linel), xb, questyposition(id, lineb) - yd / 2, label, just, xd, yd, check,
       group);
}

void fequestabscrwmake(int id, float xl, float yl, float xb, float yb, std::string_view label,
                       std::string_view just, float xd, float yd, int check, int group) {
  make(id, xl, yl, xb, yb, label, just, xd, yd, check, group);
}

void fequestcrwopen(int i, bool on) {
  int g = global(i);
  if (!valid(g)) return;
  if (cross.CrwType(g) == 1 && !blank(cross.CrwText(g))) drawlabel(quest.QuestLast, g);
  else cross.CrwHotKey(g) = " ";
  fecrwopen(g, on);
}

void fequestcrwon(int i) { fecrwon(global(i)); }
void fequestcrwoff(int i) { fecrwoff(global(i)); }

void fequestcrwclose(int i) {
  // Tested before the slot is computed: with CrwFr 11, number 0 would be slot 10, which valid()
  // accepts though it lies before this dialog's boxes.
  if (i <= 0) return;
  int g = global(i);
  if (!valid(g)) return;
  int s = cross.CrwState(g);
  // The state is read before fecrwclose; 4 and 0 skip the erasing, so closing twice does not wipe
  // the label's place again.
  if (!blank(cross.CrwText(g)) && s != 4 && s != 0 && cross.CrwType(g) == 1) eraselabel(quest.QuestLast, g);
  cross.CrwHotKey(g) = " ";
  fecrwclose(g);
}

void fequestcrwlabelchange(int id, int i, std::string_view label) {
  int g = global(i);
  if (!valid(g)) return;
  // The old label goes first, since eraselabel reads the text replaced below.
  if (!blank(cross.CrwText(g))) eraselabel(id, g);
  if (blank(label)) {
    cross.CrwHotKey(g) = " ";
    return;
  }
  cross.CrwText(g) = tofield(label, 75);
  drawlabel(id, g);
}

// A number outside the table answers false here and 0 in the queries below.
bool crwlogicquest(int i) { return valid(global(i)) && cross.CrwOn(global(i)); }
int crwstatequest(int i) { return valid(global(i)) ? cross.CrwState(global(i)) : 0; }
float crwxminquest(int i) { return valid(global(i)) ? cross.CrwXMin(global(i)) : 0.f; }
float crwxmaxquest(int i) { return valid(global(i)) ? cross.CrwXMax(global(i)) : 0.f; }
float crwyminquest(int i) { return valid(global(i)) ? cross.CrwYMin(global(i)) : 0.f; }
float crwymaxquest(int i) { return valid(global(i)) ? cross.CrwYMax(global(i)) : 0.f; }

}  // namespace vorn
