#include "toolkit/output/felistview.h"

#include <algorithm>
#include <cmath>

#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/fepc.h"
#include "platform/window/feviewinic.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/window/inic.h"
#include "platform/messages/messages.h"
#include "platform/window/openworkspace.h"
#include "platform/dll/pointer.h"
#include "toolkit/output/felistprint.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestsbw.h"
#include "toolkit/widgets/fesbwshow.h"
#include "toolkit/draw/graphwindow.h"

namespace vorn {

namespace {

// Rows of one listing page.
constexpr int PageRows = 55;

struct Section {
  const char* ext;
  const char* label;
  const char* key;
};

const Section KnownSections[] = {
    {".ref", "Fo/Fc list before", "fo/fc list before"},
    {".ref", "Fo/Fc list after", "fo/fc list after"},
    {".ref", "Statistics Fo,sin(th)/lambda", "statistics"},
    {".ref", "R-factors overview", "r-factors overview"},
    {".ref", "Changes overview", "changes overview"},
    {".fou", "Positive peaks", "searching for positive peaks"},
    {".fou", "Negative peaks", "searching for negative peaks"},
    {".rre", "Summary before averaging", "summary of reflections before averaging"},
    {".rre", "Summary of rejected reflections", "Summary of collected reflections"},
    {".rre", "Summary of systematic extinctions", "Summary of reflections absent"},
    {".rre", "Transformation to the common scale", "Summary from transformation to the common scale"},
    {".rre", "Report from averaging", "Report from averaging reflections"},
    {".rre", "Summary after averaging", "summary of reflections after averaging"},
    {".rre", "Coverage statistics", "coverage statistics"},
};

// Buttons of the row, by their number in the dialog.
enum Button : int { FindButton = 1, NextButton, GotoButton, PrintButton, TopButton, CloseButton };

struct Viewer {
  std::string file;
  int id = 0;
  int g = 0;  // the scroll window, global index
  std::string text = std::string(128, ' ');
  bool forwards = true;
  int reference = 0;
  int shown = 0;  // first line shown right after the last match
  std::vector<ListSection> sections;
};

ListSection section(std::string_view label, std::string_view key) {
  std::string k = tofield(key, 128);
  mala(k);
  return {tofield(label, 40), k};
}

void warn(std::string_view text) { fechybne(-1.f, -1.f, text, " ", 0, 3); }

// The next line of the listing, 128 characters in lower case; false at the end or on a read
// error.
bool nextline(int unit, std::string& line) {
  std::string record;
  if (unitreadrecord(unit, record) != UnitOk) return false;
  line = tofield(record, 128);
  mala(line);
  return true;
}

bool rewound(const Viewer& v) {
  int unit = sbw.SbwLn(v.g);
  return unit > 0 && unitrewind(unit) == UnitOk;
}

// The matched characters inverted in row of LINE; drawing the page again removes the mark.
void mark(const Viewer& v, int line, int column, int length) {
  int g = v.g;
  int row = line - sbw.SbwFirst(g) + 1;
  if (row < 1 || row > sbw.SbwRows(g)) return;
  float yd = sbw.SbwRowYd(g);
  float ytop = sbw.SbwYMax(g) - (row - 1) * yd;
  float x = sbw.SbwXMin(g) + grc.CharWidth * (column - 1);
  feplotmode("E");
  fefillrectangle(x, x + grc.CharWidth * length, ytop - yd, ytop, 4, 0, 0, edwa.CaretColour);
  feplotmode("N");
}

void showmatch(Viewer& v, int line, int column, int length) {
  fesbwshow(v.g, line);
  v.shown = sbw.SbwFirst(v.g);
  v.reference = line;
  mark(v, line, column, length);
}

void search(Viewer& v) {
  std::string_view t = usedpart(v.text);
  if (t.empty()) return;
  int g = v.g;
  if (sbw.SbwFirst(g) != v.shown) v.reference = sbw.SbwFirst(g);
  int length = static_cast<int>(t.size());
  int n = 0, above = 0, abovecolumn = 0;
  std::string line;
  if (rewound(v)) {
    while (nextline(sbw.SbwLn(g), line)) {
      ++n;
      if (v.forwards && n <= v.reference) continue;
      std::size_t p = line.find(t);
      if (p == std::string::npos) continue;
      int column = static_cast<int>(p) + 1;
      if (v.forwards) return showmatch(v, n, column, length);
      if (n < v.reference) {
        above = n;
        abovecolumn = column;
        continue;
      }
      if (above > 0) return showmatch(v, above, abovecolumn, length);
      return warn("the top has been reached");
    }
  }
  // Searching backwards from below the last occurrence still finds it.
  if (!v.forwards && above > 0) return showmatch(v, above, abovecolumn, length);
  warn("the bottom has been reached");
}

// The Find dialog; true when it ended with Ok and a search text. CLOSE is set by the close
// request of the window, which ends the dialog like Esc.
bool find(Viewer& v, bool& close) {
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 150.f, 0, 3, "Find", 0, colors.ColorLightGray, 0, 0);
  fequestedwmake(id, 75.f, 1, 5.f, 2, "%Search for:", "C", 140.f, defsize.EdwYd, 0);
  int edit = edw.EdwLastMade;
  fequestcrwmake(id, 5.f + defsize.CrwXd + 3.f, 3, 5.f, 3, "%Forwards", "L", defsize.CrwXd, defsize.CrwYd, 0, 1);
  int forwards = cross.CrwLastMade;
  fequestcrwmake(id, 65.f + defsize.CrwXd + 3.f, 3, 65.f, 3, "%Backwards", "L", defsize.CrwXd, defsize.CrwYd, 0,
                 1);
  int backwards = cross.CrwLastMade;
  fequeststringedwopen(edit, usedpart(v.text));
  // The last search text is selected: typing replaces it, a caret key keeps it.
  fequestedwselecttext(edit);
  fequestcrwopen(forwards, v.forwards);
  fequestcrwopen(backwards, !v.forwards);
  int ich = 0;
  fequestevent(id, 0, ich);
  while (event.CheckType != kCheckEnded) {
    if (event.CheckType == kEventViewerClose) {
      close = true;
      ich = 1;
      break;
    }
    nebylosetren();
    fequestevent(id, 1, ich);
  }
  bool ok = ich == 0;
  if (ok) {
    v.forwards = crwlogicquest(forwards);
    v.text = tofield(edwstringquest(edit), 128);
    mala(v.text);
  }
  fequestremove(id);
  return ok && !usedpart(v.text).empty();
}

void gotosection(Viewer& v) {
  int n = static_cast<int>(v.sections.size());
  std::vector<std::string> labels;
  for (const ListSection& s : v.sections) labels.push_back(s.label);
  float x = buttonxminquest(GotoButton);
  float y = buttonyminquest(GotoButton) - 13.f - n * defsize.MenuLineYd;
  int k = femenu(x, y, labels, 1, n, 0, 0, 40);
  int g = v.g;
  if (k < 1) return;
  if (k == 1) return fesbwshow(g, 1);
  if (k == n) return fesbwshow(g, sbw.SbwNLines(g));
  std::string_view key = usedpart(v.sections[k - 1].key);
  int line = 0, header = 0;
  std::string text;
  if (rewound(v)) {
    while (nextline(sbw.SbwLn(g), text)) {
      ++line;
      // A page header starts the page that a later match shows.
      if (text.find("page =") != std::string::npos) {
        header = line;
        continue;
      }
      if (text.find(key) != std::string::npos) return fesbwshow(g, std::max(header, 1));
    }
  }
  warn("string has not been found");
}

// From the first line of a page the view stays; otherwise it moves to the next page's start.
void pagetop(const Viewer& v) {
  int first = sbw.SbwFirst(v.g);
  if (first != 1) fesbwshow(v.g, PageRows * ((first - 2) / PageRows + 1) + 1);
}

// The current page and the page count, by whole listing pages.
void print(const Viewer& v) {
  int g = v.g;
  felistprint(v.file, sbw.SbwLn(g), (sbw.SbwFirst(g) - 1) / PageRows + 1, (sbw.SbwNLines(g) - 1) / PageRows + 1);
}

int open(Viewer& v) {
  fegrquit();
  feviewinic();
  femakegrwin(0.f, 0.f, 0.f, 0.f);
  int id = nextquestid();
  // The Close button is the dialog's Esc button: Esc and the button both end the loop.
  fequestabscreate(id, 0.f, 0.f, worksp.XMaxBasWin, worksp.YMaxBasWin, " ", 0, colors.ColorLightGray, CloseButton,
                   -1);
  event.EventReportKeys = true;
  float p = worksp.PixelWidth;
  int k = static_cast<int>(std::lround(6.f / p));
  if (k % 2 != 0) ++k;
  fequestabssbwmake(id, 0.f, worksp.YMinBasWin, worksp.XMaxBasWin - k * p,
                    worksp.YMaxBasWin - 12.f - worksp.YMinBasWin);
  fequestsbwtextopen(1, PageRows, v.file);
  v.g = sbw.SbwFr;
  static const char* const labels[] = {"%Find", "Find %next", "%Go to", "%Print", "Pg%Top", "%Close"};
  float y = sbw.SbwYMax(v.g) + 3.f;
  for (int i = 0; i < 6; ++i) {
    fequestabsbuttonmake(id, 5.f + 40.f * i, y, 35.f, defsize.ButYd, labels[i]);
    fequestbuttonopen(but.ButtonLastMade, 1);
  }
  return id;
}

void close(Viewer& v) {
  fequestremove(v.id);
  event.EventReportKeys = false;
  feviewclose();
  openworkspace();
  femakegrwin(0.f, 0.f, 14.f, 0.f);
  feexposeevent();
}

}  // namespace

std::vector<ListSection> felistsections(std::string_view file) {
  std::string_view name = usedpart(file);
  std::vector<ListSection> out;
  out.push_back(section("TOP       <HOME>", ""));
  for (const Section& s : KnownSections)
    if (name.ends_with(s.ext)) out.push_back(section(s.label, s.key));
  out.push_back(section("BOTTOM     <END>", ""));
  return out;
}

void felistview(std::string_view file) {
  if (!baskeys.GraphicsOn) return;
  Viewer v;
  v.file = std::string(usedpart(file));
  v.sections = felistsections(v.file);
  v.id = open(v);
  int flag = 0;
  for (;;) {
    int ich = 0;
    fequestevent(v.id, flag, ich);
    flag = 1;
    int t = event.CheckType, n = event.CheckNumber;
    if (t == kCheckEnded || t == kEventViewerClose) break;
    if (t == kEventButton) {
      bool quit = false;
      switch (n) {
        case FindButton:
          if (find(v, quit)) search(v);
          break;
        case NextButton: search(v); break;
        case GotoButton: gotosection(v); break;
        case PrintButton: print(v); break;
        case TopButton: pagetop(v); break;
        default: break;
      }
      fequestbuttonoff(n);
      if (quit) break;
    } else if (t == kEventCtrlKey) {
      bool quit = false;
      if (n == 'F' && find(v, quit)) search(v);
      else if (n == 'N') search(v);
      else if (n == 'P') print(v);
      if (quit) break;
    } else if (t != kEventKey && t != kEventChar && t != kEventAltKey) {
      nebylosetren();
    }
    // Handled: the loop waits for a new event instead of acting on this one again.
    event.EventType = event.EventNumber = event.EventNumberAbs = 0;
  }
  close(v);
}

}  // namespace vorn
