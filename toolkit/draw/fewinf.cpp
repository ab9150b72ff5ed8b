/*
 * Keeps up to ten rectangular read-out boxes on the screen, each with its own saved background.
 * Making a box stores the pixels under it in a temporary file, writing and closing paint over the
 * same rectangle, and removing loads the stored pixels back. The state kept per box decides which
 * of these steps takes effect, and a box number outside 1 to 10 is ignored.
 */
#include "toolkit/draw/fewinf.h"

#include <string>

#include "platform/memory/array1.h"
#include "platform/blocks/colors.h"
#include "platform/files/createtmpfile.h"
#include "platform/window/drawing.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/grc.h"
#include "platform/window/screenareas.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {
constexpr int MaxFields = 10;

struct Field {
  float x1 = 0.f, x2 = 0.f, y1 = 0.f, y2 = 0.f;
  int state = 0;  // 0 not made, 1 made and cleared, 2 made and showing
  // Name of the file holding the saved pixels, blank-padded to 80 characters.
  std::string image = std::string(80, ' ');
};
Arr1<Field, MaxFields> fields;

Field* field(int iw) { return iw >= 1 && iw <= MaxFields ? &fields(iw) : nullptr; }
}  // namespace

void fewinfmake(int iw, int id, float x, float y, float dx, float dy) {
  Field* f = field(iw);
  if (!f) return;
  f->x1 = fexpixround(x);
  f->x2 = fexpixround(x + dx);
  f->y1 = feypixround(y);
  f->y2 = feypixround(y + dy);
  // The offset and the dialog corner are rounded separately, so the sum is built from two pixel
  // positions.
  if (id >= 1 && id <= MaxQuest) {
    const float x0 = fexpixround(quest.QuestXMin(id)), y0 = feypixround(quest.QuestYMin(id));
    f->x1 += x0;
    f->x2 += x0;
    f->y1 += y0;
    f->y2 += y0;
  }
  std::string name = "vnap";
  int len = 0;
  createtmpfile(name, len, 1);
  f->image = tofield(name, 80);
  fesaveimage(f->x1, f->x2, f->y1, f->y2, f->image);
  // State 2 is set before anything is written, so a close straight after making already fills the
  // box.
  f->state = 2;
}

void fewinfwrite(int iw, std::string_view text) {
  Field* f = field(iw);
  if (!f || f->state == 0) return;
  if (!grc.OutputDeferred) fedeferoutput();
  fefillrectangle(f->x1, f->x2, f->y1, f->y2, 4, 0, 0, colors.ColorLightYellow);
  fefillrectangle(f->x1, f->x2, f->y1, f->y2, 0, 0, 0, colors.ColorBlack);
  feoutst(0, f->x1 + 3.f, (f->y1 + f->y2) * .5f, text, "L", colors.ColorBlack);
  fereleaseoutput();
  f->state = 2;
}

void fewinfclose(int iw) {
  Field* f = field(iw);
  // A second close does nothing until text is written again.
  if (!f || f->state != 2) return;
  fefillrectangle(f->x1, f->x2, f->y1, f->y2, 4, 0, 0, colors.ColorLightGray);
  f->state = 1;
}

void fewinfremove(int iw) {
  Field* f = field(iw);
  if (!f || (f->state != 1 && f->state != 2)) return;
  feloadimage(f->x1, f->x2, f->y1, f->y2, f->image, 0);
  // From here writes are ignored until the field is made again.
  f->state = 0;
}

}  // namespace vorn
