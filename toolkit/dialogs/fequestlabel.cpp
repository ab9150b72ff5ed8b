/*
 * Draws and erases the labels and separator lines of a dialog, with make and remove going through
 * one routine so that both arrive at the same place. A label is also recorded in the dialog's
 * QuestTexts in screen coordinates, and its removal takes the record out again; lines leave no
 * record.
 */
#include "toolkit/dialogs/fequestlabel.h"

#include <cctype>

#include "platform/blocks/colors.h"
#include "platform/window/drawing.h"
#include "platform/strings/fieldtext.h"
#include "toolkit/draw/ferewritestring.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/draw/fetwopixlinehoriz.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

// Position and text are normalised before they are drawn, stored or compared, so a remove with the
// arguments of the make builds an equal record. An id out of range still draws but records
// nothing.
void label(int id, float x, float y, std::string_view text, std::string_view just, bool make) {
  x = fexpixround(x);
  y = feypixround(y);
  text = usedpart(text);
  if (make) feoutst(id, x, y, text, just, colors.ColorBlack);
  else fetexterase(id, x, y, text, just, colors.ColorLightGray);
  if (id < 1 || id > MaxQuest) return;
  std::vector<QuestText>& texts = quest.QuestTexts(id);
  // Only the first letter counts, in either case, so "center" is recorded as C, and an empty or
  // unknown word as L. The cast matters because toupper is undefined for negative char values.
  const char j = just.empty() ? 'L' : static_cast<char>(std::toupper(static_cast<unsigned char>(just[0])));
  const QuestText t{quest.QuestXMin(id) + x, quest.QuestYMin(id) + y, std::string(text), j == 'C' || j == 'R' ? j : 'L'};
  if (make) {
    texts.push_back(t);
    return;
  }
  // Exact comparison of the floats works because both sides come from the same sums, as long as
  // the dialog has not moved in between. One match is erased, so a label made twice keeps one
  // record after a single remove.
  for (auto it = texts.begin(); it != texts.end(); ++it)
    if (it->X == t.X && it->Y == t.Y && it->Text == t.Text) {
      texts.erase(it);
      return;
    }
}

// Y relative to the dialog's lower edge.
void line(int id, float y, bool make) {
  if (id < 1 || id > MaxQuest) return;
  float yy = quest.QuestYMin(id) + y;
  float x1 = quest.QuestXMin(id) + 5.f, x2 = quest.QuestXMax(id) - 5.f;
  if (make) fetwopixlinehoriz(x1, x2, yy, colors.ColorGray, colors.ColorWhite);
  else fetwopixlinehoriz(x1, x2, yy, colors.ColorLightGray, colors.ColorLightGray);
}

}  // namespace

void fequestlabelmake(int id, float x, int ln, std::string_view text, std::string_view just) {
  label(id, x, questyposition(id, ln), text, just, true);
}
void fequestabslabelmake(int id, float x, float y, std::string_view text, std::string_view just) {
  label(id, x, y, text, just, true);
}
void fequestlabelremove(int id, float x, int ln, std::string_view text, std::string_view just) {
  label(id, x, questyposition(id, ln), text, just, false);
}
void fequestabslabelremove(int id, float x, float y, std::string_view text, std::string_view just) {
  label(id, x, y, text, just, false);
}

void fequestlinemake(int id, int ln) { line(id, questyposition(id, ln), true); }
void fequestlineremove(int id, int ln) { line(id, questyposition(id, ln), false); }
void fequestabslinemake(int id, float y) { line(id, feypixround(y), true); }
void fequestabslineremove(int id, float y) { line(id, feypixround(y), false); }
// DY is added here to the line's position without rounding, while the abs form below rounds the
// sum of y and DY.
void fequestpixlinemake(int id, int ln, float dy) { line(id, questyposition(id, ln) + dy, true); }
void fequestpixlineremove(int id, int ln, float dy) { line(id, questyposition(id, ln) + dy, false); }
void fequestabspixlinemake(int id, float y, float dy) { line(id, feypixround(y + dy), true); }
void fequestabspixlineremove(int id, float y, float dy) { line(id, feypixround(y + dy), false); }

}  // namespace vorn
