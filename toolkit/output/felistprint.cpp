/*
 * Turns a listing into a PostScript document and prints it or moves it to a file. The dialog in
 * felistprint collects the choice of pages and the target, and felistprinttofile enters without a
 * dialog; both go through printlisting, which builds the selection and calls felistdocument. That
 * function reads the listing line by line, finds pages by their header lines and writes through a
 * Doc, which carries the sheet count and any write failure. The document always goes to the
 * temporary file first, and is printed or moved from there only after ListDocOk.
 */
#include "toolkit/output/felistprint.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/blocks/baskeys.h"
#include "platform/blocks/event.h"
#include "platform/window/feevent.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "platform/blocks/worksp.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/dialogs/femsgout.h"
#include "toolkit/output/feprinters.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/messages/fetxout.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

namespace {

constexpr const char* WrongPages = "The selection of pages is wrong.";

// Accepts digits with at most one leading plus; an empty part, a lone "+" or any other character
// fails. v is set only on success. The limit is tested after each digit, so r cannot overflow
// however long the text is: 2147483647 is read, 2147483648 is refused.
bool readint(std::string_view t, int& v) {
  if (t.empty()) return false;
  std::size_t i = (t[0] == '+') ? 1 : 0;
  if (i == t.size()) return false;
  long long r = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    r = r * 10 + (t[i] - '0');
    if (r > INT_MAX) return false;
  }
  v = static_cast<int>(r);
  return true;
}

std::string i5(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%5d", n);
  return b;
}

void addrange(ListPages& sel, int a, int b) {
  const int k = sel.n < 100 ? sel.n++ : 99;
  sel.from[k] = a;
  sel.to[k] = b;
}

// Both conditions are needed: a short line that merely contains "page =" stays ordinary text. A
// line wrongly taken for a header would shift the numbers of all later pages.
bool isheader(std::string_view line) {
  return usedpart(line).size() >= 123 && line.find("page =") != std::string_view::npos;
}

// Parentheses and backslashes would end or bend the string.
std::string psstring(std::string_view line) {
  // The line f(x) becomes ( f\(x\)) s, with one blank put in front of the text.
  std::string r = "( ";
  for (char c : usedpart(line)) {
    if (c == '(' || c == ')' || c == '\\') r.push_back('\\');
    r.push_back(c);
  }
  r += ") s";
  return r;
}

// The output side of one document. put goes on after a failed write and only remembers it, so the
// callers need no checks and felistdocument tests failed once at the end.
struct Doc {
  int out = 0;
  int sheet = 0;
  int onsheet = 0;  // printed listing pages on the current sheet
  bool failed = false;
  void put(std::string_view line) {
    if (unitwriterecord(out, line) != UnitOk) failed = true;
  }
};

// Copies the data file open on unit, without its version line.
void copydata(int unit, Doc& d) {
  // Rewinding lets the same open template be copied again for each new sheet.
  unitrewind(unit);
  std::string line;
  bool first = true;
  while (unitreadrecord(unit, line) == UnitOk) {
    // Only the very first record can be dropped as the version line; a later one starting with #
    // is copied.
    if (first && !line.empty() && line[0] == '#') {
      first = false;
      continue;
    }
    first = false;
    if (line.size() > 128) line.resize(128);
    d.put(usedpart(line));
  }
}

std::string progress(int sheet) {
  return "Preparing PostScript file, sheet" + i5(sheet) + " ,press ESC to cancel.";
}

void startsheet(int tmpl, Doc& d) {
  ++d.sheet;
  d.onsheet = 0;
  if (baskeys.GraphicsOn) fetxoutcont(progress(d.sheet));
  // The number is given twice, each padded to five places, so sheet 3 gives "%%Page:    3    3".
  d.put("%%Page:" + i5(d.sheet) + i5(d.sheet));
  copydata(tmpl, d);
}

// Must close each sheet begun by startsheet. The names sn and pagesave are not defined by this
// code, so the copied data files have to supply them.
void endsheet(Doc& d) {
  d.put("/sd 0 def");
  d.put(i5(d.sheet) + " sn");
  d.put("pagesave restore");
  d.put("showpage");
}

void secondcolumn(Doc& d) {
  d.put("/sd 1 def");
  d.put("border");
  d.put("/x0 x 1 get bm add def");
  d.put("/y0 y 1 get bm bfs add 0 add sub def");
  d.put("x0 y0 moveto");
  d.put("bf setfont");
}

// True only when the key was pressed and the user then confirms; any other event counts as no.
bool escpressed() {
  feevent(1);
  if (event.EventType != kEventKey || event.EventNumber != 13) return false;
  return feyesno(-1.f, -1.f, "Do you want cancel the printing?", 1);
}

std::string datafile(const char* name) {
  return std::string(usedpart(worksp.InstallDir)) + "source/data/" + name;
}

}  // namespace

bool felistpages(std::string_view text, ListPages& sel) {
  sel.n = 0;
  std::string t(text);
  zhusti(t);
  t = std::string(usedpart(t));
  // Blank text succeeds with no ranges: a selection of nothing, not of all pages.
  if (t.empty()) return true;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = t.find(',', start);
    const bool last = comma == std::string::npos;
    const std::string_view part =
        std::string_view(t).substr(start, last ? std::string::npos : comma - start);
    // "1,2,4-6,30-" gives (1,1), (2,2), (4,6) and (30,-1). A part without a first number, such as
    // "-5", fails, and so does the empty part after a closing comma. On failure sel keeps the
    // ranges read so far.
    const std::size_t dash = part.find('-');
    int a = 0, b = 0;
    if (dash == std::string_view::npos) {
      if (!readint(part, a)) return false;
      b = a;
    } else if (dash + 1 == part.size()) {
      if (!readint(part.substr(0, dash), a)) return false;
      b = last ? -1 : a;
    } else {
      if (!readint(part.substr(0, dash), a) || !readint(part.substr(dash + 1), b)) return false;
    }
    addrange(sel, a, b);
    if (last) return true;
    start = comma + 1;
  }
}

std::string felistpsname(std::string_view listing) {
  const std::string_view name = usedpart(listing);
  // Without a dot the position is npos and substr keeps the whole name.
  const std::size_t dot = name.find('.');
  return std::string(name.substr(0, dot)) + ".ps";
}

std::string felisttmpname() { return structurebase() + "_prnv.tmp"; }

int felistdocument(int unit, const ListPages* sel, std::string_view tmpname, int& sheets) {
  sheets = 0;
  unitrewind(unit);
  // The prolog is opened before the output, so when it is missing tmpname is not touched.
  const int prolog = nextlogicnumber();
  openfile(prolog, datafile("lstprolo.ps"), "formatted", "old");
  if (units.ErrFlag != 0) {
    closeifopened(prolog);
    fechybne(-1.f, -1.f, "The file lstprolo.ps couldn't be opened", "", 0, 2);
    return ListDocNoProlog;
  }
  Doc d;
  d.out = nextlogicnumber();
  openfile(d.out, tmpname, "formatted", "unknown");
  if (units.ErrFlag != 0) {
    unitclose(prolog);
    closeifopened(d.out);
    return ListDocNoProlog;
  }
  // "unknown" keeps an old file's records: start it afresh.
  unitclose(d.out);
  unitopen(d.out, tmpname, UnitForm::Formatted, "replace");
  copydata(prolog, d);
  unitclose(prolog);
  d.put(" ");
  // Paired with "docsave restore end" in the trailer.
  d.put("/docsave save def");
  const int tmpl = nextlogicnumber();
  openfile(tmpl, datafile("lstnewpg.ps"), "formatted", "old");
  if (units.ErrFlag != 0) {
    closeifopened(tmpl);
    unitclose(d.out);
    fechybne(-1.f, -1.f, "The file lstnewpg.ps couldn't be opened", "", 0, 2);
    return ListDocNoPage;
  }
  const bool shown = baskeys.GraphicsOn;
  if (shown) fetxout(-1.f, -1.f, progress(0));
  // The first sheet starts before any line is read, so there is an open sheet for endsheet to
  // finish even when no page gets printed, and sheets is then 1.
  startsheet(tmpl, d);
  int page = 0;
  bool printing = false, cancelled = false;
  std::string line;
  for (;;) {
    // Asked before each line is read while the sheet number is a multiple of ten, that is during
    // sheets 10, 20 and so on.
    if (shown && d.sheet % 10 == 0 && escpressed()) {
      cancelled = true;
      break;
    }
    if (unitreadrecord(unit, line) != UnitOk) break;
    if (line.size() > 128) line.resize(128);
    // A text line follows the decision made at the last header. Lines before the first header are
    // dropped, as printing starts false, even when all pages are wanted.
    if (!isheader(line)) {
      if (printing) d.put(psstring(line));
      continue;
    }
    ++page;
    if (sel != nullptr) {
      // All ranges are examined, so they may come in any order. ahead tells whether some range
      // reaches this page or a later one. With (2,2) and (4,6), page 3 is skipped but reading goes
      // on; at page 7 nothing is ahead and the loop ends. An open range keeps ahead true to the
      // end of the listing.
      bool ahead = false;
      printing = false;
      for (int k = 0; k < sel->n; ++k) {
        const int lo = sel->from[k], hi = sel->to[k];
        if (lo <= page && (page <= hi || hi == -1)) printing = true;
        if (hi == -1 || hi >= page) ahead = true;
      }
      if (!ahead) break;
    } else {
      printing = true;
    }
    if (!printing) continue;
    // The sheet is changed when a third page arrives, not after the second, so no empty sheet
    // follows an even number of pages. Five pages give three sheets, the last with one page.
    if (d.onsheet == 2) {
      endsheet(d);
      startsheet(tmpl, d);
    }
    if (++d.onsheet == 2) secondcolumn(d);
    d.put(psstring(line));
  }
  // A cancelled document stays without its last sheet end and trailer; the result tells the caller
  // not to use it.
  if (!cancelled) {
    endsheet(d);
    d.put(" ");
    d.put("%%Trailer");
    d.put("%%Pages: " + i5(d.sheet));
    d.put("docsave restore end");
  }
  if (shown) fetxoutend();
  unitclose(tmpl);
  unitclose(d.out);
  sheets = d.sheet;
  if (cancelled) return ListDocCancelled;
  // A write failure is reported here and then returned as a cancellation, so a caller only has to
  // compare with ListDocOk.
  if (d.failed) {
    fechybne(-1.f, -1.f, "The PostScript file couldn't be written", "", 0, 2);
    return ListDocCancelled;
  }
  return ListDocOk;
}

namespace {

// The chosen pages read, the target checked, the document made and sent. An empty printer
// with tofile false never happens: the dialog offers printers only when there are some.
void printlisting(int unit, int choice, std::string_view pages, int curpage, bool tofile,
                  std::string_view outname, std::string_view printer) {
  ListPages sel;
  // Stays null for choice 1, which felistdocument takes as all pages.
  const ListPages* use = nullptr;
  if (choice == 2) {
    addrange(sel, curpage, curpage);
    use = &sel;
  } else if (choice == 3) {
    if (!felistpages(pages, sel)) {
      femsgout(-1.f, -1.f, WrongPages);
      return;
    }
    use = &sel;
  }
  const std::string out(usedpart(outname));
  if (tofile) {
    if (out.empty()) return;
    struct stat st;
    // A successful stat means the target exists. Asking now, before the document is made, lets a
    // refusal leave everything as it was.
    if (stat(out.c_str(), &st) == 0 &&
        !feyesno(-1.f, -1.f, "File " + out + " already exists - overwrite it?", 1))
      return;
  }
  const std::string tmp = felisttmpname();
  int sheets = 0;
  if (felistdocument(unit, use, tmp, sheets) != ListDocOk) return;
  if (tofile) {
    movefile(tmp, out, 0);
    return;
  }
  // The sheet count is known only once the document is made, so the question comes here: 15 sheets
  // print at once, 16 ask first.
  if (sheets > 15 &&
      !feyesno(-1.f, -1.f,
               "Total: " + std::to_string(sheets) + " sheets of A4 - Do you want to start printing?", 1))
    return;
  int ich = 0;
  feprintfile(printer, tmp, ich);
  if (ich != 0) {
    char num[16];
    std::snprintf(num, sizeof num, "%3d", ich);
    fechybne(-1.f, -1.f, std::string("printing error no.:") + num, "", 0, 2);
    return;
  }
  deletefile(tmp);
}

// A handled check point: the loop goes on without acting on the event again.
}  // namespace

void felistprinttofile(int unit, int choice, std::string_view pages, int curpage,
                       std::string_view outname) {
  // The empty printer name is never used, because with tofile true printlisting returns before it
  // prints.
  printlisting(unit, choice, pages, curpage, true, outname, "");
}

void felistprint(std::string_view file, int unit, int curpage, int npages) {
  const std::string psname = felistpsname(file);
  std::string names[MaxPrinters];
  int nprn = 0;
  fegetpsprinters(names, nprn);
  const bool printers = worksp.PrinterPort != 0 && nprn > 0;
  int id = nextquestid();
  if (id == 0) return;
  const float x = 5.f;
  const float width = printers ? std::max(150.f, 2.f * x + feprinterfieldwidth(names, nprn)) : 150.f;
  // The printer field takes a line of its own, hence six lines instead of five; line numbers below
  // it follow from line++.
  fequestcreate(id, -1.f, -1.f, width, 0, printers ? 6 : 5, "Print listing", 0, colors.ColorLightGray,
                0, 0);
  int line = 1;
  PrinterField field;
  if (printers) field = feprinterfieldmake(id, x, line++, names, nprn);
  const float xlabel = x + defsize.CrwXd + 3.f;
  const std::string all = npages < 2 ? std::string("One page") : "All " + std::to_string(npages) + " pages";
  fequestcrwmake(id, xlabel, line, x, line, all, "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
  // The three page choices are addressed as radio, radio + 1 and radio + 2, so no other box may be
  // made between them.
  const int radio = cross.CrwLastMade;
  ++line;
  fequestcrwmake(id, xlabel, line, x, line, "Current page", "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
  ++line;
  const char* pageslabel = "Pages:";
  fequestcrwmake(id, xlabel, line, x, line, pageslabel, "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
  const float xpages = xlabel + fetxlength(pageslabel) + 5.f;
  const float wpages = std::max(40.f, width - xpages - x);
  fequestedwmake(id, xpages, line, xpages, line, " ", "L", wpages, defsize.EdwYd, 0);
  const int pagesedw = edw.EdwLastMade;
  ++line;
  fequestlabelmake(id, xpages, line, "Example: 1,2,4-6,30-", "L");
  ++line;
  const char* filelabel = "Print to file:";
  // Zero means there is no check box: without printers the file is the only target and its name
  // field stays open.
  int filebox = 0;
  float xfile = x + fetxlength(filelabel) + 5.f;
  if (printers) {
    fequestcrwmake(id, xlabel, line, x, line, filelabel, "L", defsize.CheckXd, defsize.CheckYd, 1, 0);
    filebox = cross.CrwLastMade;
    xfile = xlabel + fetxlength(filelabel) + 5.f;
  } else {
    fequestlabelmake(id, x, line, filelabel, "L");
  }
  fequestedwmake(id, xfile, line, xfile, line, " ", "L", std::max(40.f, width - xfile - x), defsize.EdwYd, 0);
  const int fileedw = edw.EdwLastMade;
  for (int k = 0; k < 3; ++k) fequestcrwopen(radio + k, k == 0);
  if (filebox != 0) fequestcrwopen(filebox, false);
  bool pagesopen = false, fileopen = false;
  int ich = 0, flag = 0;
  for (;;) {
    // Each pass compares the boxes with the fields that are open and acts only on a difference, so
    // text being typed is not reset. A field opened again starts afresh, the pages empty and the
    // file with psname.
    const bool wantpages = crwlogicquest(radio + 2);
    if (wantpages && !pagesopen) fequeststringedwopen(pagesedw, "");
    if (!wantpages && pagesopen) fequestedwclose(pagesedw);
    pagesopen = wantpages;
    const bool wantfile = filebox == 0 || crwlogicquest(filebox);
    if (wantfile && !fileopen) fequeststringedwopen(fileedw, psname);
    if (!wantfile && fileopen) fequestedwclose(fileedw);
    fileopen = wantfile;
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (printers && event.CheckType == kEventUpDown && event.CheckNumber == field.arrow) {
      feprinterfieldmenu(field, names, nprn);
    } else if (event.CheckType == kEventCheckBox) {
      // The click needs no action of its own; the next pass opens or closes the fields to match.
      eventdone();
    } else {
      nebylosetren();
    }
  }
  int choice = 1;
  std::string pages, outname, printer;
  // The answers are read while the dialog still exists, before fequestremove. After a cancel they
  // stay empty and nothing is printed.
  if (ich == 0) {
    for (int k = 0; k < 3; ++k)
      if (crwlogicquest(radio + k)) choice = k + 1;
    if (choice == 3) pages = edwstringquest(pagesedw);
    if (fileopen) outname = edwstringquest(fileedw);
    if (printers) printer = edwstringquest(field.edw);
  }
  fequestremove(id);
  if (ich != 0) return;
  // An open file field is what makes this a print to file, so fileopen serves as tofile.
  printlisting(unit, choice, pages, curpage, fileopen, outname, printer);
}

}  // namespace vorn
