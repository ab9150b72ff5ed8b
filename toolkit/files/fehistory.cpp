/*
 * Offers the entries of the history file for choice and deletion, then moves to the chosen
 * structure. The edits work on the entries vector alone, with one selection window per entry: the
 * entry at index i belongs to window i + 1. The file on disk changes just after Ok or Focus, so
 * Esc drops the deletions. The result travels through name, focus, the current directory and
 * units.ErrFlag, which callers have to test, since the function returns nothing.
 */
#include "toolkit/files/fehistory.h"

#include <vector>

#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/session/deletepomfiles.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/files/fechdir.h"
#include "platform/files/fegetcurrentdir.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/grc.h"
#include "platform/session/historyfile.h"
#include "platform/messages/messages.h"
#include "platform/files/openfile.h"
#include "platform/blocks/selw.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "platform/blocks/worksp.h"
#include "toolkit/widgets/feselw.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestselw.h"

namespace vorn {

namespace {

// The selection windows 1..n of the dialog show the entries, the first one selected.
void showentries(int id, const std::vector<HistoryEntry>& entries, int maxlen) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const int line = static_cast<int>(i) + 1;
    fequestselwmake(id, 5.f, line, historytext(entries[i], maxlen), 190.f, defsize.SelwYd, 0, 0);
    fequestselwopen(line, line == 1);
  }
}

}  // namespace

void fehistory(std::string& name, int& focus) {
  focus = 0;
  const std::string file(usedpart(worksp.HistoryFile));
  const int unit = nextlogicnumber();
  units.ErrFlag = 0;
  openfile(unit, file, "formatted", "old");
  // openfile reports through ErrFlag, cleared just before; the caller then sees the same non-zero
  // value.
  if (units.ErrFlag != 0) return;
  std::vector<HistoryEntry> entries = readhistory(unit);
  closeifopened(unit);
  // Kept to size the dialog and, at the end, to tell whether entries were deleted.
  const std::size_t nread = entries.size();
  const int maxlen = felengthtx(180.f);

  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 200.f, static_cast<int>(nread), 1, "History", 0, colors.ColorLightGray, 0, 0);
  showentries(id, entries, maxlen);
  const int line = static_cast<int>(nread) + 1;
  fequestbuttonmake(id, 30.f, line, 40.f, defsize.ButYd, "%Delete");
  const int butDelete = but.ButtonLastMade;
  fequestbuttonmake(id, 80.f, line, 40.f, defsize.ButYd, "%Focus");
  const int butFocus = but.ButtonLastMade;
  fequestbuttonmake(id, 130.f, line, 40.f, defsize.ButYd, "%Clear");
  const int butClear = but.ButtonLastMade;
  for (int b : {butDelete, butFocus, butClear}) fequestbuttonopen(b, 1);
  grc.SelwDoubleClickOn = 1;

  int ich = 0;
  fequestevent(id, 0, ich);
  while (event.CheckType != kCheckEnded) {
    const int type = event.CheckType, number = event.CheckNumber;
    if (type == kEventButton && number == butFocus) {
      focus = 1;
      ich = 0;
      break;
    }
    if (type == kEventButton && number == butClear) {
      for (std::size_t i = 0; i < entries.size(); ++i) feselwclose(selw.SelwFr + static_cast<int>(i));
      entries.clear();
    } else if (type == kEventButton && number == butDelete) {
      std::vector<HistoryEntry> kept;
      for (std::size_t i = 0; i < entries.size(); ++i)
        if (!selwlogicquest(static_cast<int>(i) + 1)) kept.push_back(entries[i]);
      const int before = static_cast<int>(entries.size());
      // The numbering starts over so that showentries makes its windows from 1 again; the surplus
      // ones at the end are removed afterwards. With 5 entries before and 3 kept, k runs over 4
      // and 5 and removes SelwFr + 3 and SelwFr + 4.
      fequestreset("SelwNumber");
      entries = kept;
      showentries(id, entries, maxlen);
      for (int k = static_cast<int>(entries.size()) + 1; k <= before; ++k) feselwremove(selw.SelwFr + k - 1);
    } else {
      nebylosetren();
    }
    if (type == kEventButton) fequestbuttonoff(number);
    // Cleared so that the handled press is not acted on again by the next fequestevent.
    event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    fequestevent(id, 1, ich);
  }

  if (ich == 0) {
    // With no entry left there is nothing to choose: name and the directory stay as they were, yet
    // ErrFlag still ends as 0.
    if (entries.empty()) {
      deletefile(file);
    } else {
      // Entry 0 serves when no window is selected.
      std::size_t chosen = 0;
      for (std::size_t i = 0; i < entries.size(); ++i)
        if (selwlogicquest(static_cast<int>(i) + 1)) {
          chosen = i;
          break;
        }
      name = tofield(entries[chosen].name, static_cast<int>(name.size()));
      deletepomfiles();
      fechdir(entries[chosen].dir);
      fegetcurrentdir();
      // Entries can be dropped here but not added or altered, so an equal count means the file is
      // still right.
      if (entries.size() != nread && !writehistory(file, entries)) {
        fechybne(-1.f, -1.f, "the history file \"" + file + "\" cannot be written", " ", 0, 2);
        fequestremove(id);
        grc.SelwDoubleClickOn = 0;
        units.ErrFlag = 1;
        return;
      }
    }
  }
  units.ErrFlag = ich;
  fequestremove(id);
  grc.SelwDoubleClickOn = 0;
}

}  // namespace vorn
