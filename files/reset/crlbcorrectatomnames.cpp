/*
 * Lets the user make the atom names unique in a dialog that edits cm4.Atom directly. Thirty edit
 * windows serve as a page over the whole atom list; Dialog maps windows to atoms, marks repeated
 * names and takes typed text back. The event loop handles edits, paging, renaming and reset, and
 * Ok is refused while a name still occurs twice. iom40 is called at the end in a way that depends
 * on how the dialog was left.
 */
#include "files/reset/crlbcorrectatomnames.h"

#include <algorithm>
#include <string>

#include "crystal/atoms/atomnames.h"
#include "crystal/model/cm4.h"
#include "files/m40/iom40.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "platform/blocks/updownc.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestupdown.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

constexpr int Page = 30;

// Atom numbers k run from 1 to this sum and slot() turns them into storage places: with NAtInd 40,
// k = 40 is slot 40 and k = 41 is slot 501.
int count() { return cm4.NAtInd + cm4.NAtMol; }

// Atom k: the independent atoms of all phases, then the atoms of molecules from slot 501.
int slot(int k) { return k <= cm4.NAtInd ? k : k - cm4.NAtInd + 500; }

// Looks backwards only, so the first atom of a repeated name stays unmarked and the later ones are
// flagged.
bool earlierequal(int k) {
  for (int i = 1; i < k; ++i)
    if (eqigcase(cm4.Atom(slot(i)), cm4.Atom(slot(k)))) return true;
  return false;
}

// The mark replaces the two closing blanks, so the label stays 7 characters wide.
std::string label(int k) {
  std::string text;
  recwrite("(i3,a2,2x)", {k, nty(k)}, text);
  if (earlierequal(k)) text = text.substr(0, 5) + "!!";
  return text;
}

bool duplicates() {
  const int n = count();
  for (int k = 2; k <= n; ++k)
    if (earlierequal(k)) return true;
  return false;
}

// Window first + j - 1 shows atom f + j - 1, which relies on the 30 edit windows having
// consecutive numbers. With f = 31 the fifth window belongs to atom 35.
struct Dialog {
  int id = 0;
  int first = 0;  // dialog-local number of the first edit window
  int down = 0, up = 0;
  int rename = 0, reset = 0;
  int f = 1;

  int last() const { return std::min(f + Page - 1, count()); }

  // The whole page is relabelled because one new name can set or clear the mark of other atoms.
  void labels() {
    for (int j = 1; j <= Page; ++j)
      if (f + j - 1 <= count()) fequestedwlabelchange(id, first + j - 1, label(f + j - 1));
  }

  void show() {
    const int n = count();
    for (int j = 1; j <= Page; ++j) {
      const int k = f + j - 1;
      if (k <= n)
        fequeststringedwopen(first + j - 1, usedpart(cm4.Atom(slot(k))));
      else
        fequestedwclose(first + j - 1);
    }
    // The arrows exist only when there is more than one page; each opens in state 1 if there is a
    // page in its direction and in state 3 if not.
    if (n > Page) {
      fequestupdownopen(down, last() < n ? 1 : 3);
      fequestupdownopen(up, f == 1 ? 3 : 1);
    }
    labels();
  }

  // The text of edit window i as the name of its atom.
  void take(int i) {
    // The reverse of the mapping in show(); a window past the last atom is ignored.
    const int k = f + i - first;
    if (k < 1 || k > count()) return;
    std::string name = edwstringquest(i).substr(0, 8);
    name = std::string(usedpart(name));
    uprat(name);
    // The window gets the normalised text back, so it shows the name as it is stored.
    fequeststringedwopen(i, name);
    std::string& atom = cm4.Atom(slot(k));
    if (!eqigcase(name, atom)) {
      atom = tofield(name, 8);
      labels();
    }
  }
};

}  // namespace

void crlbcorrectatomnames(int& ich) {
  Dialog d;
  d.id = nextquestid();
  if (d.id == 0) {
    ich = 1;
    return;
  }
  const int n = count();
  fequestcreate(d.id, -1.f, -1.f, 230.f, 0, 11, "Some of these atom names are not unique, please correct them", 1,
                colors.ColorLightGray, 0, 0);
  if (n > Page) {
    fequestupdownmake(d.id, 213.f, 0, defsize.UpDownXd, defsize.UpDownYd, "down");
    d.down = updownc.UpDownLastMade;
    fequestupdownmake(d.id, 5.f, 0, defsize.UpDownXd, defsize.UpDownYd, "up");
    d.up = updownc.UpDownLastMade;
  }
  for (int j = 1; j <= Page; ++j) {
    const int c = (j - 1) / 10, line = (j - 1) % 10 + 1;
    fequestedwmake(d.id, 5.f + 75.f * c, line, 30.f + 75.f * c, line, label(j), "L", 40.f, defsize.EdwYd, 1);
    if (j == 1) d.first = edw.EdwLastMade;
  }
  const std::string names[2] = {"%Rename to \"atom_type\"+number", "R%eset"};
  const float w0 = fetxlengthunder(names[0]) + 10.f, w1 = fetxlengthunder(names[1]) + 10.f;
  // Centres the two buttons and their gap of 10 in the width of 230: widths 100 and 40 give x0 =
  // 115 - 75 = 40, with 40 left over on the right.
  const float x0 = 115.f - (w0 + w1 + 10.f) / 2.f;
  fequestbuttonmake(d.id, x0, 11, w0, defsize.ButYd, names[0]);
  d.rename = but.ButtonLastMade;
  fequestbuttonopen(d.rename, 1);
  fequestbuttonmake(d.id, x0 + w0 + 10.f, 11, w1, defsize.ButYd, names[1]);
  d.reset = but.ButtonLastMade;
  fequestbuttonopen(d.reset, 1);
  d.show();

  int flag = 0;
  for (;;) {
    fequestevent(d.id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    const int c = event.CheckNumber;
    if (event.CheckType == kEventEditWindow && c >= d.first && c < d.first + Page) {
      // The event that left the window (a button, Ok) goes on after the name is taken.
      d.take(c);
      continue;
    }
    if (event.CheckType == kEventUpDown && n > Page && (c == d.down || c == d.up)) {
      // With 70 atoms the pages start at 1, 31 and 61.
      d.f += c == d.down ? Page : -Page;
      d.f = std::max(1, d.f);
      d.show();
      eventdone();
      continue;
    }
    if (event.CheckType == kEventButton && (c == d.rename || c == d.reset)) {
      if (c == d.rename) {
        renameatomsaccordingtoatomtype(n);
      } else {
        units.ErrFlag = 0;
        iom40(0, 0);
      }
      fequestbuttonoff(c);
      d.show();
      eventdone();
      continue;
    }
    if (event.CheckType == kEventButton && but.ButtonFr + c - 1 == quest.OkButton) {
      // Takes the visible windows once more before the test, so that duplicates() judges what the
      // user sees. The test itself covers the atoms of all pages.
      for (int j = 0; j < Page && d.f + j <= count(); ++j) d.take(d.first + j);
      if (duplicates()) {
        fechybne(-1.f, -1.f, "problem was not yet fully solved", " ", 0, 2);
        fequestbuttonoff(c);
        eventdone();
        continue;
      }
      // Accepting does not leave the loop here: the next fequestevent reports the end through
      // kCheckEnded.
      quest.QuestCheck(d.id) = 0;
      continue;
    }
    nebylosetren();
  }
  fequestremove(d.id);
  units.ErrFlag = 0;
  // The names were changed in memory while the dialog ran, so leaving without Ok makes the same
  // call as the Reset button to drop them.
  iom40(ich == 0 ? 1 : 0, 0);
}

// Opens the dialog only when iom40 leaves ErrFlag at -1; any other value is passed on unchanged.
// After the dialog the flag is 0 if it was accepted and 1 if not.
void iom40uniquenames() {
  iom40(0, 0);
  if (units.ErrFlag != -1) return;
  int ich = 0;
  crlbcorrectatomnames(ich);
  units.ErrFlag = ich != 0 ? 1 : 0;
}

}  // namespace vorn
