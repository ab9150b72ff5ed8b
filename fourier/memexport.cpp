// The MEM export dialog: a tab card of five pages over the settings block; Ok validates every
// page in turn and writes the file.
#include "fourier/memexport.h"

#include <algorithm>
#include <string>
#include <vector>

#include "crystal/model/cm4.h"
#include "crystal/model/atomy.h"
#include "files/m40/iom40.h"
#include "files/dialogs/selatoms.h"
#include "fourier/memexportdialog.h"
#include "main/componentslots.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/kart.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/units.h"
#include "toolkit/widgets/febutton.h"
#include "toolkit/dialogs/fecompletekart.h"
#include "toolkit/dialogs/fecreatekart.h"
#include "toolkit/dialogs/fecreatelistek.h"
#include "toolkit/dialogs/fedestroykart.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/feprepnilistek.h"

namespace vorn {

namespace {

// True from the creation of the card until it is destroyed; memrefreshdialog does nothing outside
// that span, when there are no pages to show.
bool dialogopen = false;

// The update of the page in front, so its values are kept before another page shows.
void updatepage(int page) {
  const Memexportcmn& m = memexportcmn;
  // The pages are told apart by the numbers memexport stored when it created them; a number that
  // fits none of them updates nothing.
  if (page == m.MemPageGeneral) memgeneralupdate();
  else if (page == m.MemPageMem) memmemupdate();
  else if (page == m.MemPageCf) memcfupdate();
  else if (page == m.MemPagePrior) mempriorupdate();
  else if (page == m.MemPageKelv) memkelvupdate();
}

}  // namespace

int membox(float x, int line, std::string_view label, int group, int check) {
  // Group 0 means a check box, other groups a radio box, and the two have their own sizes. The
  // label starts 3 units to the right of the box.
  const float d = group == 0 ? defsize.CheckXd : defsize.CrwXd;
  fequestcrwmake(kart.KartLastId, x + d + 3.f, line, x, line, label, "L", d,
                 group == 0 ? defsize.CheckYd : defsize.CrwYd, check, group);
  return cross.CrwLastMade;
}

int memwindow(float xl, float x, int line, std::string_view label, float w) {
  fequestedwmake(kart.KartLastId, xl, line, x, line, label, "L", w, defsize.EdwYd, 0);
  return edw.EdwLastMade;
}

void memcursor(int edwlocal) {
  event.EventType = kEventEditWindow;
  event.EventNumber = edwlocal;
  // Numbers on a page count from 1, so with EdwFr = 21 window 3 has the absolute number 23. EdwFr
  // must belong to the page in front.
  event.EventNumberAbs = edw.EdwFr + edwlocal - 1;
}

void memrefuse(int page, int edwlocal, std::string_view text1, std::string_view text2) {
  fechybne(-1.f, -1.f, text1, text2, 0, 2);
  // The page is switched before the cursor event is made, because memcursor works from the window
  // range of the page in front.
  if (page > 0 && page != kart.KartPage) feprepnilistek(page);
  memcursor(edwlocal);
}

bool memblank(int i) { return usedpart(edwstringquest(i)).empty(); }

float memreal(int i) {
  // The empty window is handled before the conversion, so a blank mark and a typed 0 stay
  // distinct.
  if (memblank(i)) return -1.0e30f;
  float x = 0.f;
  fequestrealfromedw(i, x);
  return x;
}

void memselectatoms(bool* flags) {
  iom40(0, 0);
  // An error left by iom40 is dropped here and does not reach the selection.
  units.ErrFlag = 0;
  // The flags have room for MemMaxAtoms entries, so atoms beyond the first 1000 are not offered.
  // The vectors keep at least one element even for a model without atoms.
  const int n = std::min(cm4.NAtInd, MemMaxAtoms);
  std::vector<std::string> names(static_cast<std::size_t>(std::max(n, 1)));
  std::vector<int> types(static_cast<std::size_t>(std::max(n, 1)), 0);
  for (int i = 1; i <= n; ++i) {
    names[static_cast<std::size_t>(i - 1)] = cm4.Atom(i);
    types[static_cast<std::size_t>(i - 1)] = cm4.AtType(i);
  }
  int ich = 0;
  selatoms("Select atoms from atomic part", names.data(), flags, types.data(), n, 1, ich);
}

void memrefreshdialog() {
  if (!dialogopen) return;
  const Memexportcmn& m = memexportcmn;
  // Item numbers are local to a page, so each page must be brought to the front before its open
  // method runs. Output is held back meanwhile, and the card ends on the General page, where the
  // preset buttons are.
  fedeferoutput();
  feprepnilistek(m.MemPageMem);
  memmemopen();
  feprepnilistek(m.MemPageCf);
  memcfopen();
  feprepnilistek(m.MemPagePrior);
  memprioropen();
  feprepnilistek(m.MemPageKelv);
  memkelvopen(m.MemPageKelv);
  feprepnilistek(m.MemPageGeneral);
  memgeneralopen();
  fereleaseoutput();
}

void memexport(std::string& name) {
  Memexportcmn& m = memexportcmn;
  // A given name moves into MemInputFile and MemReadFile is blanked, so the name handed back is
  // blank unless memgeneralcheck chooses another file.
  m.MemReadFile = tofield(name, MemTextLen);
  if (usedpart(m.MemReadFile).empty()) {
    mempresets(0);
  } else {
    m.MemInputFile = m.MemReadFile;
    m.MemReadFile = std::string(MemTextLen, ' ');
  }
  if (existfile(usedpart(m.MemInputFile))) nactimem();
  // Cleared so that the test below sees just a failure of fecreatekart.
  units.ErrFlag = 0;

  fecreatekart(-1.f, -1.f, 220.f, 12, "Create file for TolMEM or Orvanta");
  if (units.ErrFlag != 0) {
    name = m.MemReadFile;
    return;
  }
  dialogopen = true;
  struct Page {
    const char* title;
    int* number;
    void (*make)(int);
    void (*open)();
  };
  // The lambda gives memkelvopen the signature of the other open methods and looks up its page
  // number when called.
  const Page pages[] = {
      {"General", &m.MemPageGeneral, memgeneralmake, memgeneralopen},
      {"MEM", &m.MemPageMem, memmemmake, memmemopen},
      {"Charge flip", &m.MemPageCf, memcfmake, memcfopen},
      {"Prior", &m.MemPagePrior, mempriormake, memprioropen},
      {"Kelv", &m.MemPageKelv, memkelvmake, [] { memkelvopen(memexportcmn.MemPageKelv); }},
  };
  // The page number has to be stored before make and open run, as the Kelv page reads it on
  // opening.
  for (const Page& p : pages) {
    fecreatelistek(p.title, 1);
    *p.number = kart.KartPages;
    p.make(*p.number);
    p.open();
  }
  fecompletekart(1);

  int flag = 0, ich = 0;
  for (;;) {
    int id = kart.KartId;
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;  // ended without Ok: nothing is written
    const int page = kart.KartPage;
    if (event.CheckType == kEventButton && event.CheckNumberAbs == kart.KartOk) {
      febuttonoff(kart.KartOk);
      // The complete methods check the settings, not the windows, so the page in front is stored
      // first. The pages left earlier were stored on the tab change.
      updatepage(page);
      // The old event is cleared before the checks, since a refusal sets a new one that puts the
      // cursor into the offending window; clearing later would lose it.
      event.EventType = event.EventNumber = event.EventNumberAbs = 0;
      int failed = 0;
      memgeneralcomplete(failed);
      if (failed == 0) memmemcomplete(failed);
      if (failed == 0) memcfcomplete(failed);
      if (failed == 0) mempriorcomplete(failed);
      if (failed == 0) memkelvcomplete(failed);
      // The dialog goes on with the page and cursor chosen by memrefuse.
      if (failed != 0) continue;
      writememfile();
      break;
    }
    if (event.CheckType == kEventTabPage) {
      updatepage(page);  // the page being left
      continue;
    }
    if (page == m.MemPageGeneral) {
      int end = 0;
      memgeneralcheck(end);
      // Nothing is written: the dialog closes and name carries the file to read next, for a caller
      // that opens it again.
      if (end != 0) break;
    } else if (page == m.MemPageMem) {
      memmemcheck();
    } else if (page == m.MemPageCf) {
      memcfcheck();
    } else if (page == m.MemPagePrior) {
      mempriorcheck();
    } else if (page == m.MemPageKelv) {
      memkelvcheck(page);
    }
  }
  fedestroykart();
  dialogopen = false;
  name = m.MemReadFile;
}

void installmemexport() { componentslots.memexport = memexport; }

}  // namespace vorn
