/*
 * Manages the scroll windows of the current dialog by local number, translating it to a global
 * index before the widget calls. A window is made first, then opened on a file as menu or text,
 * shown and selected in, and at last closed or removed. SbwActive follows along: opening a window
 * sets it, closing or removing that window clears it.
 */
#include "toolkit/dialogs/fequestsbw.h"

#include <algorithm>
#include <string>

#include "platform/fepc.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/unitnumbers.h"
#include "platform/files/wholefiles.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/widgets/fesbw.h"
#include "toolkit/widgets/fesbwshow.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

// With SbwFr 4, window 2 is index 5. A result outside 1..MaxSbw becomes 0, on which the callers do
// nothing.
int global(int i) {
  int g = i + sbw.SbwFr - 1;
  return g >= 1 && g <= MaxSbw ? g : 0;
}

void make(int id, float x, float y, float width, float height) {
  // A sixth window would have no record: it is not made.
  if (sbw.SbwMax >= MaxSbw || id < 1 || id > MaxQuest) return;
  // The range grows before the window is made, and QuestSbwTo follows it so that the dialog's
  // range includes the new window.
  ++sbw.SbwMax;
  sbw.SbwLastMade = sbw.SbwMax - sbw.SbwFr + 1;
  quest.QuestSbwTo(id) = sbw.SbwMax;
  fesbwmake(sbw.SbwMax, id, x, y, width, height);
}

// The row of the page that shows LINE.
int row(int g, int line) { return std::min(line, sbw.SbwNLines(g)) - sbw.SbwFirst(g) + 1; }

}  // namespace

void fequestsbwmake(int id, float x, int line, float width, float height) {
  make(id, x, questyposition(id, line), width, height);
}

void fequestabssbwmake(int id, float x, float y, float width, float height) { make(id, x, y, width, height); }

void fequestsbwmenuopen(int i, std::string_view file, int cut) {
  int g = global(i);
  if (g == 0) return;
  // The name must be stored before the open call, which receives only the window's index. It is
  // kept as a field of 256 characters.
  sbw.SbwFile(g) = tofield(file, 256);
  fesbwmenuopen(g, cut);
  sbw.SbwActive = g;
}

void fequestsbwtextopen(int i, int nrows, std::string_view file) {
  int g = global(i);
  if (g == 0) return;
  sbw.SbwFile(g) = tofield(file, 256);
  fesbwtextopen(g, nrows);
  sbw.SbwActive = g;
}

void fequestsbwshow(int i, int first) {
  if (int g = global(i)) fesbwshow(g, first);
}

void fequestsbwitemon(int i, int line) {
  if (int g = global(i)) fesbwitemon(g, row(g, line));
}

void fequestsbwitemoff(int i, int line) {
  int g = global(i);
  // A line beyond the end is ignored here, not moved to the last one as in fequestsbwitemon.
  if (g != 0 && line <= sbw.SbwNLines(g)) fesbwitemoff(g, row(g, line));
}

void fequestsbwclose(int i) {
  if (i <= 0) return;
  int g = global(i);
  if (g == 0) return;
  if (sbw.SbwActive == g) sbw.SbwActive = 0;
  fesbwclose(g);
}

void fequestsbwremove(int i) {
  int g = global(i);
  if (g == 0) return;
  closeifopened(sbw.SbwLn(g));
  sbw.SbwLn(g) = 0;
  sbw.SbwLineStart(g).clear();
  sbw.SbwFile(g) = std::string(256, ' ');
  if (sbw.SbwActive == g) sbw.SbwActive = 0;
  fesbwremove(g);
}

void fequestsbwitemseldel(int i) {
  int g = global(i);
  if (g == 0 || sbw.SbwType(g) != 1) return;
  // Position, selection and name are copied first, because reopening the menu writes the window's
  // record anew.
  int first = sbw.SbwFirst(g), sel = sbw.SbwSel(g);
  std::string file(usedpart(sbw.SbwFile(g)));
  // The window's file is closed before its lines are rewritten on disk.
  closeifopened(sbw.SbwLn(g));
  sbw.SbwLn(g) = 0;
  if (sel >= 1) deletelinesfromfile(file, sel, sel);
  fequestsbwmenuopen(i, file, 2);
  fequestsbwshow(i, first);
  fequestsbwitemoff(i, sbw.SbwFirst(g));
  fequestsbwitemon(i, sel);
}

}  // namespace vorn
