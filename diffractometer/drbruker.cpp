/*
 * Offers a small menu of Bruker tools and implements the one that looks up reflections by their
 * indices in a *.mul file. drbrukermul picks the file and guards the working directory,
 * drbrukermulrun opens it on a unit, and MulSearch runs the dialog, reading records through
 * mulrecordread and showing them as the six lines of mullines. The lines on display are remembered
 * in the shared infow.TextInfo, which has to be blanked before a dialog starts. The directory of
 * the last file chosen is kept in drbrukerkeep between calls.
 */
#include "diffractometer/drbruker.h"

#include <cmath>
#include <string>

#include "diffractometer/drkumaindex.h"
#include "diffractometer/drkumarefine.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/files/fechdir.h"
#include "platform/files/fegetcurrentdir.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/files/fefilemanager.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

Drbrukerkeep drbrukerkeep;

void resetdrbrukerkeep() { drbrukerkeep = Drbrukerkeep{}; }

// Blank lines, lines starting with '!' and lines that do not fit the format give false. The fields
// are read into a local record first, so r is untouched on failure.
bool mulrecordread(const std::string& line, MulRecord& r) {
  if (line.empty() || line[0] == '!' || usedpart(line).empty()) return false;
  MulRecord m;
  const int rc = recread("(3i4,2f8.0,i4,51x,2f7.2,f8.2,2f7.2,f8.2,18x,2f7.2,i2,74x,2f8.3,i4)", line,
                         {recarrin(m.h, 3), recarrin(m.x, 2), m.run, recarrin(m.observed, 3),
                          recarrin(m.predicted, 3), m.a[0], m.a[1], m.scanaxis, m.a[2], m.a[3], m.overlap});
  if (rc != RecOk) return false;
  r = m;
  return true;
}

// The name is cut at its first underscore, or at its first dot when it has none: ab_0m.mul and
// ab.mul both give ab.
std::string mulframebase(const std::string& name) {
  std::size_t end = name.find('_');
  if (end == std::string::npos) end = name.find('.');
  return end == std::string::npos ? name : name.substr(0, end);
}

std::vector<std::string> mullines(const MulRecord& found, const MulRecord* partner, const std::string& base) {
  std::vector<std::string> l(6);
  const char* axis = found.scanaxis == 2 ? "omega" : "phi";
  recwrite("(a,3i4,2f10.2,1x,a,i3)", {"Reflection:", recarr(found.h, 3), recarr(found.x, 2), axis, found.overlap},
           l[0]);
  if (partner != nullptr)
    recwrite("(a,3i4,2f10.2,1x,a,i3)",
             {"Ovelaped  :", recarr(partner->h, 3), recarr(partner->x, 2), axis, partner->overlap}, l[1]);
  else
    l[1] = "Ovelaped  : --- --- ---";
  const bool omega = found.scanaxis == 2;
  // a[1] belongs to the scan axis and a[3] to the other one, so the two swap places to keep omega
  // before phi in the line whichever axis was scanned.
  recwrite("(a,4f9.3)",
           {"Angles    :", found.a[0], omega ? found.a[1] : found.a[3], omega ? found.a[3] : found.a[1], found.a[2]},
           l[2]);
  recwrite("(a,3f9.3,i4)", {"Observed  :", recarr(found.observed, 3), found.run}, l[3]);
  recwrite("(a,3f9.3)", {"Predicted :", recarr(found.predicted, 3)}, l[4]);
  std::string part;
  recwrite("('_',i2,'_',i4,'.sfrm')", {found.run, static_cast<int>(std::lround(found.observed[2]))}, part);
  // The integer fields are padded with blanks, which become zeros here: run 1 and an observed
  // third value of 23.4 give _01_0023.sfrm. This is done before base is joined on, so blanks in
  // base survive.
  for (char& c : part)
    if (c == ' ') c = '0';
  l[5] = "File      :" + base + part;
  return l;
}

namespace {

// The search dialog over the file open on unit.
class MulSearch {
 public:
  // The unit is borrowed: drbrukermulrun opens it before the dialog and closes it after run
  // returns.
  MulSearch(int unit, std::string base) : unit_(unit), base_(std::move(base)) {}
  void run() {
    id_ = nextquestid();
    fequestabscreate(id_, -1.f, -1.f, 200.f, 84.f, " ", 0, colors.ColorLightGray, 0, -1);
    const std::string label = "%Select indices";
    const float xe = 5.f + fetxlengthunder(label) + 5.f;
    fequestabsedwmake(id_, 5.f, Top, xe, Top - defsize.EdwYd / 2.f, label, "L", 60.f, defsize.EdwYd, 0);
    field_ = edw.EdwLastMade;
    fequestabsbuttonmake(id_, xe + 70.f, Top - defsize.ButYd / 2.f, 45.f, defsize.ButYd, "%Find");
    find_ = but.ButtonLastMade;
    fequestbuttonopen(find_, 1);
    fequestabslinemake(id_, Top - 9.f);
    openfield();
    int ich = 0, flag = 0;
    for (;;) {
      fequestevent(id_, flag, ich);
      flag = 1;
      if (event.CheckType == kCheckEnded) break;
      // Type and number are copied before eventdone, so the test below does not depend on what
      // that call leaves in event.
      const int type = event.CheckType, number = event.CheckNumber;
      eventdone();
      if (type != kEventButton || number != find_) continue;
      // The first press reads the indices and goes straight on to the first match; later presses
      // continue from the current position in the file.
      if (!scanning_) start();
      scan();
      fequestbuttonoff(find_);
    }
    fequestremove(id_);
  }

 private:
  static constexpr float Top = 76.f;
  float liney(int i) const { return Top - 9.f - 9.f * static_cast<float>(i); }
  void openfield() {
    const int none[3] = {};
    fequestintaedwopen(field_, none, 3, true);
  }
  void start() {
    fequestintafromedw(field_, want_);
    fequestedwclose(field_);
    // The label text is kept in sought_ because stop needs the same string to remove the label
    // again.
    sought_.clear();
    recwrite("(a,3i4)", {"Indices to search for: ", recarr(want_, 3)}, sought_);
    fequestabslabelmake(id_, 5.f, Top, sought_, "L");
    havepartner_ = false;
    // Each new search starts at the top of the file, wherever the previous one ended.
    unitrewind(unit_);
    scanning_ = true;
  }
  // The next reflection record; false at the end of the file or when a line cannot be read.
  bool next(MulRecord& r) {
    std::string line;
    while (unitreadrecord(unit_, line) == UnitOk)
      if (mulrecordread(line, r)) return true;
    return false;
  }
  void stop() {
    scanning_ = false;
    fequestbuttonlabelchange(find_, "%Find");
    fequestabslabelremove(id_, 5.f, Top, sought_, "L");
    openfield();
  }
  void show(const std::vector<std::string>& lines) {
    for (int i = 1; i <= 6; i++) {
      const std::string now(usedpart(lines[static_cast<size_t>(i - 1)]));
      // TextInfo holds what is on display, since a label is removed by its old text; the entry is
      // then overwritten with the new line, padded to 75 characters.
      const std::string old(usedpart(infow.TextInfo(i)));
      if (!old.empty()) fequestabslabelremove(id_, 5.f, liney(i), old, "L");
      infow.TextInfo(i) = tofield(now, 75);
      if (!now.empty()) fequestabslabelmake(id_, 5.f, liney(i), now, "L");
    }
  }
  void scan() {
    MulRecord r;
    while (next(r)) {
      if (r.h[0] != want_[0] || r.h[1] != want_[1] || r.h[2] != want_[2]) {
        // A negative overlap ties a record to the one after it. It is remembered here in case that
        // next record is the match, and any other record clears the flag.
        havepartner_ = r.overlap < 0;
        if (havepartner_) partner_ = r;
        continue;
      }
      // When the match itself carries the negative overlap, its partner is the record that
      // follows, which replaces one remembered earlier.
      if (r.overlap < 0) {
        if (!next(partner_)) break;
        havepartner_ = true;
      }
      show(mullines(r, havepartner_ ? &partner_ : nullptr, base_));
      // Cleared so that the next press does not show this partner beside an unrelated match.
      havepartner_ = false;
      fequestbuttonlabelchange(find_, "%Find next");
      return;
    }
    // Reached when the records run out: the index field opens again for a new search, while the
    // last match stays on display.
    stop();
  }

  int unit_;
  std::string base_;
  int id_ = 0, field_ = 0, find_ = 0;
  int want_[3] = {};
  std::string sought_;
  // scanning_ holds from start to stop, across presses of the button; partner_ has meaning only
  // while havepartner_ is set.
  bool scanning_ = false, havepartner_ = false;
  MulRecord partner_;
};

}  // namespace

void drbrukermulrun(const std::string& name) {
  const int unit = nextlogicnumber();
  // Cleared first so that the test below sees a failure of this open alone, and cleared again on
  // failure so that it does not reach the caller.
  units.ErrFlag = 0;
  openfile(unit, name, "formatted", "old");
  if (units.ErrFlag != 0) {
    units.ErrFlag = 0;
    return;
  }
  // Without this, show would take text left by another user of TextInfo for labels of this dialog.
  for (int i = 1; i <= 6; i++) infow.TextInfo(i) = std::string(75, ' ');
  std::size_t slash = name.find_last_of('/');
  MulSearch(unit, mulframebase(slash == std::string::npos ? name : name.substr(slash + 1))).run();
  closeifopened(unit);
}

void drbrukermul() {
  if (usedpart(baskeys.CurrentDir).empty()) fegetcurrentdir();
  // Directory and structure name are noted here and put back at the end, whether or not a file was
  // chosen.
  const std::string noted = baskeys.CurrentDir.substr(0, 128);
  const std::string structure = file.StructureName;
  const int structurelen = file.StructureNameLen;
  if (!usedpart(drbrukerkeep.MulDir).empty()) {
    fechdir(usedpart(drbrukerkeep.MulDir));
    fegetcurrentdir();
  }
  std::string name;
  int ich = 0;
  fefilemanager("Select the *.mul file", name, "*.mul", 0, 0, ich);
  if (ich == 0 && !usedpart(name).empty()) {
    fegetcurrentdir();
    drbrukerkeep.MulDir = tofield(baskeys.CurrentDir, 128);
    // The search runs before the return to the noted directory, so a name without a path is still
    // looked up where it was chosen.
    drbrukermulrun(std::string(usedpart(name)));
  }
  fechdir(usedpart(noted));
  fegetcurrentdir();
  file.StructureName = structure;
  file.StructureNameLen = structurelen;
}

void drbruker() {
  const std::vector<std::string> items = {"Indexation procedure", "Cell refinement", "Find reflection in *.mul"};
  int k = 0;
  while (k < 1) {
    k = femenu(-1.f, -1.f, items, 1, 3, 0, 0, 30);
    // A menu closed without a choice is shown again, unless no more events are to come; that check
    // keeps the loop from running forever.
    if (k < 1 && fenomoreevents()) return;
  }
  if (k == 1) drkumaindex(2);
  else if (k == 2) drkumarefine(2);
  else drbrukermul();
}

}  // namespace vorn
