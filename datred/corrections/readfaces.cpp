/*
 * Edits the shared face list plochy in a dialog and can fill the same list from a text file.
 * Editor keeps the page and the button numbers, while readfaces runs the event loop and passes
 * what happens to Editor, which changes plochy at once. Since nothing is buffered, readfaces
 * copies the list at the start and puts the copy back after Esc or a refused save. A change made
 * outside the edit windows needs show() afterwards, and a change of page needs relabel() as well.
 * The faces fill columns 1 to NFaces without gaps, and the row arithmetic relies on that.
 */
#include "datred/corrections/readfaces.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "files/dialogs/fereadrealmat.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/plochy.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/dll/pointer.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/blocks/updownc.h"
#include "toolkit/files/fefilemanager.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestupdown.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

constexpr int Rows = 8;
std::string facefile(256, ' ');  // kept from one call to the next

// From absolute numbers to the number within the dialog, counted from 1: with first 11 and last 26
// the result is 16.
int local(int last, int first) { return last - first + 1; }

std::string rowlabel(int i) {
  std::string n = std::to_string(i);
  if (n.size() < 2) n = " " + n;
  return n + nty(i) + " face";
}

// Needs 1 <= i <= NFaces. The later columns move down by one and the order is kept: with 5 faces
// and i = 3, column 4 goes to 3 and 5 to 4, and NFaces becomes 4. The old last column keeps its
// values but no longer counts.
void removeface(int i) {
  Plochy& p = plochy;
  for (int j = i; j < p.NFaces; j++)
    for (int c = 1; c <= 4; c++) p.FaceRec(c, j) = p.FaceRec(c, j + 1);
  p.NFaces--;
}

// Does not check the limit, so the caller must make sure that NFaces < MaxFaces. f holds the three
// indices and then the distance.
void appendface(const float* f) {
  Plochy& p = plochy;
  p.NFaces++;
  for (int c = 1; c <= 4; c++) p.FaceRec(c, p.NFaces) = f[c - 1];
}

// To the nearest multiple of 1/per.
float roundto(float x, double per) { return static_cast<float>(std::nearbyint(x * per) / per); }

// Row r of the page shows face first + r - 1 in two edit windows: 2r - 1 holds the three indices,
// 2r the distance. first moves in steps of Rows, so it is 1, 9, 17 and so on.
struct Editor {
  int id = 0, down = 0, up = 0, first = 1;
  int bopp = 0, bdel = 0, bclone = 0, btrans = 0, brevert = 0, bfile = 0;
  int last() const { return std::min(first + Rows - 1, MaxFaces); }

  // Down gets state 1 only when every row of the page is filled and the page is not the last. With
  // exactly 8 faces on the first page it does, which leads to an empty page where face 9 can be
  // typed.
  void arrows() {
    fequestupdownopen(up, first > 1 ? 1 : 3);
    fequestupdownopen(down, plochy.NFaces >= last() && last() < MaxFaces ? 1 : 3);
  }
  // Rewrites all rows from plochy, the unfilled ones as empty, and then the arrows, whose state
  // depends on NFaces. The row labels are not touched here.
  void show() {
    for (int r = 1; r <= Rows; r++) {
      const int i = first + r - 1;
      if (i <= plochy.NFaces) {
        fequestrealaedwopen(2 * r - 1, &plochy.FaceRec(1, i), 3, false, false);
        fequestrealedwopen(2 * r, plochy.FaceRec(4, i), false, false);
      } else {
        const float none[3] = {};
        fequestrealaedwopen(2 * r - 1, none, 3, true, false);
        fequestrealedwopen(2 * r, 0.f, true, false);
      }
    }
    arrows();
  }
  // Leaves an event for the next fequestevent call, which wants the absolute window number beside
  // the local one. The loop in readfaces clears a taken event before it calls the handlers, so one
  // set by a handler survives.
  void activate(int n) {
    event.EventType = kEventEditWindow;
    event.EventNumber = n;
    event.EventNumberAbs = edw.EdwFr + n - 1;
  }
  // The indices window of the last filled row of the page.
  void activatelast() {
    // With first 9 and 12 faces this is row 4, window 7. On a page without faces the difference is
    // 0 or less, and the clamp picks row 1.
    const int r = std::clamp(std::min(plochy.NFaces, last()) - first + 1, 1, Rows);
    activate(2 * r - 1);
  }
  void relabel() {
    for (int r = 1; r <= Rows; r++) fequestedwlabelchange(id, 2 * r - 1, rowlabel(first + r - 1));
  }
  // The local number of the edit window in focus; without one, window 1 stands in, so that the
  // callers always get a row.
  int active() const { return quest.QuestEdwFocus > 0 ? quest.QuestEdwFocus - edw.EdwFr + 1 : 1; }

  void make() {
    id = nextquestid();
    fequestcreate(id, -1.f, -1.f, 180.f, 0, 13, "Face specification", 0, colors.ColorLightGray, 0, 0);
    fequestupdownmake(id, 167.f, 10, defsize.UpDownXd, defsize.UpDownYd, "down");
    down = updownlast();
    fequestupdownmake(id, 167.f, 1, defsize.UpDownXd, defsize.UpDownYd, "up");
    up = updownlast();
    fequestlabelmake(id, 55.f, 1, "Indices", "L");
    fequestlabelmake(id, 130.f, 1, "d [mm]", "L");
    // The order of creation gives the windows their numbers: indices and distance must alternate,
    // or the 2r - 1 and 2r used everywhere else would hit the wrong window.
    for (int r = 1; r <= Rows; r++) {
      fequestedwmake(id, 5.f, r + 1, 50.f, r + 1, rowlabel(r), "L", 70.f, defsize.EdwYd, 1);
      fequestedwmake(id, 125.f, r + 1, 125.f, r + 1, "", "L", 50.f, defsize.EdwYd, 1);
    }
    // The dialog is 180 wide, so the buttons are laid out around x = 90. w2 is half the width of
    // the middle button.
    const float w1 = fetxlengthunder("Add %opposite") + 10.f, w2 = (fetxlengthunder("%Delete face") + 10.f) / 2.f;
    fequestbuttonmake(id, 90.f - w2 - 10.f - w1, 11, w1, defsize.ButYd, "Add %opposite");
    bopp = butlast();
    fequestbuttonmake(id, 90.f - w2, 11, 2.f * w2, defsize.ButYd, "%Delete face");
    bdel = butlast();
    fequestbuttonmake(id, 90.f + w2 + 10.f, 11, w1, defsize.ButYd, "Add %clone");
    bclone = butlast();
    // 18 is the length of the longest of these captions, "Revert to original" without its % sign.
    const float w = fetxlength(std::string(18, 'X')) + 10.f;
    fequestbuttonmake(id, 85.f - w, 12, w, defsize.ButYd, "%Transformation");
    btrans = butlast();
    fequestbuttonmake(id, 95.f, 12, w, defsize.ButYd, "%Revert to original");
    brevert = butlast();
    fequestbuttonmake(id, 90.f - w / 2.f, 13, w, defsize.ButYd, "Read from %file");
    bfile = butlast();
    for (int b : {bopp, bdel, bclone, btrans, brevert, bfile}) fequestbuttonopen(b, 1);
    show();
  }
  // Valid only directly after fequestbuttonmake, since it looks at the last button made.
  static int butlast() { return local(but.ButtonLastMade, but.ButtonFr); }
  static int updownlast() { return updownc.UpDownLastMade; }

  // Windows 2r - 1 and 2r both lead to row r: on the first page n = 5 and n = 6 give face 3.
  // Emptying the indices deletes the face, while emptying the distance is refused and show() puts
  // the stored value back.
  void edited(int n) {
    const int i = first + (n - 1) / 2;
    const bool indices = n % 2 == 1;
    if (usedpart(edwstringquest(n)).empty()) {
      if (i > plochy.NFaces) return;
      if (indices) {
        removeface(i);
      } else {
        fechybne(-1.f, -1.f, "to remove the face you have to delete thier indices", " ", 0, 2);
        activate(n - 1);
      }
      show();
      return;
    }
    // A face may be typed only into the first free row, otherwise the list would get a gap. With 3
    // faces, row 4 is accepted and an entry in row 5 is blanked again.
    if (i > plochy.NFaces + 1) {  // below the first free row
      const float none[3] = {};
      if (indices) fequestrealaedwopen(n, none, 3, true, false);
      else fequestrealedwopen(n, 0.f, true, false);
      return;
    }
    float v[3] = {};
    if (indices) fequestrealafromedw(n, v);
    else fequestrealfromedw(n, v[0]);
    // Here i is NFaces + 1, and as a page ends at MaxFaces at the latest, the append stays within
    // the limit. The other window of the row is opened with zeros, so that it shows what the new
    // face holds.
    if (i > plochy.NFaces) {
      const float blank[4] = {};
      appendface(blank);
      if (indices) fequestrealedwopen(n + 1, 0.f, false, false);
      else fequestrealaedwopen(n - 1, blank, 3, false, false);
    }
    if (indices)
      for (int c = 1; c <= 3; c++) plochy.FaceRec(c, i) = v[c - 1];
    else plochy.FaceRec(4, i) = v[0];
    if (plochy.NFaces >= last()) arrows();
  }

  void added(bool opposite) {
    const int n = plochy.NFaces;
    if (n == 0 || n >= MaxFaces) return;
    // With the focus on an unfilled row the last face is taken as the source.
    const int i = std::min(first + (active() - 1) / 2, n);
    float f[4];
    for (int c = 1; c <= 4; c++) f[c - 1] = plochy.FaceRec(c, i);
    // The zero test avoids a negative zero. The distance is copied unchanged, so (1 0 -2) with 0.1
    // gives (-1 0 2) with 0.1.
    if (opposite)
      for (int c = 0; c < 3; c++) f[c] = f[c] == 0.f ? 0.f : -f[c];
    appendface(f);
    // Turns to the page that holds the new face: face 17 gives 16 / 8 * 8 + 1 = 17, face 16 would
    // give 9.
    if (plochy.NFaces > last()) {
      first = (plochy.NFaces - 1) / Rows * Rows + 1;
      relabel();
    }
    show();
    activatelast();
  }

  void transform() {
    const std::string names[3] = {"h", "k", "l"};
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, mi[9] = {};
    int ich = 0;
    fereadrealmat(-1.f, -1.f, "Transformation matrix", names, 0, m, mi, 3, true, false, ich);
    if (ich != 0) return;
    // The indices are multiplied as a column by m, stored row after row. They are copied to h
    // first because FaceRec is overwritten during the sum. With rows (0 1 0), (1 0 0), (0 0 -1)
    // the face (1 2 3) becomes (2 1 -3); the distance stays.
    for (int f = 1; f <= plochy.NFaces; f++) {
      float h[3];
      for (int c = 0; c < 3; c++) h[c] = plochy.FaceRec(c + 1, f);
      for (int i = 0; i < 3; i++) {
        float s = 0.f;
        for (int j = 0; j < 3; j++) s += m[j + 3 * i] * h[j];
        plochy.FaceRec(i + 1, f) = s;
      }
    }
    show();
    activatelast();
  }

  // The small dialog of the file name; false after Esc or a blank name.
  bool askfile() {
    int sid = nextquestid();
    fequestcreate(sid, -1.f, -1.f, 170.f, 0, 2, "Read faces from file", 0, colors.ColorLightGray, 0, 0);
    fequestedwmake(sid, 5.f, 1, 30.f, 1, "File:", "L", 100.f, defsize.EdwYd, 0);
    const int w = local(edw.EdwLastMade, edw.EdwFr);
    fequestbuttonmake(sid, 135.f, 1, 30.f, defsize.ButYd, "%Browse");
    const int browse = local(but.ButtonLastMade, but.ButtonFr);
    fequestbuttonopen(browse, 1);
    fequeststringedwopen(w, usedpart(facefile));
    int ich = 0, flag = 0;
    for (;;) {
      fequestevent(sid, flag, ich);
      flag = 1;
      if (event.CheckType == kCheckEnded) break;
      if (event.CheckType != kEventEditWindow) event.EventType = event.EventNumber = event.EventNumberAbs = 0;
      if (event.CheckType == kEventButton && event.CheckNumber == browse) {
        femouseshape(3);
        std::string picked = tofield(edwstringquest(w), 256);
        int fich = 0;
        fefilemanager("Select file with bounding planes", picked, "*", 0, 1, fich);
        if (fich == 0 && idel(picked) > 0) fequeststringedwopen(w, usedpart(picked));
        fequestbuttonoff(browse);
      } else {
        nebylosetren();
      }
    }
    // After Esc the name of the last accepted call is kept and offered again next time.
    if (ich == 0) facefile = tofield(edwstringquest(w), 256);
    fequestremove(sid);
    return ich == 0 && idel(facefile) > 0;
  }
};

}  // namespace

// Reads the file twice: the first pass finds the form of the lines, the second takes the numbers.
// True means that the old list is gone, even if a message was given and the new list is empty.
bool readfacefile(std::string_view name) {
  const std::string file(usedpart(name));
  const int unit = nextlogicnumber();
  openfile(unit, file, "formatted", "old");
  if (units.ErrFlag != 0) {
    units.ErrFlag = 0;
    return false;
  }
  // 0 plain numbers, 1 "face" first, 2 "shape face" first.
  int format = 0;
  bool letters = false;
  std::string line;
  while (unitreadrecord(unit, line) == UnitOk) {
    line = line.substr(0, std::min<std::size_t>(line.size(), 80));
    std::string up = line, low = lowered(line);
    velka(up);
    // Upper and lower case differ only if the line holds a letter. Letters without any face line
    // mean that this is not a plain list of numbers.
    if (up != low) letters = true;
    int k = 0;
    std::string w;
    kus(low, k, w);
    const bool shape = w == "shape";
    if (shape) kus(low, k, w);
    if (w == "face") {
      format = shape ? 2 : 1;
      break;
    }
  }
  plochy.NFaces = 0;
  unitrewind(unit);
  if (format == 0 && letters) {
    fechybne(-1.f, -1.f, "the file doesn't contain any face", "", 0, 3);
    fereaderror(unit);
    return true;
  }
  while (unitreadrecord(unit, line) == UnitOk) {
    line = lowered(line.substr(0, std::min<std::size_t>(line.size(), 80)));
    if (idel(line) == 0) continue;
    int k = 0;
    std::string w;
    // In both keyword forms kus moves k past the keywords, so sttoreal starts at the first index.
    // Lines of another kind are skipped here, whereas in the plain form every line that is not
    // blank must hold numbers.
    if (format == 2) {
      kus(line, k, w);
      if (w != "shape") continue;
      kus(line, k, w);
      if (w != "face") continue;
    } else if (format == 1) {
      kus(line, k, w);
      if (w != "face") continue;
    }
    if (plochy.NFaces >= MaxFaces) {
      fechybne(-1.f, -1.f, "number of faces exceeds the limit", "Only first " + std::to_string(MaxFaces) + " faces read in",
               0, 3);
      break;
    }
    float f[4] = {};
    int ich = 0;
    sttoreal(line, k, f, 4, false, ich);
    // One unreadable line drops the faces read so far, so that no partial list is left.
    if (ich != 0) {
      fereaderror(unit);
      plochy.NFaces = 0;
      return true;
    }
    // Indices are kept to three decimals and distances to four: 0.12345 becomes 0.123 as an index
    // and 0.01234 becomes 0.0123 as a distance.
    for (int c = 0; c < 3; c++) f[c] = roundto(f[c], 1000.);
    f[3] = roundto(f[3], 10000.);
    appendface(f);
  }
  unitclose(unit);
  return true;
}

void readfaces(int mode, int& nbefore, int& ich) {
  ich = 0;
  nbefore = plochy.NFaces;
  // The copy is taken before the dialog opens, because the handlers write straight into plochy.
  const int n0 = plochy.NFaces;
  const auto rec0 = plochy.FaceRec;
  auto restore = [&] {
    plochy.NFaces = n0;
    plochy.FaceRec = rec0;
  };
  Editor e;
  e.make();
  int flag = 0, qich = 0;
  for (;;) {
    fequestevent(e.id, flag, qich);
    flag = 1;
    const int type = event.CheckType, n = event.CheckNumber;
    if (type == kCheckEnded) break;
    // Presses are taken once; a key that left an edit window leaves the focus where it went.
    if (type != kEventEditWindow) event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    else if (event.EventType == kEventKey && quest.QuestEdwFocus > 0) e.activate(quest.QuestEdwFocus - edw.EdwFr + 1);
    if (type == kEventEditWindow && n >= 1 && n <= 2 * Rows) {
      e.edited(n);
    } else if (type == kEventButton && (n == e.bopp || n == e.bclone)) {
      fequestbuttonoff(n);
      e.added(n == e.bopp);
    } else if (type == kEventButton && n == e.bdel) {
      fequestbuttonoff(n);
      // The window number is noted before the removal. The focus returns to the same row, which
      // now shows the following face.
      const int a = e.active();
      const int i = e.first + (a - 1) / 2;
      if (i <= plochy.NFaces) {
        removeface(i);
        e.show();
        e.activate(a);
      }
    } else if (type == kEventButton && n == e.brevert) {
      fequestbuttonoff(n);
      plochy.NFaces = plochy.NFacesOrig;
      plochy.FaceRec = plochy.FaceRecOrig;
      e.first = 1;
      e.relabel();
      e.show();
    } else if (type == kEventButton && n == e.btrans) {
      fequestbuttonoff(n);
      e.transform();
    } else if (type == kEventButton && n == e.bfile) {
      fequestbuttonoff(n);
      if (e.askfile() && readfacefile(facefile)) {
        e.first = 1;
        e.relabel();
        e.show();
      }
    } else if (type == kEventUpDown && (n == e.up || n == e.down)) {
      // first is not checked here; its range rests on the states that arrows() gave to the two
      // arrows.
      e.first += n == e.down ? Rows : -Rows;
      e.relabel();
      femouseshape(3);
      e.show();
      e.activatelast();
    } else {
      nebylosetren();
    }
  }
  fequestremove(e.id);
  if (qich != 0) {
    restore();
    ich = 1;
    return;
  }
  // In mode 0 the edited list is simply kept, without a question and without saving.
  if (mode != 1) return;
  // Faces are compared place by place, so the same faces in another order count as a change. The
  // negated tests make a value that is not a number count as a change too.
  bool same = plochy.NFaces == n0;
  for (int f = 1; same && f <= n0; f++) {
    for (int c = 1; c <= 3; c++)
      if (!(std::fabs(plochy.FaceRec(c, f) - rec0(c, f)) < 0.001f)) same = false;
    if (!(std::fabs(plochy.FaceRec(4, f) - rec0(4, f)) <= 0.0001f)) same = false;
  }
  if (same) return;
  if (feyesno(-1.f, -1.f, "Do you want to save faces?", 0)) {
    iom94(1);
  } else {
    restore();
    ich = 1;
  }
}

}  // namespace vorn
