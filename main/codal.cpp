/*
 * Obtains the next menu command as three numbers: title, line and subline, with 0 for no subline.
 * In graphical mode the handlers turn events into changes of the shared state w, and poststep
 * brings the screen into line with it until w.chosen ends the wait. In batch mode a record such as
 * "title->line->subline" is looked up in the menu tree, and the records after it are queued as its
 * answers. Both ways refuse most commands after a read error of the structure files.
 */
#include "main/codal.h"

#include <cctype>
#include <string>

#include "crystal/model/cm4.h"
#include "crystal/model/phaseswitch.h"
#include "files/reset/vornreset.h"
#include "main/menubar.h"
#include "main/menupaths.h"
#include "main/menutree.h"
#include "main/phasetabs.h"
#include "main/roleta.h"
#include "main/toolbar.h"
#include "main/quit.h"
#include "main/testuzavreni.h"
#include "platform/blocks/baskeys.h"
#include "platform/messages/batchrecords.h"
#include "platform/session/deletepomfiles.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/kit/clock.h"
#include "platform/dll/dllmessages.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/window/feevent.h"
#include "platform/fepc.h"
#include "platform/blocks/ikonc.h"
#include "platform/blocks/infow.h"
#include "crystal/model/metrics.h"
#include "platform/dll/pointer.h"
#include "platform/blocks/units.h"
#include "toolkit/widgets/feikon.h"
#include "toolkit/draw/graphwindow.h"

namespace vorn {

namespace {

// The Run lines are named by their first word only ("Refine" for "%Refine       CtrlR").
std::string firstword(std::string_view s) {
  std::string t = trimmed(s);
  size_t sp = t.find(' ');
  return sp == std::string::npos ? t : t.substr(0, sp);
}

// A blank menu text matches nothing, so an unused place in the menu tree cannot be picked by an
// empty part of a record.
bool matches(std::string_view part, std::string_view text) {
  std::string t = trimmed(text);
  return !t.empty() && eqigprocenta(trimmed(part), t);
}

}  // namespace

// Looks up the parts between the arrows one after the other, each within the entry found before
// it, and the first match wins. The three results are set only when every given part matched;
// after a failure they are all 0.
bool batchcommand(std::string_view record, int& kind, int& menu, int& item) {
  kind = menu = item = 0;
  std::string rec(record.substr(0, 80));
  size_t arrow = rec.find("->");
  if (arrow == std::string::npos) return false;
  std::string titlepart = rec.substr(0, arrow);
  std::string rest = rec.substr(arrow + 2);
  int t = 0;
  for (int i = 1; i <= MenuTitles && t == 0; ++i)
    if (matches(titlepart, menutree.TitleText(i))) t = i;
  if (t == 0) return false;
  std::string linepart = rest, subpart;
  size_t arrow2 = rest.find("->");
  if (arrow2 != std::string::npos) {
    linepart = rest.substr(0, arrow2);
    subpart = rest.substr(arrow2 + 2);
  }
  linepart = linepart.substr(0, 50);
  int l = 0;
  for (int i = 1; i <= MenuLines && l == 0; ++i) {
    const std::string& text = menutree.MenuText(i, t);
    // The string made by firstword lives until the whole condition has been evaluated, so the view
    // that matches gets of it stays valid.
    if (matches(linepart, t == 3 ? firstword(text) : std::string_view(text))) l = i;
  }
  if (l == 0) return false;
  int s = 0;
  // A blank third part counts as absent and leaves item 0, but a third part that matches no
  // subline fails the whole record instead of falling back to the line.
  if (!trimmed(subpart).empty()) {
    for (int i = 1; i <= MenuLines && s == 0; ++i)
      if (matches(subpart, menutree.SubText(i, l, t))) s = i;
    if (s == 0) return false;
  }
  kind = t;
  menu = l;
  item = s;
  return true;
}

namespace {

// The interaction state of one wait; title, line and subline are also the results.
struct Wait {
  int title = 0, line = 0, subline = 0;
  int icon = 0;     // highlighted toolbar icon
  int pending = 0;  // the title whose pull-down is to be shown
  // wantopen is the wish and shown the fact; poststep opens or removes the pull-down to make them
  // agree. chosen ends the wait loop in graphical.
  bool wantopen = false, shown = false, onbar = false, chosen = false;
  int releases = 0;  // button releases on a title since its pull-down opened
};
Wait w;
float hoverdelay = 0.05f;

// True when no event came and the script that supplies them has nothing left; graphical then
// returns with kind, menu and item still 0.
bool dry() { return event.EventType == kEventNone && dllscripted() && dllscriptpending() == 0; }

void drawall() {
  setmenuflags();
  opentoolbar();
  drawmenubar();
}

// Keeps at most one icon lit; with 0 it only puts out the lit one.
void iconon(int i) {
  if (w.icon == i) return;
  if (w.icon > 0) feikonoff(w.icon);
  w.icon = i;
  if (i > 0) feikonon(i);
}

// roleta can change w.line and w.subline, so a caller that needs the old values after the call
// must save them first.
void pulldown(const char* action) {
  roleta(menubar.Edge(w.title), menubar.Bottom - 2 * worksp.PixelHeight, w.line, w.title, w.subline, action);
}

// A command given directly: a shown pull-down is closed and its title drawn flat first.
void command(int t, int l, int s) {
  if (w.title > 0) {
    if (w.shown) {
      int line = 0, sub = 0;
      roleta(0.f, 0.f, line, w.title, sub, "remove");
      w.shown = false;
    }
    menubarbutton(w.title, 0);
  }
  w.title = t;
  w.line = l;
  w.subline = s;
  // With pending at 0, the poststep that follows draws the chosen title flat and then returns at
  // the test of chosen, which leaves title, line and subline in place as the result.
  w.pending = 0;
  w.chosen = true;
}

// Moves the menu bar from w.title to w.pending. With title 2 open, pending 3 and wantopen set,
// pull-down 2 is removed and its title drawn with state 0, pull-down 3 is created and its title
// drawn with state 1, and w.title becomes 3. Without wantopen the pending title gets state -1 and
// no pull-down.
void poststep() {
  if (w.title > 0 && (!w.wantopen || w.pending != w.title)) {
    if (w.shown) {
      if (w.chosen) {
        // After a choice the line and subline are the results, so they are kept over the removal,
        // which may change them.
        int line = w.line, sub = w.subline;
        pulldown("remove");
        w.line = line;
        w.subline = sub;
      } else {
        pulldown("remove");
      }
      w.shown = false;
    }
    menubarbutton(w.title, 0);
  }
  if (w.chosen) return;
  if (w.pending > 0) {
    int state = -1;
    if (w.wantopen) {
      if (w.pending != w.title || !w.shown) {
        roleta(menubar.Edge(w.pending), menubar.Bottom - 2 * worksp.PixelHeight, w.line, w.pending, w.subline,
               "create");
        w.shown = true;
      }
      state = 1;
    }
    menubarbutton(w.pending, state);
  }
  w.title = w.pending;
  if (w.title == 0) w.line = w.subline = 0;
}

// The range is tested before the menu tree is indexed, because w.line is 0 while no line is
// selected.
bool lineon(int l) { return l >= 1 && l <= MenuLines && menutree.LineOn(l, w.title) != 0; }
bool subon(int s) { return s >= 1 && s <= MenuLines && menutree.SubOn(s, w.line, w.title) != 0; }
int nsub() { return w.line >= 1 && w.line <= MenuLines ? menutree.NSub(w.line, w.title) : 0; }

// The next or previous enabled icon, or the same one when there is none.
int nexticon(int from, int step) {
  // The search stops at icon 1 or 9 and does not wrap round; states 1 and 2 both count as enabled.
  for (int i = from + step; i >= 1 && i <= 9; i += step)
    if (ikonc.IkonState(i) == 1 || ikonc.IkonState(i) == 2) return i;
  return from;
}

void updown(bool up) {
  if (w.title > 0 && w.subline <= 0) {
    const int n = menutree.NLines(w.title);
    if (n < 1) return;
    if (!w.shown) {
      // A title without its pull-down opens it on the last line for up and on the first for down.
      w.line = up ? n : 1;
      w.pending = w.title;
      w.wantopen = true;
      poststep();
    } else {
      w.line = up ? (n + w.line - 2) % n + 1 : w.line % n + 1;
      pulldown("switch");
    }
  } else if (w.title > 0) {
    const int n = nsub();
    if (n < 1) return;
    w.subline = up ? (n + w.subline - 2) % n + 1 : w.subline % n + 1;
    pulldown("switch");
  } else if (w.icon > 0) {
    iconon(nexticon(w.icon, up ? -1 : 1));
  }
}

void character(int code) {
  if (w.title == 0) return;
  const char c = static_cast<char>(std::tolower(code & 0xFF));
  if (c == ' ') return;
  if (!subrol.Open) {
    std::size_t p = menutree.HotKeys(w.title).find(c);
    // The place of a letter in the hot-key string is its line number less one, so the string must
    // keep the order of the lines.
    const int l = p == std::string::npos ? 0 : static_cast<int>(p) + 1;
    if (l < 1 || l > menutree.NLines(w.title)) return;
    if (menutree.NSub(l, w.title) == 0) {
      if (lineon(l)) command(w.title, l, 0);
    } else if (w.shown) {
      // A line with sublines is no command by itself: its letter selects the line and its first
      // subline in the open pull-down.
      w.line = l;
      w.subline = 1;
      pulldown("switch");
    }
  } else {
    std::size_t p = menutree.SubHotKeys(w.line, w.title).find(c);
    const int s = p == std::string::npos ? 0 : static_cast<int>(p) + 1;
    if (s >= 1 && s <= nsub() && subon(s)) command(w.title, w.line, s);
  }
  poststep();
}

void mouse(int n) {
  const float x = event.XPos, y = event.YPos;
  if (n == 1 && w.icon > 0) iconon(0);
  // Only a press (1) or a release (2) clears pending. A move (5) leaves it at the open title, and
  // that keeps a move from choosing a line further down.
  if (n == 1 || n == 2) w.pending = 0;
  if (int t = menubartitle(x, y); t > 0) {
    w.onbar = true;
    iconon(0);
    if (n == 2) {
      if (w.shown) {
        // The release that ends the opening click finds releases at 0 and keeps the pull-down
        // open. The release of a second click on the same title finds 1 and closes it.
        w.wantopen = w.releases == 0;
        ++w.releases;
      }
      w.pending = t;
      poststep();
    } else if (n == 1) {
      w.wantopen = true;
      if (!w.shown) w.releases = 0;
      w.pending = t;
      poststep();
    } else if (t != w.title) {
      // A move to another title takes an open pull-down along; with none open, only the marking
      // with state -1 moves.
      if (w.shown) {
        w.pending = t;
        poststep();
      } else {
        if (w.title > 0 && menubar.TitleState(w.title) == -1) menubarbutton(w.title, 0);
        menubarbutton(t, -1);
        w.title = w.pending = t;
      }
    }
    return;
  }
  if (w.title == 0) {
    if (n == 1 && metrics.NPhase > 1)
      if (int p = phasetab(x, y); p > 0) restorephase(p);
    metrics.KPhaseBasic = metrics.KPhase;
    return;
  }
  if (!w.shown) {
    if (w.onbar) {
      w.pending = 0;
      w.wantopen = false;
      poststep();
    }
    return;
  }
  pulldown("test");
  // A line can be chosen only if it is enabled and either has no sublines or has an enabled one
  // selected.
  if (w.line > 0 && w.pending == 0 && lineon(w.line) && (nsub() == 0 || (w.subline > 0 && subon(w.subline)))) {
    w.chosen = true;
  } else if ((n == 1 || n == 2) && w.line > 0 && w.subline >= 0) {
    // A press or release on a disabled line, or on a line still without a subline, keeps the
    // pull-down open. One that hits no line leaves pending at 0, and poststep closes the menu.
    w.pending = w.title;
    return;
  }
  poststep();
}

// A pointer move over the open pull-down while its second level waits for the pointer:
// events are taken without waiting until the pointer has rested for the hover delay. False
// when another event came, which is then handled in its own right.
bool hover() {
  float ref = fegetsystemtime() / 1000.f;
  for (;;) {
    mainmenuwaiting(true);
    feevent(1);
    mainmenuwaiting(false);
    if (event.EventType != kEventNone && !(event.EventType == kEventPointer && event.EventNumber == 5)) return false;
    if (event.EventType == kEventNone) {
      // Scripted events bring no resting pointer to wait for, so a missing event ends the delay at
      // once.
      if (dllscripted()) return true;
      fewait(0.01f);
    }
    const float now = fegetsystemtime() / 1000.f;
    if (now - ref >= hoverdelay) return true;
    int l = 0, s = 0;
    roleta(0.f, 0.f, l, w.title, s, "check");
    // Over the line already selected the start time moves along with the clock, so the delay runs
    // only while the pointer is off that line.
    if (l == w.line) ref = now;
  }
}

// One event of the wait.
void handle() {
  if (event.EventType == kEventPointer && event.EventNumber == 5 && subrol.Open && w.subline <= 0 && hover()) {
    // The last feevent in hover has overwritten the event, so the pointer move is put back for the
    // branches below.
    event.EventType = kEventPointer;
    event.EventNumber = 5;
  }
  const int t = event.EventType, n = event.EventNumber;
  if (t == kEventIcon && !w.shown) {
    iconon(n);
    w.pending = 0;
    poststep();
  } else if (t == kEventPointer && n == 3) {
    w.subline = 0;
    const int i = toolbaricon(event.XPos, event.YPos);
    if (i == 4 || i == 5 || i == 7) command(3, 9, i == 4 ? 1 : (i == 5 ? 2 : 3));
    else if (i == 0) command(3, 3, 0);
    if (w.chosen) poststep();
  } else if (t == kEventIcon || (t == kEventPointer && (n == 1 || n == 2 || n == 5))) {
    mouse(t == kEventIcon ? 1 : n);
  } else if (t == kEventKey && (n == 1 || n == 2)) {
    updown(n == 1);
  } else if (t == kEventPointer && n == 6) {
    if (w.icon > 0 && toolbaricon(event.XPos, event.YPos) == w.icon) {
      fewait(0.1f);
      command(3, w.icon, 0);
      poststep();
    }
  } else if (t == kEventKey && n == 3) {
    if (w.title > 0 && w.line > 0) {
      if (lineon(w.line) && (nsub() == 0 || (w.subline > 0 && subon(w.subline)))) {
        command(w.title, w.line, nsub() == 0 ? 0 : w.subline);
        poststep();
      }
    } else if (w.icon > 0) {
      command(3, w.icon, 0);
      poststep();
    }
  } else if (t == kEventKey && n == 13) {
    // The first such key removes the pull-down but leaves its title pending, so poststep marks it
    // with -1; the next one clears pending and with it the title.
    if (w.pending > 0) {
      if (w.shown) w.wantopen = false;
      else w.pending = 0;
    }
    poststep();
  } else if (t == kEventKey && (n == 4 || n == 5)) {
    if (w.title > 0) {
      const bool left = n == 5;
      // Left from a subline returns to the first level, and right from the first level enters an
      // open second one. In all other cases the key goes to the neighbouring title.
      const bool totitle = left ? (!subrol.Open || w.subline <= 0) : (!subrol.Open || w.subline > 0);
      if (totitle) {
        // The five titles form a ring: left from 1 gives (1 + 3) % 5 + 1 = 5, and right from 5
        // gives 5 % 5 + 1 = 1.
        w.pending = left ? (w.title + 3) % 5 + 1 : w.title % 5 + 1;
        w.line = 1;
        w.subline = 0;
      } else {
        w.subline = left ? 0 : 1;
        pulldown("switch");
      }
      poststep();
    }
  } else if (t == kEventChar) {
    character(n);
  } else if (t == kEventKey && n == 19) {
    // F10 opens the first pull-down, or closes the one shown.
    w.onbar = false;
    w.pending = w.title > 0 ? 0 : 1;
    w.line = 1;
    w.subline = 0;
    w.wantopen = w.pending > 0;
    poststep();
  } else if (t == kEventAltKey) {
    w.onbar = false;
    const char c = static_cast<char>(std::tolower(n & 0xFF));
    std::size_t p = c == ' ' || c == 0 ? std::string::npos : menubar.TitleHot.find(c);
    if (p != std::string::npos) {
      w.pending = static_cast<int>(p) + 1;
      w.line = 1;
      w.subline = 0;
      w.wantopen = true;
      poststep();
    }
  } else if (t == kEventCtrlKey) {
    const char c = static_cast<char>(std::tolower(n & 0xFF));
    std::size_t p = c == ' ' ? std::string::npos : menubar.ToolHotKeys.find(c);
    if (p != std::string::npos && p < 9) {
      command(3, static_cast<int>(p) + 1, 0);
      poststep();
    }
  }
}

void startwait() {
  grc.DoubleClickOn = true;
  event.EventLive = true;
  event.EventBusyCursor = false;
  femouseshape(0);
  w = Wait{};
}

// Commands allowed after a read error of the structure files.
bool afterreaderror(int kind, int menu) {
  // The numbers are positions in the menu tree, so a change in the order of its titles or lines
  // must be followed here and in the text of readerrorwarning.
  return kind == 1 || kind == 2 || (kind == 5 && (menu == 1 || menu == 10 || menu == 12));
}

void readerrorwarning() {
  const char* which = units.ReadErrM40 != 0 ? "M40" : (units.ReadErrM41 != 0 ? "M41" : "M50");
  infow.NInfo = 3;
  infow.TextInfo(1) = tofield(std::string("Due to the previous error which has occurred during reading ") + which, 75);
  infow.TextInfo(2) = tofield("only \"File\", \"Edit\" or  \"Tools->Recover\" commands can be used", 75);
  infow.TextInfo(3) = tofield("to correct error(s) or change the structure.", 75);
  feinfoout(-1.f, -1.f, "WARNING");
}

// The model's multipole parameters need basic data for charge densities.
bool densitiesconsistent(int kind) {
  if (cm4.MultipoleMax <= 0 || baskeys.MultipoleModel != 0) return true;
  fechybne(-1.f, -1.f, "the inconsistency of M40 and m50", "M40 for charge densities, but M50 not", 0, 2);
  // After the message only commands under titles 1 and 2 go ahead; for others the caller drops the
  // command and takes a new one.
  return kind == 1 || kind == 2;
}

void graphical(int& kind, int& menu, int& item) {
  hoverdelay = baskeys.OsCode <= 0 ? 0.15f : 0.05f;
  drawall();
  for (;;) {
    startwait();
    while (!w.chosen) {
      // Redraws the tabs when the current phase differs from the one they were drawn for; a
      // TabPhase of -1 forces this.
      if (metrics.NPhase > 1 && metrics.KPhase != menubar.TabPhase) {
        drawphasetabs();
        drawall();
      }
      mainmenuwaiting(true);
      feevent(0);
      mainmenuwaiting(false);
      if (dry()) {
        if (w.shown) pulldown("remove");
        removetoolbar();
        grc.DoubleClickOn = false;
        event.EventLive = false;
        event.EventBusyCursor = true;
        return;
      }
      handle();
    }
    vornreset();
    fedeferoutput();
    if ((units.ReadErrM40 != 0 || units.ReadErrM41 != 0 || units.ReadErrM50 != 0) &&
        !afterreaderror(w.title, w.line)) {
      readerrorwarning();
      // startwait clears w and with it the number of the lit icon, so the icon must be put out
      // before the next wait.
      if (w.icon > 0) feikonoff(w.icon);
      continue;
    }
    removetoolbar();
    femakegrwin(0.f, 0.f, 14.f, 0.f);
    fereleaseoutput();
    fedeferoutput();
    grc.DoubleClickOn = false;
    event.EventLive = false;
    event.EventBusyCursor = true;
    if (!densitiesconsistent(w.title)) {
      menubar.TabPhase = -1;
      drawall();
      continue;
    }
    kind = w.title;
    menu = w.line;
    item = w.subline;
    return;
  }
}

// The next record of the command file; false at its end or at a record it cannot read.
std::string pushedback;
bool haspushedback = false;

// Gives back the record that batchchoice read too far before it reads a new one, so no menu path
// is lost between two commands.
bool nextrecord(std::string& record) {
  if (haspushedback) {
    haspushedback = false;
    record = pushedback;
    return true;
  }
  return baskeys.BatchUnit > 0 && unitreadrecord(baskeys.BatchUnit, record) == UnitOk;
}

// A menu path takes the records after it that name no path: its answers and values.
void batchchoice(int& kind, int& menu, int& item) {
  for (;;) {
    std::string record;
    // The end of the command file ends the run as Exit does.
    if (!nextrecord(record)) quitsequence(0);
    // Only the menu path is cut to 80 characters; the answers read below are not.
    record = record.substr(0, 80);
    if (trimmed(record).empty()) continue;
    if (record.find("->") == std::string::npos) {
      batchwarning(record, "follows no menu command");
      continue;
    }
    if (!batchcommand(record, kind, menu, item)) {
      batchwarning(record, "matches no menu command", "the nearest menu paths are " + batchquoted(nearestmenupaths(record)));
      continue;
    }
    batchcommandstart(record);
    std::string next;
    while (nextrecord(next)) {
      // An answer keeps its whole value (a file name of up to 256 characters).
      if (next.find("->") != std::string::npos) {
        // Any record with an arrow ends the answers, so an answer cannot itself contain "->". The
        // record is kept for the next call, as it is the next menu path.
        pushedback = next;
        haspushedback = true;
        break;
      }
      if (!trimmed(next).empty()) batchaddrecord(next);
    }
    if ((units.ReadErrM40 != 0 || units.ReadErrM41 != 0 || units.ReadErrM50 != 0) && !afterreaderror(kind, menu)) {
      // A command on a model that failed to read would write that half-read model back; it
      // is refused, and the run has failed.
      readerrorwarning();
      batcherror();
      // The answers were queued before the command was refused, so they are cleared up here and do
      // not reach the next command.
      batchleftover();
      continue;
    }
    if (!densitiesconsistent(kind)) {
      batchleftover();
      continue;
    }
    return;
  }
}

}  // namespace

void codal(int& kind, int& menu, int& item) {
  kind = menu = item = 0;
  // What the last command did not take is named before anything else can ask for it.
  if (!baskeys.GraphicsOn) batchleftover();
  subrol.Open = 0;
  testuzavreni();
  vornreset();
  setmenutexts();
  // No phase has this number, so with several phases the first pass of the wait loop draws the
  // tabs.
  menubar.TabPhase = -1;
  if (baskeys.GraphicsOn) {
    graphical(kind, menu, item);
    return;
  }
  batchchoice(kind, menu, item);
}

}  // namespace vorn
