/*
 * Manages the selection windows of the current dialog by local number, passing the global index on
 * to the widget calls. Making one extends the shared range by an entry and stores its group and
 * check there; text and selection are later read back from the same record.
 */
#include "toolkit/dialogs/fequestselw.h"

#include "platform/strings/fieldtext.h"
#include "platform/blocks/selw.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/widgets/feselw.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

// No range check here, so functions that touch the record themselves test the result first.
int global(int i) { return i + selw.SelwFr - 1; }

}  // namespace

void fequestabsselwmake(int id, float x, float y, std::string_view text, float w, float h, int check,
                        int group) {
  // When the table is full nothing is made, and SelwLastMade keeps the number of the window
  // before.
  if (selw.SelwMax >= MaxSelw) return;
  const int g = ++selw.SelwMax;
  selw.SelwLastMade = g - selw.SelwFr + 1;
  quest.QuestSelwTo(id) = g;
  // Group and check reach the window only through its record, since feselwmake is not given them.
  selw.SelwGroup(g) = group;
  selw.SelwCheck(g) = check;
  feselwmake(g, id, x, y, w, h, text);
}

void fequestselwmake(int id, float x, int line, std::string_view text, float w, float h, int check, int group) {
  if (line == 1) ++quest.QuestSelwGroup;
  // Turns the centre of the line into a lower edge: position 50 and height 10 give y 45. GROUP is
  // passed on as given; the counter raised above does not replace it.
  fequestabsselwmake(id, x, questyposition(id, line) - h / 2, text, w, h, check, group);
}

void fequestselwopen(int i, bool on) { feselwopen(global(i), on); }

void fequestselwon(int i) { feselwon(global(i)); }

void fequestselwoff(int i) { feselwoff(global(i)); }

void fequestselwchange(int i) { feselwchange(global(i)); }

void fequestselwchangetext(int i, std::string_view text) {
  const int g = global(i);
  if (g < 1 || g > MaxSelw) return;
  // The selection is read before the window is closed, so that it can be reopened with it.
  const bool on = selw.SelwOn(g);
  feselwclose(g);
  selw.SelwText(g) = tofield(text, 80);
  feselwopen(g, on);
}

void fequestselwclose(int i) {
  if (i > 0) feselwclose(global(i));
}

void fequestselwremove(int i) { feselwremove(global(i)); }

bool selwlogicquest(int i) {
  const int g = global(i);
  return g >= 1 && g <= MaxSelw && selw.SelwOn(g);
}

std::string selwtextquest(int i) {
  const int g = global(i);
  // A number out of range yields 80 blanks, the width to which fequestselwchangetext pads its
  // text.
  return g >= 1 && g <= MaxSelw ? selw.SelwText(g) : std::string(80, ' ');
}

}  // namespace vorn
