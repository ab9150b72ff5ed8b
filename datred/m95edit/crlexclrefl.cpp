/*
 * Disables or enables ranges of reflections through a dialog, working on copies of .m95 and
 * replacing the real file only after the dialog has closed. Each range is a pass by exclrange from
 * work file cur to work file nxt, and a counted pass swaps the two numbers so that cur names the
 * latest state. On closing, compare sets cur against the old .m95, and its findings decide whether
 * the copy is moved into place and which follow-up steps are offered.
 */
#include "datred/m95edit/crlexclrefl.h"

#include <string>
#include <vector>

#include "datred/m95edit/exclrange.h"
#include "datred/reflfile/exportm91.h"
#include "datred/corrections/korstlp.h"
#include "datred/import/prelimdatred.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/iom95.h"
#include "files/records/updatesummary.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

constexpr int M95 = 95;

std::string work(int unit) { return structurebase() + ".z" + std::to_string(unit); }
// Turns a number from the shared control tables into one counted from 1 within the dialog: last 12
// with first 10 gives 3.
int local(int last, int first) { return last - first + 1; }

void warn(const std::string& text) { fechybne(-1.f, -1.f, text, "", 0, 3); }

// The numbers of one limit: 1 indices, 2 a record number, 0 after a message.
int readlimit(const std::string& text, int* v) {
  const int nd = modul.NDim;
  int k = 0, ich = 0;
  // Asks for NDim integers, so v needs room for that many. Code 3 is accepted as a single record
  // number; the other non-zero codes end in a message.
  sttoint(text, k, v, nd, false, ich);
  if (ich == 0) return 1;
  if (ich == 3) return 2;
  warn((ich == 1 ? "illegal integer number: \"" : "incorrect number of integers: \"") + text + "\"");
  return 0;
}

// For these detector codes the dialog gets the check box for standards, and compare looks for
// changed standards.
bool pointdetector() { return m94info.difcode == 2 || m94info.difcode == 3 || m94info.difcode == 8; }

// Line by line without regard to case; standards: a changed first flag of a standard record.
void compare(int cur, bool& changed, bool& standards) {
  changed = standards = false;
  unitrewind(M95);
  unitrewind(cur);
  for (;;) {
    std::string a, b;
    const int ra = unitreadrecord(M95, a), rb = unitreadrecord(cur, b);
    // Stops when both files have run out. If only one has, the results differ and the next test
    // lets that count as a change.
    if (ra != UnitOk && rb != UnitOk) break;
    if (ra == rb && eqigcase(usedpart(a), usedpart(b))) continue;
    changed = true;
    // Without a point detector only the fact of a change matters, so the first difference is
    // enough.
    if (!pointdetector() || ra != UnitOk || rb != UnitOk) break;
    // Both units step back one line so that the record reader starts with the line just compared.
    unitbackspace(M95);
    unitbackspace(cur);
    int e1 = 0, r1 = 0, e2 = 0, r2 = 0;
    drgetreflectionfromm95(M95, e1, r1);
    // Saved at once, because the next read overwrites the same m95refl block.
    const int f1 = m95refl.Flag95(1);
    drgetreflectionfromm95(cur, e2, r2);
    if (e1 || r1 || e2 || r2) break;
    // RefNo95 now comes from the record in cur; zero or below marks a standard. Other changes let
    // the search go on.
    if (f1 != m95refl.Flag95(1) && m95refl.RefNo95 <= 0) {
      standards = true;
      break;
    }
  }
  // Both units go back to the start, since the user may return to the dialog and apply further
  // ranges.
  unitrewind(M95);
  unitrewind(cur);
}

}  // namespace

void crlexclrefl() {
  iom94(0);
  if (units.ErrFlag != 0) return;
  const std::string m95 = structurebase() + ".m95";
  // The editing starts from this copy, so .m95 keeps its old content for the comparison at the
  // end.
  if (!copyfile(m95, work(96))) {
    fechybne(-1.f, -1.f, "the file " + m95 + " cannot be copied", "", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  openfile(M95, m95, "formatted", "unknown");
  if (units.ErrFlag == 0) openfile(96, work(96), "formatted", "unknown");
  if (units.ErrFlag == 0) openfile(97, work(97), "formatted", "unknown");
  if (units.ErrFlag != 0) {
    unitclose(M95);
    unitclose(96, true);
    unitclose(97, true);
    return;
  }
  int cur = 96, nxt = 97;
  const bool pd = pointdetector();
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 180.f, 0, pd ? 7 : 6, "Disable/enable reflections form M95", 1,
                colors.ColorLightGray, 0, 0);
  fequestlabelmake(id, 90.f, 1, "Indices/record numbers:", "C");
  fequestedwmake(id, 5.f, 2, 5.f + fetxlength("started at") + 3.f, 2, "%started at", "L", 50.f, defsize.EdwYd, 0);
  const int wstart = local(edw.EdwLastMade, edw.EdwFr);
  fequestedwmake(id, 122.f - fetxlength("  ended at"), 2, 125.f, 2, "  %ended at", "L", 50.f, defsize.EdwYd, 0);
  const int wend = local(edw.EdwLastMade, edw.EdwFr);
  fequestlabelmake(id, 90.f, 3, "will be:", "C");
  fequestcrwmake(id, 45.f, 4, 35.f, 4, "%disabled", "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
  const int rdis = local(cross.CrwLastMade, cross.CrwFr);
  fequestcrwmake(id, 110.f, 4, 100.f, 4, " en%abled", "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
  fequestcrwopen(rdis, true);
  // The enabled button is addressed as rdis + 1, so the two buttons must be made directly one
  // after the other.
  fequestcrwopen(rdis + 1, false);
  int cstd = 0;
  if (pd) {
    fequestcrwmake(id, 20.f, 5, 10.f, 5, "This will also affect standard reflections", "L", defsize.CheckXd,
                   defsize.CheckYd, 1, 0);
    cstd = local(cross.CrwLastMade, cross.CrwFr);
    fequestcrwopen(cstd, false);
  }
  // Has to agree with the number of rows given to fequestcreate above.
  const int last = pd ? 7 : 6;
  fequestlinemake(id, last - 1);
  fequestbuttonmake(id, 35.f, last, 50.f, defsize.ButYd, "A%pply");
  const int bapply = local(but.ButtonLastMade, but.ButtonFr);
  fequestbuttonmake(id, 95.f, last, 50.f, defsize.ButYd, "Enable a%ll");
  const int ball = local(but.ButtonLastMade, but.ButtonFr);
  fequeststringedwopen(wstart, "");
  fequeststringedwopen(wend, "");

  // One range applied: a pass, the swap when it counts, the information.
  auto apply = [&](const ExclRange& r) {
    ExclResult res;
    // A reversed record range, such as 20 to 10, runs no pass and goes straight to the information
    // text. Index ranges are not tested here.
    if (r.byindices || r.start[0] <= r.end[0]) {
      int ierr = 0;
      res = exclrange(cur, nxt, r, ierr);
      if (ierr != 0) {
        // A failed pass does not count: cur is opened again and stays current, so the ranges
        // applied before it are kept.
        res.counted = false;
        openfile(cur, work(cur), "formatted", "unknown");
      }
      // The file just read becomes the output of the next pass.
      if (res.counted) std::swap(cur, nxt);
    }
    const std::vector<std::string> lines = exclinfo(r, res);
    infow.NInfo = static_cast<int>(lines.size());
    for (std::size_t i = 0; i < lines.size(); i++) infow.TextInfo(static_cast<int>(i) + 1) = tofield(lines[i], 75);
    feinfoout(-1.f, -1.f, "INFORMATION");
  };
  // The range of the dialog, read; false after a message.
  auto range = [&](ExclRange& r) {
    // pd is tested first, because without a point detector the check box was not made and cstd is
    // still 0.
    r.standards = pd && crwlogicquest(cstd);
    r.disable = crwlogicquest(rdis);
    const std::string s = std::string(usedpart(edwstringquest(wstart)));
    const std::string e = std::string(usedpart(edwstringquest(wend)));
    const int ks = readlimit(s, r.start);
    if (ks == 0) return false;
    r.byindices = ks == 1;
    // An empty end limit means a single reflection: start 5 alone gives the range 5 to 5.
    if (e.empty()) {
      for (int i = 0; i < 6; i++) r.end[i] = r.start[i];
      return true;
    }
    const int ke = readlimit(e, r.end);
    if (ke == 0) return false;
    // ks and ke are 1 for indices and 2 for a record number, so unequal values mean mixed limits.
    if (ke != ks) {
      warn("both limits must be either indices or record numbers");
      return false;
    }
    return true;
  };

  bool changed = false, standards = false;
  int ich = 0, flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) {
      compare(cur, changed, standards);
      // A cancel is questioned when a start limit is still typed in or the work copy differs from
      // .m95. Answering no returns to the dialog with the edits intact.
      if (ich != 0 && (!usedpart(edwstringquest(wstart)).empty() || changed)) {
        if (!feyesno(-1.f, -1.f, "Do you really want to avoid made changes?", 0)) continue;
        // With both cleared, the work copy is deleted below and no follow-up question is asked.
        changed = standards = false;
      }
      break;
    }
    const int type = event.CheckType, number = event.CheckNumber;
    // OkButton is a number in the shared table while the event's is local, so it is converted
    // back: ButtonFr 10 and number 3 give 12.
    const bool ok = type == kEventButton && but.ButtonFr + number - 1 == quest.OkButton;
    if (ok || (type == kEventButton && number == bapply)) {
      // OK also applies a range that is still typed in, just as Apply does.
      if (!usedpart(edwstringquest(wstart)).empty()) {
        ExclRange r;
        if (range(r)) apply(r);
      }
      if (ok) quest.QuestCheck(id) = 0;
    } else if (type == kEventButton && number == ball) {
      ExclRange r;
      r.start[0] = 1;
      // Enabling all is an ordinary pass over records 1 to nref95, the count set up by the iom94
      // call at the start.
      r.end[0] = m94info.nref95;
      r.disable = false;
      r.standards = true;
      apply(r);
    } else {
      nebylosetren();
      continue;
    }
    // Emptied so that OK after Apply does not run the same range a second time.
    fequeststringedwopen(wstart, "");
    fequeststringedwopen(wend, "");
  }
  fequestremove(id);
  unitclose(M95);
  unitclose(cur);
  // The units are closed before this point, and only now is .m95 replaced.
  if (changed) movefile(work(cur), m95, 0);
  else deletefile(work(cur));
  unitclose(nxt, true);
  deletefile(work(nxt));
  // standards is set only along with changed, so prelimdatred already finds the new .m95. The
  // correction and the summary each run only while ErrFlag is 0.
  if (standards && feyesno(-1.f, -1.f, "Do you want to make a new decay correction", 1)) {
    prelimdatred();
    if (units.ErrFlag == 0) korstlp();
    if (units.ErrFlag == 0 && existfile(structurebase() + "_datred.tmp")) updatesummary("datred");
  }
  // Asked last, so the export comes after any new decay correction.
  if (changed && existfile(structurebase() + ".m50") &&
      feyesno(-1.f, -1.f, "Do you want to create refinement reflection file (m91)?", 1))
    exportm91();
}

}  // namespace vorn
