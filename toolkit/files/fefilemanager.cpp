/*
 * Runs a dialog with directories on the left and files or structures on the right, and gives back
 * the chosen name. A Manager holds the widget numbers, the filter and two temporary list files;
 * its enter method moves the process to baskeys.CurrentDir and has fedir rewrite the list files
 * that the two list windows show. A change of directory records backdir before it overwrites
 * CurrentDir, so that enter can return when the change fails. fefilemanager loops over the
 * dialog's events, turns them into such steps, and at the end restores the starting directory
 * where its result calls for it.
 */
#include "toolkit/files/fefilemanager.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/blocks/baskeys.h"
#include "platform/messages/batchrecords.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/files/createtmpfile.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/files/fechdir.h"
#include "platform/files/fegetcurrentdir.h"
#include "platform/files/fetmpfiles.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/files/getactivedrives.h"
#include "platform/blocks/grc.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "platform/blocks/sbw.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/blocks/updownc.h"
#include "platform/files/wholefiles.h"
#include "platform/blocks/worksp.h"
#include "toolkit/files/fedir.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestsbw.h"
#include "toolkit/dialogs/fequestupdown.h"
#include "toolkit/widgets/fesbwstring.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

// A structure line without its colour marker.
std::string withoutmarker(std::string s) {
  // "abc #$color   12" becomes "abc"; a line without a marker is just trimmed.
  const std::size_t p = s.find("#$color");
  if (p != std::string::npos) s.erase(p);
  return trimmed(s);
}

std::string listname(const char* prefix) {
  std::string n = prefix;
  int len = 0;
  createtmpfile(n, len, 0);
  n = std::string(usedpart(n));
  fetmpfilesadd(n);
  return n;
}

void sorry() {
  infow.NInfo = 1;
  infow.TextInfo(1) = tofield("Sorry, the action has not been successful.", 75);
  feinfoout(-1.f, -1.f, "INFORMATION");
}

// The name typed in the second dialog, blank after Esc.
std::string asksubdir() {
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 150.f, 0, 1, " ", 0, colors.ColorLightGray, 0, 0);
  const char* label = "New subdirectory";
  const float xe = 5.f + fetxlengthunder(label) + 3.f;
  fequestedwmake(id, 5.f, 1, xe, 1, label, "L", 150.f - 5.f - xe, defsize.EdwYd, 0);
  const int field = edw.EdwLastMade;
  fequeststringedwopen(field, " ");
  int ich = 0;
  fequestevent(id, 0, ich);
  while (event.CheckType != kCheckEnded) {
    nebylosetren();
    fequestevent(id, 1, ich);
  }
  const std::string typed = ich == 0 ? trimmed(edwstringquest(field)) : std::string();
  fequestremove(id);
  return typed;
}

// sbwD and sbwF number the list windows within the dialog, gD and gF index the same windows in the
// sbw block; edwFilter and crwFilter stay 0 in structures mode, where those widgets are not made.
struct Manager {
  int id = 0, mode = 0;
  int sbwD = 0, sbwF = 0, gD = 0, gF = 0;
  int butD = 0, butF = 0, butMake = 0;
  int edwD = 0, edwF = 0, edwDrive = 0, edwFilter = 0;
  int arrow = 0, crwFilter = 0;
  float xdrive = 0.f, xfilterlabel = 0.f;
  bool protectedshown = false;
  std::string dirlist, filelist;
  std::string filter = "*";
  std::string backdir;  // the directory to return to after a failed change

  std::string current() const { return std::string(usedpart(baskeys.CurrentDir)); }
  void setcurrent(const std::string& d) { baskeys.CurrentDir = tofield(d, 256); }

  // protectedshown keeps the labels from being made or removed twice; the removal repeats the
  // positions and texts of the making.
  void protectedlabels(bool show) {
    if (show == protectedshown) return;
    const int line = 15;
    if (show) {
      fequestlabelmake(id, 27.f, line, "Write", "L");
      fequestlabelmake(id, 65.f, line, "protected", "L");
    } else {
      fequestlabelremove(id, 27.f, line, "Write", "L");
      fequestlabelremove(id, 65.f, line, "protected", "L");
    }
    protectedshown = show;
  }

  // "/home/x" gives "/" when DirSeparator is '/', and "C:\data" gives "C:".
  std::string drivetext() const {
    const std::string d = current();
    if (!d.empty() && d[0] == baskeys.DirSeparator) return std::string(1, baskeys.DirSeparator);
    return d.substr(0, 2);
  }

  void build(std::string_view title, const std::string& name) {
    id = nextquestid();
    fequestcreate(id, -1.f, -1.f, 220.f, 13, 4, title, 0, colors.ColorLightGray, 0, 0);
    const float rows = 14.f * defsize.MenuLineYd;
    fequestlabelmake(id, 51.f, 1, "Directory", "C");
    fequestsbwmake(id, 5.f, 14, 92.f, rows);
    sbwD = sbw.SbwLastMade;
    gD = sbw.SbwMax;
    // Lets the fields under the lists reach the right edge of the scroll bar; 92, the width asked
    // for the list, serves when the bar does not lie beyond the list.
    const float width = sbw.SbwBarXMax(1, gD) > sbw.SbwXMax(gD) ? sbw.SbwBarXMax(1, gD) - sbw.SbwXMin(gD) : 92.f;
    fequestbuttonmake(id, 51.f - defsize.ButYd / 2.f, 15, defsize.ButYd, defsize.ButYd, "#");
    butD = but.ButtonLastMade;
    fequestedwmake(id, 5.f, 16, 5.f, 16, " ", "L", width, defsize.EdwYd, 1);
    edwD = edw.EdwLastMade;
    fequestlabelmake(id, 161.f, 1, mode == 0 ? "File" : "Structure", "C");
    fequestsbwmake(id, 115.f, 14, 92.f, rows);
    sbwF = sbw.SbwLastMade;
    gF = sbw.SbwMax;
    fequestbuttonmake(id, 161.f - defsize.ButYd / 2.f, 15, defsize.ButYd, defsize.ButYd, "#");
    butF = but.ButtonLastMade;
    fequestedwmake(id, 115.f, 16, 115.f, 16, " ", "L", width, defsize.EdwYd, 0);
    edwF = edw.EdwLastMade;
    xdrive = 5.f + fetxlengthunder("%Drive") + 12.f;
    fequestedwmake(id, 5.f, 17, xdrive, 17, "%Drive", "L", 20.f, defsize.EdwYd, 0);
    edwDrive = edw.EdwLastMade;
    fequestupdownmake(id, fexpixround(xdrive) - defsize.UpDownXd - 5.f * worksp.PixelWidth, 17, defsize.UpDownXd,
                      defsize.UpDownYd, "up");
    arrow = updownc.UpDownLastMade;
    const char* make = "%Make subdir";
    fequestbuttonmake(id, xdrive + 25.f, 17, fetxlengthunder(make) + 5.f, defsize.ButYd, make);
    butMake = but.ButtonLastMade;
    if (mode == 0) {
      const char* use = "Use %filter";
      const float xlabel = 115.f + defsize.CheckXd + 3.f;
      fequestcrwmake(id, xlabel, 17, 115.f, 17, use, "L", defsize.CheckXd, defsize.CheckYd, 1, 0);
      crwFilter = cross.CrwLastMade;
      xfilterlabel = xlabel + fetxlengthunder(use);
      fequestedwmake(id, xfilterlabel, 17, xfilterlabel + fetxlengthunder(" =>") + 3.f, 17, " =>", "L", 30.f,
                     defsize.EdwYd, 1);
      edwFilter = edw.EdwLastMade;
      fequestcrwopen(crwFilter, filter != "*");
      if (filter != "*") fequeststringedwopen(edwFilter, filter);
    }
    fequestbuttonopen(butD, 1);
    fequestbuttonopen(butF, 1);
    fequestbuttonopen(butMake, 1);
    fequestupdownopen(arrow, 1);
    fequeststringedwopen(edwDrive, drivetext());
    fequeststringedwopen(edwF, name);
  }

  // Steps 2 to 4: into CurrentDir (or back), then the lists again. True when the loop starts
  // afresh with the focus on the directory field.
  bool enter() {
    bool fresh = false;
    const int r = fechdir(current());
    if (r == 1) {
      const std::string wanted = current();
      // Back to backdir first, so that a relative name is created there and not wherever the
      // failed change left the process.
      fechdir(backdir);
      infow.NInfo = 1;
      infow.TextInfo(1) = tofield("The directory doesn't exist", 75);
      bool made = false;
      if (feyesnoheader(-1.f, -1.f, "Do you want to create it?", 0)) {
        // One directory name, made by the system call itself.
        made = mkdir(wanted.c_str(), 0777) == 0 && fechdir(wanted) != 1;
        if (!made) sorry();
      }
      // Without a new directory CurrentDir still holds the name that failed; it must agree with
      // the process directory again before refresh.
      if (!made) setcurrent(backdir);
      fresh = true;
    } else {
      protectedlabels(r == -1);
    }
    refresh();
    return fresh;
  }

  // fegetcurrentdir replaces a relative CurrentDir such as ".." by the real path for the directory
  // field. The units of both list windows are closed before fedir runs, because it deletes and
  // rewrites the files they read. The name field is reopened with its own text, so a typed name
  // survives a change of directory.
  void refresh() {
    fegetcurrentdir();
    closeifopened(sbw.SbwLn(gD));
    closeifopened(sbw.SbwLn(gF));
    fedir(dirlist, filelist, filter, mode);
    fequestsbwmenuopen(sbwD, dirlist, 2);
    fequestsbwmenuopen(sbwF, filelist, 2);
    fequeststringedwopen(edwD, current());
    fequeststringedwopen(edwF, edwstringquest(edwF));
  }

  // Selections count from 1; one outside the list gives an empty string.
  std::string selected(int g) const {
    const int sel = sbw.SbwSel(g);
    if (sel < 1 || sel > sbw.SbwNLines(g)) return std::string();
    return std::string(usedpart(fesbwstring(sel, g)));
  }

  void changeto(const std::string& dir) {
    backdir = current();
    setcurrent(dir);
  }

  // Without graphics: records "TITLE = name" or "File = name" ("Structure = name") fill the
  // name field, "Directory = path" changes the directory; true when the lists were read anew.
  bool batchrecords(std::string_view title) {
    bool fresh = false;
    std::string record, label, value;
    while (batchnextrecord(record) && batchassignment(record, label, value)) {
      const bool dir = batchlabelmatches(label, "Directory");
      // A record meant for another question stays in place: the loop breaks before
      // batchtakerecord, so a later question can still find it.
      if (!dir && !batchlabelmatches(label, title) && !batchlabelmatches(label, mode == 0 ? "File" : "Structure"))
        break;
      batchtakerecord();
      batchnote(std::string(usedpart(title)) + ": " + (dir ? "Directory" : (mode == 0 ? "File" : "Structure")) +
                " = " + value);
      if (dir) {
        changeto(value);
        // enter stands left of || so that it runs for every Directory record, even when fresh is
        // already true.
        fresh = enter() || fresh;
      } else {
        fequeststringedwopen(edwF, value);
      }
    }
    return fresh;
  }

  // The fefilemanager loop calls enter after this in any case, so the lists are read again even
  // when the menu closes without a choice. The new drive is tried at once with fechdir; on failure
  // both CurrentDir and the process directory go back to the old place, so enter does not go on to
  // offer creating the drive as a directory.
  void drive() {
    std::string names[MaxDrives];
    int n = 0;
    getactivedrives(names, n);
    std::vector<std::string> items(names, names + n);
    const int k = femenu(edwxminquest(edwDrive), edwyminquest(edwDrive), items, 1, n, 0, 0, 3);
    fequestupdownoff(arrow);
    if (k < 1) return;
    const std::string kept = current();
    backdir = kept;
    setcurrent(items[static_cast<std::size_t>(k - 1)]);
    if (fechdir(current()) == 1) {
      fechybne(-1.f, -1.f, "The drive isn't accessible", " ", 0, 2);
      setcurrent(kept);
      fechdir(kept);
    }
    fequeststringedwopen(edwDrive, drivetext());
  }
};

}  // namespace

void fefilemanager(std::string_view title, std::string& name, std::string_view filter, int mode, int withpath,
                   int& ich) {
  if (!baskeys.GraphicsOn && batchaskedagain(title)) {
    batchnote(std::string(usedpart(title)) + ": cancelled in batch mode, asked again without a new record");
    ich = 1;
    return;
  }
  Manager m;
  m.mode = mode;
  if (m.current().empty()) fegetcurrentdir();
  const std::string startdir = m.current();
  const std::string callername = name;
  if (mode == 0) {
    m.filter = trimmed(filter);
    // A blank filter counts as "*"; structures mode keeps the default "*", since fedir does not
    // use the mask there.
    if (m.filter.empty()) m.filter = "*";
    mala(m.filter);
  }
  m.dirlist = listname("vdir");
  m.filelist = listname("vfile");
  m.build(title, trimmed(name));
  m.backdir = startdir;
  grc.SbwDoubleClickOn = 1;
  bool fresh = true;
  m.enter();
  for (;;) {
    if (!baskeys.GraphicsOn && m.batchrecords(title)) fresh = true;
    // 0 starts the dialog's event handling afresh, 1 goes on with it; the result of enter in the
    // last round decides.
    fequestevent(m.id, fresh ? 0 : 1, ich);
    fresh = false;
    const int type = event.CheckType, number = event.CheckNumber;
    if (type == kCheckEnded) break;
    int button = 0;
    if (type == kEventButton) button = number;
    // A double click acts as the "#" button under its list; SbwActive is compared with the block
    // indexes gD and gF, not with the dialog's own numbers.
    if (type == kEventScrollDoubleClick) button = sbw.SbwActive == m.gD ? m.butD : (sbw.SbwActive == m.gF ? m.butF : 0);
    if (type == kEventUpDown && number == m.arrow) {
      m.drive();
      fresh = m.enter();
    } else if (type == kEventEditWindow && m.edwFilter != 0 && number == m.edwFilter) {
      const std::string typed = trimmed(edwstringquest(m.edwFilter));
      // Leaving the field with the filter unchanged, apart from case, does not cost a new listing.
      if (!eqigcase(typed, m.filter)) {
        m.filter = typed.empty() ? std::string("*") : typed;
        mala(m.filter);
        fequeststringedwopen(m.edwFilter, m.filter);
        fresh = m.enter();
      }
    } else if (type == kEventCheckBox && m.crwFilter != 0 && number == m.crwFilter) {
      // Ticking opens the field with the present filter, which is "*" after an earlier untick.
      if (crwlogicquest(m.crwFilter)) {
        fequeststringedwopen(m.edwFilter, m.filter);
      } else {
        m.filter = "*";
        fequestedwclose(m.edwFilter);
      }
      fresh = m.enter();
    } else if (type == kEventEditWindow && number == m.edwD) {
      const std::string typed = trimmed(edwstringquest(m.edwD));
      // An unchanged path is no change of directory, so an Enter there keeps its meaning for the
      // dialog.
      if (typed != m.current()) {
        m.changeto(typed);
        fresh = m.enter();
        // The Enter that left the field moved into the directory; it is not the dialog's Ok.
        const bool ok = (event.EventType == kEventButton && event.EventNumberAbs == quest.OkButton) ||
                        (event.EventType == kEventKey && event.EventNumber == 3);
        if (ok) event.EventType = event.EventNumber = event.EventNumberAbs = 0;
      }
    } else if (button != 0 && button == m.butD) {
      const std::string line = m.selected(m.gD);
      if (!line.empty()) {
        m.changeto(line);
        fequestbuttonoff(m.butD);
        fresh = m.enter();
      }
    } else if (button != 0 && button == m.butF) {
      std::string line = m.selected(m.gF);
      if (mode != 0) line = withoutmarker(line);
      fequeststringedwopen(m.edwF, line);
      // EdwFr is the block index of the dialog's first edit window, so this turns the local number
      // into a block index: with EdwFr 10, local number 2 becomes 11.
      quest.QuestEdwFocus = m.edwF + edw.EdwFr - 1;
    } else if (button != 0 && button == m.butMake) {
      fequestbuttonoff(m.butMake);
      const std::string sub = asksubdir();
      if (!sub.empty()) {
        // A directory that exists already is entered as if just made. A relative sub is created in
        // the process directory, which is the one listed.
        if (mkdir(sub.c_str(), 0777) != 0 && errno != EEXIST) {
          sorry();
        } else {
          std::string dir = m.current();
          if (!dir.empty() && dir.back() != baskeys.DirSeparator) dir += baskeys.DirSeparator;
          m.changeto(dir + sub);
          fresh = m.enter();
        }
      }
    } else {
      nebylosetren();
    }
    if (button != 0) fequestbuttonoff(button);
    // A handled event is not dispatched again when the loop resumes.
    if (type != kEventEditWindow) event.EventType = event.EventNumber = event.EventNumberAbs = 0;
  }
  std::string chosen = trimmed(edwstringquest(m.edwF));
  if (mode != 0) chosen = withoutmarker(chosen);
  fequestremove(m.id);
  grc.SbwDoubleClickOn = 0;
  deletefile(m.dirlist);
  deletefile(m.filelist);
  fetmpfilesclear(m.dirlist);
  fetmpfilesclear(m.filelist);
  const std::size_t len = callername.size();
  if (ich != 0) {
    name = callername;
    m.setcurrent(startdir);
    fechdir(startdir);
    fegetcurrentdir();
    return;
  }
  // tofield gives name the length the caller passed in, so that length is the room for the result.
  name = tofield(chosen, static_cast<int>(len));
  // Without withpath the program stays in the directory browsed to, where the bare name is valid.
  if (withpath == 0) return;
  // The path goes in front just when the browse ended in another directory; it must be read before
  // setcurrent puts startdir back.
  if (!chosen.empty() && m.current() != startdir) name = tofield(m.current() + chosen, static_cast<int>(len));
  m.setcurrent(startdir);
  fechdir(startdir);
  fegetcurrentdir();
}

}  // namespace vorn
