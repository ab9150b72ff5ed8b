// Measures the shown items of a dialog: every label (of a field or a box, and the dialog's own
// texts) wholly inside the dialog and clear of every box and every other label, every box (edit
// window, check or radio box, button face) inside the dialog, and every button's text inside its
// face. Gives one line per fault, empty when the layout holds.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "platform/blocks/but.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/grc.h"
#include "platform/blocks/worksp.h"
#include "platform/strings/fieldtext.h"
#include "platform/window/drawing.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/quest.h"

namespace layouttest {

struct Box {
  float xmin, xmax, ymin, ymax;
  std::string what;
};

inline bool overlap(const Box& a, const Box& b, float tx, float ty) {
  return a.xmin + tx < b.xmax && b.xmin + tx < a.xmax && a.ymin + ty < b.ymax && b.ymin + ty < a.ymax;
}
inline bool inside(const Box& a, const Box& d, float tx, float ty) {
  return a.xmin >= d.xmin - tx && a.xmax <= d.xmax + tx && a.ymin >= d.ymin - ty && a.ymax <= d.ymax + ty;
}
inline std::string describe(const Box& b) {
  char buf[96];
  std::snprintf(buf, sizeof buf, " [%.1f..%.1f x %.1f..%.1f]", b.xmin, b.xmax, b.ymin, b.ymax);
  return b.what + buf;
}

// The letters of LABEL drawn at (X, Y) of dialog ID with justification JUST.
inline Box labelbox(int id, float x, float y, std::string_view label, std::string_view just, std::string what) {
  const std::string t = vorn::withouthotkey(vorn::usedpart(label));
  float x0 = vorn::fexpixround(vorn::quest.QuestXMin(id)), y0 = vorn::feypixround(vorn::quest.QuestYMin(id));
  Box b{0, 0, 0, 0, std::move(what)};
  float xa, ya, xb, yb;
  vorn::fegettextrectangle(x0 + x, y0 + y, t, just, b.xmin, b.xmax, b.ymin, b.ymax, xa, ya, xb, yb);
  // The rectangle has a pixel of margin on each side; the letters' cell height is the line's.
  const float p = vorn::worksp.PixelWidth;
  b.xmin += p;
  b.xmax -= p;
  const float yc = 0.5f * (b.ymin + b.ymax), h = 0.5f * vorn::grc.CharHeight;
  b.ymin = yc - h;
  b.ymax = yc + h;
  return b;
}

inline std::vector<std::string> layoutfaults(int id) {
  using namespace vorn;
  std::vector<Box> boxes, labels;
  for (int i = quest.QuestEdwFr(id); i <= quest.QuestEdwTo(id); ++i) {
    if (edw.EdwState(i) != 1) continue;
    const std::string name = "edit window \"" + std::string(usedpart(edw.EdwLabel(i))) + "\"";
    boxes.push_back({edw.EdwXMin(i), edw.EdwXMax(i), edw.EdwYMin(i), edw.EdwYMax(i), name});
    if (!usedpart(edw.EdwLabel(i)).empty())
      labels.push_back(labelbox(id, edw.EdwLabelX(i), edw.EdwLabelY(i), edw.EdwLabel(i), edw.EdwLabelJust(i),
                                "label of " + name));
  }
  for (int i = quest.QuestCrwFr(id); i <= quest.QuestCrwTo(id); ++i) {
    if (cross.CrwState(i) < 1 || cross.CrwState(i) > 3) continue;
    const std::string name = "box \"" + std::string(usedpart(cross.CrwText(i))) + "\"";
    boxes.push_back({cross.CrwXMin(i), cross.CrwXMax(i), cross.CrwYMin(i), cross.CrwYMax(i), name});
    if (!usedpart(cross.CrwText(i)).empty())
      labels.push_back(labelbox(id, cross.CrwLabelX(i), cross.CrwLabelY(i), cross.CrwText(i), cross.CrwLabelJust(i),
                                "label of " + name));
  }
  for (const QuestText& t : quest.QuestTexts(id))
    if (!usedpart(t.Text).empty())
      labels.push_back(labelbox(id, t.X - quest.QuestXMin(id), t.Y - quest.QuestYMin(id), t.Text,
                                std::string(1, t.Just), "text \"" + t.Text + "\""));
  std::vector<std::string> faults;
  for (int i = quest.QuestButtonFr(id); i <= quest.QuestButtonTo(id); ++i) {
    if (but.ButtonState(i) < 1 || but.ButtonState(i) > 3) continue;
    const std::string text(usedpart(but.ButtonText(i)));
    Box face{but.ButtonXMin(i), but.ButtonXMax(i), but.ButtonYMin(i), but.ButtonYMax(i), "button \"" + text + "\""};
    if (fetxlengthunder(text) > face.xmax - face.xmin) faults.push_back("text wider than its face: " + describe(face));
    boxes.push_back(face);
  }
  const Box dialog{quest.QuestXMin(id), quest.QuestXMax(id), quest.QuestYMin(id), quest.QuestYMax(id), "dialog"};
  const float tx = worksp.PixelWidth, ty = worksp.PixelHeight;
  for (const Box& b : boxes)
    if (!inside(b, dialog, tx, ty)) faults.push_back("outside the dialog: " + describe(b) + " in " + describe(dialog));
  // Labels clear of each other; a text drawn again at its place is one text.
  for (std::size_t a = 0; a < labels.size(); ++a)
    for (std::size_t b = a + 1; b < labels.size(); ++b)
      if (overlap(labels[a], labels[b], tx, ty) && describe(labels[a]) != describe(labels[b]))
        faults.push_back(describe(labels[a]) + " over " + describe(labels[b]));
  for (const Box& l : labels) {
    if (!inside(l, dialog, tx, ty)) faults.push_back("outside the dialog: " + describe(l) + " in " + describe(dialog));
    for (const Box& b : boxes)
      if (overlap(l, b, tx, ty)) faults.push_back(describe(l) + " covered by " + describe(b));
  }
  return faults;
}

}  // namespace layouttest
